#pragma once
// The settings dialog's window: real controls bound to the dialog's rules (settei_dialog.h).
// Each control event is passed to the rules, then every control is set from their state.

#include <filesystem>
#include <memory>
#include <optional>

#include "forms/form.h"
#include "forms/standard_controls.h"
#include "settei_dialog.h"
#include "win32_saver_services.h"

class TSetteiForm final : public TForm, private ISetteiDialogSite {
  public:
    explicit TSetteiForm(TApplication& Application);
    ~TSetteiForm() override;
    TSetteiForm(const TSetteiForm&) = delete;
    TSetteiForm& operator=(const TSetteiForm&) = delete;

  protected:
    void CreateParams(TCreateParams& Params) override;
    void FormCreate() override;
    void FormShow() override;
    void FormMouseMove() override;
    void ControlMouseMove(TControl& Control) override;
    TControl* DefaultButtonFor(TControl* Focused) override;

  private:
    void CreateControls();
    // Every control from the rules' state; raises no control events.
    void ShowState();
    void RunEvent(void (TSetteiDialog::*Event)());

    void FocusPassWord() override;
    void ShowError(std::string_view Utf8) override;
    void ShowMessage(std::string_view Utf8) override;
    bool OpenWithShell(const std::string& Utf8Target) override;
    bool OpenFileWithShell(const std::filesystem::path& File) override;
    // The shell's "open", shown normally, over the dialog; false when it reports a failure.
    bool ShellOpen(const wchar_t* Target);
    void CloseDialog() override;

    TWin32Clock Clock_;
    std::optional<TSetteiDialog> Dialog_;

    std::unique_ptr<TRadioGroup> RadioGroupFlyCount_;
    std::unique_ptr<TLabel> LblDengon_;
    std::unique_ptr<TEdit> EditDengon_;
    std::unique_ptr<TButton> BtnOk_;
    std::unique_ptr<TButton> BtnCancel_;
    std::unique_ptr<TCheckBox> CheckBoxDengon_;
    std::unique_ptr<TCheckBox> CheckBoxPassWord_;
    std::unique_ptr<TLabel> LblPassWord_;
    std::unique_ptr<TEdit> EditPassWord_;
    std::unique_ptr<TButton> BtnPassWord_;
    std::unique_ptr<TButton> BtnHelp_;
    std::unique_ptr<TImage> Image1_;
    std::unique_ptr<TLabel> LblURL_;
};
