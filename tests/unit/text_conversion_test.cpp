#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cp932.h"
#include "path_text.h"
#include "text_conversion.h"
#include "unicode_text.h"

namespace {

// Decodes exactly the bytes given, from a buffer of exactly that size, so that AddressSanitizer
// catches a read past the end.
std::u32string DecodeExactly(std::initializer_list<unsigned char> Bytes) {
    const std::vector<char> buffer(Bytes.begin(), Bytes.end());
    return CodePointsFromCp932(std::string_view(buffer.data(), buffer.size()));
}

bool IsLead(unsigned Byte) {
    return (Byte >= 0x81 && Byte <= 0x9F) || (Byte >= 0xE0 && Byte <= 0xFC);
}

// The system's own texts, with their code page 932 bytes as Python's 'cp932' codec gives them.
TEST(Cp932Text, SystemTextsConvertBothWays) {
    const struct {
        const char* Utf8;
        const char* Cp932;
    } cases[] = {
        {"ソラマメ舎", "\x83\x5C\x83\x89\x83\x7D\x83\x81\x8E\xC9"},  // 0x5C as a trail byte
        {"ピコラの設定", "\x83\x73\x83\x52\x83\x89\x82\xCC\x90\xDD\x92\xE8"},
        {"ハエがとまったらマウスを動かして追っ払っておいてください。^_^",
         "\x83\x6E\x83\x47\x82\xAA\x82\xC6\x82\xDC\x82\xC1\x82\xBD\x82\xE7\x83\x7D\x83\x45\x83\x58"
         "\x82\xF0\x93\xAE\x82\xA9\x82\xB5\x82\xC4\x92\xC7\x82\xC1\x95\xA5\x82\xC1\x82\xC4\x82\xA8"
         "\x82\xA2\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42\x5E\x5F\x5E"},
        {"ｿﾗﾏﾒ", "\xBF\xD7\xCF\xD2"},  // half-width katakana: single bytes
        {"C:\\a~b", "C:\\a~b"},        // 0x5C and 0x7E stay ASCII, as on Windows
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Utf8);
        EXPECT_EQ(Cp932FromUtf8(c.Utf8), c.Cp932);
        EXPECT_EQ(Utf8FromCp932(c.Cp932), c.Utf8);
        EXPECT_EQ(Cp932FromUtf16(Utf16FromCp932(c.Cp932)), c.Cp932);
    }
}

// Every double-byte code decodes to one character, and that character encodes back to it,
// except where Windows has the character under several codes and encodes it as another one:
// then the code it chooses is a lower one, or an IBM extension in place of the NEC selection
// of them (lead bytes 0xED, 0xEE), which Windows never produces.
TEST(Cp932Text, EveryDoubleByteCodeRoundTripsTheWayWindowsDoes) {
    int mapped = 0;
    int redirected = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLead(lead)) {
            continue;
        }
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) {
                continue;  // never a trail byte
            }
            const unsigned code = lead << 8 | trail;
            const std::u32string decoded = DecodeExactly(
                {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)});
            ASSERT_EQ(decoded.size(), 1u) << std::hex << code;
            if (decoded[0] == ReplacementCharacter) {
                continue;
            }
            ++mapped;
            const std::string encoded = Cp932FromCodePoints(decoded);
            ASSERT_EQ(CodePointsFromCp932(encoded), decoded) << std::hex << code;
            ASSERT_EQ(encoded.size(), 2u) << std::hex << code;
            const unsigned chosen = static_cast<unsigned char>(encoded[0]) << 8 |
                                    static_cast<unsigned char>(encoded[1]);
            EXPECT_NE(chosen >> 8, 0xEDu) << std::hex << code;
            EXPECT_NE(chosen >> 8, 0xEEu) << std::hex << code;
            if (chosen != code) {
                ++redirected;
                EXPECT_TRUE(chosen < code || lead == 0xED || lead == 0xEE)
                    << std::hex << code << " -> " << chosen;
            }
        }
    }
    // JIS X 0208 alone has 6879 characters; the extensions and the user-defined area add more.
    EXPECT_GT(mapped, 9000);
    EXPECT_GT(redirected, 0);
}

TEST(Cp932Text, KnownCodesOfTheExtensions) {
    const struct {
        char32_t CodePoint;
        const char* Cp932;
    } cases[] = {
        {U'亜', "\x88\x9F"},      // first kanji of JIS level 1
        {U'熙', "\xEA\xA4"},      // last kanji of JIS level 2
        {U'①', "\x87\x40"},       // NEC row 13
        {U'ⅰ', "\xFA\x40"},       // IBM extension, also at 0xEEEF
        {U'纊', "\xFA\x5C"},      // IBM extension, also at 0xED40
        {U'￢', "\x81\xCA"},      // JIS, also at 0xEEF9 and 0xFA54
        {U'∵', "\x81\xE6"},       // JIS, also at 0x879A and 0xFA5B
        {U'Ⅰ', "\x87\x54"},       // NEC row 13, also at 0xFA4A
        {U'\uE000', "\xF0\x40"},  // first of the user-defined area
        {U'\uF8F0', "\xA0"},      // Microsoft's single bytes outside JIS
        {U'\u0080', "\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c.CodePoint));
        EXPECT_EQ(Cp932FromCodePoints(std::u32string(1, c.CodePoint)), c.Cp932);
    }
}

TEST(Cp932Text, DamagedBytesBecomeReplacementsWithoutReadingPastTheEnd) {
    constexpr char32_t R = ReplacementCharacter;
    const struct {
        const char* Name;
        std::initializer_list<unsigned char> Bytes;
        std::u32string Decoded;
    } cases[] = {
        {"lead byte alone", {0x83}, {R}},
        {"lead byte cut off at the end", {'A', 'B', 0x83}, {U'A', U'B', R}},
        {"lead byte before a blank", {0x83, ' ', 'x'}, {R, U' ', U'x'}},
        {"lead byte before 0x7F", {0x83, 0x7F}, {R, 0x7F}},
        {"lead byte as a trail byte", {0x83, 0x83, 0x5C}, {U'ャ', U'\\'}},
        {"unmapped pair", {0x85, 0x40, 'z'}, {R, U'z'}},
        {"unmapped lead row", {0xEB, 0x9F}, {R}},
        {"last lead byte, last trail byte", {0xFC, 0xFC}, {R}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DecodeExactly(c.Bytes), c.Decoded);
    }
}

TEST(Cp932Text, CharactersCodePage932LacksEncodeAsQuestionMarks) {
    EXPECT_EQ(Cp932FromCodePoints(U"a€b¥\U0001F600\uFFFD"), "a?b???");
    EXPECT_EQ(Cp932FromCodePoints(std::u32string{0xD800, 0x110000}), "??");
}

// A path goes to the file system as it is; as code page 932 text it is for the log only, where
// the letters that code page lacks become "?".
TEST(PathText, PathsKeepEveryLetterAndTheLogShowsWhatCodePage932Has) {
    const std::string odd = "/Programs/Zo\u00EB \u98DE/ソラマメ舎/Pikora.qda";
    const std::filesystem::path path = PathFromUtf8(odd);
    EXPECT_EQ(Utf8FromPath(path), odd);
    EXPECT_EQ(Cp932FromPath(path),
              "/Programs/Zo? ?/" + Cp932FromUtf8("ソラマメ舎") + "/Pikora.qda");
    EXPECT_EQ(PathFromCp932(Cp932FromPath(path)),
              PathFromUtf8("/Programs/Zo? ?/ソラマメ舎/Pikora.qda"))
        << "the trip through code page 932 is what loses the letters";
}

TEST(Cp932Text, PrefixNeverEndsInsideADoubleByteCharacter) {
    const std::string text = Cp932FromUtf8("aソラ");  // 1 + 2 + 2 bytes
    EXPECT_EQ(Cp932Prefix(text, 5), text);
    EXPECT_EQ(Cp932Prefix(text, 4), text.substr(0, 3));
    EXPECT_EQ(Cp932Prefix(text, 2), "a");
    EXPECT_EQ(Cp932Prefix(text, 0), "");
    EXPECT_EQ(Cp932Prefix("ab\x83", 3), "ab\x83");  // a damaged lead byte is one byte
}

TEST(UnicodeText, IllFormedUtf8GivesOneReplacementPerMaximalSubpart) {
    constexpr char32_t R = ReplacementCharacter;
    const struct {
        const char* Name;
        std::string Utf8;
        std::u32string Decoded;
    } cases[] = {
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray continuation", "a\x80z", {U'a', R, U'z'}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"cut off at the end", "\xE3\x81", {R}},
        {"cut off before ASCII", "\xE3\x81z", {R, U'z'}},
        {"never a lead byte", "\xFF", {R}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CodePointsFromUtf8(c.Utf8), c.Decoded);
    }
    EXPECT_EQ(Utf8FromCodePoints(U"ソ\U0001F600"), "ソ\U0001F600");
    EXPECT_EQ(Utf8FromCodePoints(std::u32string{0xDC00}), "\xEF\xBF\xBD");
}

TEST(UnicodeText, Utf16PairsAndUnpairedSurrogates) {
    EXPECT_EQ(CodePointsFromUtf16(u"a\U0001F600"), U"a\U0001F600");
    EXPECT_EQ(Utf16FromCodePoints(U"a\U0001F600"), u"a\U0001F600");
    const std::u16string unpaired{0xD83D, u'x', 0xDE00, 0xD83D};
    EXPECT_EQ(
        CodePointsFromUtf16(unpaired),
        (std::u32string{ReplacementCharacter, U'x', ReplacementCharacter, ReplacementCharacter}));
}

}  // namespace
