/*
 * Turns a password into record.dat and back. WritePassWordRecord checks the plain codes, adds a
 * freshly drawn Shift and PassWordOffset to every slot, and replaces the file with the bytes from
 * PassWordRecordBytes. ReadPassWordRecord loads the file through PassWordRecordFromBytes.
 * DecodePassWord undoes the shift and gives an empty string for anything it cannot trust. The
 * offsets here must agree with PassWordRecordSize.
 */
#include "password_record.h"

#include <algorithm>
#include <cstdint>

#include "byte_order.h"
#include "data_folder.h"
#include "random_generator.h"
#include "settings_error.h"
#include "store_file_io.h"

namespace {

// The 100 four-byte slots fill bytes 0 to 399, so Count follows at 400 and Shift at 404, ending at
// 408.
constexpr std::size_t CountOffset = 400;
constexpr std::size_t ShiftOffset = 404;

}  // namespace

bool IsPassWordCode(std::int32_t Code) {
    return Code >= 33 && Code <= 126 && Code != 42;
}

std::array<std::uint8_t, PassWordRecordSize> PassWordRecordBytes(const TPassWordRecord& Record) {
    std::array<std::uint8_t, PassWordRecordSize> bytes{};
    for (std::size_t i = 0; i < Record.Codes.size(); ++i) {
        WriteLittleInt32(&bytes[4 * i], Record.Codes[i]);
    }
    WriteLittleInt32(&bytes[CountOffset], Record.Count);
    WriteLittleInt32(&bytes[ShiftOffset], Record.Shift);
    return bytes;
}

TPassWordRecord PassWordRecordFromBytes(std::span<const std::uint8_t> Bytes) {
    // The bytes past the end of a short file count as 0.
    std::array<std::uint8_t, PassWordRecordSize> whole{};
    std::copy_n(Bytes.begin(), std::min(Bytes.size(), whole.size()), whole.begin());
    TPassWordRecord record;
    for (std::size_t i = 0; i < record.Codes.size(); ++i) {
        record.Codes[i] = ReadLittleInt32(&whole[4 * i]);
    }
    record.Count = ReadLittleInt32(&whole[CountOffset]);
    record.Shift = ReadLittleInt32(&whole[ShiftOffset]);
    return record;
}

TPassWordRecord ReadPassWordRecord(const std::filesystem::path& RecordFile) {
    const TStoreFileRead file = ReadStoreFile(RecordFile, PassWordRecordSize);
    // A file reported too large is still decoded from the bytes that came back. Any other failure
    // gives the all-zero record, which decodes to no password.
    if (file.State != TStoreFileState::sfRead && file.State != TStoreFileState::sfTooLarge) {
        return {};
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.Bytes.data());
    return PassWordRecordFromBytes(std::span<const std::uint8_t>(data, file.Bytes.size()));
}

void WritePassWordRecord(const std::filesystem::path& DataFolder, const TPassWordRecord& Plain,
                         IRandom& Random) {
    // Count is checked first, so the loop below never indexes past slot 99.
    bool valid = Plain.Count >= 1 && Plain.Count <= PassWordMaxLength;
    for (std::int32_t i = 0; valid && i < Plain.Count; ++i) {
        valid = IsPassWordCode(Plain.Codes[static_cast<std::size_t>(i)]);
    }
    if (!valid) {
        throw ESettingsError(
            "パスワードは空白と \"*\" を除く半角の英数字と記号で、1 文字から 100 文字です。");
    }
    EnsureDataFolder(DataFolder);
    TPassWordRecord record;
    record.Count = Plain.Count;
    record.Shift = Random.Random(PassWordShiftRange);
    for (std::size_t i = 0; i < record.Codes.size(); ++i) {
        const bool used = i < static_cast<std::size_t>(Plain.Count);
        // Unused slots also get Shift + PassWordOffset: with Shift 500, "A" (65) is stored as 1565
        // and an empty slot as 1500.
        record.Codes[i] = (used ? Plain.Codes[i] : 0) + record.Shift + PassWordOffset;
    }
    const std::array<std::uint8_t, PassWordRecordSize> bytes = PassWordRecordBytes(record);
    ReplaceStoreFile(RecordPath(DataFolder),
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WritePassWordRecord(const std::filesystem::path& DataFolder, const TPassWordRecord& Plain,
                         IClock& Clock) {
    TRandomGenerator random(Clock.Now());
    WritePassWordRecord(DataFolder, Plain, random);
}

std::string DecodePassWord(const TPassWordRecord& Record, bool UsePassWord) {
    // Count outside 1 to 100 is refused before any slot is read, so indexing stays within the 100
    // slots.
    if (!UsePassWord || Record.Count < 1 || Record.Count > PassWordMaxLength) {
        return {};
    }
    std::string passWord;
    for (std::size_t i = 0; i < static_cast<std::size_t>(Record.Count); ++i) {
        // In 64 bits: a hand-made file may hold any slot and shift.
        const std::int64_t code = std::int64_t{Record.Codes[i]} - Record.Shift - PassWordOffset;
        // The range test runs on the 64-bit value before the narrowing cast, so a huge slot cannot
        // wrap into a valid code. For example, slot 1533 with Shift 500 gives 33, which is "!".
        if (code < 33 || code > 126 || !IsPassWordCode(static_cast<std::int32_t>(code))) {
            return {};
        }
        passWord += static_cast<char>(code);
    }
    return passWord;
}
