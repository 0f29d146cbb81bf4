#include "x11_display.h"

#include <cstdlib>

namespace {

// Errors are counted per process; the program opens one display.
int ErrorsSeen = 0;

int NoteError(Display*, XErrorEvent*) {
    ++ErrorsSeen;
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
    XSetErrorHandler(NoteError);
}

TX11Display::~TX11Display() {
    XCloseDisplay(Display_);
}

bool TX11Display::Failed() {
    XSync(Display_, False);
    const bool failed = ErrorsSeen > 0;
    ErrorsSeen = 0;
    return failed;
}
