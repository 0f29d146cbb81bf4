// A file made anew: only a name nobody has is made; whatever already has it, a file, a folder or
// a link (also one to nowhere), is left exactly as it was and written through never.

#include "new_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(NewFile, MakesAFreshNameAndWritesAllOfIt) {
    TScratchFolder scratch;
    const fs::path path = scratch.Path() / "fresh.tmp";
    // A NUL byte inside, plus 100000 more bytes, checks that Write takes the string's full length
    // rather than stopping at a terminator, and that one Write stores all of it.
    const std::string bytes = std::string("head\0tail", 9) + std::string(100000, 'z');
    TNewFile file(path);
    ASSERT_EQ(file.State(), nfMade) << file.Reason();
    EXPECT_TRUE(file.Write(bytes)) << file.Reason();
    EXPECT_TRUE(file.Close()) << file.Reason();
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST(NewFile, LeavesATakenNameAsItIs) {
    enum TTaker { tkFile, tkFolder, tkLinkToFile, tkLinkToNothing, tkLinkToFolder };
    for (const TTaker taker : {tkFile, tkFolder, tkLinkToFile, tkLinkToNothing, tkLinkToFolder}) {
        SCOPED_TRACE(taker);
        TScratchFolder scratch;
        const fs::path path = scratch.Path() / "taken.tmp";
        const fs::path target = scratch.Path() / "target";
        switch (taker) {
            case tkFile:
                WriteBytes(path, "mine");
                break;
            case tkFolder:
                fs::create_directory(path);
                break;
            case tkLinkToFile:
                WriteBytes(target, "mine");
                fs::create_symlink(target, path);
                break;
            case tkLinkToNothing:
                fs::create_symlink(target, path);
                break;
            case tkLinkToFolder:
                fs::create_directory(target);
                fs::create_directory_symlink(target, path);
                break;
        }
        // symlink_status looks at the name itself rather than at a link's target, so a link
        // replaced by a file would show up as a type change.
        const fs::file_status before = fs::symlink_status(path);
        {
            // The inner scope ends the object's life before the checks, so anything done when it
            // is destroyed is covered too.
            TNewFile file(path);
            EXPECT_EQ(file.State(), nfNameTaken);
            EXPECT_FALSE(file.Reason().empty());
            EXPECT_FALSE(file.Write("written through"));
        }
        EXPECT_EQ(fs::symlink_status(path).type(), before.type());
        if (taker == tkFile) {
            EXPECT_EQ(ReadBytes(path), "mine");
        } else if (taker == tkLinkToFile) {
            EXPECT_EQ(ReadBytes(target), "mine");
        } else if (taker == tkLinkToNothing) {
            // The dangling link was not followed: its target name still does not exist.
            EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        } else {
            // The folder, or the folder a link points to, must still be empty: nothing was made
            // inside it.
            EXPECT_TRUE(fs::is_empty(taker == tkFolder ? path : target));
        }
    }
}

TEST(NewFile, AFolderThatIsNotThereIsAFailureWithItsReason) {
    TScratchFolder scratch;
    TNewFile file(scratch.Path() / "no such folder" / "file.tmp");
    EXPECT_EQ(file.State(), nfFailed);
    EXPECT_FALSE(file.Reason().empty());
    // The failure makes nothing, not even the missing folder.
    EXPECT_TRUE(fs::is_empty(scratch.Path()));
}

}  // namespace
