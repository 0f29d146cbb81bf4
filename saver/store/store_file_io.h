#pragma once
// Reading and writing the settings store's files whole.
//
// Reads are bounded: nothing here loads more than the caller's limit, however large the file.
// Writes never leave a half-written file: the bytes go to a temporary file beside the target
// (the target's name + ".tmp"), which then replaces the target in one rename. A write that
// fails or is interrupted leaves the earlier file whole. (The bytes are handed to the system,
// not forced to the disk; a power cut right after a write may still lose that write.)
//
// The temporary file is made anew and exclusively (new_file.h), so the bytes never go through
// a link, or into a file, that was at its name. A file or a link found there (left by a write
// that died, or planted) is removed first, the link itself and never what it points at; a
// folder there is someone else's, and the write fails leaving it as it is.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

enum TStoreFileState : std::int32_t {
    sfMissing,     // no such file (or no such folder)
    sfRead,        // Bytes holds the whole file
    sfTooLarge,    // the file holds more than the limit; Bytes holds the first bytes up to it
    sfUnreadable,  // a folder or another non-file in its place, or the system refused
};

struct TStoreFileRead {
    TStoreFileState State = sfMissing;
    std::string Bytes;
    std::string Reason;  // why, when sfUnreadable
};

TStoreFileRead ReadStoreFile(const std::filesystem::path& File, std::size_t MaxBytes);

// The temporary file a write of File goes through.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& File);

// Makes sure DataFolder exists, creating it with every missing parent. Raises ESettingsError
// when DataFolder is empty (no Documents folder) or cannot be made.
void EnsureDataFolder(const std::filesystem::path& DataFolder);

// Replaces File with Bytes. Raises ESettingsError naming the file and the reason.
void ReplaceStoreFile(const std::filesystem::path& File, std::string_view Bytes);
