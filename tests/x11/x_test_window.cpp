// x-test-window WIDTH HEIGHT: maps a plain top-level window of that size at 0,0 with a grey
// background, prints its ID (decimal) on a line of its own, and stays until it is ended or its
// window is destroyed.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: x-test-window WIDTH HEIGHT\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("x-test-window: no display\n", stderr);
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(std::atoi(argv[1])),
        static_cast<unsigned>(std::atoi(argv[2])), 0, 0, 0x808080);
    XStoreName(display, window, "x-test-window");
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            std::printf("%lu\n", static_cast<unsigned long>(window));
            std::fflush(stdout);
        } else if (event.type == DestroyNotify) {
            break;
        }
    }
    XCloseDisplay(display);
    return 0;
}
