#pragma once
// A Settei.ini file held as its lines, read and changed key by key the way the platform's
// private-profile functions do it, written once by our own code for both builds.
//
// Encodings: a file that starts with a UTF-16 byte order mark (FF FE, or FE FF) is Unicode text,
// as the platform reads it even through its ANSI functions, and a write keeps it so. Any other
// file is CP932 bytes; a UTF-8 byte order mark is no exception (the platform reads those three
// bytes as text of the first line, so a header there is not one). Names and values go in and come
// out as CP932 whatever the file's encoding; a character of a Unicode file that CP932 lacks reads
// as '?'.
//
// Bytes are kept exactly: a document written back unchanged gives the same bytes (a UTF-16 file's
// odd last byte and unpaired surrogates too), and a write changes only the line of the key it
// writes. Lines end at CR LF, at a lone LF and at a lone CR.
//
// Reading:
// - Blanks are space, tab and vertical tab (not form feed), as the platform trims them.
// - A line whose first non-blank character is '[' and that has a ']' after it starts a section;
//   its name is the text up to the first ']' (found character by character, so the trail byte of
//   a double-byte character is never taken for it), blanks trimmed.
// - A line whose first non-blank character is ';' is a comment. Any other line with a '=' holds a
//   key: the name before the first '=' and the value after it, both with blanks trimmed.
// - A NUL ends a name or a value once its blanks are trimmed, as a caller of the platform's
//   functions sees it. A value that is then enclosed in a matching pair of double or single
//   quotes loses them. Other lines are kept but mean nothing.
// - Section and key names compare without regard to ASCII case (double-byte characters compare
//   as they are). The first section of a name is the one read and written, and within it the
//   first key of a name, as the platform's functions do.
//
// Writing replaces the value after the '=' (and the blanks after it) of the key's line, or adds
// "Key=Value" after the section's last non-blank line, or adds the section and the key at the end.
// New lines end the way the file's first line does (CR LF in a new file).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum TIniEncoding : std::int32_t {
    ieAnsi,     // CP932 bytes
    ieUtf16Le,  // FF FE, then UTF-16 little-endian
    ieUtf16Be,  // FE FF, then UTF-16 big-endian
};

// The encoding of a file that starts with Bytes (a byte order mark or none).
TIniEncoding IniEncodingOf(std::string_view Bytes);

enum TIniLineEnd : std::uint8_t { leNone, leCrLf, leLf, leCr };

// One line in the file's own code units: bytes, or UTF-16 units in the machine's order.
template <class TChar>
struct TIniLine {
    std::basic_string<TChar> Text;  // without its line end
    TIniLineEnd End = leNone;       // leNone only on the last line of a file without one
};

class TIniDocument {
  public:
    TIniDocument() = default;
    // An empty document that will be written in Encoding.
    explicit TIniDocument(TIniEncoding Encoding) : Encoding_(Encoding) {}
    explicit TIniDocument(std::string_view Bytes);

    // The key's value in CP932, or nothing when the section or the key is missing.
    std::optional<std::string> ReadString(std::string_view Section, std::string_view Key) const;

    // Section, Key and Value are CP932. Value is written as it is; a line break or a NUL in it
    // would end it, so it is refused (std::invalid_argument). See ProfileQuoted for a value that
    // must read back unchanged.
    void WriteString(std::string_view Section, std::string_view Key, std::string_view Value);

    std::string Bytes() const;
    TIniEncoding Encoding() const { return Encoding_; }

  private:
    TIniEncoding Encoding_ = ieAnsi;
    std::vector<TIniLine<char>> AnsiLines_;         // the lines when Encoding_ is ieAnsi
    std::vector<TIniLine<char16_t>> UnicodeLines_;  // the lines of a UTF-16 file
    std::string OddByte_;                           // a UTF-16 file's last byte of an odd length
};

// Value in the form that reads back as exactly Value: enclosed in double quotes when reading
// would otherwise trim its blanks or take away its enclosing quotes.
std::string ProfileQuoted(std::string_view Value);
