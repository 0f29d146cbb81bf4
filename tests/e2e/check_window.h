/*
 * Creates and owns one framed top-level window for a check program, sized so that its client area,
 * not its outer frame, matches the requested width and height. The constructor registers a class
 * with a fixed name and creates the window hidden, so the caller shows it. The destructor tears
 * both down. Because the class name is fixed, a second live instance fails registration and
 * throws. PumpMessages dispatches whatever is queued and returns without waiting.
 */
#pragma once
// The framed window the Windows check programs draw into: a client area of a known size, no
// background brush (Direct3D paints all of it), and the message pump they run between steps.

#include <windows.h>

#include <stdexcept>

inline LRESULT CALLBACK CheckWindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
    return DefWindowProcW(Window, Message, W, L);
}

class TCheckWindow {
  public:
    TCheckWindow(int ClientWidth, int ClientHeight, const wchar_t* Title)
        : Instance_(GetModuleHandleW(nullptr)) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = CheckWindowProc;
        windowClass.hInstance = Instance_;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = ClassName;
        if (RegisterClassExW(&windowClass) == 0) {
            throw std::runtime_error("RegisterClassExW failed");
        }
        RECT outer{0, 0, ClientWidth, ClientHeight};
        // Grows the client rectangle to the outer frame for the same style with no menu, so a
        // request of 480 x 320 yields a window whose client area is exactly 480 x 320.
        AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
        Window_ = CreateWindowExW(0, ClassName, Title, WS_OVERLAPPEDWINDOW, 40, 40,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                  nullptr, Instance_, nullptr);
        if (Window_ == nullptr) {
            // The destructor does not run when the constructor throws, so the class is
            // unregistered here by hand.
            UnregisterClassW(ClassName, Instance_);
            throw std::runtime_error("CreateWindowExW failed");
        }
    }
    ~TCheckWindow() {
        // The window goes first: a class cannot be unregistered while a window of it still exists.
        DestroyWindow(Window_);
        UnregisterClassW(ClassName, Instance_);
    }
    TCheckWindow(const TCheckWindow&) = delete;
    TCheckWindow& operator=(const TCheckWindow&) = delete;

    HWND Handle() const { return Window_; }

  private:
    static constexpr wchar_t ClassName[] = L"PikoraCheckWindow";
    HINSTANCE Instance_;
    HWND Window_ = nullptr;
};

inline void PumpMessages() {
    MSG message;
    // Stops as soon as the queue is empty, so it never blocks between a program's steps.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
