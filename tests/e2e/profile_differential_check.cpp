// Reads generated Settei.ini files two ways and compares the readings: with the store's own
// reader (the Windows build of the portable code) and with the platform's
// GetPrivateProfileStringA and GetPrivateProfileIntA. Then writes the store's keys into some of
// the files and checks that the platform reads back what was written, in the file's encoding.
//
//   profile-differential-check FOLDER [SEED [FILES]]
//
// A seeded generator makes the files: CP932, CP932 behind a UTF-8 byte order mark, UTF-16LE and
// UTF-16BE; CR LF, LF, lone CR and CR CR LF line ends; blanks around names and values; NULs;
// quotes; names in other letter cases; decimal, hexadecimal and out-of-range numbers; long values;
// duplicate keys and sections; bytes that are no CP932 character, characters CP932 lacks,
// unpaired surrogates, odd-length UTF-16; files over the store's size bound.
//
// A difference passes only when one of the store's documented decisions (Decisions below)
// accounts for it. For the decisions about a file's make-up, each file is also written as two
// twins: the platform's twin, which the platform reads as Windows reads the original, and our twin,
// which the store reads as the platform under test reads the original. The pieces no decision
// concerns are the same in all three, so a difference that the twins do not share is explained.
//
// Output, UTF-8: "decision NAME: REASON" for each documented decision; "unexplained ..." and the
// file's first bytes for each difference no decision accounts for; "write-failed ..." for a write
// that the platform does not read back; then the tallies. Exit status 0 when nothing is
// unexplained and every write read back.

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "byte_order.h"
#include "cp932.h"
#include "ini_document.h"
#include "path_text.h"
#include "profile_integer.h"
#include "settings_file.h"
#include "store_file_io.h"
#include "text_conversion.h"

namespace fs = std::filesystem;

namespace {

// --- what the store does differently on purpose ------------------------------------------------

enum TDecision : std::int32_t {
    dcNumberRule,
    dcUtf8Mark,
    dcBlanks,
    dcSectionBracket,
    dcBareLine,
    dcOddByte,
    dcAnsiThroughUnicode,
    dcUnicodeToCp932,
    dcSizeBound,
    dcCount,
};

struct TDecisionInfo {
    const char* Name;
    const char* Reason;
};

constexpr TDecisionInfo Decisions[dcCount] = {
    {"number-rule",
     "a value is a number only as a whole: decimal in the 32-bit range, or 0x/0X and up to eight "
     "significant hexadecimal digits; anything else gives the default, where the platform reads "
     "the leading digits (and wraps around)"},
    {"utf8-mark",
     "Windows reads a file that starts with a UTF-8 byte order mark as ANSI bytes, the mark being "
     "text of the first line, and so does the store; Wine reads such a file as UTF-8"},
    {"blanks",
     "blanks around names and values are space, tab and vertical tab, as Windows trims them; Wine "
     "also trims form feed and 0x1A"},
    {"section-bracket",
     "a section name ends at the first ']' of its line, as on Windows; Wine ends it at the last"},
    {"bare-line",
     "a line that is neither a header nor holds a '=' means nothing to the store; Wine takes it "
     "for a key without a value, which hides a later key of the same name"},
    {"odd-byte",
     "the odd last byte of a UTF-16 file is no part of its text; Wine makes one more character of "
     "it with a byte from beyond the end of the file, which lengthens a last line without a line "
     "end"},
    {"ansi-through-unicode",
     "the store keeps a CP932 file's bytes as they are; the platform passes them through Unicode "
     "and back, which turns a byte that is no character into another (taking the next byte with "
     "it) and gives a character with two codes its usual one"},
    {"unicode-to-cp932",
     "a character of a Unicode file that CP932 lacks reads as one '?'; the platform's conversion "
     "may give a near character (e for \u00E9) or one '?' for each UTF-16 unit"},
    {"size-bound", "a file over 1 MiB reads as the defaults; the platform reads it whole"},
};

using TDecisions = std::uint32_t;  // a set of TDecision bits

constexpr TDecisions Bit(TDecision Decision) {
    return TDecisions{1} << Decision;
}

// --- the generated files -----------------------------------------------------------------------

class TRandom {
  public:
    explicit TRandom(std::uint32_t Seed) : Engine_(Seed) {}
    // Not std::uniform_int_distribution: its results differ between libraries.
    std::uint32_t Below(std::uint32_t N) { return static_cast<std::uint32_t>(Engine_() % N); }
    bool Percent(std::uint32_t Chance) { return Below(100) < Chance; }
    template <class T, std::size_t N>
    const T& Pick(const T (&Items)[N]) {
        return Items[Below(N)];
    }

  private:
    std::mt19937 Engine_;
};

struct TGeneratedFile {
    TIniEncoding Encoding = ieAnsi;
    std::string Kind;  // for the tallies
    std::string Original;
    std::string PlatformTwin;
    std::string OurTwin;
    TDecisions TwinDecisions = 0;  // the decisions in which the twins differ from the original
    bool OverBound = false;
};

// The file being generated, written three times at once: as it is, the platform's twin and our
// twin. Text goes in as UTF-16 and is stored in the file's encoding.
class TFileText {
  public:
    explicit TFileText(TIniEncoding Encoding) : Encoding_(Encoding) {}

    void Same(std::u16string_view Text) { Different(Text, Text, Text, dcCount); }

    void Different(std::u16string_view Original, std::u16string_view Platform,
                   std::u16string_view Ours, TDecision Why) {
        Append(0, Original);
        Append(1, Platform);
        Append(2, Ours);
        if (Platform != Original || Ours != Original) {
            Decisions_ |= Bit(Why);
        }
    }

    // Bytes only a CP932 file holds: a byte that is no character, a character with two codes.
    // Both twins hold Twins in their place, which the platform keeps as it is.
    void AnsiBytes(std::string_view Original, std::string_view Twins) {
        Units_[0].append(Original.begin(), Original.end());
        Units_[1].append(Twins.begin(), Twins.end());
        Units_[2].append(Twins.begin(), Twins.end());
        Decisions_ |= Bit(dcAnsiThroughUnicode);
    }

    std::u16string_view Current() const { return Units_[0]; }
    TIniEncoding Encoding() const { return Encoding_; }

    // OddByte: a UTF-16 file gets one byte more; LastLineEnded: whether anything follows the
    // last line's text.
    TGeneratedFile Finish(std::string Kind, bool Utf8Mark, bool OddByte, bool LastLineEnded,
                          bool OverBound) const {
        TGeneratedFile file;
        file.Encoding = Encoding_;
        file.Kind = std::move(Kind);
        file.OverBound = OverBound;
        file.TwinDecisions = Decisions_;
        std::string* const versions[] = {&file.Original, &file.PlatformTwin, &file.OurTwin};
        for (int i = 0; i < 3; ++i) {
            std::string& bytes = *versions[i];
            if (Encoding_ == ieAnsi) {
                // Units hold bytes here.
                for (const char16_t unit : Units_[i]) {
                    bytes += static_cast<char>(unit);
                }
            } else {
                const bool bigEndian = Encoding_ == ieUtf16Be;
                bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
                for (const char16_t unit : Units_[i]) {
                    std::uint8_t pair[2];
                    if (bigEndian) {
                        WriteBig16(pair, unit);
                    } else {
                        WriteLittle16(pair, unit);
                    }
                    bytes.append(reinterpret_cast<const char*>(pair), 2);
                }
                // The platform's twin has none when the byte would lengthen the last line.
                if (OddByte && (i != 1 || LastLineEnded)) {
                    bytes += '\x0D';
                }
            }
        }
        if (OddByte && !LastLineEnded) {
            file.TwinDecisions |= Bit(dcOddByte);
        }
        if (Utf8Mark) {
            file.Original.insert(0, "\xEF\xBB\xBF");
            file.OurTwin.insert(0, "\xEF\xBB\xBF");
            // Junk of the same meaning as the mark in a CP932 file: "・" and "ｿ".
            file.PlatformTwin.insert(0, "\x81\x45\xBF");
            file.TwinDecisions |= Bit(dcUtf8Mark);
        }
        return file;
    }

  private:
    void Append(int Version, std::u16string_view Text) {
        if (Encoding_ != ieAnsi) {
            Units_[Version] += Text;
            return;
        }
        for (const char byte : Cp932FromUtf16(Text)) {
            Units_[Version] += static_cast<char16_t>(static_cast<unsigned char>(byte));
        }
    }

    TIniEncoding Encoding_;
    std::array<std::u16string, 3> Units_;  // bytes of a CP932 file, one to a unit
    TDecisions Decisions_ = 0;
};

// Names the store asks for, in other letter cases, and names it never asks for.
constexpr const char16_t* SectionNames[] = {
    u"FlyCount",         u"Dengon", u"PassWord", u"FlyCount", u"Dengon",    u"PassWord",
    u"flycount",         u"DENGON", u"passWORD", u"Other",    u"Fly Count", u"Dengon2",
    u"ＦｌｙＣｏｕｎｔ", u"",       u"設定",     u"ゾ",
};
constexpr const char16_t* KeyNames[] = {
    u"Value", u"Use",    u"Text", u"Value", u"Use",  u"Text",   u"value", u"USE",
    u"tEXT",  u"Val ue", u"Uses", u"Texts", u";Use", u"Ｕｓｅ", u"Text2", u"",
};
constexpr const char16_t* Numbers[] = {
    u"3",
    u"5",
    u"0",
    u"1",
    u"-2",
    u"+4",
    u"007",
    u"0x4",
    u"0X1f",
    u"0xFFFFFFFF",
    u"0x100000000",
    u"2147483647",
    u"2147483648",
    u"-2147483649",
    u"12abc",
    u"abc",
    u"",
    u"0x",
    u"3.0",
    u"-0x5",
    u"１",
    u"0x0000000004",
    u"+-3",
    u"99999999999",
};
// CP932 holds every one of these.
constexpr const char16_t* TextPieces[] = {
    u"ハエ", u"伝言", u"こんにちは", u"ソ", u"表", u"能",  u"ゾ", u"ｱｲｳ", u"abc",
    u"x",    u"=",    u";",          u"[",  u"]",  u"\"",  u"'",  u" ",   u"\t",
    u"\v",   u"^_^",  u"１２",       u"　", u"Ａ", u"0x1", u"―",  u"～",
};
// Characters CP932 lacks, a pair of surrogates and unpaired ones: only a Unicode file holds them.
constexpr const char16_t* UnicodeOnlyPieces[] = {
    u"\u00E9", u"\u20AC", u"\xD83D\xDE00", u"\xD800", u"\xDC00", u"\u00A0", u"\u2003",
};
// Characters with two codes in CP932: the NEC-selected and the IBM extensions.
constexpr const char* DoublyCoded[] = {"\xED\x40", "\xFA\x4A", "\x87\x90", "\xEE\xEF"};
constexpr const char* LeadBytes[] = {"\x81", "\x83", "\x88", "\x9F", "\xE0", "\xFC"};

class TGenerator {
  public:
    explicit TGenerator(std::uint32_t Seed) : Random_(Seed) {}

    // The file-level decisions each come into a part of the files only, so that many files hold
    // none and their writes can be checked.
    TGeneratedFile File(bool OverBound) {
        const std::uint32_t kind = Random_.Below(100);
        const TIniEncoding encoding = kind < 55 ? ieAnsi : kind < 85 ? ieUtf16Le : ieUtf16Be;
        const bool utf8Mark = encoding == ieAnsi && Random_.Percent(18);
        const bool oddByte = encoding != ieAnsi && Random_.Percent(15);
        WineBlanks_ = Random_.Percent(25);
        SecondBrackets_ = Random_.Percent(25);
        BareKeys_ = Random_.Percent(25);
        Damage_ = encoding == ieAnsi && Random_.Percent(35);
        TFileText text(encoding);
        const std::uint32_t lines = 3 + Random_.Below(22);
        bool lastLineEnded = false;
        for (std::uint32_t i = 0; i < lines; ++i) {
            Line(text);
            lastLineEnded = i + 1 < lines || Random_.Percent(50);
            if (lastLineEnded) {
                LineEnd(text);
            }
        }
        if (OverBound) {
            // A comment at the end, so that the platform still reads every key.
            LineEnd(text);
            text.Same(u";" + std::u16string(SetteiMaxBytes, u'x'));
            lastLineEnded = false;
        }
        const char* name = encoding == ieUtf16Le   ? "utf16le"
                           : encoding == ieUtf16Be ? "utf16be"
                           : utf8Mark              ? "utf8-mark"
                                                   : "cp932";
        return text.Finish(name, utf8Mark, oddByte, lastLineEnded, OverBound);
    }

  private:
    void Line(TFileText& Text) {
        const std::uint32_t kind = Random_.Below(100);
        if (kind < 28) {
            Header(Text);
        } else if (kind < 85) {
            KeyLine(Text);
        } else if (kind < 90) {
            Text.Same(Random_.Percent(50) ? u"; Use=1" : u";[Dengon]");
        } else if (kind < 95) {
            Blanks(Text);
        } else if (kind < 98 || !BareKeys_) {
            constexpr const char16_t* Junk[] = {u"no equals sign", u"[Unclosed", u"  [Dengon",
                                                u"]"};
            Text.Same(Random_.Pick(Junk));
        } else {
            // A key's name alone: the platform's twin holds an empty line in its place.
            constexpr const char16_t* BareNames[] = {u"Text", u"Use", u" value\t"};
            const std::u16string_view name = Random_.Pick(BareNames);
            Text.Different(name, u"", name, dcBareLine);
        }
    }

    void Header(TFileText& Text) {
        Blanks(Text);
        Text.Same(u"[");
        Blanks(Text);
        Name(Text, Random_.Pick(SectionNames));
        Blanks(Text);
        Text.Same(u"]");
        const std::uint32_t tail = Random_.Below(100);
        if (tail < 12) {
            Text.Same(Random_.Percent(50) ? u" x" : u" ; comment");
        } else if (tail < 40 && SecondBrackets_) {
            // A second ']': the platform's twin ends the line where Windows ends the name.
            constexpr const char16_t* Tails[] = {u"]", u"x]", u" ]", u"]]"};
            const std::u16string_view more = Random_.Pick(Tails);
            Text.Different(more, u"", more, dcSectionBracket);
        }
    }

    void KeyLine(TFileText& Text) {
        Blanks(Text);
        const std::u16string_view key = Random_.Pick(KeyNames);
        Name(Text, key);
        Blanks(Text);
        Text.Same(u"=");
        Blanks(Text);
        Value(Text, key == u"Text" || key == u"tEXT" || Random_.Percent(10));
        Blanks(Text);
    }

    // Now and then with a NUL and more after it.
    void Name(TFileText& Text, std::u16string_view Name) {
        Text.Same(Name);
        if (Random_.Percent(4)) {
            Text.Same(std::u16string(1, u'\0') + u"x");
        }
    }

    void Value(TFileText& Text, bool Words) {
        const std::uint32_t quote = Random_.Below(100);
        const char16_t* const mark = quote < 15 ? u"\"" : quote < 20 ? u"'" : nullptr;
        if (mark != nullptr || quote < 23) {
            Text.Same(mark != nullptr ? mark : u"\"");
        }
        if (!Words) {
            Text.Same(Random_.Pick(Numbers));
        } else {
            // Now and then long enough for the store's cut, which lands anywhere in a character.
            const bool longValue = Random_.Percent(6);
            const std::size_t start = Text.Current().size();
            const std::size_t length = longValue ? 1000 + Random_.Below(2000) : 0;
            const std::uint32_t pieces = 1 + Random_.Below(10);
            for (std::uint32_t i = 0;
                 longValue ? Text.Current().size() - start < length : i < pieces; ++i) {
                Piece(Text);
            }
            if (Damage_ && Random_.Percent(10)) {
                // A lead byte last, before whatever ends the value.
                Text.AnsiBytes(Random_.Pick(LeadBytes), "?");
            }
        }
        if (Random_.Percent(5)) {
            Text.Same(std::u16string(1, u'\0') + u"after \"NUL");
        }
        if (mark != nullptr) {
            Text.Same(mark);
        }
    }

    void Piece(TFileText& Text) {
        const std::uint32_t kind = Random_.Below(100);
        if (Damage_ && kind < 7) {
            DamagedPiece(Text, kind);
        } else if (Text.Encoding() != ieAnsi && kind < 8) {
            Text.Same(Random_.Pick(UnicodeOnlyPieces));
        } else {
            Text.Same(Random_.Pick(TextPieces));
        }
    }

    // CP932 bytes that are no character, or a character with two codes; Kind below 7.
    void DamagedPiece(TFileText& Text, std::uint32_t Kind) {
        if (Kind < 4) {
            // A lead byte with no trail byte: before a digit, which is none.
            Text.AnsiBytes(Random_.Pick(LeadBytes), "?");
            Text.Same(u"7");
        } else if (Kind < 6) {
            const std::string code = Random_.Pick(DoublyCoded);
            Text.AnsiBytes(
                code, Cp932FromCodePoints(std::u32string(1, ReadCp932Char(code, 0).CodePoint)));
        } else {
            Text.AnsiBytes("\x85\x40", "?");  // a lead and a trail byte that code nothing
        }
    }

    // Blanks of every kind the platforms trim; our twin holds a space for those only Wine trims.
    void Blanks(TFileText& Text) {
        const std::uint32_t count = Random_.Percent(55) ? 0 : 1 + Random_.Below(2);
        for (std::uint32_t i = 0; i < count; ++i) {
            constexpr const char16_t* BlankKinds[] = {u" ",  u" ",  u" ",  u"\t",
                                                      u"\t", u"\v", u"\f", u"\x1A"};
            const std::u16string_view blank = BlankKinds[Random_.Below(WineBlanks_ ? 8 : 6)];
            const bool onlyWine = blank == u"\f" || blank == u"\x1A";
            Text.Different(blank, blank, onlyWine ? u" " : blank, dcBlanks);
        }
    }

    void LineEnd(TFileText& Text) {
        constexpr const char16_t* LineEnds[] = {u"\r\n", u"\r\n", u"\r\n", u"\n",
                                                u"\n",   u"\r",   u"\r",   u"\r\r\n"};
        Text.Same(Random_.Pick(LineEnds));
    }

    TRandom Random_;
    bool WineBlanks_ = false;      // form feeds and 0x1A among the blanks
    bool SecondBrackets_ = false;  // headers with a second ']'
    bool BareKeys_ = false;        // lines of a key's name alone
    bool Damage_ = false;          // CP932 bytes that are no character, or of a doubly coded one
};

// --- the two readings --------------------------------------------------------------------------

struct TStringQuery {
    const char* Section;
    const char* Key;
};

// The store's keys first, in the order NumberQueries and TextQuery refer to them.
constexpr TStringQuery StringQueries[] = {
    {"FlyCount", "Value"}, {"Dengon", "Use"},  {"Dengon", "Text"}, {"PassWord", "Use"},
    {"FLYCOUNT", "value"}, {"dengon", "TEXT"}, {"Other", "Value"}, {"Other", "Text"},
};
constexpr std::size_t QueryCount = std::size(StringQueries);
constexpr std::size_t TextQuery = 2;

struct TNumberQuery {
    std::size_t String;  // the query of its text in StringQueries
    std::int32_t Default;
    bool Boolean;
};

constexpr TNumberQuery NumberQueries[] = {{0, 3, false}, {1, 1, true}, {3, 0, true}};
constexpr std::size_t NumberCount = std::size(NumberQueries);

struct TOurReading {
    std::array<std::optional<std::string>, QueryCount> Strings;
    std::array<std::int32_t, NumberCount> Numbers{};
    std::string Text;
};

// One value as the platform gives it. For a Unicode file also as its Unicode function gives it,
// converted by our conversion and by the platform's.
struct TPlatformValue {
    std::optional<std::string> Ansi;
    bool UnicodeFile = false;
    std::optional<std::string> Unicode;
    std::optional<std::string> Converted;
};

struct TPlatformReading {
    std::array<TPlatformValue, QueryCount> Strings;
    std::array<std::int32_t, NumberCount> Numbers{};
    TPlatformValue Text;
};

constexpr char Missing[] = "|missing|";

std::wstring Wide(std::string_view Cp932) {
    const std::u16string units = Utf16FromCp932(Cp932);
    return std::wstring(units.begin(), units.end());
}

std::string PlatformConverted(const std::wstring& Text) {
    const int size = WideCharToMultiByte(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

// As a caller sees the result: up to the first NUL; buffers start zeroed, so a platform that
// stops short of its count leaves nothing behind.
std::string PlatformAnsi(const char* Section, const char* Key, const char* Default, DWORD Size,
                         const std::string& File) {
    std::vector<char> buffer(Size, '\0');
    GetPrivateProfileStringA(Section, Key, Default, buffer.data(), Size, File.c_str());
    return std::string(buffer.data());
}

std::optional<std::wstring> PlatformUnicode(const char* Section, const char* Key,
                                            const std::string& File) {
    std::vector<wchar_t> buffer(1 << 17, L'\0');
    const std::wstring missing = Wide(Missing);
    GetPrivateProfileStringW(Wide(Section).c_str(), Wide(Key).c_str(), missing.c_str(),
                             buffer.data(), static_cast<DWORD>(buffer.size()), Wide(File).c_str());
    const std::wstring value(buffer.data());
    return value == missing ? std::nullopt : std::optional<std::wstring>(value);
}

std::optional<std::string> OrMissing(std::string Value) {
    return Value == Missing ? std::nullopt : std::optional<std::string>(std::move(Value));
}

TPlatformReading ReadWithPlatform(const std::string& File, bool UnicodeFile) {
    TPlatformReading reading;
    const std::string defaultText = DefaultDengonText();
    for (std::size_t i = 0; i < QueryCount; ++i) {
        const TStringQuery& query = StringQueries[i];
        TPlatformValue& value = reading.Strings[i];
        value.Ansi = OrMissing(PlatformAnsi(query.Section, query.Key, Missing, 1 << 17, File));
        value.UnicodeFile = UnicodeFile;
        if (UnicodeFile) {
            if (const std::optional<std::wstring> wide =
                    PlatformUnicode(query.Section, query.Key, File)) {
                value.Unicode = Cp932FromUtf16(std::u16string(wide->begin(), wide->end()));
                value.Converted = PlatformConverted(*wide);
            }
        }
    }
    for (std::size_t i = 0; i < NumberCount; ++i) {
        const TStringQuery& query = StringQueries[NumberQueries[i].String];
        const auto number = static_cast<std::int32_t>(GetPrivateProfileIntA(
            query.Section, query.Key, NumberQueries[i].Default, File.c_str()));
        reading.Numbers[i] = NumberQueries[i].Boolean ? number != 0 : number;
    }
    // The text as the saver asks for it: 2048 bytes with room for the NUL.
    const auto cut = [](const std::optional<std::string>& Value, const std::string& Default) {
        return std::string(Cp932Prefix(Value.value_or(Default), DengonTextMaxBytes));
    };
    reading.Text.Ansi = PlatformAnsi("Dengon", "Text", defaultText.c_str(),
                                     static_cast<DWORD>(DengonTextMaxBytes + 1), File);
    reading.Text.UnicodeFile = UnicodeFile;
    reading.Text.Unicode = cut(reading.Strings[TextQuery].Unicode, defaultText);
    reading.Text.Converted = cut(reading.Strings[TextQuery].Converted, defaultText);
    return reading;
}

TOurReading ReadWithStore(const fs::path& File) {
    TOurReading reading;
    const TStoreFileRead file = ReadStoreFile(File, SetteiMaxBytes);
    const TIniDocument ini(file.State == sfRead ? file.Bytes : std::string());
    for (std::size_t i = 0; i < QueryCount; ++i) {
        reading.Strings[i] = ini.ReadString(StringQueries[i].Section, StringQueries[i].Key);
    }
    const TSettings settings = ReadSettings(File);
    reading.Numbers = {settings.FlyCount, settings.UseDengon, settings.UsePassWord};
    reading.Text = settings.DengonText;
    return reading;
}

// --- judging a difference ----------------------------------------------------------------------

std::optional<TDecisions> Accounted(const std::optional<std::string>& Ours,
                                    const TPlatformValue& Platform) {
    if (Ours == Platform.Ansi) {
        return 0;
    }
    if (Platform.UnicodeFile && Ours == Platform.Unicode && Platform.Ansi == Platform.Converted) {
        return Bit(dcUnicodeToCp932);
    }
    return std::nullopt;
}

std::optional<TDecisions> AccountedNumber(std::size_t Query, const TOurReading& Ours,
                                          const TPlatformReading& Platform) {
    if (Ours.Numbers[Query] == Platform.Numbers[Query]) {
        return 0;
    }
    const TNumberQuery& query = NumberQueries[Query];
    const std::optional<TDecisions> text =
        Accounted(Ours.Strings[query.String], Platform.Strings[query.String]);
    if (!text) {
        return std::nullopt;
    }
    const std::optional<std::string>& value = Ours.Strings[query.String];
    std::int32_t byRule =
        value ? ParseProfileInteger(*value).value_or(query.Default) : query.Default;
    if (query.Boolean) {
        byRule = byRule != 0;
    }
    return Ours.Numbers[Query] == byRule ? std::optional<TDecisions>(*text | Bit(dcNumberRule))
                                         : std::nullopt;
}

std::string Shown(const std::optional<std::string>& Value) {
    if (!Value) {
        return "(missing)";
    }
    std::string shown = "\"";
    for (const char byte : Value->substr(0, 120)) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x20 && code < 0x7F && byte != '\\' && byte != '"') {
            shown += byte;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            shown += escaped;
        }
    }
    shown += Value->size() > 120 ? "\"... (" + std::to_string(Value->size()) + " bytes)" : "\"";
    return shown;
}

std::string Shown(const TPlatformValue& Value) {
    std::string shown = Shown(Value.Ansi);
    if (Value.UnicodeFile) {
        shown += " unicode=" + Shown(Value.Unicode) + " converted=" + Shown(Value.Converted);
    }
    return shown;
}

struct TTally {
    int Files = 0;
    std::map<std::string, int> Kinds;
    int Agreed = 0;
    std::array<int, dcCount> Explained{};
    int Unexplained = 0;
    std::map<std::string, int> Writes;
    int WriteFailures = 0;
};

void Count(TDecisions Decisions, TTally& Tally) {
    if (Decisions == 0) {
        ++Tally.Agreed;
    }
    for (int i = 0; i < dcCount; ++i) {
        if (Decisions & Bit(static_cast<TDecision>(i))) {
            ++Tally.Explained[static_cast<std::size_t>(i)];
        }
    }
}

void WriteFile(const fs::path& File, std::string_view Bytes) {
    std::ofstream out(File, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + Utf8FromPath(File));
    }
}

std::string ReadFile(const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FileHead(const std::string& Bytes) {
    std::string head;
    for (std::size_t i = 0; i < Bytes.size() && i < 160; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(Bytes[i]));
        head += hex;
    }
    return head;
}

// --- one file ------------------------------------------------------------------------------------

class TFileCheck {
  public:
    TFileCheck(int Number, const TGeneratedFile& File, const std::string& Folder, TTally& Tally)
        : Number_(Number),
          File_(File),
          Folder_(Folder + "\\f" + std::to_string(Number)),
          Tally_(Tally) {}

    void Run() {
        fs::create_directories(PathFromCp932(Folder_));
        const std::string original = Folder_ + "\\Settei.ini";
        WriteFile(PathFromCp932(original), File_.Original);
        const bool unicode = File_.Encoding != ieAnsi;
        Ours_ = ReadWithStore(PathFromCp932(original));
        Platform_ = ReadWithPlatform(original, unicode);
        if (File_.TwinDecisions != 0) {
            const std::string platformTwin = Folder_ + "\\platform.ini";
            const std::string ourTwin = Folder_ + "\\ours.ini";
            WriteFile(PathFromCp932(platformTwin), File_.PlatformTwin);
            WriteFile(PathFromCp932(ourTwin), File_.OurTwin);
            OursTwin_ = ReadWithStore(PathFromCp932(ourTwin));
            PlatformTwin_ = ReadWithPlatform(platformTwin, unicode);
        }

        for (std::size_t i = 0; i < QueryCount; ++i) {
            const auto accounted = [i](const TOurReading& Ours, const TPlatformReading& Platform) {
                return Accounted(Ours.Strings[i], Platform.Strings[i]);
            };
            Judge(
                std::string(StringQueries[i].Section) + "/" + StringQueries[i].Key, accounted,
                !Ours_.Strings[i].has_value(),
                [i](const TOurReading& Ours) { return Shown(Ours.Strings[i]); },
                [i](const TPlatformReading& Platform) { return Shown(Platform.Strings[i]); });
        }
        for (std::size_t i = 0; i < NumberCount; ++i) {
            const auto accounted = [i](const TOurReading& Ours, const TPlatformReading& Platform) {
                return AccountedNumber(i, Ours, Platform);
            };
            const TStringQuery& query = StringQueries[NumberQueries[i].String];
            Judge(
                std::string("number ") + query.Section + "/" + query.Key, accounted,
                Ours_.Numbers[i] == NumberQueries[i].Default,
                [i](const TOurReading& Ours) { return std::to_string(Ours.Numbers[i]); },
                [i](const TPlatformReading& Platform) {
                    return std::to_string(Platform.Numbers[i]);
                });
        }
        Judge(
            "text Dengon/Text",
            [](const TOurReading& Ours, const TPlatformReading& Platform) {
                return Accounted(Ours.Text, Platform.Text);
            },
            Ours_.Text == DefaultDengonText(),
            [](const TOurReading& Ours) { return Shown(Ours.Text); },
            [](const TPlatformReading& Platform) { return Shown(Platform.Text); });

        if (File_.TwinDecisions == 0 && !File_.OverBound) {
            CheckWrite();
        }
    }

  private:
    // A difference passes when the readings agree, when the twins' readings agree (the file-level
    // decisions account for it), or when the file is over the size bound and the store read the
    // default.
    template <class TAccounted, class TOurText, class TPlatformText>
    void Judge(const std::string& What, TAccounted Accounted, bool OursIsDefault, TOurText OurText,
               TPlatformText PlatformText) {
        std::optional<TDecisions> decisions = Accounted(Ours_, Platform_);
        if (!decisions && File_.TwinDecisions != 0) {
            if (const std::optional<TDecisions> twins = Accounted(OursTwin_, PlatformTwin_)) {
                decisions = *twins | File_.TwinDecisions;
            }
        }
        if (!decisions && File_.OverBound && OursIsDefault) {
            decisions = Bit(dcSizeBound);
        }
        if (decisions) {
            Count(*decisions, Tally_);
            return;
        }
        ++Tally_.Unexplained;
        std::printf("unexplained file=%d (%s) %s ours=%s platform=%s\n", Number_,
                    File_.Kind.c_str(), What.c_str(), OurText(Ours_).c_str(),
                    PlatformText(Platform_).c_str());
        if (File_.TwinDecisions != 0) {
            std::printf("  twins: ours=%s platform=%s\n", OurText(OursTwin_).c_str(),
                        PlatformText(PlatformTwin_).c_str());
        }
        if (!HeadShown_) {
            std::printf("  file %s: %s\n", Folder_.c_str(), FileHead(File_.Original).c_str());
            HeadShown_ = true;
        }
    }

    // The store writes its four keys into a copy; the platform must read back what was written,
    // keys of other sections as before, and the file must keep its encoding.
    void CheckWrite() {
        TRandom random(static_cast<std::uint32_t>(Number_));
        constexpr const char16_t* Texts[] = {
            u"ハエに伝言「こんにちは」",
            u" 前後に空白 ",
            u"\"引用符\"",
            u"ゾ]と表\\",
            u"",
            u"'一重'",
            u"a=b; c",
        };
        TSettings settings;
        settings.FlyCount = 1 + static_cast<std::int32_t>(random.Below(5));
        settings.UseDengon = random.Percent(50);
        settings.DengonText = Cp932FromUtf16(random.Pick(Texts));
        settings.UsePassWord = random.Percent(50);

        const std::string dataFolder = Folder_ + "\\w";
        const std::string written = dataFolder + "\\Settei.ini";
        fs::create_directories(PathFromCp932(dataFolder));
        WriteFile(PathFromCp932(written), File_.Original);
        const auto fail = [&](const std::string& What) {
            ++Tally_.WriteFailures;
            std::printf("write-failed file=%d (%s) %s\n  file %s: %s\n", Number_,
                        File_.Kind.c_str(), What.c_str(), Folder_.c_str(),
                        FileHead(File_.Original).c_str());
        };
        try {
            WriteSettings(PathFromCp932(dataFolder), settings);
        } catch (const std::exception& error) {
            fail(std::string("the store could not write: ") + error.what());
            return;
        }
        ++Tally_.Writes[File_.Kind];
        const std::string bytes = ReadFile(PathFromCp932(written));
        if (IniEncodingOf(bytes) != File_.Encoding) {
            fail("the written file is in another encoding: " + FileHead(bytes));
        }
        const TPlatformReading after = ReadWithPlatform(written, File_.Encoding != ieAnsi);
        const std::int32_t expected[] = {settings.FlyCount, settings.UseDengon,
                                         settings.UsePassWord};
        for (std::size_t i = 0; i < NumberCount; ++i) {
            if (after.Numbers[i] != expected[i]) {
                fail(std::string("platform reads ") + StringQueries[NumberQueries[i].String].Key +
                     " as " + std::to_string(after.Numbers[i]) + ", written " +
                     std::to_string(expected[i]));
            }
        }
        if (after.Text.Ansi != settings.DengonText) {
            fail("platform reads the text as " + Shown(after.Text.Ansi) + ", written " +
                 Shown(settings.DengonText));
        }
        for (std::size_t i = 6; i < QueryCount; ++i) {
            if (after.Strings[i].Ansi != Platform_.Strings[i].Ansi) {
                fail(std::string("platform reads ") + StringQueries[i].Section + "/" +
                     StringQueries[i].Key + " as " + Shown(after.Strings[i].Ansi) +
                     ", before the write " + Shown(Platform_.Strings[i].Ansi));
            }
        }
        const TSettings ours = ReadSettings(PathFromCp932(written));
        if (ours.FlyCount != settings.FlyCount || ours.UseDengon != settings.UseDengon ||
            ours.DengonText != settings.DengonText || ours.UsePassWord != settings.UsePassWord) {
            fail("the store does not read back what it wrote");
        }
    }

    int Number_;
    const TGeneratedFile& File_;
    std::string Folder_;
    TTally& Tally_;
    TOurReading Ours_;
    TPlatformReading Platform_;
    TOurReading OursTwin_;
    TPlatformReading PlatformTwin_;
    bool HeadShown_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: profile-differential-check FOLDER [SEED [FILES]]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const auto seed = static_cast<std::uint32_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1);
    const int files = argc > 3 ? std::atoi(argv[3]) : 300;
    // Every comparison assumes that the platform's ANSI code page is the store's.
    if (GetACP() != 932) {
        std::printf("the ANSI code page is %u, not 932\n", GetACP());
        return 2;
    }
    for (const TDecisionInfo& decision : Decisions) {
        std::printf("decision %s: %s\n", decision.Name, decision.Reason);
    }
    try {
        TGenerator generator(seed);
        TTally tally;
        for (int i = 0; i < files; ++i) {
            // A few files over the size bound, spread through the run.
            const TGeneratedFile file = generator.File(i % 100 == 50);
            ++tally.Files;
            ++tally.Kinds[file.Kind];
            TFileCheck(i, file, folder, tally).Run();
        }
        std::printf("files %d:", tally.Files);
        for (const auto& [kind, count] : tally.Kinds) {
            std::printf(" %s %d", kind.c_str(), count);
        }
        std::printf("\nagreed %d\n", tally.Agreed);
        for (int i = 0; i < dcCount; ++i) {
            std::printf("explained %s %d\n", Decisions[i].Name,
                        tally.Explained[static_cast<std::size_t>(i)]);
        }
        std::printf("writes:");
        for (const auto& [kind, count] : tally.Writes) {
            std::printf(" %s %d", kind.c_str(), count);
        }
        std::printf("\nunexplained %d\nwrite-failed %d\n", tally.Unexplained, tally.WriteFailures);
        return tally.Unexplained == 0 && tally.WriteFailures == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::printf("error %s\n", error.what());
        return 1;
    }
}
