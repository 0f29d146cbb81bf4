// vu.scr: reads the host's screensaver command line and creates the one window its mode needs.

#include <windows.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "command_line.h"
#include "failure_report.h"
#include "forms/application.h"
#include "forms/integer_pointer.h"
#include "forms/wide_text.h"
#include "pikora_form.h"
#include "preview_form.h"
#include "s_math_pack.h"
#include "settei_form.h"
#include "startup_mode.h"

namespace {
constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;

void ShowError(const TApplication& Application, const std::wstring& Text) {
    MessageBoxW(nullptr, Text.c_str(), Application.Title().c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

std::wstring PreviewHandleMessage(const std::string& HandleText, const wchar_t* Problem) {
    return L"プレビュー ウィンドウのハンドル \"" + WideFromUtf8(HandleText) + L"\" " + Problem;
}

// Reports a handle it cannot use and returns false, before any form exists.
bool CreatePreview(TApplication& Application, const std::string& HandleText) {
    const std::optional<std::uintptr_t> handle = ParsePreviewHandle(HandleText);
    if (!handle) {
        ShowError(Application, PreviewHandleMessage(HandleText, L"は有効な整数ではありません。"));
        return false;
    }
    const HWND parent = PointerFromInteger<HWND>(*handle);
    if (!IsWindow(parent)) {
        ShowError(Application, PreviewHandleMessage(HandleText, L"はウィンドウを指していません。"));
        return false;
    }
    ShowWindow(parent, SW_SHOW);
    RECT host{};
    GetWindowRect(parent, &host);
    TPrvForm& preview = Application.CreateForm<TPrvForm>(parent);
    preview.SetBounds(0, 0, host.right - host.left, host.bottom - host.top);
    return true;
}

int RunProgram(TApplication& Application) {
    // The angle tables are filled before any form exists, so no frame pays for them.
    AngleTables();
    Application.Initialize();
    const TStartupPlan plan = ChooseStartupMode(SplitCommandLine(Utf8FromWide(GetCommandLineW())));
    switch (plan.Mode) {
        case smFullScreen:
            Application.SetTitle(L"ピコラ");
            try {
                Application.CreateForm<TPikoraForm>();
                Application.Run();
            } catch (const std::exception& error) {
                // A saver that cannot run ends without a message box, as a failure the device
                // layer reports does: nobody may be at the screen to answer it. It still says
                // why, to the debugger's output.
                ReportEndingException(error.what());
                return ExitFailure;
            }
            return ExitSuccess;
        case smPreview:
            Application.HideApplicationWindow();
            if (!CreatePreview(Application, plan.PreviewHandleText)) {
                return ExitFailure;
            }
            break;
        case smSettings: {
            Application.SetTitle(L"ピコラ");  // the caption of the dialog's message boxes
            Application.HideApplicationWindow();
            TSetteiForm& settings = Application.CreateForm<TSetteiForm>();
            if (plan.ShowSettingsAtOnce) {
                settings.Show();
            }
            break;
        }
        case smNone:
            break;
    }
    Application.Run();
    return ExitSuccess;
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    ReportFailuresThatEndTheProgram();
    TApplication application;
    try {
        return RunProgram(application);
    } catch (const std::exception& error) {
        ReportEndingException(error.what());
        ShowError(application, WideFromUtf8(error.what()));
        return ExitFailure;
    }
}
