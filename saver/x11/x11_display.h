#pragma once
// The connection to the X server, and the errors it reports. Xlib's own error handler ends the
// program on the first error; the saver instead notes each error so that an operation that may
// fail (a window someone else destroyed, shared memory over a remote display) can be tried and
// its failure read back with Failed().

#include <X11/Xlib.h>

#include <stdexcept>
#include <string>

// What ends the program with a line on stderr and a non-zero exit.
class TPikoraFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TX11Display {
  public:
    // The display named by $DISPLAY. Throws TPikoraFailure when there is none to open, with a
    // word for a Wayland session that has no X server.
    TX11Display();
    ~TX11Display();
    TX11Display(const TX11Display&) = delete;
    TX11Display& operator=(const TX11Display&) = delete;

    Display* Get() const { return Display_; }
    int Screen() const { return DefaultScreen(Display_); }
    Window Root() const { return RootWindow(Display_, Screen()); }

    // Sends everything queued, waits for the server's answers, and tells whether any request
    // since the last call failed.
    bool Failed();

  private:
    Display* Display_ = nullptr;
};
