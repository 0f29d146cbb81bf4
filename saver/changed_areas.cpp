#include "changed_areas.h"

#include <algorithm>

namespace {

TRect BoundingBox(const TRect& A, const TRect& B) {
    return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
            std::max(A.Bottom, B.Bottom)};
}

}  // namespace

std::vector<TRect> ChangedAreas(std::span<const TRect> Before, std::span<const TRect> Now,
                                const TRect& Screen) {
    std::vector<TRect> areas;
    areas.reserve(Before.size() + Now.size());
    for (const std::span<const TRect> boxes : {Before, Now}) {
        for (const TRect& box : boxes) {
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
