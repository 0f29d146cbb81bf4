#pragma once
// Code page 932 (Shift-JIS as Windows has it), the encoding of every text the system keeps:
// Settei.ini, the banner string, the log. Conversions go through the tables generated from
// Microsoft's mapping, so they do not depend on the machine's own code page.
//
// Bytes 0x00-0x7F are ASCII and 0xA1-0xDF half-width katakana. 0x81-0x9F and 0xE0-0xFC lead a
// double-byte character whose trail byte is 0x40-0x7E or 0x80-0xFC.
//
// Damaged input never fails and never reads past its end:
// - decoding gives U+FFFD for a byte or a pair that is not a character: a lead byte followed
//   by a trail byte is one pair (one U+FFFD when it is not mapped); a lead byte followed by
//   anything else, or by nothing, is a lone U+FFFD and the next byte is read on its own;
// - encoding gives '?' for a code point that code page 932 has no character for.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A text of the system as the program keeps it: its code page 932 bytes, and beside them the
// same text in UTF-8 as it reads, so a reader of the source sees what it says and a test checks
// that the two agree. The bytes are written as escapes, split ("\x83" "f") where a letter that
// is a hexadecimal digit follows.
struct TCp932Text {
    const char* Cp932;
    const char* Utf8;
};

constexpr char32_t ReplacementCharacter = U'\uFFFD';
constexpr char Cp932Replacement = '?';

bool IsCp932LeadByte(unsigned char Byte);
bool IsCp932TrailByte(unsigned char Byte);

// One character of CP932 bytes.
struct TCp932Char {
    char32_t CodePoint = ReplacementCharacter;
    size_t Length = 1;  // bytes it takes: 1 or 2
};

// The character that starts at Offset (which must be below Bytes.size()).
TCp932Char ReadCp932Char(std::string_view Bytes, size_t Offset);

// The CP932 code of a code point (one byte as 0x00XX, two as 0xLLTT), or -1 when there is none.
// A character with several codes gets the one Microsoft's encoder chooses.
int32_t Cp932CodeOf(char32_t CodePoint);

std::u32string CodePointsFromCp932(std::string_view Bytes);
std::string Cp932FromCodePoints(std::u32string_view CodePoints);

// The longest leading part of Bytes that is at most MaxBytes long and does not end inside a
// double-byte character.
std::string_view Cp932Prefix(std::string_view Bytes, size_t MaxBytes);
