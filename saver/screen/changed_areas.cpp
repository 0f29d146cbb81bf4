#include "changed_areas.h"

#include <algorithm>
#include <utility>

namespace {

TRect BoundingBox(const TRect& A, const TRect& B) {
    return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
            std::max(A.Bottom, B.Bottom)};
}

}  // namespace

std::vector<TRect> ChangedAreas(std::span<const TPlacedPicture> Before,
                                std::span<const TPlacedPicture> Now, const TRect& Screen) {
    // Each picture of the frame before that is drawn again as it was pairs off with one of now;
    // a picture drawn twice over itself is not the same as once, so pairs are one to one.
    std::vector<bool> stillBefore(Before.size(), false);
    std::vector<bool> stillNow(Now.size(), false);
    for (std::size_t i = 0; i < Before.size(); ++i) {
        for (std::size_t j = 0; j < Now.size(); ++j) {
            if (!stillNow[j] && Before[i] == Now[j]) {
                stillBefore[i] = true;
                stillNow[j] = true;
                break;
            }
        }
    }
    std::vector<TRect> areas;
    areas.reserve(Before.size() + Now.size());
    for (const auto& [pictures, still] :
         {std::pair{Before, &stillBefore}, std::pair{Now, &stillNow}}) {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if ((*still)[i]) {
                continue;
            }
            const TRect& box = pictures[i].Box;
            const TRect cut{std::max(box.Left, Screen.Left), std::max(box.Top, Screen.Top),
                            std::min(box.Right, Screen.Right), std::min(box.Bottom, Screen.Bottom)};
            if (cut.Left < cut.Right && cut.Top < cut.Bottom) {
                areas.push_back(cut);
            }
        }
    }
    // A merged box may reach a box it did not reach before: merge until nothing overlaps.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < areas.size(); ++i) {
            for (std::size_t j = i + 1; j < areas.size();) {
                if (RectsOverlap(areas[i], areas[j])) {
                    areas[i] = BoundingBox(areas[i], areas[j]);
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                } else {
                    ++j;
                }
            }
        }
    }
    return areas;
}
