#include "settei_dialog.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "cp932.h"
#include "data_folder.h"
#include "settings_error.h"
#include "settings_file.h"

namespace {
constexpr std::string_view HelpFailedMessage = "ヘルプの表示に失敗しました。";
constexpr std::string_view LinkFailedMessage = "作者サイトへの接続に失敗しました。";
constexpr std::int32_t FirstPassWordCode = 33;
constexpr std::int32_t LastPassWordCode = 126;

std::size_t Cp932CharCount(std::string_view Bytes) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < Bytes.size();
         offset += ReadCp932Char(Bytes, offset).Length) {
        ++count;
    }
    return count;
}

bool FileExists(const std::filesystem::path& Path) {
    std::error_code ignored;
    return !Path.empty() && std::filesystem::is_regular_file(Path, ignored);
}
}  // namespace

int FlyCountIndexFor(std::int32_t StoredFlyCount) {
    return static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{StoredFlyCount} - 1, -1, FlyCountItems - 1));
}

TSetteiDialog::TSetteiDialog(ISetteiDialogSite& Site, IClock& Clock,
                             std::filesystem::path ProgramFolder, std::filesystem::path DataFolder,
                             std::string MakerAddress)
    : Site_(Site),
      Clock_(Clock),
      ProgramFolder_(std::move(ProgramFolder)),
      DataFolder_(std::move(DataFolder)),
      MakerAddress_(std::move(MakerAddress)) {}

void TSetteiDialog::FormCreate() {
    State_.DengonText = DefaultDengonText();
}

void TSetteiDialog::FormShow() {
    // A missing file reads as the defaults, which are the controls' starting state.
    const TSettings settings = ReadSettings(SetteiPath(DataFolder_));
    State_.FlyCountIndex = FlyCountIndexFor(settings.FlyCount);
    State_.UseDengon = settings.UseDengon;
    State_.DengonText = settings.DengonText;
    SetUsePassWord(settings.UsePassWord);
    ShowPassWordControls(State_.UsePassWord);
    State_.PassWordButtonEnabled = false;

    const std::filesystem::path recordFile = RecordPath(DataFolder_);
    if (!FileExists(recordFile)) {
        return;
    }
    Record_ = ReadPassWordRecord(recordFile);
    // Only a record the saver would honour is shown as registered: a damaged one (a count
    // beyond 100, a slot that is no password character) means no password there, so it must
    // not look like one here either.
    if (!DecodePassWord(Record_, true).empty()) {
        ReplacePassWordWithMask(static_cast<std::size_t>(Record_.Count));
    } else {
        SetUsePassWord(false);
        ShowPassWordControls(false);
    }
}

void TSetteiDialog::SelectFlyCount(int Index) {
    State_.FlyCountIndex = std::clamp(Index, -1, FlyCountItems - 1);
}

void TSetteiDialog::SetUseDengon(bool Ticked) {
    State_.UseDengon = Ticked;
}

void TSetteiDialog::SetDengonText(std::string Cp932) {
    State_.DengonText = std::move(Cp932);
}

void TSetteiDialog::SetUsePassWord(bool Ticked) {
    if (State_.UsePassWord == Ticked) {
        return;
    }
    State_.UsePassWord = Ticked;
    CheckBoxPassWordClick();
}

void TSetteiDialog::SetPassWordText(std::string Cp932) {
    if (State_.PassWordText == Cp932) {
        return;
    }
    State_.PassWordText = std::move(Cp932);
    EditPassWordChange();
}

void TSetteiDialog::ShowPassWordControls(bool Visible) {
    State_.PassWordControlsVisible = Visible;
}

void TSetteiDialog::CheckBoxPassWordClick() {
    if (State_.UsePassWord) {
        ShowPassWordControls(true);
        Site_.FocusPassWord();
        // A typed password is never shown again in the clear once the box is ticked anew.
        const std::size_t count = Cp932CharCount(State_.PassWordText);
        if (count > 0) {
            ReplacePassWordWithMask(count);
        }
    } else {
        ShowPassWordControls(false);
        State_.PassWordButtonEnabled = false;
    }
}

void TSetteiDialog::EditPassWordChange() {
    const std::string& text = State_.PassWordText;
    const std::size_t length = text.size();
    if (length == 0 || length > static_cast<std::size_t>(PassWordMaxLength)) {
        State_.PassWordButtonEnabled = false;
        return;
    }
    Record_.Count = static_cast<std::int32_t>(length);
    std::fill_n(Record_.Codes.begin(), length, -1);
    for (std::size_t i = 0; i < length; ++i) {
        const std::int32_t code = static_cast<unsigned char>(text[i]);
        if (code < FirstPassWordCode || code > LastPassWordCode || code == PassWordMaskChar) {
            State_.PassWordButtonEnabled = false;
            return;
        }
        Record_.Codes[i] = code;
    }
    State_.PassWordButtonEnabled = true;
}

void TSetteiDialog::ReplacePassWordWithMask(std::size_t Count) {
    SetPassWordText({});
    for (std::size_t i = 0; i < Count; ++i) {
        State_.PassWordText += PassWordMaskChar;
        EditPassWordChange();
    }
}

void TSetteiDialog::BtnPassWordClick() {
    if (!State_.PassWordButtonEnabled) {
        return;
    }
    try {
        WritePassWordRecord(DataFolder_, Record_, Clock_);
    } catch (const ESettingsError& error) {
        // The typed password and the button stay, so pressing it again stores it.
        Site_.ShowError(error.what());
        return;
    }
    const auto count = static_cast<std::size_t>(Record_.Count);  // before the mask rewrites it
    ReplacePassWordWithMask(count);
    State_.PassWordButtonEnabled = false;
}

void TSetteiDialog::BtnOkClick() {
    // Without a registered password the switch is stored off: a saver asking for a password
    // nobody registered would lock the user out.
    const bool recordExists = FileExists(RecordPath(DataFolder_));
    TSettings settings;
    settings.FlyCount = State_.FlyCountIndex + 1;
    settings.UseDengon = State_.UseDengon;
    settings.DengonText = State_.DengonText;
    settings.UsePassWord = State_.UsePassWord && recordExists;
    try {
        WriteSettings(DataFolder_, settings);
    } catch (const ESettingsError& error) {
        Site_.ShowError(error.what());
        return;
    }
    if (!recordExists) {
        SetUsePassWord(false);
    }
    Site_.CloseDialog();
}

void TSetteiDialog::BtnCancelClick() {
    Site_.CloseDialog();
}

void TSetteiDialog::BtnHelpClick() {
    if (!Site_.OpenFileWithShell(ProgramFolder_ / "PikoraData" / "ReadMe.txt")) {
        Site_.ShowMessage(HelpFailedMessage);
    }
}

bool TSetteiDialog::EnterRegisters(bool PassWordFocused) const {
    return PassWordFocused && State_.PassWordControlsVisible && State_.PassWordButtonEnabled;
}

void TSetteiDialog::LblURLClick() {
    if (!Site_.OpenWithShell(MakerAddress_)) {
        Site_.ShowMessage(LinkFailedMessage);
    }
}
