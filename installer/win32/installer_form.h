#pragma once
// The installer's one window: a greeting and two buttons. "インストール" copies the release's
// files into the system folder (install_plan.h) and reports the result; "キャンセル" and the
// title bar's close button end it without copying anything.

#include <filesystem>
#include <memory>

#include "forms/form.h"
#include "forms/standard_controls.h"

class TForm1 final : public TForm {
  public:
    explicit TForm1(TApplication& Application);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

  protected:
    void CreateParams(TCreateParams& Params) override;
    void FormCreate() override;

  private:
    void ButtonInstClick();
    void ButtonCancelClick();
    void ShowMessage(const std::string& Utf8);

    std::filesystem::path InstallSourceFolder_;
    std::unique_ptr<TLabel> Label1_;
    std::unique_ptr<TButton> ButtonInst_;
    std::unique_ptr<TButton> ButtonCancel_;
};
