#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "ini_document.h"
#include "text_conversion.h"

using namespace std::string_literals;

namespace {

// A UTF-16 file: its byte order mark, then Units in that order.
std::string Utf16File(std::u16string_view Units, TIniEncoding Encoding = ieUtf16Le) {
    const bool bigEndian = Encoding == ieUtf16Be;
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : Units) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST(IniDocument, UnchangedDocumentGivesBackItsBytes) {
    for (const std::string& bytes : {
             std::string(""),
             std::string("[a]\r\nk=v\r\n"),
             std::string("[a]\nk=v"),                      // no line end at the end
             std::string("\r\n\n;c\r\r\n  [ b ] x\n=\n"),  // blank, bare CR, odd lines
             std::string("k=v\r\n[a]\r\n\r\n\r\n"),
             std::string("n=\0v\n", 5),
             std::string("\r\r\n[a]\rk=v\r"),
             Utf16File(u"[a]\r\nk=v\r\n"),
             Utf16File(u"[a]\rk=\xD800\xDC00\xDFFF\r\n", ieUtf16Be),  // paired and lone
             Utf16File(u"[a]\nk=v") + "\x41",                         // odd length
             std::string("\xFF\xFE"),
             std::string("\xFE"),
         }) {
        const TIniDocument ini(bytes);
        EXPECT_EQ(ini.Bytes(), bytes);
        EXPECT_EQ(ini.Encoding(), IniEncodingOf(bytes));
    }
}

TEST(IniDocument, ReadsKeysThePrivateProfileWay) {
    const std::string file =
        "top=before any section\r\n"
        "[Dengon]\r\n"
        "; Use=9\r\n"
        "  use\t=  7  \r\n"
        "Quoted=\"  padded  \"\r\n"
        "Single=' x '\r\n"
        "Unmatched=\"x'\r\n"
        "Lone=\"\r\n"
        "Empty=\r\n"
        "no equals sign\r\n"
        "Use=8\r\n"
        "\v VTab \v=\t\vv\v \r\n"
        "\fFormFeed=\fv\f\r\n"
        "Nul=ab \0cd \r\n"
        "QuotedNul=\"ab\0cd\"\r\n"
        "NulName\0junk=n\r\n"
        "[PassWord]\n"
        "Use=1\n"
        "[dengon]\r\n"
        "Text=in the second section of that name\r\n"s;  // NULs included
    const TIniDocument ini(file);
    const struct {
        const char* Section;
        const char* Key;
        std::optional<std::string> Value;
    } cases[] = {
        {"Dengon", "Use", "7"},  // first key of the name; names without case; blanks trimmed
        {"DENGON", "USE", "7"},
        {"Dengon", "Quoted", "  padded  "},
        {"Dengon", "Single", " x "},
        {"Dengon", "Unmatched", "\"x'"},
        {"Dengon", "Lone", "\""},
        {"Dengon", "Empty", ""},
        {"Dengon", "VTab", "v"},  // vertical tabs are blanks, form feeds are not
        {"Dengon", "FormFeed", std::nullopt},
        {"Dengon", "\fFormFeed", "\fv\f"},
        {"Dengon", "Nul", "ab "},         // blanks trimmed first, then the value ends at the NUL
        {"Dengon", "QuotedNul", "\"ab"},  // no closing quote before the NUL
        {"Dengon", "NulName", "n"},
        {"PassWord", "Use", "1"},          // LF line ends: no CR in the value
        {"Dengon", "Text", std::nullopt},  // only the first section of a name is read
        {"Dengon", "; Use", std::nullopt},
        {"Dengon", "no equals sign", std::nullopt},
        {"", "top", std::nullopt},
        {"FlyCount", "Value", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Section) + "/" + c.Key);
        EXPECT_EQ(ini.ReadString(c.Section, c.Key), c.Value);
    }
}

// Each row's file holds S/k and S/j, or shows why it does not.
TEST(IniDocument, ReadsEachEncodingAndLineEnd) {
    const std::string a = Cp932FromUtf8("ア");
    const struct {
        const char* Name;
        std::string File;
        std::optional<std::string> K;
        std::optional<std::string> J;
    } cases[] = {
        {"CR LF", "[S]\r\nk=1\r\nj=2\r\n", "1", "2"},
        {"LF", "[S]\nk=1\nj=2\n", "1", "2"},
        {"CR alone", "[S]\rk=1\rj=2\r", "1", "2"},
        {"CR CR LF", "[S]\r\r\nk=1\r\r\nj=2\r\r\n", "1", "2"},
        {"mixed, none at the end", "[S]\rk=1\nj=2", "1", "2"},
        {"UTF-16LE", Utf16File(u"[S]\r\nk=ア\r\nj=2\r\n"), a, "2"},
        {"UTF-16BE, CR alone", Utf16File(u"[S]\rk=ア\rj=2", ieUtf16Be), a, "2"},
        {"UTF-16: names without ASCII case, blanks",
         Utf16File(u"[ s ]\r\n\v K \t= \t1\v\r\nJ=\f2\r\n"), "1", "\f2"},
        {"UTF-16: a NUL ends the value", Utf16File(u"[S]\r\nk=1\0 2\r\nj=\"2\"\r\n"s), "1", "2"},
        // é, €, a character beyond the first plane and an unpaired surrogate.
        {"UTF-16: characters CP932 lacks", Utf16File(u"[S]\nk=\u00E9\u20AC\xD83D\xDE00\nj=\xDC00x"),
         "???", "?x"},
        {"UTF-16: odd length", Utf16File(u"[S]\r\nk=1\r\nj=2") + "\x0D", "1", "2"},
        {"UTF-16 without a byte order mark", std::string("[\0S\0]\0\n\0k\0=\0\x31\0", 14),
         std::nullopt, std::nullopt},
        {"UTF-8 byte order mark: text of the first line", "\xEF\xBB\xBF[S]\r\nk=1\r\nj=2\r\n",
         std::nullopt, std::nullopt},
        {"UTF-8 byte order mark: bytes as they are", "\xEF\xBB\xBF\r\n[S]\r\nk=1\r\nj=\xE3\x81\x82",
         "1", "\xE3\x81\x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TIniDocument ini(c.File);
        EXPECT_EQ(ini.ReadString("S", "k"), c.K);
        EXPECT_EQ(ini.ReadString("S", "j"), c.J);
    }
}

// Trail bytes of double-byte characters look like ASCII: ']' in "ゾ" (0x83 0x5D), 'A' and 'a'
// in "ア" (0x83 0x41) and "ヂ" (0x83 0x61). Names are read character by character.
TEST(IniDocument, DoubleByteNamesAreNeitherCutNorCaseFolded) {
    const std::string zo = Cp932FromUtf8("ゾ");
    const std::string a = Cp932FromUtf8("ア");
    const std::string di = Cp932FromUtf8("ヂ");
    const TIniDocument ini("[" + zo + "]\r\nk=zo\r\n[" + di + "]\r\nk=di\r\n[" + a +
                           "]\r\nk=a\r\n");
    EXPECT_EQ(ini.ReadString(zo, "k"), "zo");
    EXPECT_EQ(ini.ReadString(a, "k"), "a");
    EXPECT_EQ(ini.ReadString(di, "k"), "di");
    EXPECT_EQ(ini.ReadString("\x83", "k"), std::nullopt);
}

TEST(IniDocument, WritingChangesOnlyTheKeysLine) {
    const std::string before =
        "; hand-edited\r\n"
        "\r\n"
        "[Other]\r\n"
        "Value=keep me\r\n"
        "[flycount]\r\n"
        "  VALUE = 2\r\n"
        "Value=second key of the name\r\n"
        "\r\n"
        "[Dengon]\n"
        "Use=1\n"
        "\n"
        "\n"
        "[Tail]\r\n"
        "x=y";
    TIniDocument ini(before);
    ini.WriteString("FlyCount", "Value", "5");  // existing key: the value only
    ini.WriteString("Dengon", "Text", "t");     // new key: after the section's last line
    ini.WriteString("PassWord", "Use", "0");    // new section: at the end
    EXPECT_EQ(ini.Bytes(),
              "; hand-edited\r\n"
              "\r\n"
              "[Other]\r\n"
              "Value=keep me\r\n"
              "[flycount]\r\n"
              "  VALUE = 5\r\n"
              "Value=second key of the name\r\n"
              "\r\n"
              "[Dengon]\n"
              "Use=1\n"
              "Text=t\r\n"
              "\n"
              "\n"
              "[Tail]\r\n"
              "x=y\r\n"
              "[PassWord]\r\n"
              "Use=0\r\n");
}

TEST(IniDocument, NewLinesFollowTheFilesLineEnds) {
    TIniDocument lf("[a]\nk=v\n");
    lf.WriteString("b", "k", "w");
    EXPECT_EQ(lf.Bytes(), "[a]\nk=v\n[b]\nk=w\n");

    TIniDocument cr("[a]\rk=v");
    cr.WriteString("b", "k", "w");
    EXPECT_EQ(cr.Bytes(), "[a]\rk=v\r[b]\rk=w\r");

    TIniDocument empty;
    empty.WriteString("a", "k", "v");
    EXPECT_EQ(empty.Bytes(), "[a]\r\nk=v\r\n");
}

TEST(IniDocument, WritingKeepsAUnicodeFileUnicode) {
    // The odd last byte stays last; the other lines keep what CP932 could not hold.
    TIniDocument le(Utf16File(u"; \u00E9t\u00E9\r\n[S]\r\nk=old\r\n") + "\x7F");
    le.WriteString("S", "k", Cp932FromUtf8("新しい"));
    le.WriteString("s", "j", "2");
    le.WriteString("T", "k", "3");
    EXPECT_EQ(le.Bytes(),
              Utf16File(u"; \u00E9t\u00E9\r\n[S]\r\nk=新しい\r\nj=2\r\n[T]\r\nk=3\r\n") + "\x7F");
    EXPECT_EQ(TIniDocument(le.Bytes()).ReadString("S", "k"), Cp932FromUtf8("新しい"));

    TIniDocument be(Utf16File(u"[S]\rk=\xD800", ieUtf16Be));
    be.WriteString("T", "k", "v");
    EXPECT_EQ(be.Bytes(), Utf16File(u"[S]\rk=\xD800\r[T]\rk=v\r", ieUtf16Be));

    TIniDocument fresh(ieUtf16Le);
    fresh.WriteString("a", "k", "v");
    EXPECT_EQ(fresh.Bytes(), Utf16File(u"[a]\r\nk=v\r\n"));
}

TEST(IniDocument, RefusesLineBreaksInAValue) {
    TIniDocument ini("[a]\r\nk=v\r\n");
    for (const std::string& value :
         {std::string("x\r\n[b]"), std::string("x\ny"), std::string("\0", 1)}) {
        EXPECT_THROW(ini.WriteString("a", "k", value), std::invalid_argument);
    }
    EXPECT_EQ(ini.Bytes(), "[a]\r\nk=v\r\n");
}

TEST(IniDocument, QuotedValuesReadBackUnchanged) {
    for (const char* value : {"", "plain", "  padded  ", "\ttab", "\"quoted\"", "'single'", "\"",
                              "'", "\"\"", "\"a'", " \"both\" ", "a = b", "; not a comment"}) {
        SCOPED_TRACE(value);
        TIniDocument ini;
        ini.WriteString("s", "k", ProfileQuoted(value));
        EXPECT_EQ(TIniDocument(ini.Bytes()).ReadString("s", "k"), value);
    }
    EXPECT_EQ(ProfileQuoted("plain"), "plain");  // quoted only when it must be
}

}  // namespace
