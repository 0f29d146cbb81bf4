/*
 * Reads the ID one code page 932 character at a time and builds the shown text: each byte of a
 * control or undecodable character is escaped, a backslash is doubled, and any other character is
 * passed on in the terminal's encoding.
 */
#include "shown_entry_id.h"

#include "cp932.h"
#include "unicode_text.h"

namespace {

bool IsControl(char32_t CodePoint) {
    // Covers C0 below 0x20, DEL at 0x7F and C1 from 0x80 to 0x9F, so tab 0x09 and U+0085 both
    // count.
    return CodePoint < 0x20 || (CodePoint >= 0x7F && CodePoint <= 0x9F);
}

void AppendEscapes(std::string& Out, std::string_view Bytes) {
    constexpr char Digits[] = "0123456789abcdef";
    for (const char byte : Bytes) {
        const auto value = static_cast<unsigned char>(byte);
        Out += "\\x";
        Out += Digits[value >> 4];
        // The high nibble comes first, so byte 0xA5 becomes "\xa5".
        Out += Digits[value & 0xF];
    }
}

}  // namespace

std::string ShownEntryID(std::string_view Cp932) {
    std::string shown;
    for (std::size_t offset = 0; offset < Cp932.size();) {
        const TCp932Char character = ReadCp932Char(Cp932, offset);
        // Taken before offset advances, so it spans exactly this character's bytes.
        const std::string_view bytes = Cp932.substr(offset, character.Length);
        offset += character.Length;
        // Code page 932 maps no character to U+FFFD: it stands for bytes that are none.
        if (character.CodePoint == ReplacementCharacter || IsControl(character.CodePoint)) {
            AppendEscapes(shown, bytes);
        } else if (character.CodePoint == U'\\') {
            shown += "\\\\";
        } else {
#ifdef _WIN32
            shown += bytes;
#else
            shown += Utf8FromCodePoints(std::u32string(1, character.CodePoint));
#endif
        }
    }
    return shown;
}
