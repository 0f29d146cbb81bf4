#include "new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

constexpr std::intptr_t NoFile = -1;

std::string ErrorText(int Error) {
    return std::generic_category().message(Error);
}

}  // namespace

TNewFile::TNewFile(const std::filesystem::path& Path) : Handle_(NoFile) {
    // O_EXCL makes the name ours or fails, also for a link to nowhere; O_NOFOLLOW says the same
    // for systems that would otherwise look through a link first.
    const int file =
        ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file < 0) {
        const int error = errno;
        State_ = error == EEXIST ? nfNameTaken : nfFailed;
        Reason_ = ErrorText(error);
        return;
    }
    Handle_ = file;
    State_ = nfMade;
}

TNewFile::~TNewFile() {
    if (Handle_ != NoFile) {
        ::close(static_cast<int>(Handle_));
    }
}

bool TNewFile::Write(std::string_view Bytes) {
    if (Handle_ == NoFile) {
        Reason_ = ErrorText(EBADF);
        return false;
    }
    while (!Bytes.empty()) {
        const ssize_t written = ::write(static_cast<int>(Handle_), Bytes.data(), Bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // Nothing taken for a write of some bytes is a refusal too (a full medium, say).
            Reason_ = ErrorText(written < 0 ? errno : ENOSPC);
            return false;
        }
        Bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    Reason_.clear();
    return true;
}

bool TNewFile::Close() {
    if (Handle_ == NoFile) {
        return true;
    }
    const int file = static_cast<int>(Handle_);
    Handle_ = NoFile;
    // The descriptor is gone even when close reports an error: it is not tried again.
    if (::close(file) != 0) {
        Reason_ = ErrorText(errno);
        return false;
    }
    Reason_.clear();
    return true;
}
