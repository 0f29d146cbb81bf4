// window-texts.exe TITLE: what a test cannot read from the screen. Finds the visible top-level
// window called TITLE (UTF-8 on the command line as the shell gives it) and writes, in UTF-8,
// one line for the window and one for each of its descendants:
//   window <client width>x<client height>
//   <class>\t<id>\t<visible 0|1>\t<enabled 0|1>\t<checked 0|1>\t<default 0|1>\t
//   <x>,<y>,<width>,<height>\t<text>
// positions in the window's client area; default is 1 for a push button drawn as the default. Exit
// status 1 when there is no such window.

#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "find_window.h"
#include "utf8_output.h"

namespace {
// Line breaks and tabs as \r, \n and \t, so that each window stays on one line.
std::string Escaped(const std::string& Text) {
    std::string escaped;
    for (const char c : Text) {
        switch (c) {
            case '\r':
                escaped += "\\r";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\\':
                escaped += "\\\\";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

BOOL CALLBACK Describe(HWND Child, LPARAM Data) {
    const HWND top = reinterpret_cast<HWND>(Data);
    wchar_t className[128] = {};
    GetClassNameW(Child, className, 128);
    RECT bounds{};
    GetWindowRect(Child, &bounds);
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&bounds), 2);
    const LONG style = GetWindowLongW(Child, GWL_STYLE);
    DWORD_PTR checked = 0;
    bool isDefault = false;
    if (std::wstring(className) == L"Button") {
        SendMessageTimeoutW(Child, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &checked);
        isDefault = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    }
    std::printf("%s\t%d\t%d\t%d\t%d\t%d\t%ld,%ld,%ld,%ld\t%s\n", Utf8(className).c_str(),
                GetDlgCtrlID(Child), (style & WS_VISIBLE) ? 1 : 0, (style & WS_DISABLED) ? 0 : 1,
                checked == BST_CHECKED ? 1 : 0, isDefault ? 1 : 0, bounds.left, bounds.top,
                bounds.right - bounds.left, bounds.bottom - bounds.top,
                Escaped(Utf8(WindowText(Child))).c_str());
    return TRUE;
}
}  // namespace

int main() {
    // Real pixels, not the values the system gives a program that does not know about DPI.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 2) {
        return 2;
    }
    const HWND found = FindVisibleWindow(arguments[1]);
    LocalFree(arguments);
    if (!found) {
        return 1;
    }
    RECT client{};
    GetClientRect(found, &client);
    std::printf("window %ldx%ld\n", client.right, client.bottom);
    EnumChildWindows(found, Describe, reinterpret_cast<LPARAM>(found));
    return 0;
}
