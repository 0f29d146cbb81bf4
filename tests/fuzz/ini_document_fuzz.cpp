// libFuzzer target for the settings store's INI document. Each input is a whole Settei.ini, in the
// encoding its first bytes choose (CP932, or UTF-16 after a byte order mark):
//   - the document gives back exactly the bytes it was made from;
//   - the store's four keys, and a section and key named by the input's own first bytes, read
//     without fault, and the settings read from the bytes hold a whole-character text of at most
//     DengonTextMaxBytes;
//   - writing each of the four keys keeps the encoding, reads back as written (when the value
//     survives the file's encoding) and leaves the other three as they were;
//   - a value with a line break is refused and changes nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cp932.h"
#include "ini_document.h"
#include "settings_file.h"
#include "text_conversion.h"

namespace {

struct TStoreKey {
    const char* Section;
    const char* Key;
};

constexpr std::array<TStoreKey, 4> StoreKeys = {{
    {"FlyCount", "Value"},
    {"Dengon", "Use"},
    {"Dengon", "Text"},
    {"PassWord", "Use"},
}};

using TReadings = std::array<std::optional<std::string>, StoreKeys.size()>;

TReadings ReadAll(const TIniDocument& Ini) {
    TReadings readings;
    for (size_t i = 0; i < StoreKeys.size(); ++i) {
        readings[i] = Ini.ReadString(StoreKeys[i].Section, StoreKeys[i].Key);
    }
    return readings;
}

void Check(bool Holds) {
    if (!Holds) {
        std::abort();
    }
}

// A value to write, taken from the input: its last bytes without line breaks and NULs.
std::string ValueFrom(std::string_view Bytes) {
    std::string value;
    for (size_t i = Bytes.size(); i-- > 0 && value.size() < 40;) {
        if (Bytes[i] != '\r' && Bytes[i] != '\n' && Bytes[i] != '\0') {
            value.insert(value.begin(), Bytes[i]);
        }
    }
    return value;
}

// Whether Value reads back unchanged from a file of Encoding: CP932 bytes always, a Unicode file
// only what converts to UTF-16 and back unchanged.
bool SurvivesEncoding(const std::string& Value, TIniEncoding Encoding) {
    return Encoding == ieAnsi || Cp932FromUtf16(Utf16FromCp932(Value)) == Value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
    const TIniDocument ini(bytes);
    Check(ini.Bytes() == bytes);
    Check(ini.Encoding() == IniEncodingOf(bytes));

    const TReadings before = ReadAll(ini);
    const std::string_view section = bytes.substr(0, 6);
    const std::string_view key = bytes.substr(section.size(), 4);
    static_cast<void>(ini.ReadString(section, key));

    const TSettings settings = SettingsFromBytes(bytes);
    Check(settings.DengonText.size() <= DengonTextMaxBytes);
    Check(Cp932Prefix(settings.DengonText, DengonTextMaxBytes) == settings.DengonText);

    const std::string value = ValueFrom(bytes);
    for (size_t i = 0; i < StoreKeys.size(); ++i) {
        TIniDocument written = ini;
        written.WriteString(StoreKeys[i].Section, StoreKeys[i].Key, ProfileQuoted(value));
        Check(written.Encoding() == ini.Encoding());
        const TIniDocument reread(written.Bytes());
        const TReadings after = ReadAll(reread);
        for (size_t j = 0; j < StoreKeys.size(); ++j) {
            if (j != i) {
                Check(after[j] == before[j]);
            } else if (SurvivesEncoding(value, ini.Encoding())) {
                Check(after[j] == value);
            }
        }

        TIniDocument refused = ini;
        try {
            refused.WriteString(StoreKeys[i].Section, StoreKeys[i].Key, value + "\r\n[x]");
            std::abort();
        } catch (const std::invalid_argument&) {
        }
        Check(refused.Bytes() == bytes);
    }
    return 0;
}
