#pragma once
// A file made anew for writing. It is created exclusively: when anything already has the name
// (a file, a folder, a link, whether or not the link's target exists) nothing is opened,
// followed or written through, and the caller learns that the name is taken. One
// implementation per platform: native/new_file.cpp (open with O_CREAT | O_EXCL | O_NOFOLLOW)
// and win32/new_file.cpp (CreateFileW with CREATE_NEW, not following a reparse point).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

enum TNewFileState : std::int32_t {
    nfMade,       // made, and open for writing until Close
    nfNameTaken,  // something already has the name; it was left as it is
    nfFailed,     // the system refused for another reason (Reason says which)
};

class TNewFile {
  public:
    explicit TNewFile(const std::filesystem::path& Path);
    // Closes the file if it is still open; the file itself stays.
    ~TNewFile();
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;

    TNewFileState State() const { return State_; }
    // Why the last step failed, in the system's words (UTF-8); empty after success.
    const std::string& Reason() const { return Reason_; }

    // Writes all of Bytes. False, with Reason, when the system refuses.
    bool Write(std::string_view Bytes);
    // Closes the file, so that a late write error is seen. False, with Reason, when the
    // system reports one.
    bool Close();

  private:
    std::intptr_t Handle_;
    TNewFileState State_ = nfFailed;
    std::string Reason_;
};
