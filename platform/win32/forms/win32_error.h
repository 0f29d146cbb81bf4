#pragma once
// A failed Win32 call, named, with the error code the system gave for it.

#include <windows.h>

#include <stdexcept>
#include <string>

class EWin32Error : public std::runtime_error {
  public:
    // Reads GetLastError, so construct it right after the failing call.
    explicit EWin32Error(const std::string& CallName);

  private:
    EWin32Error(const std::string& CallName, DWORD ErrorCode);
};
