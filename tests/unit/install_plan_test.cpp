/*
 * Tests the installer that copies a release's saver, data archive and read-me into a system
 * folder, with the read-me going into the PikoraData subfolder next to the archive. A fixture lays
 * out the release in a scratch folder. Each test runs Install against a target under that folder
 * and reads back what arrived. A copy that fails is reported by its source path in
 * TInstallResult::Failed, and the other copies stay where they were put. An empty or relative
 * target copies nothing, and a guard on the process's current folder lets the tests see that.
 */
#include "install_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class InstallPlan : public testing::Test {
  protected:
    // Every test starts from the same three-file release; the system folder is not created here,
    // so Install has to make it and its parents.
    InstallPlan() {
        fs::create_directories(Source() / "PikoraData");
        WriteBytes(Source() / "PikoraData" / "Pikora.qda", "archive");
        WriteBytes(Source() / "ReadMe.txt", "read me");
        WriteBytes(Source() / "vu.scr", "saver");
    }
    fs::path Source() const { return Scratch.Path() / "release"; }
    // Missing parents on purpose: the installer makes them.
    fs::path System() const { return Scratch.Path() / "windows" / "system32"; }
    // Relative is resolved under the system folder, so "PikoraData/ReadMe.txt" checks that the
    // read-me was moved into the data subfolder rather than left at the top level as it is in the
    // release.
    std::string Installed(const fs::path& Relative) const { return ReadBytes(System() / Relative); }

    TScratchFolder Scratch;
};

// The process's current folder for a test's while.
class TCurrentFolder {
  public:
    // The folder in use before the switch is saved first so the destructor can restore it, even
    // when a failed ASSERT ends the test body early.
    explicit TCurrentFolder(const fs::path& Folder) : Before_(fs::current_path()) {
        fs::current_path(Folder);
    }
    ~TCurrentFolder() { fs::current_path(Before_); }
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

  private:
    fs::path Before_;
};

TEST_F(InstallPlan, CopiesTheThreeFilesAndReplacesThemTheSecondTime) {
    EXPECT_TRUE(Install(Source(), System()).Succeeded());
    EXPECT_EQ(Installed("vu.scr"), "saver");
    EXPECT_EQ(Installed("PikoraData/Pikora.qda"), "archive");
    EXPECT_EQ(Installed("PikoraData/ReadMe.txt"), "read me");

    WriteBytes(Source() / "vu.scr", "saver 2");
    WriteBytes(Source() / "PikoraData" / "Pikora.qda", "archive 2");
    WriteBytes(Source() / "ReadMe.txt", "read me 2");
    EXPECT_TRUE(Install(Source(), System()).Succeeded());
    EXPECT_EQ(Installed("vu.scr"), "saver 2");
    EXPECT_EQ(Installed("PikoraData/Pikora.qda"), "archive 2");
    EXPECT_EQ(Installed("PikoraData/ReadMe.txt"), "read me 2");
}

TEST_F(InstallPlan, AnyFileThatIsNotCopiedIsAFailureAndTheOthersStay) {
    const struct {
        const char* Name;
        fs::path Missing;  // removed from the release, relative to it
    } rows[] = {
        {"archive", "PikoraData/Pikora.qda"},
        {"read-me", "ReadMe.txt"},
        {"saver", "vu.scr"},
    };
    // Each row removes one source file and clears the target, so copies left by the previous row
    // cannot hide a missing one; the removed file is written back at the end for the next row.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const std::string kept = ReadBytes(Source() / row.Missing);
        fs::remove(Source() / row.Missing);
        fs::remove_all(System());
        const TInstallResult result = Install(Source(), System());
        ASSERT_FALSE(result.Succeeded());
        EXPECT_EQ(result.Failed, std::vector<fs::path>{Source() / row.Missing});
        // Nothing is rolled back: the other two are in place.
        EXPECT_EQ(fs::exists(System() / "vu.scr"), row.Missing != "vu.scr");
        EXPECT_EQ(fs::exists(System() / "PikoraData" / "ReadMe.txt"), row.Missing != "ReadMe.txt");
        WriteBytes(Source() / row.Missing, kept);
    }
}

TEST_F(InstallPlan, ATargetThatCannotBeWrittenIsAFailure) {
    // The saver's place in the system folder is taken by a folder.
    fs::create_directories(System() / "vu.scr");
    const TInstallResult result = Install(Source(), System());
    EXPECT_EQ(result.Failed, std::vector<fs::path>{Source() / "vu.scr"});
    // The data folder's place is taken by a file: neither data file can go there.
    fs::remove_all(System());
    fs::create_directories(System());
    WriteBytes(System() / "PikoraData", "a file");
    // Both data files fail because their common parent cannot be made, while the saver, placed at
    // the top level, still succeeds.
    EXPECT_EQ(
        Install(Source(), System()).Failed,
        (std::vector<fs::path>{Source() / "PikoraData" / "Pikora.qda", Source() / "ReadMe.txt"}));
}

TEST_F(InstallPlan, ASystemFolderThatIsNotNamedCopiesNothingAndFailsEveryFile) {
    // Relative targets would land beside whatever folder is current: here, an empty one.
    const fs::path current = Scratch.Path() / "current";
    fs::create_directories(current);
    const TCurrentFolder inCurrent(current);
    // The rejected targets are an empty path and two relative ones. The counting callback shows no
    // copy was even attempted, and the empty current folder shows nothing landed beside it.
    for (const fs::path& system :
         {fs::path(), fs::path("system32"), fs::path("windows/system32")}) {
        SCOPED_TRACE(system.string());
        int copies = 0;
        const TInstallResult result =
            Install(Source(), system, [&](const fs::path& From, const fs::path& To) {
                ++copies;
                return CopyFileReplacing(From, To);
            });
        EXPECT_EQ(copies, 0);
        EXPECT_EQ(result.Failed,
                  (std::vector<fs::path>{Source() / "PikoraData" / "Pikora.qda",
                                         Source() / "ReadMe.txt", Source() / "vu.scr"}));
        // rfind with position 0 matches only at the start, so this checks that the message begins
        // with the headline followed by one CR.
        EXPECT_EQ(InstallFailedMessage(result).rfind("ピコラのインストールに失敗しました。\r", 0),
                  0U);
        EXPECT_TRUE(fs::is_empty(current));
    }
}

TEST(InstallMessages, LinesAreSeparatedByOneCarriageReturn) {
    EXPECT_EQ(InstallGreeting(),
              "ピコラのインストールを開始します。\r「インストール」ボタンを押してください。");
    EXPECT_EQ(InstallSucceededMessage(),
              "ピコラをインストールしました。\r"
              "「コントロールパネル」－「画面」(Windows Vista/7 では「個人設定」)－\r"
              "「スクリーンセーバー」で\r「ピコラ」を設定してください。");
    TInstallResult failed;
    failed.Failed = {"C:/release/PikoraData/Pikora.qda", "C:/release/vu.scr"};
    EXPECT_EQ(InstallFailedMessage(failed),
              "ピコラのインストールに失敗しました。\rC:/release/PikoraData/Pikora.qda\rC:/release/"
              "vu.scr");
    // With no failed paths the message is the headline alone, with no trailing CR.
    EXPECT_EQ(InstallFailedMessage({}), "ピコラのインストールに失敗しました。");
}

}  // namespace
