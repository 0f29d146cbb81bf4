#pragma once
// Finding another program's window by its title, for the check programs that drive or read the
// programs under test.

#include <windows.h>

#include <string>

// A window's text, also of another process's windows and controls (WM_GETTEXT reaches them,
// GetWindowText does not); a program that stops answering holds the check up for 2 seconds at
// most.
inline std::wstring WindowText(HWND Window) {
    wchar_t text[1024] = {};
    SendMessageTimeoutW(Window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        2000, nullptr);
    return text;
}

// The first visible top-level window whose text is Title, or null.
inline HWND FindVisibleWindow(const std::wstring& Title) {
    struct TSearch {
        const std::wstring& Title;
        HWND Found = nullptr;
    } search{Title};
    EnumWindows(
        [](HWND Window, LPARAM Data) -> BOOL {
            auto* found = reinterpret_cast<TSearch*>(Data);
            if (IsWindowVisible(Window) && WindowText(Window) == found->Title) {
                found->Found = Window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}
