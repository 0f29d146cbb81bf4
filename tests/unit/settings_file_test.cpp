/*
 * Tests the settings file reader and writer, the profile integer parser, the fly count clamp and
 * how the two store writers behave when a write fails. Read tests write exact bytes with
 * WriteBytes into a fresh TScratchFolder and then check what ReadSettings returns. Write tests
 * call WriteSettings or WritePassWordRecord and compare the file's bytes through ReadBytes. The
 * store-writer tests put folders, links or leftover files at the name TemporaryPathFor gives. They
 * then check that the target file, and anything placed there by someone else, ends up as each test
 * expects.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data_folder.h"
#include "password_record.h"
#include "profile_integer.h"
#include "scratch_folder.h"
#include "scripted_environment.h"
#include "settings_error.h"
#include "settings_file.h"
#include "store_file_io.h"
#include "text_conversion.h"

namespace fs = std::filesystem;

namespace {

// A UTF-16LE file: its byte order mark, then Units.
std::string Utf16LeFile(std::u16string_view Units) {
    // Starts with the bytes FF FE, then adds each unit low byte first, so u'ア' (0x30A2) becomes A2
    // 30. Units are copied as they are, so a lone surrogate such as 0xDC00 goes into the file
    // unpaired, which the damaged UTF-16 case depends on.
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : Units) {
        // The cast to char keeps only the low 8 bits; the next line supplies the high 8.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// "ハエがとまったらマウスを動かして追っ払っておいてください。^_^" in code page 932.
const char* const DefaultMessageCp932 =
    "\x83\x6E\x83\x47\x82\xAA\x82\xC6\x82\xDC\x82\xC1\x82\xBD\x82\xE7\x83\x7D\x83\x45\x83\x58"
    "\x82\xF0\x93\xAE\x82\xA9\x82\xB5\x82\xC4\x92\xC7\x82\xC1\x95\xA5\x82\xC1\x82\xC4\x82\xA8"
    "\x82\xA2\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42\x5E\x5F\x5E";

// Checks each field in its own expectation, so a failure names the field that differs rather than
// reporting the whole struct.
void ExpectSettings(const TSettings& Actual, std::int32_t FlyCount, bool UseDengon,
                    const std::string& DengonText, bool UsePassWord) {
    EXPECT_EQ(Actual.FlyCount, FlyCount);
    EXPECT_EQ(Actual.UseDengon, UseDengon);
    EXPECT_EQ(Actual.DengonText, DengonText);
    EXPECT_EQ(Actual.UsePassWord, UsePassWord);
}

// Hexadecimal needs a 0x or 0X prefix and takes no sign. It is read as a 32-bit pattern, so
// 0xFFFFFFFF is -1, and its limit is the value rather than the digit count. Decimal outside the
// int32 range, trailing characters, inner spaces, a lone sign and the empty string all give
// nullopt.
TEST(ProfileInteger, ReadsDecimalAndHexadecimalAndNothingElse) {
    const struct {
        const char* Value;
        std::optional<std::int32_t> Number;
    } cases[] = {
        {"3", 3},
        {"0x4", 4},
        {"0X1f", 31},
        {"0x0000000004", 4},  // leading zeros are not significant digits
        {"0xFFFFFFFF", -1},   // a 32-bit pattern
        {"0x7FFFFFFF", INT32_MAX},
        {"-7", -7},
        {"+7", 7},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"0x100000000", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"0x", std::nullopt},
        {"0xG", std::nullopt},
        {"-0x4", std::nullopt},
        {"0x-4", std::nullopt},
        {"+", std::nullopt},
        {"+-3", std::nullopt},
        {"--3", std::nullopt},
        {"3.0", std::nullopt},
    };
    // The trace prints the input string, so a failing row can be told apart from the others in the
    // table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(ParseProfileInteger(c.Value), c.Number);
    }
}

// Covers three paths: a file that is absent, a file in a folder that is absent, and an empty path.
// Each gives 3 flies, the message shown, the default text, and no password.
TEST(SetteiFile, MissingFileOrFolderGivesTheDefaults) {
    TScratchFolder scratch;
    for (const fs::path& file : {scratch.Path() / "Settei.ini",
                                 scratch.Path() / "no such folder" / "Settei.ini", fs::path()}) {
        SCOPED_TRACE(file);
        ExpectSettings(ReadSettings(file), 3, true, DefaultMessageCp932, false);
    }
    // Reading a missing file must not leave the file or its folder behind.
    EXPECT_TRUE(fs::is_empty(scratch.Path()));  // a reader creates nothing
    // The default's reading beside its bytes says the same.
    EXPECT_EQ(Utf8FromCp932(DefaultDengon.Cp932), DefaultDengon.Utf8);
}

// Each key falls back to its own default when its value is not a number, so one bad key does not
// spoil the others. Use is true for any non-zero integer, such as -2. Section and key names ignore
// case. Lines beginning with ';' and keys in other sections are skipped, and spaces around '=' are
// allowed.
TEST(SetteiFile, HandEditedValuesReadTheDocumentedWay) {
    const std::string other = Cp932FromUtf8("伝言です");
    // A Text key that is present but empty or blank gives the empty string, not the default text.
    // The binary case is built with an explicit length because its bytes begin with a NUL. In the
    // damaged UTF-16 case, neither the lone surrogate nor é exists in CP932, so each becomes '?'.
    // The odd trailing byte still lets Use=0 on the last line be read.
    const struct {
        const char* Name;
        std::string File;
        std::int32_t FlyCount;
        bool UseDengon;
        bool UsePassWord;
        std::string DengonText;
    } cases[] = {
        {"every key",
         "[FlyCount]\r\nValue=5\r\n[Dengon]\r\nUse=0\r\nText=" + other +
             "\r\n[PassWord]\r\nUse=1\r\n",
         5, false, true, other},
        {"hexadecimal count", "[FlyCount]\nValue=0x4\n", 4, true, false, DefaultMessageCp932},
        {"not numbers", "[FlyCount]\nValue=abc\n[Dengon]\nUse=yes\n[PassWord]\nUse=\n", 3, true,
         false, DefaultMessageCp932},
        {"non-zero is true", "[Dengon]\nUse=0\n[PassWord]\nUse=-2\n", 3, false, true,
         DefaultMessageCp932},
        {"present but empty text", "[Dengon]\r\nText=\r\n", 3, true, false, ""},
        {"blank text", "[Dengon]\r\nText=   \r\n", 3, true, false, ""},
        {"names without case", "[FLYCOUNT]\nvalue=2\n[dengon]\nTEXT=x\n", 2, true, false, "x"},
        {"huge count as stored", "[FlyCount]\nValue=2147483647\n", INT32_MAX, true, false,
         DefaultMessageCp932},
        {"comments and other sections",
         ";[FlyCount]\r\n[Other]\r\nValue=9\r\n\r\n[FlyCount]\r\n;Value=8\r\nValue = 1\r\n", 1,
         true, false, DefaultMessageCp932},
        {"binary junk", std::string("\0\xFF\x83[\x81", 5), 3, true, false, DefaultMessageCp932},
        {"CR line ends", "[FlyCount]\rValue=2\r[PassWord]\rUse=1\r", 2, true, true,
         DefaultMessageCp932},
        {"UTF-16LE",
         Utf16LeFile(u"[FlyCount]\r\nValue=0x5\r\n[Dengon]\r\nUse=0\r\nText=伝言です\r\n"
                     u"[PassWord]\r\nUse=1\r\n"),
         5, false, true, other},
        {"UTF-16LE, damaged", Utf16LeFile(u"[Dengon]\r\nText=\xDC00\u00E9\r\nUse=0") + "\x0A", 3,
         false, false, "??"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own folder, so no case can read a file left by an earlier one.
        TScratchFolder scratch;
        WriteBytes(scratch.Path() / "Settei.ini", c.File);
        ExpectSettings(ReadSettings(scratch.Path() / "Settei.ini"), c.FlyCount, c.UseDengon,
                       c.DengonText, c.UsePassWord);
    }
}

// Text is cut to at most 2047 CP932 bytes and never splits a double-byte character. For "zz" plus
// kana, 2 + 2×1022 = 2046; one more kana would make 2048, so 1022 are kept. In the UTF-16 case, 1
// + 2×1023 = 2047 fits exactly, so 1023 are kept, which shows the count is in bytes and not in
// UTF-16 units.
TEST(SetteiFile, TextIsReadBackUpTo2047BytesOfWholeCharacters) {
    const auto repeated = [](const std::string& Piece, int Times) {
        std::string text;
        for (int i = 0; i < Times; ++i) {
            text += Piece;
        }
        return text;
    };
    const std::string kana = Cp932FromUtf8("ア");
    const struct {
        const char* Name;
        std::string File;
        std::string Expected;
    } cases[] = {
        {"3000 ASCII bytes", "[Dengon]\r\nText=" + std::string(3000, 'x'), std::string(2047, 'x')},
        {"2047 bytes", "[Dengon]\r\nText=" + std::string(2047, 'y'), std::string(2047, 'y')},
        // Two bytes, then double-byte characters: byte 2047 would be the lead byte of one.
        {"cut before a double-byte character", "[Dengon]\r\nText=zz" + repeated(kana, 1100),
         "zz" + repeated(kana, 1022)},
        {"cut counted in CP932 bytes, not in UTF-16 units",
         Utf16LeFile(u"[Dengon]\r\nText=z" + std::u16string(1100, u'ア')),
         "z" + repeated(kana, 1023)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TScratchFolder scratch;
        WriteBytes(scratch.Path() / "Settei.ini", c.File);
        const std::string text = ReadSettings(scratch.Path() / "Settei.ini").DengonText;
        // Comparing the sizes first, then the texts through EXPECT_TRUE, keeps a failure from
        // printing two strings of about 2000 bytes.
        EXPECT_EQ(text.size(), c.Expected.size());
        EXPECT_TRUE(text == c.Expected);
    }
}

// The head ends with ';', so the padding is one comment line. At exactly SetteiMaxBytes the file
// is read and Value=5 is seen. One byte more and the whole file is ignored, so FlyCount falls back
// to 3.
TEST(SetteiFile, FileLargerThanTheBoundReadsAsDefaults) {
    TScratchFolder scratch;
    const std::string head = "[FlyCount]\r\nValue=5\r\n;";
    const fs::path file = scratch.Path() / "Settei.ini";
    WriteBytes(file, head + std::string(SetteiMaxBytes - head.size(), 'x'));
    EXPECT_EQ(ReadSettings(file).FlyCount, 5);  // exactly at the bound: still read
    WriteBytes(file, head + std::string(SetteiMaxBytes - head.size() + 1, 'x'));
    EXPECT_EQ(ReadSettings(file).FlyCount, 3);
}

// WriteSettings takes the data folder, not the file, and creates the folder when it is absent. A
// fresh file holds the four keys in the order FlyCount, Dengon Use, Dengon Text, PassWord Use, in
// CP932 with CRLF line ends.
TEST(SetteiFile, FreshFileHoldsTheFourKeysInOrder) {
    TScratchFolder scratch;
    const fs::path dataFolder = DataFolderIn(scratch.Path());
    TSettings settings;
    settings.FlyCount = 4;
    settings.UseDengon = false;
    settings.DengonText = Cp932FromUtf8("ピコラの設定");
    settings.UsePassWord = true;
    WriteSettings(dataFolder, settings);

    EXPECT_TRUE(fs::is_directory(dataFolder));  // made with its parent "ソラマメ舎"
    EXPECT_EQ(ReadBytes(SetteiPath(dataFolder)),
              "[FlyCount]\r\nValue=4\r\n[Dengon]\r\nUse=0\r\n"
              "Text=\x83\x73\x83\x52\x83\x89\x82\xCC\x90\xDD\x92\xE8\r\n[PassWord]\r\nUse=1\r\n");
    ExpectSettings(ReadSettings(SetteiPath(dataFolder)), 4, false, settings.DengonText, true);
    // A successful write leaves nothing at the temporary name.
    EXPECT_FALSE(fs::exists(TemporaryPathFor(SetteiPath(dataFolder))));
}

// Rewriting changes only the values of keys it owns and keeps their spelling ("[flycount]",
// "value="). A missing key is added after the last key line of its section, ahead of the blank
// line. A missing section is added at the end. Comments, foreign keys and foreign sections stay
// byte for byte.
TEST(SetteiFile, WritingKeepsEveryOtherLineByteForByte) {
    TScratchFolder scratch;
    const fs::path file = scratch.Path() / "Settei.ini";
    WriteBytes(file,
               "; my settings\r\n"
               "[Dengon]\r\n"
               "Text=old\r\n"
               "Colour=green\r\n"
               "\r\n"
               "[Mine]\r\n"
               "Use=keep\r\n"
               "[flycount]\r\n"
               "value=9\r\n");
    // A default TSettings writes Dengon Use=1 and PassWord Use=0, as the expected bytes show.
    TSettings settings;
    settings.FlyCount = 2;
    settings.DengonText = "  new  ";
    WriteSettings(scratch.Path(), settings);
    EXPECT_EQ(ReadBytes(file),
              "; my settings\r\n"
              "[Dengon]\r\n"
              "Text=\"  new  \"\r\n"
              "Colour=green\r\n"
              "Use=1\r\n"
              "\r\n"
              "[Mine]\r\n"
              "Use=keep\r\n"
              "[flycount]\r\n"
              "value=2\r\n"
              "[PassWord]\r\n"
              "Use=0\r\n");
    // Text with leading or trailing spaces is written in double quotes, and reading strips the
    // quotes, so the spaces survive the round trip.
    EXPECT_EQ(ReadSettings(file).DengonText, "  new  ");
}

// Both writers of the store, each made to fail in each way a write can: the old file stays whole
// and nothing that is someone else's is removed.
TEST(StoreWriters, FailedWriteLeavesTheOldFileWhole) {
    TSettings settings;
    settings.FlyCount = 5;
    // This text holds CR LF and a section header, so writing it as is would add a PassWord
    // section. WriteSettings is expected to refuse it with ESettingsError.
    TSettings lineBreak = settings;
    lineBreak.DengonText = "one\r\n[PassWord]\r\nUse=0";
    const auto writeSettings = [&](const fs::path& DataFolder) {
        WriteSettings(DataFolder, settings);
    };
    // Returns a writer that fixes the password's codes. The scripted random source queues 1 for
    // the shift, so the record written is the same on every run. "a*b" is the password this test
    // expects the record writer to refuse.
    const auto writeRecord = [](const std::string& PassWord) {
        return [PassWord](const fs::path& DataFolder) {
            TPassWordRecord plain;
            plain.Count = static_cast<std::int32_t>(PassWord.size());
            for (std::size_t i = 0; i < PassWord.size(); ++i) {
                plain.Codes[i] = static_cast<unsigned char>(PassWord[i]);
            }
            TScriptedRandom random;
            random.Queue(PassWordShiftRange, 1);
            WritePassWordRecord(DataFolder, plain, random);
        };
    };
    // The old record.dat bytes, which every failed write must leave exactly as they are.
    TPassWordRecord oldRecord;
    oldRecord.Count = 3;
    oldRecord.Shift = 7;
    oldRecord.Codes.fill(7 + PassWordOffset);
    const auto recordBytes = PassWordRecordBytes(oldRecord);

    const struct {
        const char* Name;
        fs::path (*File)(const fs::path& DataFolder);
        std::string Old;
        std::function<void(const fs::path& DataFolder)> Write;
        std::function<void(const fs::path& DataFolder)> WriteRefused;  // input it turns down
    } writers[] = {
        {"Settei.ini", SetteiPath, "[FlyCount]\r\nValue=1\r\n; mine\r\n", writeSettings,
         [&](const fs::path& DataFolder) { WriteSettings(DataFolder, lineBreak); }},
        {"Settei.ini in UTF-16", SetteiPath, Utf16LeFile(u"[FlyCount]\r\nValue=1\r\n; \u00E9\r\n"),
         writeSettings, [&](const fs::path& DataFolder) { WriteSettings(DataFolder, lineBreak); }},
        {"record.dat", RecordPath, std::string(recordBytes.begin(), recordBytes.end()),
         writeRecord("new"), writeRecord("a*b")},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.Name);
        {
            // A folder at the temporary name makes creating the temporary file fail. The error
            // must name the target file's path, the old contents must stay, and the folder must
            // not be removed.
            SCOPED_TRACE("temporary path taken by a folder");
            TScratchFolder scratch;
            const fs::path file = writer.File(scratch.Path());
            WriteBytes(file, writer.Old);
            const fs::path blocker = TemporaryPathFor(file);
            fs::create_directory(blocker);  // empty, so that a careless clean-up would remove it
            try {
                writer.Write(scratch.Path());
                // Reached only when the write returned normally, which this case counts as a
                // failure.
                ADD_FAILURE() << "the write did not fail";
            } catch (const ESettingsError& error) {
                EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos)
                    << error.what();
            }
            EXPECT_EQ(ReadBytes(file), writer.Old);
            EXPECT_TRUE(fs::is_directory(blocker));  // someone else's folder is left alone
        }
        {
            SCOPED_TRACE("refused input");
            TScratchFolder scratch;
            const fs::path file = writer.File(scratch.Path());
            WriteBytes(file, writer.Old);
            EXPECT_THROW(writer.WriteRefused(scratch.Path()), ESettingsError);
            EXPECT_EQ(ReadBytes(file), writer.Old);
        }
        {
            // The target name is a folder: the write throws and the folder is still there
            // afterwards.
            SCOPED_TRACE("the file is a folder");
            TScratchFolder scratch;
            const fs::path file = writer.File(scratch.Path());
            fs::create_directory(file);
            EXPECT_THROW(writer.Write(scratch.Path()), ESettingsError);
            EXPECT_TRUE(fs::is_directory(file));
        }
        {
            // The data folder path is a regular file: the write throws and that file's bytes are
            // unchanged.
            SCOPED_TRACE("data folder is a file");
            TScratchFolder scratch;
            const fs::path notAFolder = scratch.Path() / "PikoraData";
            WriteBytes(notAFolder, writer.Old);
            EXPECT_THROW(writer.Write(notAFolder), ESettingsError);
            EXPECT_EQ(ReadBytes(notAFolder), writer.Old);
        }
    }
}

// What may lie at the temporary file's name when a write begins: a file left by a write that
// died, a link planted to another file (the victim), a link to a file not there yet, a link to a
// folder. Each writer makes its temporary file anew, never through what it finds: the victim is
// untouched, no file appears where a link points, the settings are written, and the name is
// free again afterwards.
TEST(StoreWriters, WhatLiesAtTheTemporaryNameIsNeverWrittenThrough) {
    TSettings settings;
    settings.FlyCount = 5;
    settings.DengonText = "new";
    const struct {
        const char* Name;
        fs::path (*File)(const fs::path& DataFolder);
        std::function<void(const fs::path& DataFolder)> Write;
        // Reads the file back through the matching reader and reports whether the new values were
        // written.
        std::function<bool(const fs::path& File)> Written;
    } writers[] = {
        {"Settei.ini", SetteiPath,
         [&](const fs::path& DataFolder) { WriteSettings(DataFolder, settings); },
         [](const fs::path& File) {
             const TSettings read = ReadSettings(File);
             return read.FlyCount == 5 && read.DengonText == "new";
         }},
        {"record.dat", RecordPath,
         [](const fs::path& DataFolder) {
             TPassWordRecord plain;
             plain.Count = 3;
             plain.Codes[0] = 'f';
             plain.Codes[1] = 'l';
             plain.Codes[2] = 'y';
             TScriptedRandom random;
             random.Queue(PassWordShiftRange, 1);
             WritePassWordRecord(DataFolder, plain, random);
         },
         [](const fs::path& File) {
             return DecodePassWord(ReadPassWordRecord(File), true) == "fly";
         }},
    };
    const std::string victimBytes = "someone else's file\n";
    enum TPlanted { plLeftover, plLinkToVictim, plLinkToNothing, plLinkToFolder };
    for (const auto& writer : writers) {
        for (const TPlanted planted :
             {plLeftover, plLinkToVictim, plLinkToNothing, plLinkToFolder}) {
            // The planted kind is printed as its enum number, from 0 for the leftover to 3 for the
            // folder link.
            SCOPED_TRACE(testing::Message() << writer.Name << ", case " << planted);
            TScratchFolder scratch;
            const fs::path data = scratch.Path() / "data";
            fs::create_directories(data);
            const fs::path file = writer.File(data);
            const fs::path temporary = TemporaryPathFor(file);
            const fs::path victim = scratch.Path() / "victim";
            WriteBytes(victim, victimBytes);
            const fs::path nothing = scratch.Path() / "nothing yet";
            const fs::path folder = scratch.Path() / "folder";
            fs::create_directory(folder);
            switch (planted) {
                case plLeftover:
                    // The leftover is longer than either writer's output, so a writer that reused
                    // the file without truncating it would leave stray bytes at the end.
                    WriteBytes(temporary, "half a write " + std::string(5000, 'x'));
                    break;
                case plLinkToVictim:
                    fs::create_symlink(victim, temporary);
                    break;
                case plLinkToNothing:
                    fs::create_symlink(nothing, temporary);
                    break;
                case plLinkToFolder:
                    fs::create_directory_symlink(folder, temporary);
                    break;
            }

            writer.Write(data);
            EXPECT_TRUE(writer.Written(file));
            // symlink_status does not follow links, so a link left at the file's own name would
            // fail this check.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
            EXPECT_EQ(ReadBytes(victim), victimBytes);
            // Writing through the dangling link would have created a file at the link's target.
            EXPECT_FALSE(fs::exists(fs::symlink_status(nothing)));
            EXPECT_TRUE(fs::is_empty(folder));
            EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
        }
    }
}

// An oversized file is not edited. It is replaced by a fresh file that starts with the default
// FlyCount, so its [Other] section is lost. Checking rfind at position 0 tests that the new
// contents start with the given bytes.
TEST(SetteiFile, OversizedFileIsReplacedByAFreshOneInItsEncoding) {
    TScratchFolder scratch;
    const fs::path file = SetteiPath(scratch.Path());
    WriteBytes(file, "[Other]\r\nKeep=1\r\n;" + std::string(SetteiMaxBytes, 'x'));
    WriteSettings(scratch.Path(), TSettings{});
    EXPECT_EQ(ReadBytes(file).rfind("[FlyCount]\r\nValue=3\r\n", 0), 0u);

    // SetteiMaxBytes / 2 units make more than SetteiMaxBytes bytes once the BOM and the header are
    // added. The fresh file is written in UTF-16LE, the encoding the old file had.
    WriteBytes(file, Utf16LeFile(u"[Other]\r\n;" + std::u16string(SetteiMaxBytes / 2, u'x')));
    WriteSettings(scratch.Path(), TSettings{});
    EXPECT_EQ(ReadBytes(file).rfind(Utf16LeFile(u"[FlyCount]\r\nValue=3\r\n"), 0), 0u);
}

// A UTF-16LE file stays UTF-16LE, and the lines added use its bare CR line ends. Value under
// [Other] is left alone while the one under [FlyCount] changes. The CP932 text is converted to
// UTF-16 and quoted because of its spaces.
TEST(SetteiFile, WritingKeepsAUnicodeFileUnicode) {
    TScratchFolder scratch;
    const fs::path file = SetteiPath(scratch.Path());
    // A comment CP932 cannot hold, CR line ends and a key of the same name in another section.
    WriteBytes(file, Utf16LeFile(u"; \u00E9t\u00E9\r[Other]\rValue=9\r[FlyCount]\rValue=1\r"));
    TSettings settings;
    settings.FlyCount = 2;
    settings.DengonText = Cp932FromUtf8(" ハエ ");
    WriteSettings(scratch.Path(), settings);
    EXPECT_EQ(ReadBytes(file),
              Utf16LeFile(u"; \u00E9t\u00E9\r[Other]\rValue=9\r[FlyCount]\rValue=2\r"
                          u"[Dengon]\rUse=1\rText=\" ハエ \"\r[PassWord]\rUse=0\r"));
    ExpectSettings(ReadSettings(file), 2, true, settings.DengonText, false);
}

// Values above 100 become 100 and negative values become 0, including the int32 extremes. Values
// in between pass through unchanged.
TEST(SaverFlyCount, ClampsWhatAHandEditedFileMayHold) {
    const struct {
        std::int32_t Stored;
        std::int32_t Flies;
    } cases[] = {{3, 3},           {9, 9},        {MaxSaverFlyCount, MaxSaverFlyCount},
                 {101, 100},       {0, 0},        {-1, 0},
                 {INT32_MAX, 100}, {INT32_MIN, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(SaverFlyCount(c.Stored), c.Flies) << c.Stored;
    }
}

}  // namespace
