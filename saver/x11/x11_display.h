#pragma once
// The connection to the X server, the errors it reports, and the waits for its input. Xlib's own
// error handler ends the program on the first error; the saver instead notes each error so that
// an operation that may fail (a window someone else destroyed, shared memory over a remote
// display) can be tried and its failure read back with Failed().

#include <X11/Xlib.h>

#include <optional>
#include <stdexcept>
#include <string>

// What ends the program with a line on stderr and a non-zero exit.
class EPikoraFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TX11Display {
  public:
    // The display named by $DISPLAY. Throws EPikoraFailure when there is none to open, with a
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

    // Waits up to Milliseconds for something to arrive on the connection, in poll on its
    // socket; returns at once when Xlib holds events already.
    void WaitForInput(int Milliseconds);
    // Whether a look at the connection (XPending, which reads the socket) could find anything.
    // Not when nothing is queued, nothing has been sent since the last look that read all there
    // was (NoteAllRead), and the wait since then ended with nothing arriving: a frame after a
    // quiet sleep is spared a read that finds nothing. What the wait saw is used up by asking.
    bool InputMayWait();
    void NoteAllRead();

  private:
    Display* Display_ = nullptr;
    // The request number at the last look that read everything; replies and flushes read the
    // socket, so any request since then may have left events in Xlib's or xcb's buffers.
    std::optional<unsigned long> AllReadAt_;
    bool WaitedQuietly_ = false;
};
