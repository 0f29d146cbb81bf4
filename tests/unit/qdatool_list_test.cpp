// What `qdatool list` shows of an entry's ID: the archive's code page 932 text as this
// terminal's UTF-8, with everything that could drive a terminal or break the listing escaped.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "qda_archive_writer.h"
#include "qdatool_commands.h"
#include "scratch_folder.h"
#include "shown_entry_id.h"

namespace {

// Bytes a terminal could take as a command: C0 controls and DEL, and the C1 controls as UTF-8
// writes them (C2 80 to C2 9F).
bool HoldsTerminalControl(const std::string& Text) {
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(Text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            return true;
        }
        if (byte == 0xC2 && i + 1 < Text.size() &&
            static_cast<unsigned char>(Text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(Text[i + 1]) <= 0x9F) {
            return true;
        }
    }
    return false;
}

TEST(ShownEntryID, EscapesControlsAndNonCharactersAndShowsTheRest) {
    const struct {
        const char* Name;
        std::string Cp932;
        std::string Shown;
    } cases[] = {
        {"plain", "fly_stop_R.bmp", "fly_stop_R.bmp"},
        {"escape sequence", "a\x1b[2Jb", "a\\x1b[2Jb"},
        {"title sequence ended by BEL", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"tab and line breaks", "a\tb\nc\rd", "a\\x09b\\x0ac\\x0dd"},
        {"DEL", "x\x7f", "x\\x7f"},
        {"backslash", "C:\\x1b", "C:\\\\x1b"},
        {"kanji", "\x94\xF2.bmp", "\xE9\xA3\x9B.bmp"},                           // 飛
        {"kanji whose second byte is a backslash", "\x83\x5C", "\xE3\x82\xBD"},  // ソ
        {"half-width katakana", "\xB1", "\xEF\xBD\xB1"},                         // ｱ
        {"lone lead byte at the end", "a\x81", "a\\x81"},
        {"lead byte before a control", "\x81\x1b[", "\\x81\\x1b["},
        {"C1 control", "\x80", "\\x80"},
        {"unassigned double-byte code", "\x85\x40", "\\x85\\x40"},
        {"private-use characters", "\xA0\xFD", "\xEF\xA3\xB0\xEF\xA3\xB1"},
        // As UTF-8 these bytes would be C2 9B, the one-byte CSI: here they are two characters.
        {"a UTF-8 C1 control", "\xC2\x9B[", "\xEF\xBE\x82\xE5\xAA\xBC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string shown = ShownEntryID(c.Cp932);
        EXPECT_EQ(shown, c.Shown);
        EXPECT_FALSE(HoldsTerminalControl(shown));
    }
}

// Whatever bytes a damaged archive holds, nothing that reaches the terminal is a control.
TEST(ShownEntryID, RandomBytesNeverGiveATerminalControl) {
    std::mt19937 random(932);
    std::uniform_int_distribution<int> byte(1, 255);
    for (int round = 0; round < 2000; ++round) {
        std::string id(static_cast<std::size_t>(1 + round % 40), ' ');
        for (char& c : id) {
            c = static_cast<char>(byte(random));
        }
        const std::string shown = ShownEntryID(id);
        ASSERT_FALSE(HoldsTerminalControl(shown)) << round;
    }
}

TEST(QDAToolList, ShowsOneEscapedLinePerEntry) {
    TScratchFolder scratch;
    const std::filesystem::path archive = scratch.Path() / "damaged.qda";
    const std::vector<TQDAItem> items = {
        {"fly_stop_R.bmp", {1, 2, 3}},
        {"\x1b[2J\x1b]0;owned\x07", {4}},
        {"two\nlines\tand tabs", {}},
    };
    QDASaveFile(archive, QDABuildArchive(items, false));
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> arguments = {"list", archive.string()};
    ASSERT_EQ(RunQDATool(arguments, out, err), 0) << err.str();
    EXPECT_EQ(out.str(),
              "fly_stop_R.bmp\t3\t3\n"
              "\\x1b[2J\\x1b]0;owned\\x07\t1\t1\n"
              "two\\x0alines\\x09and tabs\t0\t0\n");
}

}  // namespace
