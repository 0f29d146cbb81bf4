// close-commands.exe TITLE HOW: asks the program that shows the visible top-level window called
// TITLE to close, as the system would, and prints in UTF-8 what the program answered.
//   menu       the window menu's Close: WM_SYSCOMMAND SC_CLOSE to the window
//   taskbar    the task bar's Close: WM_SYSCOMMAND SC_CLOSE to the window of the same process
//              that carries the task-bar button
//   session    the end of the session: WM_QUERYENDSESSION to every top-level window of the
//              process, then WM_ENDSESSION, with TRUE when all of them agreed
//   cancelled  a session end that another program refused: WM_QUERYENDSESSION, then
//              WM_ENDSESSION with FALSE
//   display    a change of the display: WM_DISPLAYCHANGE to every top-level window of the
//              process, as the system sends it to all of them, with 32 bits a pixel and 800 x 600
// Prints "sent <n>" (the windows the command went to) and, for the session commands,
// "agreed <0|1>". Exit status 1 when there is no such window or no window to send to.

#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "find_window.h"

namespace {
// A program that stops answering does not hold the check up for ever.
constexpr UINT AnswerLimitMs = 5000;

struct TProcessWindows {
    DWORD Process = 0;
    std::vector<HWND> Windows;
};

BOOL CALLBACK CollectOfProcess(HWND Window, LPARAM Data) {
    auto* windows = reinterpret_cast<TProcessWindows*>(Data);
    DWORD process = 0;
    GetWindowThreadProcessId(Window, &process);
    if (process == windows->Process) {
        windows->Windows.push_back(Window);
    }
    return TRUE;
}

std::vector<HWND> TopLevelWindowsOf(HWND Window) {
    TProcessWindows windows;
    GetWindowThreadProcessId(Window, &windows.Process);
    EnumWindows(CollectOfProcess, reinterpret_cast<LPARAM>(&windows));
    return windows.Windows;
}

// The windows the task bar shows a button for: visible, and either marked as application
// windows or neither owned nor tool windows.
bool HasTaskBarButton(HWND Window) {
    const LONG_PTR exStyle = GetWindowLongPtrW(Window, GWL_EXSTYLE);
    if (!IsWindowVisible(Window)) {
        return false;
    }
    if (exStyle & WS_EX_APPWINDOW) {
        return true;
    }
    return GetWindow(Window, GW_OWNER) == nullptr && !(exStyle & WS_EX_TOOLWINDOW);
}

LRESULT Send(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(Window, Message, WParam, LParam, SMTO_ABORTIFHUNG, AnswerLimitMs, &answer);
    return static_cast<LRESULT>(answer);
}

int CloseBy(const std::vector<HWND>& Windows) {
    for (const HWND window : Windows) {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    std::printf("sent %zu\n", Windows.size());
    return Windows.empty() ? 1 : 0;
}

int ChangeDisplay(const std::vector<HWND>& Windows) {
    for (const HWND window : Windows) {
        PostMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(800, 600));
    }
    std::printf("sent %zu\n", Windows.size());
    return Windows.empty() ? 1 : 0;
}

int EndSession(const std::vector<HWND>& Windows, bool Cancelled) {
    bool agreed = true;
    for (const HWND window : Windows) {
        agreed = Send(window, WM_QUERYENDSESSION, 0, 0) != FALSE && agreed;
    }
    for (const HWND window : Windows) {
        Send(window, WM_ENDSESSION, agreed && !Cancelled ? TRUE : FALSE, 0);
    }
    std::printf("sent %zu\nagreed %d\n", Windows.size(), agreed ? 1 : 0);
    return Windows.empty() ? 1 : 0;
}
}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 3) {
        return 2;
    }
    const HWND found = FindVisibleWindow(arguments[1]);
    const std::wstring how = arguments[2];
    LocalFree(arguments);
    if (!found) {
        return 1;
    }
    if (how == L"menu") {
        return CloseBy({found});
    }
    if (how == L"taskbar") {
        std::vector<HWND> buttons;
        for (const HWND window : TopLevelWindowsOf(found)) {
            if (HasTaskBarButton(window)) {
                buttons.push_back(window);
            }
        }
        return CloseBy(buttons);
    }
    if (how == L"display") {
        return ChangeDisplay(TopLevelWindowsOf(found));
    }
    if (how == L"session" || how == L"cancelled") {
        return EndSession(TopLevelWindowsOf(found), how == L"cancelled");
    }
    return 2;
}
