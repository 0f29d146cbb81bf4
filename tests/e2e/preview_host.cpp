// preview-host.exe SAVER RESULTS [WIDTHxHEIGHT]: plays the screensaver host's part of the
// preview. It opens a window with a preview area of that size (152 x 112 when not given), starts
// "SAVER /p <area>" and goes through three steps, adding a line to RESULTS at each:
//   found <width>x<height> style-child=<0|1> at <x>,<y> pictures=<x>,<y>,<w>,<h>;...
//       the visible child that appeared in the area, the area's place on screen and the
//       child's own child windows, topmost first, in its client area
//   not-found                                             none came (exit status 1)
// then, once the file RESULTS.1 exists (a test has looked at the screen), it makes the area and
// the child 300 x 200:
//   resized <width>x<height> pictures=...
// and once RESULTS.2 exists, it destroys the area and waits for the saver to end by itself:
//   ended <0|1>
// Exit status 0 when every step happened. A saver still running at the end is ended.

#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>

namespace {
constexpr int AreaLeft = 10;
constexpr int AreaTop = 10;
constexpr SIZE DefaultArea{152, 112};
constexpr UINT PollIntervalMs = 200;
constexpr int PollCount = 50;       // 10 s in all
constexpr int StepPollCount = 300;  // 60 s for a test to look
constexpr int ResizedWidth = 300;
constexpr int ResizedHeight = 200;
constexpr DWORD SaverEndLimitMs = 10000;
// Low on the right of the screen, so the snapshot's top left shows only the desktop.
constexpr int HostLeft = 600;
constexpr int HostTop = 450;
constexpr int HostMargin = 2 * AreaLeft;
constexpr UINT_PTR PollTimer = 1;

struct TKernelHandleDeleter {
    void operator()(HANDLE Handle) const { CloseHandle(Handle); }
};
using TUniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, TKernelHandleDeleter>;

struct TWindowDeleter {
    void operator()(HWND Window) const { DestroyWindow(Window); }
};
using TUniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, TWindowDeleter>;

struct TLocalDeleter {
    void operator()(wchar_t** Arguments) const { LocalFree(Arguments); }
};

class TRegisteredClass {
  public:
    TRegisteredClass(const wchar_t* Name, HBRUSH Background) : Name_(Name) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = Background;
        windowClass.lpszClassName = Name;
        Registered_ = RegisterClassExW(&windowClass) != 0;
    }
    ~TRegisteredClass() {
        if (Registered_) {
            UnregisterClassW(Name_, GetModuleHandleW(nullptr));
        }
    }
    TRegisteredClass(const TRegisteredClass&) = delete;
    TRegisteredClass& operator=(const TRegisteredClass&) = delete;

  private:
    const wchar_t* Name_;
    bool Registered_;
};

// The first visible child of the area: the saver creates its window hidden and shows it only
// once it has its final size.
HWND FindPreview(HWND Area) {
    for (HWND child = FindWindowExW(Area, nullptr, nullptr, nullptr); child;
         child = FindWindowExW(Area, child, nullptr, nullptr)) {
        if (IsWindowVisible(child)) {
            return child;
        }
    }
    return nullptr;
}

std::string SizeOf(HWND Window) {
    RECT bounds{};
    GetWindowRect(Window, &bounds);
    return std::to_string(bounds.right - bounds.left) + "x" +
           std::to_string(bounds.bottom - bounds.top);
}

std::string PicturesOf(HWND Preview) {
    std::string pictures = "pictures=";
    for (HWND child = GetWindow(Preview, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT bounds{};
        GetWindowRect(child, &bounds);
        MapWindowPoints(HWND_DESKTOP, Preview, reinterpret_cast<POINT*>(&bounds), 2);
        pictures += std::to_string(bounds.left) + "," + std::to_string(bounds.top) + "," +
                    std::to_string(bounds.right - bounds.left) + "," +
                    std::to_string(bounds.bottom - bounds.top) + ";";
    }
    return pictures;
}

std::string Describe(HWND Preview, HWND Area) {
    if (!Preview) {
        return "not-found";
    }
    const bool child = (GetWindowLongW(Preview, GWL_STYLE) & WS_CHILD) != 0;
    POINT origin{0, 0};
    ClientToScreen(Area, &origin);
    return "found " + SizeOf(Preview) + " style-child=" + (child ? "1" : "0") + " at " +
           std::to_string(origin.x) + "," + std::to_string(origin.y) + " " + PicturesOf(Preview);
}

bool WriteResult(const wchar_t* Path, const std::string& Line) {
    FILE* file = _wfopen(Path, L"a");
    if (!file) {
        return false;
    }
    const bool written = std::fprintf(file, "%s\n", Line.c_str()) > 0;
    return std::fclose(file) == 0 && written;
}

TUniqueHandle StartSaver(const wchar_t* SaverPath, HWND Area) {
    std::wstring commandLine = L"\"" + std::wstring(SaverPath) + L"\" /p " +
                               std::to_wstring(reinterpret_cast<uintptr_t>(Area));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return nullptr;
    }
    CloseHandle(process.hThread);
    return TUniqueHandle(process.hProcess);
}

// Pumps messages while polling until Done returns true or Polls polls have gone by: the
// saver's calls on the area (showing it, making a child window in it, painting) wait for this
// thread to answer.
template <typename TDone>
bool PumpUntil(int Polls, TDone Done) {
    const UINT_PTR timer = SetTimer(nullptr, PollTimer, PollIntervalMs, nullptr);
    bool done = false;
    int polls = 0;
    MSG message;
    while (!done && polls < Polls && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr) {
            ++polls;
            done = Done();
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    KillTimer(nullptr, timer);
    return done;
}

// "WIDTHxHEIGHT", both positive; nothing otherwise.
bool ParseSize(const wchar_t* Text, SIZE& Size) {
    int width = 0;
    int height = 0;
    wchar_t rest = 0;
    if (swscanf(Text, L"%dx%d%lc", &width, &height, &rest) != 2 || width <= 0 || height <= 0) {
        return false;
    }
    Size = SIZE{width, height};
    return true;
}

bool FileExists(const std::wstring& Path) {
    return GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int count = 0;
    const std::unique_ptr<wchar_t*, TLocalDeleter> arguments(
        CommandLineToArgvW(GetCommandLineW(), &count));
    if (!arguments || count < 3 || count > 4) {
        return 2;
    }
    const wchar_t* saverPath = arguments.get()[1];
    const wchar_t* resultsPath = arguments.get()[2];
    SIZE areaSize = DefaultArea;
    if (count == 4 && !ParseSize(arguments.get()[3], areaSize)) {
        return 2;
    }

    const TRegisteredClass hostClass(L"PikoraPreviewHost", GetSysColorBrush(COLOR_WINDOW));
    const TRegisteredClass areaClass(L"PikoraPreviewArea",
                                     static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    const TUniqueWindow host(CreateWindowExW(
        0, L"PikoraPreviewHost", L"Pikora Preview Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, HostLeft,
        HostTop, std::max(320L, areaSize.cx + HostMargin), std::max(240L, areaSize.cy + HostMargin),
        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    if (!host) {
        return 2;
    }
    // Owned by the host window: destroyed with it, and not before the saver's child in it.
    const HWND area = CreateWindowExW(
        0, L"PikoraPreviewArea", L"preview area", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, AreaLeft,
        AreaTop, areaSize.cx, areaSize.cy, host.get(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!area) {
        return 2;
    }

    const TUniqueHandle saver = StartSaver(saverPath, area);
    HWND preview = nullptr;
    if (saver) {
        PumpUntil(PollCount, [&] { return (preview = FindPreview(area)) != nullptr; });
    }
    bool ok = WriteResult(resultsPath, Describe(preview, area)) && preview;

    const std::wstring results(resultsPath);
    if (ok && PumpUntil(StepPollCount, [&] { return FileExists(results + L".1"); })) {
        SetWindowPos(area, nullptr, 0, 0, ResizedWidth, ResizedHeight, SWP_NOMOVE | SWP_NOZORDER);
        SetWindowPos(preview, nullptr, 0, 0, ResizedWidth, ResizedHeight, SWP_NOZORDER);
        ok = WriteResult(resultsPath, "resized " + SizeOf(preview) + " " + PicturesOf(preview));
    } else {
        ok = false;
    }
    if (ok && PumpUntil(StepPollCount, [&] { return FileExists(results + L".2"); })) {
        DestroyWindow(area);
        bool ended = false;
        PumpUntil(static_cast<int>(SaverEndLimitMs / PollIntervalMs),
                  [&] { return ended = WaitForSingleObject(saver.get(), 0) == WAIT_OBJECT_0; });
        ok = WriteResult(resultsPath, std::string("ended ") + (ended ? "1" : "0")) && ended;
    } else {
        ok = false;
    }
    if (saver && WaitForSingleObject(saver.get(), 0) != WAIT_OBJECT_0) {
        TerminateProcess(saver.get(), 0);
        WaitForSingleObject(saver.get(), INFINITE);
    }
    return ok ? 0 : 1;
}
