#pragma once
// The settings store's one failure: a file or folder that cannot be written, or nowhere to
// write at all. what() is UTF-8 text for the user: the Windows side shows it in the
// application's error box, and names the file or folder and the system's reason.

#include <stdexcept>

class ESettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
