#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "data_folder.h"
#include "documents_folder.h"
#include "password_record.h"
#include "path_text.h"
#include "saver_settings.h"
#include "scratch_folder.h"
#include "scripted_environment.h"
#include "settings_error.h"
#include "settings_file.h"

namespace fs = std::filesystem;

namespace {

void RegisterPassWord(const fs::path& DataFolder, const std::string& PassWord) {
    TPassWordRecord plain;
    plain.Count = static_cast<std::int32_t>(PassWord.size());
    for (std::size_t i = 0; i < PassWord.size(); ++i) {
        plain.Codes[i] = static_cast<unsigned char>(PassWord[i]);
    }
    TScriptedRandom random;
    random.Queue(PassWordShiftRange, 321);
    WritePassWordRecord(DataFolder, plain, random);
}

TEST(DataFolder, IsTheMakersFolderInDocuments) {
    EXPECT_EQ(Utf8FromPath(DataFolderIn("/home/u/Documents")),
              "/home/u/Documents/ソラマメ舎/PikoraData");
    EXPECT_EQ(DataFolderIn("/home/u/Documents/"), DataFolderIn("/home/u/Documents"));
    EXPECT_EQ(Utf8FromPath(SetteiPath(DataFolderIn("/d"))), "/d/ソラマメ舎/PikoraData/Settei.ini");
    EXPECT_EQ(Utf8FromPath(RecordPath(DataFolderIn("/d"))), "/d/ソラマメ舎/PikoraData/record.dat");
}

TEST(DataFolder, NativeDocumentsFolderRule) {
    const struct {
        const char* Xdg;
        const char* Home;
        const char* Documents;
    } cases[] = {
        {"/data/docs", "/home/u", "/data/docs"},
        {nullptr, "/home/u", "/home/u/Documents"},
        {"", "/home/u", "/home/u/Documents"},
        {"relative/docs", "/home/u", "/home/u/Documents"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
        {nullptr, "home", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Xdg ? c.Xdg : "(unset)") + " " + (c.Home ? c.Home : "(unset)"));
        EXPECT_EQ(DocumentsFolderFrom(c.Xdg, c.Home), fs::path(c.Documents));
    }
}

// When the platform cannot name the Documents folder, readers run on the defaults and writers
// refuse, rather than write somewhere else (such as the current folder).
TEST(DataFolder, NoDocumentsFolderReadsDefaultsAndRefusesWrites) {
    for (const fs::path& documents : {fs::path(), fs::path("Documents")}) {
        SCOPED_TRACE(documents);
        const fs::path dataFolder = DataFolderIn(documents);
        EXPECT_TRUE(dataFolder.empty());
        EXPECT_TRUE(SetteiPath(dataFolder).empty());
        EXPECT_TRUE(RecordPath(dataFolder).empty());

        const TSaverSettings settings = ReadSaverSettings(dataFolder);
        EXPECT_EQ(settings.FlyCount, 3);
        EXPECT_TRUE(settings.UseDengon);
        EXPECT_EQ(settings.DengonText, DefaultDengonText());
        EXPECT_FALSE(settings.UsePassWord);

        try {
            WriteSettings(dataFolder, TSettings{});
            ADD_FAILURE() << "WriteSettings wrote somewhere";
        } catch (const ESettingsError& error) {
            EXPECT_NE(std::string(error.what()).find("ドキュメント"), std::string::npos);
        }
        TScriptedRandom random;
        TPassWordRecord plain;
        plain.Count = 1;
        plain.Codes[0] = 'a';
        EXPECT_THROW(WritePassWordRecord(dataFolder, plain, random), ESettingsError);
        EXPECT_FALSE(fs::exists("Settei.ini"));
        EXPECT_FALSE(fs::exists("record.dat"));
        EXPECT_FALSE(fs::exists("ソラマメ舎"));
    }
}

TEST(SaverSettings, CombinesBothFilesAsTheSaverWindowUsesThem) {
    enum TRecord : std::int32_t { rcNone, rcValid, rcCountZero, rcDamaged };
    const struct {
        const char* Name;
        std::optional<std::string> Settei;  // nothing: no Settei.ini
        TRecord Record;
        std::int32_t FlyCount;
        bool UseDengon;
        std::string DengonText;
        std::string PassWord;  // empty: no password in force
    } cases[] = {
        {"no files", std::nullopt, rcNone, 3, true, DefaultDengonText(), ""},
        {"record but no Settei.ini: switch off", std::nullopt, rcValid, 3, true,
         DefaultDengonText(), ""},
        {"switch on and a record", "[PassWord]\r\nUse=1\r\n", rcValid, 3, true, DefaultDengonText(),
         "Pw_42!"},
        {"switch on, no record", "[PassWord]\r\nUse=1\r\n", rcNone, 3, true, DefaultDengonText(),
         ""},
        {"switch on, Count 0", "[PassWord]\r\nUse=1\r\n", rcCountZero, 3, true, DefaultDengonText(),
         ""},
        {"switch on, damaged record", "[PassWord]\r\nUse=1\r\n", rcDamaged, 3, true,
         DefaultDengonText(), ""},
        {"switch off with a record", "[PassWord]\r\nUse=0\r\n", rcValid, 3, true,
         DefaultDengonText(), ""},
        {"board off, empty text", "[Dengon]\r\nUse=0\r\nText=\r\n", rcNone, 3, false, "", ""},
        {"nine flies", "[FlyCount]\r\nValue=9\r\n", rcNone, 9, true, DefaultDengonText(), ""},
        {"huge fly count", "[FlyCount]\r\nValue=0x7FFFFFFF\r\n", rcNone, MaxSaverFlyCount, true,
         DefaultDengonText(), ""},
        {"negative fly count", "[FlyCount]\r\nValue=-4\r\n", rcNone, 0, true, DefaultDengonText(),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TScratchFolder scratch;
        const fs::path dataFolder = DataFolderIn(scratch.Path());
        fs::create_directories(dataFolder);
        if (c.Settei) {
            WriteBytes(SetteiPath(dataFolder), *c.Settei);
        }
        if (c.Record == rcValid) {
            RegisterPassWord(dataFolder, "Pw_42!");
        } else if (c.Record == rcCountZero) {
            WriteBytes(RecordPath(dataFolder), std::string(PassWordRecordSize, '\0'));
        } else if (c.Record == rcDamaged) {
            RegisterPassWord(dataFolder, "Pw_42!");
            std::string bytes = ReadBytes(RecordPath(dataFolder));
            bytes[0] = '\x10';  // slot 0 no longer decodes to a password character
            WriteBytes(RecordPath(dataFolder), bytes);
        }
        const TSaverSettings settings = ReadSaverSettings(dataFolder);
        EXPECT_EQ(settings.FlyCount, c.FlyCount);
        EXPECT_EQ(settings.UseDengon, c.UseDengon);
        EXPECT_EQ(settings.DengonText, c.DengonText);
        EXPECT_EQ(settings.PassWordText, c.PassWord);
        EXPECT_EQ(settings.UsePassWord, !c.PassWord.empty());
    }
}

}  // namespace
