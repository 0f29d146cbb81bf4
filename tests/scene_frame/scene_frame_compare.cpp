// Draws the scene frame on the software Direct3D 9, writes it as a BMP, and compares it pixel
// for pixel with a frame drawn elsewhere (Wine's Direct3D 9, through scene-frame-check). Prints
// how many pixels differ, by how much at most, and the first few; exits 1 on any difference.
//
// Usage: scene-frame-compare OTHER_BMP OWN_BMP

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "dg_carad.h"
#include "dg_check_result.h"
#include "headless_owner_window.h"
#include "scene_frame.h"
#include "scene_frame_file.h"

namespace {

// What a halt of the device layer exits with.
constexpr int HaltExitCode = 3;
constexpr int Listed = 12;

int Channel(D3DCOLOR Colour, int Shift) {
    return static_cast<int>((Colour >> Shift) & 0xFF);
}

int Compare(const TDGMemoryBitmap& Own, const TDGMemoryBitmap& Other) {
    if (Own.Width() != Other.Width() || Own.Height() != Other.Height()) {
        std::printf("sizes differ: %ux%u here, %ux%u there\n", Own.Width(), Own.Height(),
                    Other.Width(), Other.Height());
        return 1;
    }
    long differing = 0;
    int largest = 0;
    for (std::uint32_t y = 0; y < Own.Height(); ++y) {
        for (std::uint32_t x = 0; x < Own.Width(); ++x) {
            const D3DCOLOR here = Own.Pixel(x, y) & 0xFFFFFF;
            const D3DCOLOR there = Other.Pixel(x, y) & 0xFFFFFF;
            if (here == there) {
                continue;
            }
            int difference = 0;
            for (const int shift : {0, 8, 16}) {
                difference =
                    std::max(difference, std::abs(Channel(here, shift) - Channel(there, shift)));
            }
            largest = std::max(largest, difference);
            if (++differing <= Listed) {
                std::printf("pixel %u,%u: %06x here, %06x there\n", x, y,
                            static_cast<unsigned>(here), static_cast<unsigned>(there));
            }
        }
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
    if (Count != 3) {
        std::printf("usage: scene-frame-compare OTHER_BMP OWN_BMP\n");
        return 2;
    }
    THeadlessOwnerWindow owner(SceneFrameWidth, SceneFrameHeight);
    TDGCarad dg(owner);
    dg.Loaded();
    const TDGMemoryBitmap own = DrawSceneFrame(dg);
    SaveSceneFrame(own, Arguments[2]);
    return Compare(own, LoadSceneFrame(Arguments[1]));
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
