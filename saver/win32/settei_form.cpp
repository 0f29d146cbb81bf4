#include "settei_form.h"

// After windows.h, which it needs.
#include <shellapi.h>

#include <exception>
#include <string>

#include "data_folder.h"
#include "documents_folder.h"
#include "forms/application.h"
#include "forms/wide_text.h"
#include "program_folder.h"
#include "text_conversion.h"

#ifndef PIKORA_MAKER_ADDRESS
#error "PIKORA_MAKER_ADDRESS names the maker's web page: the build sets it"
#endif

namespace {
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF LinkGreen = RGB(0, 128, 0);
constexpr COLORREF LinkRed = RGB(255, 0, 0);
constexpr BYTE DialogOpacity = 230;

const TControlFont Bold{};
const TControlFont Plain{.Bold = false};
const TControlFont ButtonFont{.Height = 16};
const TControlFont LinkFont{.Height = 15, .Bold = true, .Italic = true};

std::wstring WideFromCp932(const std::string& Cp932) {
    const std::u16string text = Utf16FromCp932(Cp932);
    return {text.begin(), text.end()};
}

std::string Cp932FromWide(const std::wstring& Text) {
    return Cp932FromUtf16(std::u16string(Text.begin(), Text.end()));
}

// The password field's bytes: a character CP932 has no code for must not become the '?' the
// conversion puts in its place, which would pass as a password letter; any byte from 0x80 up
// fails the check the same way.
std::string PassWordBytes(const std::wstring& Text) {
    std::string bytes;
    for (const wchar_t character : Text) {
        if (character < 0x80) {
            bytes += static_cast<char>(character);
        } else {
            bytes += '\x80';
        }
    }
    return bytes;
}
}  // namespace

TSetteiForm::TSetteiForm(TApplication& Application) : TForm(Application, L"TSetteiForm") {
    SetCaption(L"ピコラの設定");
    SetBorderStyle(bsDialog);
    SetColor(White);
    SetScaled(true);
    SetClientSize(554, 306);
    SetPosition(poScreenCenter);
    SetAlphaBlendValue(DialogOpacity);
    SetDialogKeys(true);
}

// The controls go before the window they live in.
TSetteiForm::~TSetteiForm() {
    DestroyHandle();
}

// The radio group's frame paints only its border and caption: the form's own background must
// show inside it, so the form paints beneath its controls too.
void TSetteiForm::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    Params.Style &= ~WS_CLIPCHILDREN;
}

void TSetteiForm::CreateControls() {
    // Made in the tab order: the system moves the focus in the order the windows were made.
    RadioGroupFlyCount_ = std::make_unique<TRadioGroup>(
        *this, L"現れるハエの最大数", TDesignBounds{24, 24, 369, 57}, Bold,
        std::vector<std::wstring>{L"1匹", L"2匹", L"3匹", L"4匹", L"5匹"}, FlyCountItems);
    LblDengon_ = std::make_unique<TLabel>(*this, L"伝言", TDesignBounds{25, 119, 60, 14}, Bold);
    EditDengon_ = std::make_unique<TEdit>(*this, TDesignBounds{25, 136, 521, 21}, Plain);
    BtnOk_ =
        std::make_unique<TButton>(*this, L"OK", TDesignBounds{8, 265, 89, 33}, ButtonFont, IDOK);
    BtnCancel_ = std::make_unique<TButton>(*this, L"キャンセル", TDesignBounds{136, 265, 89, 33},
                                           ButtonFont, IDCANCEL);
    CheckBoxDengon_ =
        std::make_unique<TCheckBox>(*this, L"伝言板を使う", TDesignBounds{24, 96, 121, 17}, Bold);
    CheckBoxPassWord_ = std::make_unique<TCheckBox>(*this, L"パスワードで終了する",
                                                    TDesignBounds{24, 176, 153, 25}, Bold);
    LblPassWord_ = std::make_unique<TLabel>(*this, L"", TDesignBounds{183, 181, 99, 26}, Bold,
                                            /*WordWrap=*/true);
    EditPassWord_ = std::make_unique<TEdit>(*this, TDesignBounds{288, 184, 185, 21}, Bold,
                                            static_cast<wchar_t>(PassWordMaskChar));
    BtnPassWord_ = std::make_unique<TButton>(*this, L"登録", TDesignBounds{488, 184, 57, 25}, Bold);
    BtnHelp_ =
        std::make_unique<TButton>(*this, L"ヘルプの表示", TDesignBounds{25, 219, 96, 33}, Bold);
    Image1_ = std::make_unique<TImage>(*this, TDesignBounds{265, 229, 208, 41},
                                       LoadBitmapResource(L"BANNER"));
    LblURL_ = std::make_unique<TLabel>(*this, WideFromUtf8(PIKORA_MAKER_ADDRESS),
                                       TDesignBounds{261, 276, 285, 15}, LinkFont,
                                       /*WordWrap=*/false, /*Clickable=*/true);
    LblURL_->SetHandCursor(true);

    RadioGroupFlyCount_->OnClick = [this] {
        Dialog_->SelectFlyCount(RadioGroupFlyCount_->ItemIndex());
        ShowState();
    };
    CheckBoxDengon_->OnClick = [this] {
        Dialog_->SetUseDengon(CheckBoxDengon_->Checked());
        ShowState();
    };
    EditDengon_->OnChange = [this] {
        Dialog_->SetDengonText(Cp932FromWide(EditDengon_->Text()));
        ShowState();
    };
    CheckBoxPassWord_->OnClick = [this] {
        Dialog_->SetUsePassWord(CheckBoxPassWord_->Checked());
        ShowState();
    };
    EditPassWord_->OnChange = [this] {
        Dialog_->SetPassWordText(PassWordBytes(EditPassWord_->Text()));
        ShowState();
    };
    BtnPassWord_->OnClick = [this] { RunEvent(&TSetteiDialog::BtnPassWordClick); };
    BtnOk_->OnClick = [this] { RunEvent(&TSetteiDialog::BtnOkClick); };
    BtnCancel_->OnClick = [this] { RunEvent(&TSetteiDialog::BtnCancelClick); };
    BtnHelp_->OnClick = [this] { RunEvent(&TSetteiDialog::BtnHelpClick); };
    LblURL_->OnClick = [this] { RunEvent(&TSetteiDialog::LblURLClick); };
}

void TSetteiForm::FormCreate() {
    CreateControls();
    Dialog_.emplace(static_cast<ISetteiDialogSite&>(*this), Clock_, ProgramFolder(),
                    DataFolderIn(DocumentsFolder(Handle())), PIKORA_MAKER_ADDRESS);
    Dialog_->FormCreate();
    // One carriage return between the two lines, as the label breaks them.
    LblPassWord_->SetCaption(L"パスワード:\r(半角英数文字)");
    ShowState();
}

void TSetteiForm::FormShow() {
    Dialog_->FormShow();
    ShowState();
}

void TSetteiForm::RunEvent(void (TSetteiDialog::*Event)()) {
    (*Dialog_.*Event)();
    if (Handle()) {
        ShowState();
    }
}

void TSetteiForm::ShowState() {
    const TSetteiDialogState& state = Dialog_->State();
    RadioGroupFlyCount_->SetItemIndex(state.FlyCountIndex);
    CheckBoxDengon_->SetChecked(state.UseDengon);
    EditDengon_->SetText(WideFromCp932(state.DengonText));
    CheckBoxPassWord_->SetChecked(state.UsePassWord);
    // Only a text the rules changed is put back: the field shows what the user typed otherwise.
    if (PassWordBytes(EditPassWord_->Text()) != state.PassWordText) {
        EditPassWord_->SetText(WideFromCp932(state.PassWordText));
    }
    LblPassWord_->SetVisible(state.PassWordControlsVisible);
    EditPassWord_->SetVisible(state.PassWordControlsVisible);
    BtnPassWord_->SetVisible(state.PassWordControlsVisible);
    BtnPassWord_->SetEnabled(state.PassWordButtonEnabled);
    LblURL_->SetFontColor(state.LinkHot ? LinkRed : LinkGreen);
    UpdateDefaultButton();  // the register button's state can change it
}

void TSetteiForm::FormMouseMove() {
    Dialog_->FormMouseMove();
    ShowState();
}

void TSetteiForm::ControlMouseMove(TControl& Control) {
    if (&Control == LblURL_.get()) {
        Dialog_->LblURLMouseMove();
        ShowState();
    }
}

TControl* TSetteiForm::DefaultButtonFor(TControl* Focused) {
    if (Dialog_ && Dialog_->EnterRegisters(Focused && Focused == EditPassWord_.get())) {
        return BtnPassWord_.get();
    }
    return TForm::DefaultButtonFor(Focused);
}

void TSetteiForm::FocusPassWord() {
    ShowState();  // the field is shown before it can take the focus
    EditPassWord_->SetFocus();
}

void TSetteiForm::ShowError(std::string_view Utf8) {
    MessageBoxW(Handle(), WideFromUtf8(Utf8).c_str(), Application().Title().c_str(),
                MB_OK | MB_ICONERROR);
}

void TSetteiForm::ShowMessage(std::string_view Utf8) {
    MessageBoxW(Handle(), WideFromUtf8(Utf8).c_str(), Application().Title().c_str(), MB_OK);
}

bool TSetteiForm::OpenWithShell(const std::string& Utf8Target) {
    try {
        return ShellOpen(WideFromUtf8(Utf8Target).c_str());
    } catch (const std::exception&) {
        return false;
    }
}

bool TSetteiForm::OpenFileWithShell(const std::filesystem::path& File) {
    // The path's own wide form, so a folder named in any letters opens as it is.
    return ShellOpen(File.c_str());
}

bool TSetteiForm::ShellOpen(const wchar_t* Target) {
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(Handle(), L"open", Target, nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

void TSetteiForm::CloseDialog() {
    Close();
}
