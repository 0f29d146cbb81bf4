#include "x11_display.h"

#include <poll.h>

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
            throw EPikoraFailure(
                "this is a Wayland session without an X server (DISPLAY is not set); pikora "
                "draws on X11 only");
        }
        throw EPikoraFailure(std::string("cannot open the X display \"") +
                             (name != nullptr ? name : "") + "\"");
    }
    TErrorCount* count = ErrorCountOf(nullptr);
    if (count == nullptr) {
        XCloseDisplay(Display_);
        throw EPikoraFailure("too many connections to the X display");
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

void TX11Display::WaitForInput(int Milliseconds) {
    WaitedQuietly_ = false;
    // Events Xlib has read already are not on the socket for poll to see; those not yet read
    // are, so the queue as it stands is enough to look at, without a read of our own.
    if (XEventsQueued(Display_, QueuedAlready) > 0) {
        return;
    }
    pollfd connection{ConnectionNumber(Display_), POLLIN, 0};
    WaitedQuietly_ = poll(&connection, 1, Milliseconds) == 0;
}

bool TX11Display::InputMayWait() {
    // Nothing arrived while it waited, and nothing that came before was read unseen: request
    // numbers only grow, so the same one as at the last full read means nothing was sent since
    // that could have read more.
    const bool quiet = WaitedQuietly_ && AllReadAt_ == NextRequest(Display_) &&
                       XEventsQueued(Display_, QueuedAlready) == 0;
    WaitedQuietly_ = false;
    return !quiet;
}

void TX11Display::NoteAllRead() {
    AllReadAt_ = NextRequest(Display_);
}
