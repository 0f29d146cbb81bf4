#include "settei_dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data_folder.h"
#include "password_record.h"
#include "scratch_folder.h"
#include "scripted_environment.h"
#include "settings_file.h"

namespace fs = std::filesystem;

namespace {

const std::string MakerAddress = "https://example.org/pikora/";

class TRecordingSite final : public ISetteiDialogSite {
  public:
    void FocusPassWord() override { ++Focused; }
    void ShowError(std::string_view Utf8) override { Errors.emplace_back(Utf8); }
    void ShowMessage(std::string_view Utf8) override { Messages.emplace_back(Utf8); }
    bool OpenWithShell(const std::string& Utf8Target) override {
        Opened.push_back(Utf8Target);
        return OpenSucceeds;
    }
    bool OpenFileWithShell(const fs::path& File) override {
        OpenedFiles.push_back(File);
        return OpenSucceeds;
    }
    void CloseDialog() override { ++Closed; }

    int Focused = 0;
    int Closed = 0;
    bool OpenSucceeds = true;
    std::vector<std::string> Errors;
    std::vector<std::string> Messages;
    std::vector<std::string> Opened;
    std::vector<fs::path> OpenedFiles;
};

class SetteiDialog : public testing::Test {
  protected:
    // The dialog as start-up makes it: created, then shown.
    TSetteiDialog& Open() {
        Dialog_.emplace(Site, Clock, ProgramFolder, DataFolder(), MakerAddress);
        Dialog_->FormCreate();
        Dialog_->FormShow();
        return *Dialog_;
    }
    fs::path DataFolder() const { return Scratch.Path() / "data"; }
    void StoreSettings(const TSettings& Settings) { WriteSettings(DataFolder(), Settings); }
    void StorePassWord(const std::string& PassWord) {
        TPassWordRecord plain;
        plain.Count = static_cast<std::int32_t>(PassWord.size());
        for (std::size_t i = 0; i < PassWord.size(); ++i) {
            plain.Codes[i] = static_cast<unsigned char>(PassWord[i]);
        }
        WritePassWordRecord(DataFolder(), plain, Clock);
    }
    TSettings StoredSettings() const { return ReadSettings(SetteiPath(DataFolder())); }
    std::string RegisteredPassWord() const {
        return DecodePassWord(ReadPassWordRecord(RecordPath(DataFolder())), true);
    }

    TScratchFolder Scratch;
    fs::path ProgramFolder = Scratch.Path() / "program";
    TScriptedClock Clock{12345};
    TRecordingSite Site;

  private:
    std::optional<TSetteiDialog> Dialog_;
};

TEST_F(SetteiDialog, WithoutFilesShowsTheStartingState) {
    const TSetteiDialogState& state = Open().State();
    EXPECT_EQ(state.FlyCountIndex, 2);
    EXPECT_TRUE(state.UseDengon);
    EXPECT_EQ(state.DengonText, DefaultDengonText());
    EXPECT_FALSE(state.UsePassWord);
    EXPECT_FALSE(state.PassWordControlsVisible);
    EXPECT_FALSE(state.PassWordButtonEnabled);
    EXPECT_TRUE(state.PassWordText.empty());
}

TEST_F(SetteiDialog, RegisterButtonIsEnabledExactlyForAValidPassWord) {
    std::string printable;
    for (char c = 33; c <= 126; ++c) {
        if (c != '*') {
            printable += c;
        }
    }
    const struct {
        const char* Name;
        std::string Text;
        bool Enabled;
    } rows[] = {
        {"one letter", "a", true},
        {"every printable symbol", printable, true},
        {"100 characters", std::string(100, 'x'), true},
        {"101 characters", std::string(101, 'x'), false},
        {"empty", "", false},
        {"a space", "ab cd", false},
        {"an asterisk", "ab*c", false},
        {"a tab", "ab\tc", false},
        {"a double-byte character", "a\x82\xA0", false},  // あ
        {"a half-width katakana", "a\xB1", false},
        {"DEL", "a\x7F", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TSetteiDialog& dialog = Open();
        dialog.SetUsePassWord(true);
        dialog.SetPassWordText(row.Text);
        EXPECT_EQ(dialog.State().PassWordButtonEnabled, row.Enabled);
        if (row.Enabled) {
            EXPECT_EQ(dialog.Record().Count, static_cast<std::int32_t>(row.Text.size()));
            EXPECT_EQ(dialog.Record().Codes[row.Text.size() - 1],
                      static_cast<unsigned char>(row.Text.back()));
        }
    }
}

TEST_F(SetteiDialog, RegisteringWritesTheRecordAndMasksTheField) {
    TSetteiDialog& dialog = Open();
    dialog.SetUsePassWord(true);
    EXPECT_TRUE(dialog.State().PassWordControlsVisible);
    EXPECT_EQ(Site.Focused, 1);
    dialog.SetPassWordText("Ab9!");
    dialog.BtnPassWordClick();

    EXPECT_EQ(RegisteredPassWord(), "Ab9!");
    EXPECT_EQ(dialog.State().PassWordText, "****");
    EXPECT_FALSE(dialog.State().PassWordButtonEnabled);
    // The switch in Settei.ini changes only with OK.
    EXPECT_FALSE(fs::exists(SetteiPath(DataFolder())));
    EXPECT_TRUE(Site.Errors.empty());
}

TEST_F(SetteiDialog, CancelAfterARegistrationKeepsRecordAndSettings) {
    StoreSettings(TSettings{});
    const std::string before = ReadBytes(SetteiPath(DataFolder()));
    TSetteiDialog& dialog = Open();
    dialog.SetUsePassWord(true);
    dialog.SetPassWordText("secret");
    dialog.BtnPassWordClick();
    dialog.SelectFlyCount(0);
    dialog.BtnCancelClick();

    EXPECT_EQ(Site.Closed, 1);
    EXPECT_EQ(RegisteredPassWord(), "secret");
    EXPECT_EQ(ReadBytes(SetteiPath(DataFolder())), before);
}

TEST_F(SetteiDialog, OkWritesTheControlsInOneSettingsFile) {
    TSetteiDialog& dialog = Open();
    dialog.SelectFlyCount(4);
    dialog.SetUseDengon(false);
    dialog.SetDengonText("\x82\xA8\x82\xCD\x82\xE6\x82\xA4 hello");  // おはよう hello
    dialog.BtnOkClick();

    EXPECT_EQ(Site.Closed, 1);
    const TSettings stored = StoredSettings();
    EXPECT_EQ(stored.FlyCount, 5);
    EXPECT_FALSE(stored.UseDengon);
    EXPECT_EQ(stored.DengonText, "\x82\xA8\x82\xCD\x82\xE6\x82\xA4 hello");
    EXPECT_FALSE(stored.UsePassWord);
}

TEST_F(SetteiDialog, StoredFlyCountsOutsideTheItems) {
    const struct {
        std::int32_t Stored;
        int ShownIndex;
        std::int32_t WrittenBack;
    } rows[] = {{9, 4, 5}, {5, 4, 5}, {1, 0, 1}, {0, -1, 0}, {-7, -1, 0}, {INT32_MIN, -1, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Stored);
        TSettings settings;
        settings.FlyCount = row.Stored;
        StoreSettings(settings);
        TSetteiDialog& dialog = Open();
        EXPECT_EQ(dialog.State().FlyCountIndex, row.ShownIndex);
        dialog.BtnOkClick();
        EXPECT_EQ(StoredSettings().FlyCount, row.WrittenBack);
    }
}

TEST_F(SetteiDialog, OkWithTheBoxTickedButNoRecordStoresTheSwitchOff) {
    TSetteiDialog& dialog = Open();
    dialog.SetUsePassWord(true);
    dialog.SetPassWordText("typed-not-registered");
    dialog.BtnOkClick();

    EXPECT_FALSE(StoredSettings().UsePassWord);
    EXPECT_FALSE(dialog.State().UsePassWord);
    EXPECT_FALSE(dialog.State().PassWordControlsVisible);
    EXPECT_EQ(Site.Closed, 1);
}

TEST_F(SetteiDialog, ARegisteredPassWordShowsAsARowOfMasks) {
    TSettings settings;
    settings.UsePassWord = true;
    StoreSettings(settings);
    StorePassWord("hello");
    const TSetteiDialogState& state = Open().State();
    EXPECT_TRUE(state.UsePassWord);
    EXPECT_TRUE(state.PassWordControlsVisible);
    EXPECT_EQ(state.PassWordText, "*****");
    EXPECT_FALSE(state.PassWordButtonEnabled);
}

TEST_F(SetteiDialog, AnUnusableRecordUnticksTheBoxWhateverTheSettingsSay) {
    TSettings settings;
    settings.UsePassWord = true;
    const struct {
        const char* Name;
        std::int32_t Count;
    } rows[] = {{"count 0", 0}, {"count beyond 100", 500}, {"negative count", -3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        StoreSettings(settings);
        TPassWordRecord record;
        record.Count = row.Count;
        WriteBytes(RecordPath(DataFolder()),
                   std::string(reinterpret_cast<const char*>(PassWordRecordBytes(record).data()),
                               PassWordRecordSize));
        TSetteiDialog& dialog = Open();
        EXPECT_FALSE(dialog.State().UsePassWord);
        EXPECT_FALSE(dialog.State().PassWordControlsVisible);
        EXPECT_TRUE(dialog.State().PassWordText.empty());
        dialog.BtnOkClick();
        EXPECT_FALSE(StoredSettings().UsePassWord);
    }
}

TEST_F(SetteiDialog, TickingAgainUsesTheOldPassWordWithoutTyping) {
    StorePassWord("kept");
    TSettings off;
    off.UsePassWord = false;
    StoreSettings(off);
    TSetteiDialog& dialog = Open();
    EXPECT_FALSE(dialog.State().PassWordControlsVisible);
    dialog.SetUsePassWord(true);
    EXPECT_EQ(dialog.State().PassWordText, "****");
    EXPECT_FALSE(dialog.State().PassWordButtonEnabled);
    dialog.BtnOkClick();
    EXPECT_TRUE(StoredSettings().UsePassWord);
    EXPECT_EQ(RegisteredPassWord(), "kept");
}

TEST_F(SetteiDialog, UntickingHidesTheControlsAndKeepsTheRecord) {
    StorePassWord("kept");
    TSettings on;
    on.UsePassWord = true;
    StoreSettings(on);
    TSetteiDialog& dialog = Open();
    dialog.SetPassWordText("new1");
    EXPECT_TRUE(dialog.State().PassWordButtonEnabled);
    dialog.SetUsePassWord(false);
    EXPECT_FALSE(dialog.State().PassWordControlsVisible);
    EXPECT_FALSE(dialog.State().PassWordButtonEnabled);
    dialog.BtnOkClick();
    EXPECT_FALSE(StoredSettings().UsePassWord);
    EXPECT_EQ(RegisteredPassWord(), "kept");
}

TEST_F(SetteiDialog, RetickingMasksATypedPassWord) {
    TSetteiDialog& dialog = Open();
    dialog.SetUsePassWord(true);
    dialog.SetPassWordText("abc\x82\xA0");  // three letters and one double-byte character
    dialog.SetUsePassWord(false);
    dialog.SetUsePassWord(true);
    EXPECT_EQ(dialog.State().PassWordText, "****");
    EXPECT_FALSE(dialog.State().PassWordButtonEnabled);
    EXPECT_EQ(Site.Focused, 2);
}

TEST_F(SetteiDialog, FilesThatCannotBeWrittenLeaveTheDialogOpen) {
    // The data folder's place is taken by a file: neither the folder nor a file in it can be made.
    WriteBytes(DataFolder(), "not a folder");
    TSetteiDialog& dialog = Open();
    dialog.SetUsePassWord(true);
    dialog.SetPassWordText("abc");
    dialog.BtnPassWordClick();
    ASSERT_EQ(Site.Errors.size(), 1u);
    EXPECT_EQ(dialog.State().PassWordText, "abc");
    EXPECT_TRUE(dialog.State().PassWordButtonEnabled);

    dialog.BtnOkClick();
    EXPECT_EQ(Site.Errors.size(), 2u);
    EXPECT_EQ(Site.Closed, 0);
    EXPECT_TRUE(dialog.State().UsePassWord);  // nothing after the failed write ran
    EXPECT_EQ(ReadBytes(DataFolder()), "not a folder");
}

TEST_F(SetteiDialog, HelpAndLinkAskTheShellAndReportItsFailure) {
    // A program folder in letters code page 932 lacks: the read-me goes to the shell as a path,
    // the very one the folder has.
    ProgramFolder = Scratch.Path() / fs::path(u8"Zo\u00EB \u98DE");
    TSetteiDialog& dialog = Open();
    dialog.BtnHelpClick();
    dialog.LblURLClick();
    EXPECT_EQ(Site.OpenedFiles,
              (std::vector<fs::path>{ProgramFolder / "PikoraData" / "ReadMe.txt"}));
    EXPECT_EQ(Site.Opened, (std::vector<std::string>{MakerAddress}));
    EXPECT_TRUE(Site.Messages.empty());

    Site.OpenSucceeds = false;
    dialog.BtnHelpClick();
    dialog.LblURLClick();
    EXPECT_EQ(Site.Messages, (std::vector<std::string>{"ヘルプの表示に失敗しました。",
                                                       "作者サイトへの接続に失敗しました。"}));
    EXPECT_EQ(Site.Closed, 0);
}

TEST_F(SetteiDialog, EnterRegistersOnlyAPasswordTypedIntoTheFocusedField) {
    TSetteiDialog& dialog = Open();
    EXPECT_FALSE(dialog.EnterRegisters(true)) << "the field is hidden";
    dialog.SetUsePassWord(true);
    EXPECT_FALSE(dialog.EnterRegisters(true)) << "nothing typed";
    dialog.SetPassWordText("a b");
    EXPECT_FALSE(dialog.EnterRegisters(true)) << "no password";
    dialog.SetPassWordText("fly");
    EXPECT_TRUE(dialog.EnterRegisters(true));
    EXPECT_FALSE(dialog.EnterRegisters(false)) << "the focus elsewhere";

    dialog.BtnPassWordClick();
    EXPECT_EQ(RegisteredPassWord(), "fly");
    EXPECT_FALSE(dialog.EnterRegisters(true)) << "the row of masks is no password";
    dialog.SetPassWordText("bee");
    EXPECT_TRUE(dialog.EnterRegisters(true));
    dialog.SetUsePassWord(false);
    EXPECT_FALSE(dialog.EnterRegisters(true)) << "the field is hidden again";
}

TEST_F(SetteiDialog, LinkTurnsHotOnTheLinkAndBackOnTheForm) {
    TSetteiDialog& dialog = Open();
    dialog.LblURLMouseMove();
    EXPECT_TRUE(dialog.State().LinkHot);
    dialog.FormMouseMove();
    EXPECT_FALSE(dialog.State().LinkHot);
}

}  // namespace
