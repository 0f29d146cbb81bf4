#pragma once
// The simulator's command line, parsed without touching the process, so tests can feed it.
//
//   pikora-sim (--screen WxH | --monitors X,Y,WxH[@DPI][;X,Y,WxH[@DPI]...]) --seed N --frames N
//   [--flies N] [--dpi N] [--cursor X,Y@FRAME ...]
//              [--sizes come=WxH,stop=WxH,go=WxH] [--data-folder DIR] [--trace]
//
// --data-folder reads Settei.ini and record.dat from DIR as the saver window does; the run then
// has the fly count read from there unless --flies is given too, which wins.
//
// The picture mode runs the whole saver on the software device over a desktop picture:
//
//   pikora-sim --desktop PICTURE.bmp --seed N --frames N [--png-every K --out DIR]
//              [--keys TEXT@FRAME ...] [--lose-device FRAME+COUNT] [--data-folder DIR]
//              [--cursor X,Y@FRAME ...] [--trace]
//
// --monitors lays out monitors in virtual-screen coordinates, the primary first; the trace keeps
// those coordinates. A monitor's @DPI is its scale times 96; --dpi gives the DPI of every monitor
// without one (of the one screen, too), 96 by default. In the picture mode the picture covers their
// bounding box, its top-left pixel at the box's top-left corner; without --monitors the screen is
// the picture's size. --keys types TEXT in frame FRAME: its characters, and keys without one by
// name in braces ({Delete}, {Shift}, {Control}, {Left}, {Up}, {Right}, {Down}); {Enter}, {Escape},
// {Backspace} and {Tab} type their control characters. --lose-device loses the device at the start
// of frame FRAME for COUNT of its answers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fly.h"
#include "geometry.h"
#include "monitor_layout.h"

// The Windows saver's key without a character that forgets what was typed (VK_DELETE).
constexpr std::uint16_t VirtualKeyDelete = 46;

// One key: a key-down with its virtual-key code, or a character typed (UTF-8).
struct TSimKey {
    std::uint16_t VirtualKey = 0;
    std::string Character;
};

// Keys typed in one frame.
struct TSimKeys {
    std::vector<TSimKey> Keys;
    std::int64_t Frame = 1;
};

struct TSimDeviceLoss {
    std::int64_t Frame = 1;
    std::uint32_t Answers = 0;  // how many times the device answers that it is lost
};

// From frame FromFrame on (frames count from 1) the cursor sits at Position.
struct TCursorMove {
    TPoint Position;
    std::int64_t FromFrame = 1;
};

struct TSimOptions {
    TSize Screen;
    std::vector<TRect> Monitors;     // --monitors; empty: one screen
    std::vector<std::int32_t> Dpis;  // of each of Monitors; 0: Dpi
    std::int32_t Dpi = DefaultDpi;   // --dpi
    std::uint64_t Seed = 0;
    std::int64_t Frames = 0;
    std::int32_t FlyCount = 3;
    bool FlyCountGiven = false;             // --flies was on the command line
    std::vector<TCursorMove> CursorMoves;   // in the order given
    TFlyPictureSizes Pictures{};            // DrawnFlyPictureSizes unless --sizes says otherwise
    std::optional<std::string> DataFolder;  // as given, UTF-8
    bool Trace = false;
    // The picture mode.
    std::optional<std::string> Desktop;  // the BMP file, UTF-8
    std::int64_t PngEvery = 0;           // 0: no pictures
    std::optional<std::string> OutFolder;
    std::vector<TSimKeys> Keys;  // in the order given
    std::optional<TSimDeviceLoss> DeviceLoss;
};

struct TSimParseResult {
    bool Ok = false;
    TSimOptions Options;
    std::string Error;  // one line, when not Ok
};

// The monitors the run covers: those of --monitors, or one of Screen (Options.Screen when not
// given), at their DPIs.
TMonitorLayout SimMonitorLayout(const TSimOptions& Options, TSize Screen);
TMonitorLayout SimMonitorLayout(const TSimOptions& Options);

// Arguments without the program name.
TSimParseResult ParseSimOptions(const std::vector<std::string>& Arguments);

// Largest screen or picture side accepted: keeps every landing rectangle far from overflow.
constexpr std::int32_t MaxSimSide = 100000;
constexpr std::int32_t MaxSimFlies = 100;
