/*
 * Reads and writes Settei.ini's four keys through TIniDocument. Reading parses the bytes into a
 * document and takes each key, falling back to TSettings' defaults. Writing loads the existing
 * file so its other lines and encoding survive, sets the four keys, and replaces the file with the
 * document's bytes.
 */
#include "settings_file.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cp932.h"
#include "data_folder.h"
#include "ini_document.h"
#include "path_text.h"
#include "profile_integer.h"
#include "settings_error.h"
#include "store_file_io.h"
#include "text_conversion.h"

namespace {

std::int32_t ReadInteger(const TIniDocument& Ini, std::string_view Section, std::string_view Key,
                         std::int32_t Default) {
    // A missing key and a value that is not a number both give Default, so "abc" reads like no key
    // at all.
    const std::optional<std::string> value = Ini.ReadString(Section, Key);
    if (!value) {
        return Default;
    }
    return ParseProfileInteger(*value).value_or(Default);
}

bool ReadBool(const TIniDocument& Ini, std::string_view Section, std::string_view Key,
              bool Default) {
    // Default goes in as 1 or 0, and any non-zero result is true, so "2" and "-1" both read as
    // true.
    return ReadInteger(Ini, Section, Key, Default ? 1 : 0) != 0;
}

const char* BoolText(bool Value) {
    return Value ? "1" : "0";
}

}  // namespace

std::string DefaultDengonText() {
    return DefaultDengon.Cp932;
}

TSettings ReadSettings(const std::filesystem::path& SetteiFile) {
    const TStoreFileRead file = ReadStoreFile(SetteiFile, SetteiMaxBytes);
    return file.State == sfRead ? SettingsFromBytes(file.Bytes) : TSettings{};
}

TSettings SettingsFromBytes(std::string_view Bytes) {
    TSettings settings;
    const TIniDocument ini(Bytes);
    settings.FlyCount = ReadInteger(ini, "FlyCount", "Value", settings.FlyCount);
    settings.UseDengon = ReadBool(ini, "Dengon", "Use", settings.UseDengon);
    if (const std::optional<std::string> text = ini.ReadString("Dengon", "Text")) {
        // Cut to at most DengonTextMaxBytes bytes by Cp932Prefix before it is kept.
        settings.DengonText = std::string(Cp932Prefix(*text, DengonTextMaxBytes));
    }
    settings.UsePassWord = ReadBool(ini, "PassWord", "Use", settings.UsePassWord);
    return settings;
}

void WriteSettings(const std::filesystem::path& DataFolder, const TSettings& Settings) {
    // The explicit length of 3 keeps the NUL in the set; built from "\r\n\0" alone, the view would
    // stop before it.
    if (Settings.DengonText.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        throw ESettingsError("伝言に改行は書き込めません。");
    }
    EnsureDataFolder(DataFolder);
    const std::filesystem::path file = SetteiPath(DataFolder);
    const TStoreFileRead existing = ReadStoreFile(file, SetteiMaxBytes);
    if (existing.State == sfUnreadable) {
        // Writing over it would lose whatever it holds; the user can move it out of the way.
        throw ESettingsError("ファイル \"" + Utf8FromPath(file) +
                             "\" を読めないため、設定を書き込みませんでした: " + existing.Reason);
    }
    // A file too large to read still shows its encoding in its first bytes.
    TIniDocument ini = existing.State == sfRead ? TIniDocument(existing.Bytes)
                                                : TIniDocument(IniEncodingOf(existing.Bytes));
    ini.WriteString("FlyCount", "Value", std::to_string(Settings.FlyCount));
    ini.WriteString("Dengon", "Use", BoolText(Settings.UseDengon));
    // ProfileQuoted wraps the text in double quotes when its edge blanks or quotes would otherwise
    // be stripped on reading.
    ini.WriteString("Dengon", "Text", ProfileQuoted(Settings.DengonText));
    ini.WriteString("PassWord", "Use", BoolText(Settings.UsePassWord));
    ReplaceStoreFile(file, ini.Bytes());
}

std::int32_t SaverFlyCount(std::int32_t StoredFlyCount) {
    // For example, a stored -5 gives 0 and a stored 1000 gives 100.
    return std::clamp(StoredFlyCount, std::int32_t{0}, MaxSaverFlyCount);
}
