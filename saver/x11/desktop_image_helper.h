#pragma once
// The desktop picture a screen saver daemon offers its modules: its helper program
// (xscreensaver-getimage) paints the picture the user's settings choose — a snapshot of the
// desktop taken before the screen was blanked, or an image from disk — onto a pixmap the module
// makes. Without the helper, or when it fails, the module falls back to the root window.

#include <X11/Xlib.h>

#include <filesystem>
#include <optional>

#include "x11_display.h"

// The helper's path: on the PATH, else in the daemon's own folder; nothing when neither has it.
std::optional<std::filesystem::path> FindDesktopImageHelper();

// Runs Helper to paint Into (a pixmap) for Window, waiting at most a few seconds. True when it
// ended well.
bool RunDesktopImageHelper(TX11Display& Connection, const std::filesystem::path& Helper, Window For,
                           Pixmap Into);
