#pragma once
// File system paths from and to text, the same on both builds: a path's native form is UTF-16
// on Windows and bytes taken as UTF-8 on the native build. The Windows conversions are our own,
// so a damaged name gives U+FFFD instead of an exception from the library's converter; on the
// native build UTF-8 bytes pass through unchanged, as the file system keeps them.

#include <filesystem>
#include <string>
#include <string_view>

std::filesystem::path PathFromUtf8(std::string_view Utf8);
std::filesystem::path PathFromCp932(std::string_view Cp932);
std::string Utf8FromPath(const std::filesystem::path& Path);

// A path as code page 932 text, for the log and for display only: a letter code page 932 has
// no character for becomes '?', so the text may name no file at all. Never hand it back to the
// file system.
std::string Cp932FromPath(const std::filesystem::path& Path);
