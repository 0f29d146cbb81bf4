#pragma once
// record.dat: the registered exit password, scrambled, in exactly 408 little-endian bytes.
//
//   offset   0  Codes  100 x int32  slot i: code of character i + Shift + PassWordOffset below
//                                   Count; Shift + PassWordOffset alone from Count on
//   offset 400  Count  int32        number of characters, 1 to 100
//   offset 404  Shift  int32        drawn anew at each registration, 0 <= Shift <
//                                   PassWordShiftRange
//
// A password character is a single byte from 33 to 126 other than 42: printable ASCII without
// the space and without "*", which the dialog keeps for showing a registered password.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "saver_environment.h"

constexpr std::int32_t PassWordMaxLength = 100;
constexpr std::int32_t PassWordOffset = 1000;
constexpr std::int32_t PassWordShiftRange = 1000;
constexpr std::size_t PassWordRecordSize = 408;

struct TPassWordRecord {
    std::array<std::int32_t, PassWordMaxLength> Codes{};
    std::int32_t Count = 0;
    std::int32_t Shift = 0;
};

bool IsPassWordCode(std::int32_t Code);

std::array<std::uint8_t, PassWordRecordSize> PassWordRecordBytes(const TPassWordRecord& Record);
// As far as Bytes goes (at most 408 bytes are looked at); the fields it does not reach stay 0,
// so an empty or 3-byte file reads as Count 0.
TPassWordRecord PassWordRecordFromBytes(std::span<const std::uint8_t> Bytes);

// The record in RecordFile: all zero (no password) when the file is missing or unreadable.
TPassWordRecord ReadPassWordRecord(const std::filesystem::path& RecordFile);

// Registers the password whose plain codes are in Plain.Codes[0 .. Plain.Count - 1] (the
// other slots are ignored): checks it (1 to 100 characters, each IsPassWordCode), creates
// DataFolder with its missing parents, draws Shift with Random(PassWordShiftRange), and
// replaces DataFolder's record.dat in one step. Raises ESettingsError for an invalid
// password, a folder or file that cannot be written, or no data folder at all.
void WritePassWordRecord(const std::filesystem::path& DataFolder, const TPassWordRecord& Plain,
                         IRandom& Random);
// The same with a generator seeded from the clock, as each registration does.
void WritePassWordRecord(const std::filesystem::path& DataFolder, const TPassWordRecord& Plain,
                         IClock& Clock);

// The password in force: empty when the switch is off, when Count is outside 1 to 100, or when
// any decoded character is not a password character. A damaged file must never lock the user
// in, so anything doubtful means no password.
std::string DecodePassWord(const TPassWordRecord& Record, bool UsePassWord);
