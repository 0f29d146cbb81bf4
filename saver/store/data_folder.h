#pragma once
// Where the settings live: the user's Documents folder + "\ソラマメ舎\PikoraData", without a
// trailing delimiter, holding Settei.ini and record.dat. The Documents folder itself comes from
// the platform (platform/win32 or platform/native: DocumentsFolder).
//
// When the platform cannot name the Documents folder (an empty or relative path), the data
// folder is empty: readers then run on the defaults, as if no file existed, and every writer
// raises ESettingsError instead of writing anywhere else.

#include <filesystem>

std::filesystem::path DataFolderIn(const std::filesystem::path& DocumentsFolder);

// DataFolder + "\Settei.ini" and DataFolder + "\record.dat"; empty when DataFolder is.
std::filesystem::path SetteiPath(const std::filesystem::path& DataFolder);
std::filesystem::path RecordPath(const std::filesystem::path& DataFolder);
