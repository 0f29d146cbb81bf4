// fake-getimage WINDOW PIXMAP: what the daemon's image helper does for a module, with a picture
// a test knows: the pixmap painted orange, with a dark green band across its top quarter.
// Exits 1 when the pixmap cannot be painted.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: fake-getimage WINDOW PIXMAP\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    const auto pixmap = static_cast<Pixmap>(std::strtoul(argv[2], nullptr, 10));
    Window root = None;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth) == 0) {
        return 1;
    }
    const GC context = XCreateGC(display, pixmap, 0, nullptr);
    XSetForeground(display, context, 0xCC8844);
    XFillRectangle(display, pixmap, context, 0, 0, width, height);
    XSetForeground(display, context, 0x225533);
    XFillRectangle(display, pixmap, context, 0, 0, width, height / 4);
    XFreeGC(display, context);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
