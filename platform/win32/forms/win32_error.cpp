#include "forms/win32_error.h"

EWin32Error::EWin32Error(const std::string& CallName) : EWin32Error(CallName, GetLastError()) {}

// The text stays ASCII so that it reads the same whatever the machine's code page.
EWin32Error::EWin32Error(const std::string& CallName, DWORD ErrorCode)
    : std::runtime_error(CallName + " failed (error " + std::to_string(ErrorCode) + ")") {}
