/*
 * Reads and edits an INI document in memory while keeping every byte it does not change. The text
 * is split into lines that remember their own endings, lookups and edits work on those lines, and
 * Bytes joins them back together. The encoding comes from a byte-order mark: UTF-16 documents in
 * either byte order are kept as UTF-16 units, and everything else as CP932 bytes. Names and values
 * cross the interface as CP932 and are converted at the edges. Section and key names match with
 * ASCII case folded, and a value may sit inside matching quotes.
 */
#include "ini_document.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "byte_order.h"
#include "cp932.h"
#include "text_conversion.h"

// The rules are written once, for the file's own code units: CP932 bytes (char) or UTF-16 units
// (char16_t). The marks they look for (blanks, brackets, '=', ';', quotes, line ends, NUL) are
// single bytes below any trail byte, and UTF-16 units of their own that no surrogate equals, so
// finding one unit by unit never finds half of a character.

namespace {

template <class TChar>
using TView = std::basic_string_view<TChar>;
template <class TChar>
using TText = std::basic_string<TChar>;
template <class TChar>
using TLines = std::vector<TIniLine<TChar>>;

template <class TChar>
bool IsBlank(TChar Unit) {
    // Only space, tab and vertical tab count here; CR and LF never reach these checks, since lines
    // are split before any lookup.
    return Unit == ' ' || Unit == '\t' || Unit == '\v';
}

template <class TChar>
TView<TChar> Trimmed(TView<TChar> Text) {
    while (!Text.empty() && IsBlank(Text.front())) {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && IsBlank(Text.back())) {
        Text.remove_suffix(1);
    }
    return Text;
}

// The platform hands names and values on as NUL-terminated strings.
template <class TChar>
TView<TChar> UpToNul(TView<TChar> Text) {
    // With no NUL, find gives npos and substr keeps the whole text.
    return Text.substr(0, Text.find(TChar{0}));
}

// Units the character at Offset takes: a CP932 lead byte takes its trail byte with it.
std::size_t CharLength(std::string_view Text, std::size_t Offset) {
    return ReadCp932Char(Text, Offset).Length;
}

std::size_t CharLength(std::u16string_view /*Text*/, std::size_t /*Offset*/) {
    // UTF-16 units are compared one at a time; a surrogate pair is two units that must each match
    // exactly.
    return 1;
}

template <class TChar>
TChar AsciiUpper(TChar Unit) {
    // Only a to z are folded; every other unit, including all non-ASCII ones, compares exactly.
    return Unit >= 'a' && Unit <= 'z' ? static_cast<TChar>(Unit - 32) : Unit;
}

// Character by character, so that the trail bytes of two different double-byte characters
// (0x8341 and 0x8361, say) never fold together.
template <class TChar>
bool SameName(TView<TChar> A, TView<TChar> B) {
    // Equal unit counts are needed first, so names of different lengths never match.
    if (A.size() != B.size()) {
        return false;
    }
    for (std::size_t i = 0; i < A.size();) {
        const std::size_t length = CharLength(A, i);
        // A single-byte character in one name against a double-byte one in the other ends the
        // match.
        if (length != CharLength(B, i)) {
            return false;
        }
        // "Flies" matches "FLIES", while a double-byte character must match byte for byte.
        if (length == 1 ? AsciiUpper(A[i]) != AsciiUpper(B[i])
                        : A.substr(i, length) != B.substr(i, length)) {
            return false;
        }
        i += length;
    }
    return true;
}

template <class TChar>
TText<TChar> FromCp932(std::string_view Text) {
    // CP932 names pass through unchanged; for UTF-16 documents they are converted so that they can
    // be compared with the lines' units.
    if constexpr (std::is_same_v<TChar, char>) {
        return TText<TChar>(Text);
    } else {
        return Utf16FromCp932(Text);
    }
}

std::string ToCp932(std::string_view Text) {
    return std::string(Text);
}

std::string ToCp932(std::u16string_view Text) {
    return Cp932FromUtf16(Text);
}

// The section name of a header line, or nothing when the line is not one.
template <class TChar>
std::optional<TView<TChar>> SectionName(TView<TChar> Line) {
    const TView<TChar> text = Trimmed(Line);
    if (text.empty() || text.front() != '[') {
        return std::nullopt;
    }
    // Steps by whole characters, so the search for ']' never lands on the second byte of a
    // double-byte character; with no ']' the line is no header.
    for (std::size_t i = 1; i < text.size(); i += CharLength(text, i)) {
        if (text[i] == ']') {
            // Trimmed inside the brackets and cut at a NUL, and text after ']' is ignored: "[ Main
            // ] ; note" names "Main".
            return UpToNul(Trimmed(text.substr(1, i - 1)));
        }
    }
    return std::nullopt;
}

template <class TChar>
struct TKeyLine {
    TView<TChar> Name;
    std::size_t Equals;  // offset of the '=' in the line
};

template <class TChar>
std::optional<TKeyLine<TChar>> KeyOf(TView<TChar> Line) {
    const TView<TChar> text = Trimmed(Line);
    // Blank lines, comments starting with ';' and section headers are never key lines.
    if (text.empty() || text.front() == ';' || SectionName(Line)) {
        return std::nullopt;
    }
    // Searched in the untrimmed line, so Equals indexes Line itself; the name is the trimmed text
    // before the first '='.
    const std::size_t equals = Line.find(TChar{'='});
    if (equals == TView<TChar>::npos) {
        return std::nullopt;
    }
    return TKeyLine<TChar>{UpToNul(Trimmed(Line.substr(0, equals))), equals};
}

template <class TChar>
bool IsQuote(TChar Unit) {
    return Unit == '"' || Unit == '\'';
}

template <class TChar>
bool EnclosedInQuotes(TView<TChar> Value) {
    // A lone quote is not enclosed, and the closing quote must be the same kind as the opening
    // one.
    return Value.size() >= 2 && IsQuote(Value.front()) && Value.back() == Value.front();
}

template <class TChar>
TView<TChar> ValueOf(TView<TChar> Line, std::size_t Equals) {
    // Trimmed outside the quotes but kept inside them: Count = "  5 " reads as "  5 ".
    TView<TChar> value = UpToNul(Trimmed(Line.substr(Equals + 1)));
    if (EnclosedInQuotes(value)) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

template <class TChar>
TLines<TChar> SplitLines(TView<TChar> Text) {
    TLines<TChar> lines;
    while (!Text.empty()) {
        std::size_t end = 0;
        // A line ends at the first CR or LF.
        while (end < Text.size() && Text[end] != '\r' && Text[end] != '\n') {
            ++end;
        }
        TIniLine<TChar> line{TText<TChar>(Text.substr(0, end)), leNone};
        std::size_t next = end;
        if (end < Text.size()) {
            // CR directly followed by LF is one CRLF ending; a CR alone is leCr. Only the last
            // line can have leNone.
            const bool crLf = Text[end] == '\r' && end + 1 < Text.size() && Text[end + 1] == '\n';
            line.End = crLf ? leCrLf : Text[end] == '\r' ? leCr : leLf;
            next += crLf ? 2 : 1;
        }
        lines.push_back(std::move(line));
        // A text ending in a line end gets no empty last line, and an empty text gives no lines at
        // all.
        Text.remove_prefix(next);
    }
    return lines;
}

template <class TChar>
void AppendLineEnd(TIniLineEnd End, TText<TChar>& Text) {
    // The inverse of SplitLines, so joining the split lines gives back the text byte for byte.
    if (End == leCrLf || End == leCr) {
        Text += TChar{'\r'};
    }
    if (End == leCrLf || End == leLf) {
        Text += TChar{'\n'};
    }
}

template <class TChar>
TText<TChar> Joined(const TLines<TChar>& Lines) {
    TText<TChar> text;
    for (const TIniLine<TChar>& line : Lines) {
        text += line.Text;
        AppendLineEnd(line.End, text);
    }
    return text;
}

template <class TChar>
std::optional<std::size_t> FindSection(const TLines<TChar>& Lines, TView<TChar> Section) {
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        // The first matching header wins, so a repeated section is never reached.
        const std::optional<TView<TChar>> name = SectionName(TView<TChar>(Lines[i].Text));
        if (name && SameName(*name, Section)) {
            return i;
        }
    }
    return std::nullopt;
}

// The line after the section's last line: the next header or the end of the document.
template <class TChar>
std::size_t SectionEnd(const TLines<TChar>& Lines, std::size_t SectionLine) {
    // Runs to the next header, or to the end of the document for the last section.
    std::size_t end = SectionLine + 1;
    while (end < Lines.size() && !SectionName(TView<TChar>(Lines[end].Text))) {
        ++end;
    }
    return end;
}

// The first line of the key within the section whose header is SectionLine.
template <class TChar>
std::optional<std::size_t> FindKey(const TLines<TChar>& Lines, std::size_t SectionLine,
                                   TView<TChar> Key) {
    const std::size_t end = SectionEnd(Lines, SectionLine);
    // Only lines within the section are searched, and the first matching key wins.
    for (std::size_t i = SectionLine + 1; i < end; ++i) {
        const std::optional<TKeyLine<TChar>> key = KeyOf(TView<TChar>(Lines[i].Text));
        if (key && SameName(key->Name, Key)) {
            return i;
        }
    }
    return std::nullopt;
}

template <class TChar>
std::optional<std::string> ReadFrom(const TLines<TChar>& Lines, std::string_view Section,
                                    std::string_view Key) {
    // The names are converted to the document's own units before the search.
    const std::optional<std::size_t> section = FindSection<TChar>(Lines, FromCp932<TChar>(Section));
    if (!section) {
        return std::nullopt;
    }
    const std::optional<std::size_t> line = FindKey<TChar>(Lines, *section, FromCp932<TChar>(Key));
    if (!line) {
        return std::nullopt;
    }
    const TView<TChar> text = Lines[*line].Text;
    // KeyOf accepted this line in FindKey, so its result is present; the value goes back out as
    // CP932.
    return ToCp932(ValueOf(text, KeyOf(text)->Equals));
}

// New lines end the way the file's lines do.
template <class TChar>
TIniLineEnd NewLineEnd(const TLines<TChar>& Lines) {
    // The first line that has an ending sets the style; an empty document, or one with no ending
    // anywhere, uses CRLF.
    for (const TIniLine<TChar>& line : Lines) {
        if (line.End != leNone) {
            return line.End;
        }
    }
    return leCrLf;
}

template <class TChar>
void InsertLine(TLines<TChar>& Lines, std::size_t Position, TText<TChar> Text) {
    const TIniLineEnd end = NewLineEnd(Lines);
    // A line before the insert point that lacks an ending gets one first, so that the new line
    // does not join onto it.
    if (Position > 0 && Lines[Position - 1].End == leNone) {
        Lines[Position - 1].End = end;
    }
    Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(Position),
                 TIniLine<TChar>{std::move(Text), end});
}

template <class TChar>
void WriteTo(TLines<TChar>& Lines, std::string_view Section, std::string_view Key,
             std::string_view Value) {
    const TText<TChar> sectionName = FromCp932<TChar>(Section);
    const TText<TChar> keyName = FromCp932<TChar>(Key);
    const TText<TChar> value = FromCp932<TChar>(Value);
    // The new key line has no blanks around its '='.
    TText<TChar> keyLine = keyName;
    keyLine += TChar{'='};
    keyLine += value;
    const std::optional<std::size_t> section = FindSection<TChar>(Lines, sectionName);
    if (!section) {
        // A missing section is appended at the end, header first and then the key, each with the
        // document's line ending.
        TText<TChar> header(1, TChar{'['});
        header += sectionName;
        header += TChar{']'};
        InsertLine(Lines, Lines.size(), std::move(header));
        InsertLine(Lines, Lines.size(), std::move(keyLine));
        return;
    }
    if (const std::optional<std::size_t> line = FindKey<TChar>(Lines, *section, keyName)) {
        TText<TChar>& text = Lines[*line].Text;
        // Replaced from the first non-blank after '=' to the line's end. The key and the spacing
        // up to the value stay, and any quotes or trailing text of the old value go.
        std::size_t valueStart = KeyOf(TView<TChar>(text))->Equals + 1;
        while (valueStart < text.size() && IsBlank(text[valueStart])) {
            ++valueStart;
        }
        text.replace(valueStart, TText<TChar>::npos, value);
        return;
    }
    // After the section's last non-blank line, so that blank lines before the next section stay
    // where they are.
    std::size_t after = SectionEnd(Lines, *section);
    // Given "A=1", a blank line, then the next header, the new key goes right after "A=1". The
    // loop stops under the header, so an empty section gets the key directly beneath it.
    while (after > *section + 1 && Trimmed(TView<TChar>(Lines[after - 1].Text)).empty()) {
        --after;
    }
    InsertLine(Lines, after, std::move(keyLine));
}

std::u16string UnitsFromBytes(std::string_view Bytes, bool BigEndian) {
    // Two bytes per unit; the caller has already set aside any odd last byte.
    std::u16string units(Bytes.size() / 2, u'\0');
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(Bytes.data());
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = BigEndian ? ReadBig16(bytes + 2 * i) : ReadLittle16(bytes + 2 * i);
    }
    return units;
}

void AppendUnitBytes(std::u16string_view Units, bool BigEndian, std::string& Bytes) {
    for (const char16_t unit : Units) {
        std::uint8_t pair[2];
        if (BigEndian) {
            WriteBig16(pair, unit);
        } else {
            WriteLittle16(pair, unit);
        }
        Bytes.append(reinterpret_cast<const char*>(pair), 2);
    }
}

constexpr std::string_view Utf16LeMark("\xFF\xFE", 2);
constexpr std::string_view Utf16BeMark("\xFE\xFF", 2);

}  // namespace

TIniEncoding IniEncodingOf(std::string_view Bytes) {
    // Fewer than two bytes match neither mark, so an empty or one-byte document is CP932.
    const std::string_view mark = Bytes.substr(0, 2);
    return mark == Utf16LeMark ? ieUtf16Le : mark == Utf16BeMark ? ieUtf16Be : ieAnsi;
}

TIniDocument::TIniDocument(std::string_view Bytes) : Encoding_(IniEncodingOf(Bytes)) {
    if (Encoding_ == ieAnsi) {
        AnsiLines_ = SplitLines(Bytes);
        return;
    }
    // The mark is left out of the lines and written back by Bytes.
    Bytes.remove_prefix(2);
    if (Bytes.size() % 2 != 0) {
        // Kept aside and appended unchanged by Bytes, so the document's bytes come back as they
        // were read.
        OddByte_ = std::string(1, Bytes.back());
        Bytes.remove_suffix(1);
    }
    // Decoded in the byte order named by the mark, then split into lines.
    UnicodeLines_ = SplitLines(std::u16string_view(UnitsFromBytes(Bytes, Encoding_ == ieUtf16Be)));
}

std::optional<std::string> TIniDocument::ReadString(std::string_view Section,
                                                    std::string_view Key) const {
    return Encoding_ == ieAnsi ? ReadFrom(AnsiLines_, Section, Key)
                               : ReadFrom(UnicodeLines_, Section, Key);
}

void TIniDocument::WriteString(std::string_view Section, std::string_view Key,
                               std::string_view Value) {
    // A CR or LF would split the key line when it is read back, and ValueOf would cut the value at
    // a NUL.
    if (Value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        throw std::invalid_argument("a profile value cannot hold a line break or a NUL");
    }
    if (Encoding_ == ieAnsi) {
        WriteTo(AnsiLines_, Section, Key, Value);
    } else {
        WriteTo(UnicodeLines_, Section, Key, Value);
    }
}

std::string TIniDocument::Bytes() const {
    if (Encoding_ == ieAnsi) {
        return Joined(AnsiLines_);
    }
    const bool bigEndian = Encoding_ == ieUtf16Be;
    // The same mark the document was read with is written first.
    std::string bytes(bigEndian ? Utf16BeMark : Utf16LeMark);
    AppendUnitBytes(Joined(UnicodeLines_), bigEndian, bytes);
    // The odd byte that was set aside on reading goes back at the very end.
    return bytes + OddByte_;
}

std::string ProfileQuoted(std::string_view Value) {
    const bool trimmed = !Value.empty() && (IsBlank(Value.front()) || IsBlank(Value.back()));
    // Blanks at either end, or matching quotes around the whole value, would be lost on reading,
    // so the value is wrapped in double quotes. For example " a" is written as "" a"" and reads
    // back as " a".
    if (trimmed || EnclosedInQuotes(Value)) {
        std::string quoted(1, '"');
        quoted.append(Value) += '"';
        return quoted;
    }
    return std::string(Value);
}
