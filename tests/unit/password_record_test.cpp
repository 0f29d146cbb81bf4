/*
 * Checks the password record, a file of 100 scrambled code slots followed by Count and Shift, each
 * stored as a signed little-endian 32-bit field. Each slot holds its code plus Shift plus
 * PassWordOffset, with one Shift drawn per write. Plain builds a record the way the dialog leaves
 * it, and WriteWithShift scripts the Shift draw so the written bytes can be compared exactly.
 * Other tests cover invalid passwords refused before any file appears, short and long files read
 * as far as they go, and decoding that yields no password for anything doubtful.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data_folder.h"
#include "password_record.h"
#include "scratch_folder.h"
#include "scripted_environment.h"
#include "settings_error.h"
#include "store_file_io.h"

namespace fs = std::filesystem;

namespace {

// Count is the text's length even when that is more than the slot count, so an over-long text
// keeps its Count while only the first Codes.size() slots get codes.
TPassWordRecord Plain(const std::string& PassWord) {
    TPassWordRecord record;
    record.Codes.fill(-1);  // as the dialog leaves the slots it does not use
    record.Count = static_cast<std::int32_t>(PassWord.size());
    for (std::size_t i = 0; i < PassWord.size() && i < record.Codes.size(); ++i) {
        // Going through unsigned char turns bytes from 0x80 up into 128 to 255 rather than
        // negative codes.
        record.Codes[i] = static_cast<unsigned char>(PassWord[i]);
    }
    return record;
}

// Queues the single Shift draw the writer makes over PassWordShiftRange, checks that it was used,
// and reads the record back from RecordPath.
TPassWordRecord WriteWithShift(const fs::path& DataFolder, const std::string& PassWord,
                               std::int32_t Shift) {
    TScriptedRandom random;
    random.Queue(PassWordShiftRange, Shift);
    WritePassWordRecord(DataFolder, Plain(PassWord), random);
    EXPECT_EQ(random.Left(), 0u);
    return ReadPassWordRecord(RecordPath(DataFolder));
}

// "Ab9" with Shift 7: slots 65, 98, 57 and then 0, each + 7 + 1000, Count 3, Shift 7.
std::string AbNineShiftSevenBytes() {
    std::string bytes(
        "\x30\x04\x00\x00"
        "\x51\x04\x00\x00"
        "\x28\x04\x00\x00",
        12);
    for (int slot = 3; slot < 100; ++slot) {
        bytes.append("\xEF\x03\x00\x00", 4);  // 1007
    }
    bytes.append(
        "\x03\x00\x00\x00"
        "\x07\x00\x00\x00",
        8);
    return bytes;
}

TEST(PassWordRecord, WrittenFileHasTheExactLayout) {
    TScratchFolder scratch;
    const fs::path dataFolder = DataFolderIn(scratch.Path());
    const TPassWordRecord read = WriteWithShift(dataFolder, "Ab9", 7);
    EXPECT_EQ(ReadBytes(RecordPath(dataFolder)), AbNineShiftSevenBytes());
    EXPECT_EQ(read.Count, 3);
    EXPECT_EQ(read.Shift, 7);
    EXPECT_EQ(DecodePassWord(read, true), "Ab9");
    // Once writing has finished, no temporary file is left beside the record.
    EXPECT_FALSE(fs::exists(TemporaryPathFor(RecordPath(dataFolder))));
}

TEST(PassWordRecord, OneAndAHundredCharacters) {
    std::string longest;
    // Cycles through codes 33 to 126, skipping 42, until 100 characters are gathered.
    for (int code = 33; longest.size() < 100; code = code == 126 ? 33 : code + 1) {
        if (code != 42) {
            longest += static_cast<char>(code);
        }
    }
    for (const std::string& passWord : {std::string("~"), longest}) {
        SCOPED_TRACE(passWord);
        TScratchFolder scratch;
        // The highest shift the range allows, so every slot reaches its largest stored value.
        const std::int32_t shift = PassWordShiftRange - 1;
        const TPassWordRecord read = WriteWithShift(scratch.Path(), passWord, shift);
        EXPECT_EQ(fs::file_size(RecordPath(scratch.Path())), PassWordRecordSize);
        ASSERT_EQ(read.Count, static_cast<std::int32_t>(passWord.size()));
        for (std::size_t i = 0; i < read.Codes.size(); ++i) {
            // Slots past the text are scrambled from 0, so they store just Shift + PassWordOffset.
            const std::int32_t plain = i < passWord.size() ? passWord[i] : 0;
            EXPECT_EQ(read.Codes[i], plain + shift + PassWordOffset) << "slot " << i;
        }
        EXPECT_EQ(DecodePassWord(read, true), passWord);
    }
}

TEST(PassWordRecord, ShiftFromAClockSeededGeneratorDecodes) {
    TScratchFolder scratch;
    // With a clock instead of a scripted source, the Shift is not known in advance, so only its
    // range and the round trip are checked.
    TScriptedClock clock(123456);
    WritePassWordRecord(scratch.Path(), Plain("s3cret!"), clock);
    const TPassWordRecord read = ReadPassWordRecord(RecordPath(scratch.Path()));
    EXPECT_GE(read.Shift, 0);
    EXPECT_LT(read.Shift, PassWordShiftRange);
    EXPECT_EQ(DecodePassWord(read, true), "s3cret!");
}

TEST(PassWordRecord, WriterRefusesAnInvalidPasswordBeforeTouchingAnything) {
    std::vector<TPassWordRecord> invalid = {Plain(""),      Plain(std::string(101, 'a')),
                                            Plain("a b"),   Plain("a*b"),
                                            Plain("a\x7F"), Plain("\x80\x81")};
    TPassWordRecord negative = Plain("ab");
    negative.Count = -1;
    invalid.push_back(negative);
    TPassWordRecord unset = Plain("ab");
    // Count 3 reaches the third slot, which Plain left at -1, so the record counts a character
    // that is not there.
    unset.Count = 3;  // slot 2 still holds -1
    invalid.push_back(unset);

    for (const TPassWordRecord& record : invalid) {
        SCOPED_TRACE(record.Count);
        TScratchFolder scratch;
        TScriptedRandom random;  // no draw expected
        EXPECT_THROW(WritePassWordRecord(DataFolderIn(scratch.Path()), record, random),
                     ESettingsError);
        // The refusal comes before any folder or file is made in the scratch folder.
        EXPECT_TRUE(fs::is_empty(scratch.Path()));
    }
}

TEST(PassWordRecord, ShortAndLongFilesReadAsFarAsTheyGo) {
    std::string shiftFiveHundred = AbNineShiftSevenBytes();
    // Byte 404 starts the Shift field, after 100 four-byte slots and the Count at byte 400.
    shiftFiveHundred.replace(404, 4, std::string("\xF4\x01\x00\x00", 4));
    // Only the two low bytes of each slot are rewritten; the two upper bytes keep their earlier
    // values.
    for (std::size_t slot = 0; slot < 100; ++slot) {  // re-scramble with Shift 500
        const std::int32_t plain = slot < 3 ? "Ab9"[slot] : 0;
        const std::uint32_t value = static_cast<std::uint32_t>(plain + 500 + PassWordOffset);
        shiftFiveHundred[4 * slot] = static_cast<char>(value & 0xFF);
        shiftFiveHundred[4 * slot + 1] = static_cast<char>(value >> 8);
    }
    // Missing bytes read as 0. Three bytes give slot 0 the value 0x430 and Count 0; 405 bytes keep
    // only Shift's low byte, 0xF4, so the codes no longer decode. Bytes past 408 are ignored.
    const struct {
        const char* Name;
        std::string Bytes;
        std::int32_t Count;
        std::int32_t Shift;
        std::int32_t FirstSlot;
        std::string PassWord;
    } cases[] = {
        {"empty", "", 0, 0, 0, ""},
        {"3 bytes", std::string("\x30\x04\x00", 3), 0, 0, 0x430, ""},
        {"407 bytes: Shift's top byte missing, and 0 anyway", shiftFiveHundred.substr(0, 407), 3,
         500, 'A' + 500 + PassWordOffset, "Ab9"},
        {"405 bytes: Shift cut to its low byte", shiftFiveHundred.substr(0, 405), 3, 0xF4,
         'A' + 500 + PassWordOffset, ""},
        {"longer than 408 bytes", AbNineShiftSevenBytes() + "trailing", 3, 7,
         'A' + 7 + PassWordOffset, "Ab9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TScratchFolder scratch;
        WriteBytes(scratch.Path() / "record.dat", c.Bytes);
        const TPassWordRecord read = ReadPassWordRecord(scratch.Path() / "record.dat");
        EXPECT_EQ(read.Count, c.Count);
        EXPECT_EQ(read.Shift, c.Shift);
        EXPECT_EQ(read.Codes[0], c.FirstSlot);
        EXPECT_EQ(DecodePassWord(read, true), c.PassWord);
    }
}

TEST(PassWordRecord, FieldsAreSignedLittleEndian) {
    std::string bytes(PassWordRecordSize, '\0');
    // A 0x80 top byte makes slot 0 the lowest int32 value, so fields must be read as signed.
    bytes.replace(0, 4, std::string("\x00\x00\x00\x80", 4));  // slot 0: INT32_MIN
    bytes.replace(4, 4, std::string("\x78\x56\x34\x12", 4));  // slot 1: 0x12345678
    bytes.replace(400, 4, std::string("\xFF\xFF\xFF\xFF", 4));
    bytes.replace(404, 4, std::string("\xFE\xFF\xFF\x7F", 4));
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    const TPassWordRecord record = PassWordRecordFromBytes(data);
    EXPECT_EQ(record.Codes[0], INT32_MIN);
    EXPECT_EQ(record.Codes[1], 0x12345678);
    EXPECT_EQ(record.Count, -1);
    EXPECT_EQ(record.Shift, INT32_MAX - 1);
    // Writing the parsed record back must give the same bytes.
    const auto back = PassWordRecordBytes(record);
    EXPECT_EQ(std::string(back.begin(), back.end()), bytes);
}

// A damaged or hand-made record must never lock the user in: anything doubtful is no password.
TEST(PassWordRecord, DecodingGivesNoPasswordForAnythingDoubtful) {
    // Scrambles like the writer, with each slot being code + Shift + PassWordOffset, but without
    // the writer's checks, so invalid texts and counts can be built.
    const auto scrambled = [](const std::string& Text, std::int32_t Shift) {
        TPassWordRecord record = Plain(Text);
        record.Shift = Shift;
        for (std::size_t i = 0; i < record.Codes.size(); ++i) {
            const std::int32_t plain = i < Text.size() ? static_cast<unsigned char>(Text[i]) : 0;
            record.Codes[i] = plain + Shift + PassWordOffset;
        }
        return record;
    };
    TPassWordRecord countZero = scrambled("abc", 5);
    countZero.Count = 0;
    TPassWordRecord countNegative = scrambled("abc", 5);
    countNegative.Count = -1;
    TPassWordRecord countAbove = scrambled(std::string(100, 'a'), 5);
    countAbove.Count = 101;
    TPassWordRecord countHuge = scrambled("abc", 5);
    countHuge.Count = INT32_MAX;
    TPassWordRecord extremes;  // slot - Shift - PassWordOffset overflows 32 bits
    extremes.Count = 1;
    extremes.Shift = INT32_MAX;
    extremes.Codes[0] = INT32_MIN;
    TPassWordRecord belowOffset = scrambled("abc", 0);
    // Slot 1 at 0 lies below PassWordOffset, so with Shift 0 it cannot come from any code.
    belowOffset.Codes[1] = 0;

    const struct {
        const char* Name;
        TPassWordRecord Record;
        bool Use;
        std::string PassWord;
    } cases[] = {
        {"valid", scrambled("abc", 5), true, "abc"},
        {"switch off", scrambled("abc", 5), false, ""},
        {"Count 0", countZero, true, ""},
        {"Count -1", countNegative, true, ""},
        {"Count 101", countAbove, true, ""},
        {"Count huge", countHuge, true, ""},
        {"space", scrambled("a c", 5), true, ""},
        {"asterisk", scrambled("a*c", 5), true, ""},
        {"DEL", scrambled("a\x7F", 5), true, ""},
        {"double-byte", scrambled("\x83\x5C", 5), true, ""},
        {"slot and shift at the ends of the range", extremes, true, ""},
        {"slot below the offset", belowOffset, true, ""},
        {"all zero", TPassWordRecord{}, true, ""},
    };
    // Only the valid record with the switch on decodes to text; every other case must give the
    // empty password.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DecodePassWord(c.Record, c.Use), c.PassWord);
    }
}

}  // namespace
