#pragma once
// The window the check programs draw into with the real Direct3D 9: framed, of a given client
// size, with no background of its own, and the loop that lets it process what it was sent.

#include <windows.h>

#include <stdexcept>

inline LRESULT CALLBACK CheckWindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
    return DefWindowProcW(Window, Message, W, L);
}

class TCheckWindow {
  public:
    TCheckWindow(const wchar_t* Title, int ClientWidth, int ClientHeight)
        : Instance_(GetModuleHandleW(nullptr)) {
        WNDCLASSEXW Class{};
        Class.cbSize = sizeof Class;
        Class.lpfnWndProc = CheckWindowProc;
        Class.hInstance = Instance_;
        Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // No background brush: Direct3D paints the whole client area.
        Class.lpszClassName = ClassName;
        if (RegisterClassExW(&Class) == 0) {
            throw std::runtime_error("RegisterClassExW failed");
        }
        RECT outer{0, 0, ClientWidth, ClientHeight};
        AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
        Window_ = CreateWindowExW(0, ClassName, Title, WS_OVERLAPPEDWINDOW, 40, 40,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                  nullptr, Instance_, nullptr);
        if (Window_ == nullptr) {
            UnregisterClassW(ClassName, Instance_);
            throw std::runtime_error("CreateWindowExW failed");
        }
    }
    ~TCheckWindow() {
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
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
