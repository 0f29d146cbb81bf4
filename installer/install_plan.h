#pragma once
// What the installer copies and how it reports the result: the archive, the read-me and the
// screensaver, from the installer's folder into the system folder, in that order, each
// replacing an existing file. The installation succeeds only when all three copies do: a
// screensaver installed without its archive ends at once every time it starts, so that is a
// failure to report, not a success. Nothing is rolled back.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct TInstallCopy {
    std::filesystem::path Source;
    std::filesystem::path Target;
};

// SourceFolder: the installer's folder; SystemFolder: the Windows system folder.
std::array<TInstallCopy, 3> InstallCopies(const std::filesystem::path& SourceFolder,
                                          const std::filesystem::path& SystemFolder);

struct TInstallResult {
    // The sources that could not be copied, in the order they were tried; empty on success.
    std::vector<std::filesystem::path> Failed;
    bool Succeeded() const { return Failed.empty(); }
};

// Copies Source over Target, replacing it; false when it could not.
using TCopyFile =
    std::function<bool(const std::filesystem::path& Source, const std::filesystem::path& Target)>;
// The standard library's copy; the Windows program passes the platform's own.
bool CopyFileReplacing(const std::filesystem::path& Source, const std::filesystem::path& Target);

// Creates SystemFolder\PikoraData with its missing parents, then makes every copy, going on
// after a failed one. A SystemFolder that is empty or relative (the platform could not name
// the folder) makes nothing and copies nothing: every copy is a failure.
TInstallResult Install(const std::filesystem::path& SourceFolder,
                       const std::filesystem::path& SystemFolder,
                       const TCopyFile& Copy = CopyFileReplacing);

// The messages the installer shows (UTF-8): its greeting, its report of success, and of a
// failure, which names each file that could not be copied on a line of its own.
std::string InstallGreeting();
std::string InstallSucceededMessage();
std::string InstallFailedMessage(const TInstallResult& Result);
