#pragma once
// The rules of the settings dialog, without a window: the state of its controls, what each event
// does to it, and what OK and the register button write. The Windows form binds its controls to
// this state and raises these events; tests drive it directly.
//
// Code that changes the password text or the password tick runs the matching change event at
// once, as the controls themselves would, so a row of "*" put back after a registration goes
// through the same check as a typed text.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "password_record.h"
#include "saver_environment.h"

constexpr int FlyCountItems = 5;  // "1匹" to "5匹"
constexpr char PassWordMaskChar = '*';

// What the dialog asks of its window and of the system.
class ISetteiDialogSite {
  public:
    virtual ~ISetteiDialogSite() = default;
    virtual void FocusPassWord() = 0;
    // The application's standard error box, with a file error's text (UTF-8).
    virtual void ShowError(std::string_view Utf8) = 0;
    // A plain message box with an OK button (UTF-8).
    virtual void ShowMessage(std::string_view Utf8) = 0;
    // Ask the shell to open an address (UTF-8), or a file by its path as the file system has
    // it, with the verb "open"; false when the shell reports a failure.
    virtual bool OpenWithShell(const std::string& Utf8Target) = 0;
    virtual bool OpenFileWithShell(const std::filesystem::path& File) = 0;
    // Closes the dialog, which ends the program.
    virtual void CloseDialog() = 0;
};

struct TSetteiDialogState {
    int FlyCountIndex = 2;  // the selected radio item, -1 (none) to FlyCountItems - 1
    bool UseDengon = true;
    std::string DengonText;  // CP932
    bool UsePassWord = false;
    // LblPassWord, EditPassWord and BtnPassWord are shown together.
    bool PassWordControlsVisible = false;
    bool PassWordButtonEnabled = false;
    std::string PassWordText;  // CP932, as typed or a row of '*'
    bool LinkHot = false;      // the mouse went onto the link and not yet back onto the form
};

class TSetteiDialog {
  public:
    TSetteiDialog(ISetteiDialogSite& Site, IClock& Clock, std::filesystem::path ProgramFolder,
                  std::filesystem::path DataFolder, std::string MakerAddress);

    const TSetteiDialogState& State() const { return State_; }
    const TPassWordRecord& Record() const { return Record_; }

    void FormCreate();
    // Loads Settei.ini and record.dat into the controls.
    void FormShow();

    // The user's changes. A tick or a password text that changes runs its change event.
    void SelectFlyCount(int Index);
    void SetUseDengon(bool Ticked);
    void SetDengonText(std::string Cp932);
    void SetUsePassWord(bool Ticked);
    void SetPassWordText(std::string Cp932);

    void BtnPassWordClick();
    void BtnOkClick();
    void BtnCancelClick();
    void BtnHelpClick();
    void LblURLClick();
    void LblURLMouseMove() { State_.LinkHot = true; }
    void FormMouseMove() { State_.LinkHot = false; }

    // Whether Enter presses the register button instead of OK: while the password field has
    // the focus and holds a password the button would register. Otherwise a user who ticks the
    // box, types and presses Enter would close the dialog with nothing registered.
    bool EnterRegisters(bool PassWordFocused) const;

  private:
    void CheckBoxPassWordClick();
    void EditPassWordChange();
    void ShowPassWordControls(bool Visible);
    // Empties the password text, then appends Count '*' one at a time, each a change. Count is
    // taken by value: every change rewrites the record's own count.
    void ReplacePassWordWithMask(std::size_t Count);

    ISetteiDialogSite& Site_;
    IClock& Clock_;
    std::filesystem::path ProgramFolder_;
    std::filesystem::path DataFolder_;
    std::string MakerAddress_;
    TSetteiDialogState State_;
    TPassWordRecord Record_;
};

// The default fly count item and the item a stored FlyCount selects: value - 1, kept within
// -1 to FlyCountItems - 1.
int FlyCountIndexFor(std::int32_t StoredFlyCount);
