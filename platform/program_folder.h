#pragma once
// The folder of the running program (its full path without the file name). One
// implementation per platform: win32/program_folder.cpp and native/program_folder.cpp.

#include <filesystem>

// Throws std::system_error when the platform cannot name the program's file.
std::filesystem::path ProgramFolder();
