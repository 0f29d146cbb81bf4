#include "installer_form.h"

// After windows.h, which it needs.
#include <shellapi.h>

#include "forms/application.h"
#include "forms/wide_text.h"
#include "install_plan.h"
#include "program_folder.h"

namespace {
constexpr COLORREF Blue = RGB(0, 0, 255);
constexpr COLORREF White = RGB(255, 255, 255);

std::filesystem::path SystemFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH + 1);
    return length > 0 && length <= MAX_PATH ? std::filesystem::path(folder)
                                            : std::filesystem::path();
}
// The platform's copy, as the system's own tools make it: attributes come along, and a target
// that may not be written is refused.
bool CopyWithPlatform(const std::filesystem::path& Source, const std::filesystem::path& Target) {
    return CopyFileW(Source.c_str(), Target.c_str(), /*bFailIfExists=*/FALSE) != FALSE;
}
}  // namespace

TForm1::TForm1(TApplication& Application) : TForm(Application, L"TForm1") {
    SetCaption(L"ピコラのインストール");
    SetBorderStyle(bsDialog);
    SetColor(Blue);
    SetScaled(true);
    SetClientSize(363, 110);
    SetPosition(poScreenCenter);
    SetDialogKeys(true);
}

// The controls go before the window they live in.
TForm1::~TForm1() {
    DestroyHandle();
}

// The window carries the task-bar button itself: no owner, and marked as an application window.
void TForm1::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    Params.WndParent = nullptr;
    Params.ExStyle |= WS_EX_APPWINDOW;
    Params.Style |= WS_MINIMIZEBOX;
}

void TForm1::FormCreate() {
    InstallSourceFolder_ = ProgramFolder();
    // ButtonInst first in the tab order.
    ButtonInst_ = std::make_unique<TButton>(*this, L"インストール", TDesignBounds{40, 56, 97, 41},
                                            TControlFont{}, IDOK);
    ButtonCancel_ = std::make_unique<TButton>(*this, L"キャンセル", TDesignBounds{168, 56, 97, 41},
                                              TControlFont{}, IDCANCEL);
    Label1_ =
        std::make_unique<TLabel>(*this, L"Label1", TDesignBounds{24, 8, 40, 13}, TControlFont{},
                                 /*WordWrap=*/true);
    Label1_->SetFontColor(White);
    Label1_->SetCaption(WideFromUtf8(InstallGreeting()));
    Label1_->AutoSize();
    ButtonInst_->OnClick = [this] { ButtonInstClick(); };
    ButtonCancel_->OnClick = [this] { ButtonCancelClick(); };
}

void TForm1::ButtonInstClick() {
    const TInstallResult result = Install(InstallSourceFolder_, SystemFolder(), CopyWithPlatform);
    if (result.Succeeded()) {
        ShowMessage(InstallSucceededMessage());
        // The read-me beside the installer; whether it opens does not change the installation.
        const std::wstring readMe = (InstallSourceFolder_ / "ReadMe.txt").wstring();
        ShellExecuteW(Handle(), L"open", readMe.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    } else {
        ShowMessage(InstallFailedMessage(result));
    }
    Close();
}

void TForm1::ButtonCancelClick() {
    Close();
}

void TForm1::ShowMessage(const std::string& Utf8) {
    MessageBoxW(Handle(), WideFromUtf8(Utf8).c_str(), Application().Title().c_str(), MB_OK);
}
