#pragma once
// What the check programs print is UTF-8, whatever the system's code page.

#include <windows.h>

#include <string>

inline std::string Utf8(const std::wstring& Text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}
