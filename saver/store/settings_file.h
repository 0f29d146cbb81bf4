#pragma once
// Settei.ini: the number of flies, the message board's switch and line, the password switch.
//
//   [FlyCount] Value  integer  default 3
//   [Dengon]   Use    Boolean  default true
//   [Dengon]   Text   text     default DefaultDengonText(); present but empty stays empty
//   [PassWord] Use    Boolean  default false
//
// The file is read and written as TIniDocument says: CP932, or UTF-16 when it starts with a byte
// order mark (and then written back so). Integers and Booleans read as ParseProfileInteger says
// (non-zero is true; not a number gives the default) and are written in decimal, Booleans as "1"
// and "0". Text is CP932 bytes, read back up to DengonTextMaxBytes. A file that is missing,
// unreadable or larger than SetteiMaxBytes reads as all defaults: nothing unbounded is ever
// loaded.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "cp932.h"

constexpr std::size_t SetteiMaxBytes = std::size_t{1024} * 1024;  // 1 MiB
constexpr std::size_t DengonTextMaxBytes = 2047;
// The most flies the saver makes, whatever the file says (the dialog writes 1 to 5).
constexpr std::int32_t MaxSaverFlyCount = 100;

// clang-format off
inline constexpr TCp932Text DefaultDengon{
    "\x83n\x83G\x82\xAA\x82\xC6\x82\xDC\x82\xC1\x82\xBD\x82\xE7\x83}\x83" "E\x83X\x82\xF0\x93\xAE\x82\xA9\x82\xB5\x82\xC4\x92\xC7\x82\xC1\x95\xA5\x82\xC1\x82\xC4\x82\xA8\x82\xA2\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B^_^",
    "ハエがとまったらマウスを動かして追っ払っておいてください。^_^"};
// clang-format on

// The default message as the rest of the program keeps it.
std::string DefaultDengonText();

struct TSettings {
    std::int32_t FlyCount = 3;  // as stored: see SaverFlyCount
    bool UseDengon = true;
    std::string DengonText = DefaultDengonText();  // CP932
    bool UsePassWord = false;
};

TSettings ReadSettings(const std::filesystem::path& SetteiFile);
// The settings a Settei.ini of these bytes holds.
TSettings SettingsFromBytes(std::string_view Bytes);

// Creates DataFolder with its missing parents, then writes the four keys into its Settei.ini
// in the order FlyCount/Value, Dengon/Use, Dengon/Text, PassWord/Use, keeping every other line
// of an existing file in its own encoding, and replaces the file in one step. An existing file
// too large to read is replaced by a new one in its encoding (the saver and the dialog already
// ran on defaults for it); one that cannot be read at all is left alone and the write fails. Raises
// ESettingsError naming the file or folder and the reason; also for a DengonText with a line break.
void WriteSettings(const std::filesystem::path& DataFolder, const TSettings& Settings);

// The number of flies the saver makes for a stored FlyCount: below 0 gives 0, above
// MaxSaverFlyCount gives MaxSaverFlyCount, so a hand-edited huge number cannot make it
// allocate without bound.
std::int32_t SaverFlyCount(std::int32_t StoredFlyCount);
