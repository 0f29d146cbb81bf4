#include "x11_display.h"

#include <cstdlib>

namespace {

// Xlib's error handler is one for the process; the errors are counted for each connection, so
// that a frame's put the server refused on one does not fail a request made on the other.
struct TErrorCount {
    Display* Connection = nullptr;
    int Seen = 0;
};
TErrorCount ErrorCounts[4];

TErrorCount* ErrorCountOf(Display* Connection) {
    for (TErrorCount& count : ErrorCounts) {
        if (count.Connection == Connection) {
            return &count;
        }
    }
    return nullptr;
}

int NoteError(Display* Connection, XErrorEvent*) {
    if (TErrorCount* count = ErrorCountOf(Connection)) {
        ++count->Seen;
    }
    return 0;
}

}  // namespace

TX11Display::TX11Display() {
    Display_ = XOpenDisplay(nullptr);
    if (Display_ == nullptr) {
        const char* name = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((name == nullptr || *name == '\0') && wayland != nullptr && *wayland != '\0') {
            throw TPikoraFailure(
                "this is a Wayland session without an X server (DISPLAY is not set); pikora "
                "draws on X11 only");
        }
        throw TPikoraFailure(std::string("cannot open the X display \"") +
                             (name != nullptr ? name : "") + "\"");
    }
    TErrorCount* count = ErrorCountOf(nullptr);
    if (count == nullptr) {
        XCloseDisplay(Display_);
        throw TPikoraFailure("too many connections to the X display");
    }
    *count = TErrorCount{Display_, 0};
    XSetErrorHandler(NoteError);
}

TX11Display::~TX11Display() {
    XCloseDisplay(Display_);
    *ErrorCountOf(Display_) = TErrorCount{};
}

bool TX11Display::Failed() {
    XSync(Display_, False);
    TErrorCount& count = *ErrorCountOf(Display_);
    const bool failed = count.Seen > 0;
    count.Seen = 0;
    return failed;
}
