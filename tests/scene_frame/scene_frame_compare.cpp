// Draws a scene frame on the software Direct3D 9, writes it as a BMP, and compares it pixel for
// pixel with the same frame drawn elsewhere (Wine's Direct3D 9, through scene-frame-check).
// Prints how many pixels differ, by how much at most, and the first few; exits 1 on a difference
// it does not allow.
//
// The sprite frame must agree in every pixel. The frame tree's frame must agree in every pixel
// but those whose centre lies within a pixel of a mesh triangle's edge: two rasterizers that
// transform the corners in their own precision may put such a pixel on either side. There each
// frame's colour must be found in the other frame within one pixel (the 3 x 3 pixels around it):
// the edge may move by a pixel, nothing else may change. A picture of the differences is written
// beside OWN_BMP: interior ones red, allowed edge ones yellow, edge ones not allowed magenta.
//
// Usage: scene-frame-compare OTHER_BMP OWN_BMP [frame-tree]

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "dg_carad.h"
#include "dg_check_result.h"
#include "frame_tree_frame.h"
#include "headless_owner_window.h"
#include "png_file.h"
#include "scene_frame.h"
#include "scene_frame_file.h"

namespace {

// What a halt of the device layer exits with.
constexpr int HaltExitCode = 3;
constexpr int Listed = 12;

int Channel(D3DCOLOR Colour, int Shift) {
    return static_cast<int>((Colour >> Shift) & 0xFF);
}

// The distance from (X, Y) to the segment from A to B.
double DistanceToSegment(double X, double Y, const TVector2& A, const TVector2& B) {
    const double dx = B.X - A.X;
    const double dy = B.Y - A.Y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((X - A.X) * dx + (Y - A.Y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(X - (A.X + t * dx), Y - (A.Y + t * dy));
}

// The pixels whose centre (on whole numbers, as Direct3D 9 has them) lies within a pixel of an
// edge of one of Triangles.
std::vector<bool> EdgeBand(std::uint32_t Width, std::uint32_t Height,
                           const std::vector<TScreenTriangle>& Triangles) {
    std::vector<bool> band(static_cast<std::size_t>(Width) * Height, false);
    for (const TScreenTriangle& t : Triangles) {
        const TVector2 corners[3] = {t.A, t.B, t.C};
        for (int e = 0; e < 3; ++e) {
            const TVector2& a = corners[e];
            const TVector2& b = corners[(e + 1) % 3];
            const auto low = [](float P, float Q) {
                return static_cast<long>(std::floor(std::min(P, Q))) - 1;
            };
            const auto high = [](float P, float Q) {
                return static_cast<long>(std::ceil(std::max(P, Q))) + 1;
            };
            for (long y = std::max(0L, low(a.Y, b.Y));
                 y <= std::min(static_cast<long>(Height) - 1, high(a.Y, b.Y)); ++y) {
                for (long x = std::max(0L, low(a.X, b.X));
                     x <= std::min(static_cast<long>(Width) - 1, high(a.X, b.X)); ++x) {
                    if (DistanceToSegment(static_cast<double>(x), static_cast<double>(y), a, b) <
                        1.0) {
                        band[static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x)] =
                            true;
                    }
                }
            }
        }
    }
    return band;
}

D3DCOLOR Colour(const TDGMemoryBitmap& Frame, std::uint32_t X, std::uint32_t Y) {
    return Frame.Pixel(X, Y) & 0xFFFFFF;
}

// Whether Frame shows Wanted at (X, Y) or at one of the eight pixels around it.
bool FoundNear(const TDGMemoryBitmap& Frame, std::uint32_t X, std::uint32_t Y, D3DCOLOR Wanted) {
    for (long dy = -1; dy <= 1; ++dy) {
        for (long dx = -1; dx <= 1; ++dx) {
            const long x = static_cast<long>(X) + dx;
            const long y = static_cast<long>(Y) + dy;
            if (x >= 0 && y >= 0 && x < static_cast<long>(Frame.Width()) &&
                y < static_cast<long>(Frame.Height()) &&
                Colour(Frame, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) ==
                    Wanted) {
                return true;
            }
        }
    }
    return false;
}

// Band is empty, or one flag a pixel.
int Compare(const TDGMemoryBitmap& Own, const TDGMemoryBitmap& Other, const std::vector<bool>& Band,
            const std::filesystem::path& DifferencesFile) {
    if (Own.Width() != Other.Width() || Own.Height() != Other.Height()) {
        std::printf("sizes differ: %ux%u here, %ux%u there\n", Own.Width(), Own.Height(),
                    Other.Width(), Other.Height());
        return 1;
    }
    long differing = 0;
    long edgeMoves = 0;
    long bandPixels = 0;
    int largest = 0;
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(Own.Width()) * Own.Height(),
                                       0xFF000000);
    for (std::uint32_t y = 0; y < Own.Height(); ++y) {
        for (std::uint32_t x = 0; x < Own.Width(); ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * Own.Width() + x;
            const bool inBand = !Band.empty() && Band[at];
            bandPixels += inBand ? 1 : 0;
            const D3DCOLOR here = Colour(Own, x, y);
            const D3DCOLOR there = Colour(Other, x, y);
            // Unchanged pixels at half brightness, for orientation.
            picture[at] = 0xFF000000 | ((here >> 1) & 0x7F7F7F);
            if (here == there) {
                continue;
            }
            if (inBand && FoundNear(Other, x, y, here) && FoundNear(Own, x, y, there)) {
                ++edgeMoves;
                picture[at] = 0xFFFFFF00;
                continue;
            }
            picture[at] = inBand ? 0xFFFF00FF : 0xFFFF0000;
            int difference = 0;
            for (const int shift : {0, 8, 16}) {
                difference =
                    std::max(difference, std::abs(Channel(here, shift) - Channel(there, shift)));
            }
            largest = std::max(largest, difference);
            if (++differing <= Listed) {
                std::printf("pixel %u,%u%s: %06x here, %06x there\n", x, y, inBand ? " (edge)" : "",
                            static_cast<unsigned>(here), static_cast<unsigned>(there));
            }
        }
    }
    WritePngFile(DifferencesFile, Own.Width(), Own.Height(), picture);
    if (!Band.empty()) {
        std::printf(
            "%ld pixels lie within a pixel of a triangle edge; %ld of them differ, each "
            "within a pixel of the other frame's colour\n",
            bandPixels, edgeMoves);
    }
    if (differing != 0) {
        std::printf("%ld of %u pixels differ, by up to %d in a channel\n", differing,
                    Own.Width() * Own.Height(), largest);
        return 1;
    }
    std::printf("frames agree: %ux%u\n", Own.Width(), Own.Height());
    return 0;
}

int Run(int Count, char** Arguments) {
    const bool frameTree = Count == 4 && std::string(Arguments[3]) == "frame-tree";
    if (Count != 3 && !frameTree) {
        std::printf("usage: scene-frame-compare OTHER_BMP OWN_BMP [frame-tree]\n");
        return 2;
    }
    THeadlessOwnerWindow owner(SceneFrameWidth, SceneFrameHeight);
    TDGCarad dg(owner);
    dg.Loaded();
    std::filesystem::path differences(Arguments[2]);
    differences.replace_filename(differences.stem().string() + "-differences.png");
    if (frameTree) {
        const TFrameTreeFrame own = DrawFrameTreeFrame(dg);
        SaveSceneFrame(own.Picture, Arguments[2]);
        return Compare(own.Picture, LoadSceneFrame(Arguments[1]),
                       EdgeBand(own.Picture.Width(), own.Picture.Height(), own.Triangles),
                       differences);
    }
    const TDGMemoryBitmap own = DrawSceneFrame(dg);
    SaveSceneFrame(own, Arguments[2]);
    return Compare(own, LoadSceneFrame(Arguments[1]), {}, differences);
}

}  // namespace

int main(int Count, char** Arguments) {
    SetProgramExitCode(HaltExitCode);
    try {
        return Run(Count, Arguments);
    } catch (const std::exception& error) {
        std::printf("error %s\n", error.what());
        return 2;
    }
}
