/*
 * Checks how ParseSimOptions and RunSimulation use a data folder. WriteSettei and
 * WritePassWordRecord fill a scratch folder, the run writes to a string stream, and Lines splits
 * that stream into lines. With a data folder given, the first output line is a JSON object of the
 * settings that were read, followed by trace or summary lines. The tests pin that line's text, the
 * fly count the run uses, the --flies override, the defaults for an absent folder and JsonString's
 * escaping.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data_folder.h"
#include "password_record.h"
#include "path_text.h"
#include "scratch_folder.h"
#include "scripted_environment.h"
#include "settings_line.h"
#include "sim_options.h"
#include "simulation.h"
#include "text_conversion.h"

namespace fs = std::filesystem;

namespace {

// std::getline drops each '\n' but keeps any '\r', and a final newline adds no empty element.
std::vector<std::string> Lines(const std::string& Text) {
    std::istringstream stream(Text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A failed parse records a test failure with the parser's message but still returns the options,
// so the test carries on.
TSimOptions Parse(const std::vector<std::string>& Arguments) {
    const TSimParseResult parsed = ParseSimOptions(Arguments);
    EXPECT_TRUE(parsed.Ok) << parsed.Error;
    return parsed.Options;
}

std::string RunToText(const TSimOptions& Options) {
    std::ostringstream out;
    RunSimulation(Options, out);
    return out.str();
}

// The folder is created first. The file gets CRLF line ends, fly count 2, Use=0 under Dengon, the
// text converted by Cp932FromUtf8, and Use=1 under PassWord.
void WriteSettei(const fs::path& DataFolder, const std::string& Utf8Text) {
    fs::create_directories(DataFolder);
    WriteBytes(SetteiPath(DataFolder), "[FlyCount]\r\nValue=2\r\n[Dengon]\r\nUse=0\r\nText=" +
                                           Cp932FromUtf8(Utf8Text) + "\r\n[PassWord]\r\nUse=1\r\n");
}

// A value containing a space stays whole, only --flies sets FlyCountGiven, and a repeated
// --data-folder fails with an error that names it.
TEST(SimSettings, DataFolderOptionIsParsed) {
    const TSimOptions options =
        Parse({"--screen", "640x480", "--seed", "1", "--frames", "1", "--data-folder", "dir x"});
    ASSERT_TRUE(options.DataFolder.has_value());
    EXPECT_EQ(*options.DataFolder, "dir x");
    EXPECT_FALSE(options.FlyCountGiven);
    EXPECT_TRUE(Parse({"--screen", "640x480", "--seed", "1", "--frames", "1", "--flies", "3"})
                    .FlyCountGiven);
    const TSimParseResult twice =
        ParseSimOptions({"--screen", "640x480", "--seed", "1", "--frames", "1", "--data-folder",
                         "a", "--data-folder", "b"});
    EXPECT_FALSE(twice.Ok);
    EXPECT_NE(twice.Error.find("--data-folder"), std::string::npos);
}

TEST(SimSettings, FirstLineShowsTheSettingsAndNeverThePassword) {
    TScratchFolder scratch;
    const fs::path dataFolder = DataFolderIn(scratch.Path());
    WriteSettei(dataFolder, "ハエに注意\t\"引用\" C:\\path");
    TPassWordRecord plain;
    const std::string passWord = "Zq9Vx";
    plain.Count = static_cast<std::int32_t>(passWord.size());
    for (std::size_t i = 0; i < passWord.size(); ++i) {
        plain.Codes[i] = static_cast<unsigned char>(passWord[i]);
    }
    TScriptedRandom random;
    random.Queue(PassWordShiftRange, 0);  // so that the file holds the codes + 1000 plainly
    WritePassWordRecord(dataFolder, plain, random);

    const std::string base = Utf8FromPath(dataFolder);
    const std::string out = RunToText(Parse({"--screen", "1024x768", "--seed", "3", "--frames",
                                             "4000", "--trace", "--data-folder", base}));
    const std::vector<std::string> lines = Lines(out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "{\"flyCount\":2,\"banner\":false,"
              "\"bannerText\":\"ハエに注意\\u0009\\\"引用\\\" C:\\\\path\",\"password\":true}");
    // The password letters appear nowhere in the output; the settings line reports only that a
    // password is set.
    EXPECT_EQ(out.find(passWord), std::string::npos);
    // The run uses the file's fly count: trace lines name flies 0 and 1 only.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].find("\"fly\":2"), std::string::npos) << lines[i];
    }
}

TEST(SimSettings, FliesOnTheCommandLineWinOverTheFile) {
    TScratchFolder scratch;
    WriteSettei(scratch.Path(), "x");
    const std::string folder = Utf8FromPath(scratch.Path());
    const std::vector<std::string> fromFile = Lines(RunToText(
        Parse({"--screen", "1024x768", "--seed", "1", "--frames", "1", "--data-folder", folder})));
    const std::vector<std::string> overridden =
        Lines(RunToText(Parse({"--screen", "1024x768", "--seed", "1", "--frames", "1", "--flies",
                               "5", "--data-folder", folder})));
    // One frame without trace gives the settings line and a summary. The summary's flies field
    // shows 2 from the file, or 5 from --flies.
    ASSERT_EQ(fromFile.size(), 2u);
    ASSERT_EQ(overridden.size(), 2u);
    EXPECT_EQ(fromFile[0], overridden[0]);  // the settings line tells what the file says
    EXPECT_NE(fromFile[1].find("\"flies\":2,"), std::string::npos) << fromFile[1];
    EXPECT_NE(overridden[1].find("\"flies\":5,"), std::string::npos) << overridden[1];
}

TEST(SimSettings, MissingFolderGivesTheDefaultsLine) {
    TScratchFolder scratch;
    const std::vector<std::string> lines =
        Lines(RunToText(Parse({"--screen", "1024x768", "--seed", "1", "--frames", "1",
                               "--data-folder", Utf8FromPath(scratch.Path() / "nothing here")})));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(
        lines[0],
        "{\"flyCount\":3,\"banner\":true,\"bannerText\":"
        "\"ハエがとまったらマウスを動かして追っ払っておいてください。^_^\",\"password\":false}");
    // Reading settings from an absent folder must not create it.
    EXPECT_FALSE(fs::exists(scratch.Path() / "nothing here"));
}

TEST(SimSettings, JsonStringEscapesWhatJsonNeeds) {
    EXPECT_EQ(JsonString("a\"b\\c/d"), "\"a\\\"b\\\\c/d\"");
    // The length argument keeps the final NUL, which a plain literal would cut off.
    EXPECT_EQ(JsonString(std::string("\x01\x1F\n\0", 4)), "\"\\u0001\\u001F\\u000A\\u0000\"");
    EXPECT_EQ(JsonString("ソ\x7F"), "\"ソ\x7F\"");
}

}  // namespace
