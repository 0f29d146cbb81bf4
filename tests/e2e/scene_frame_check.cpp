// Draws a scene frame (tests/scene_frame: the sprite frame, or with "frame-tree" the frame tree's)
// on Wine's real Direct3D 9 in a window of the frame's size and writes the pixels read back from
// the back buffer to a BMP file, for the native comparison with the software device. Any failure
// the device layer reports ends the program through its halt, with the exit code set below.
//
// Usage: scene-frame-check OUT_BMP [frame-tree]

#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

#include "check_window.h"
#include "dg_carad.h"
#include "dg_check_result.h"
#include "frame_tree_frame.h"
#include "scene_frame.h"
#include "scene_frame_file.h"
#include "win32_owner_window.h"

namespace {

// What a halt of the device layer exits with: anything but 0, so that it reads as a failure.
constexpr int HaltExitCode = 3;

int Run(int Count, char** Arguments) {
    const bool frameTree = Count == 3 && std::string(Arguments[2]) == "frame-tree";
    if (Count != 2 && !frameTree) {
        std::printf("usage: scene-frame-check OUT_BMP [frame-tree]\n");
        return 1;
    }
    const TCheckWindow window(SceneFrameWidth, SceneFrameHeight, L"scene-frame-check");
    ShowWindow(window.Handle(), SW_SHOWNORMAL);
    UpdateWindow(window.Handle());
    PumpMessages();

    TWin32OwnerWindow owner(window.Handle());
    TDGCarad dg(owner);
    dg.Loaded();
    PumpMessages();
    const TDGMemoryBitmap frame = frameTree ? DrawFrameTreeFrame(dg).Picture : DrawSceneFrame(dg);
    SaveSceneFrame(frame, Arguments[1]);
    std::printf("frame %ux%u written\n", frame.Width(), frame.Height());
    return 0;
}

}  // namespace

int main(int Count, char** Arguments) {
    SetProgramExitCode(HaltExitCode);
    try {
        return Run(Count, Arguments);
    } catch (const std::exception& error) {
        std::printf("error %s\n", error.what());
        return 1;
    }
}
