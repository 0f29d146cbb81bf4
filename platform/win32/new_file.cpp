#include "new_file.h"

#include <windows.h>

#include <string>

namespace {

// The system's own words for an error code, as UTF-8; the code alone when it has none.
std::string ErrorText(DWORD Error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, Error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result;
    if (length > 0 && text != nullptr) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr,
                                              0, nullptr, nullptr);
        result.resize(static_cast<std::size_t>(bytes > 0 ? bytes : 0));
        if (bytes > 0) {
            WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), result.data(), bytes,
                                nullptr, nullptr);
        }
    }
    LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                               result.back() == ' ' || result.back() == '.')) {
        result.pop_back();
    }
    return result.empty() ? "error " + std::to_string(Error) : result;
}

HANDLE HandleOf(std::intptr_t Handle) {
    return reinterpret_cast<HANDLE>(Handle);
}

const std::intptr_t NoFile = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);

}  // namespace

TNewFile::TNewFile(const std::filesystem::path& Path) : Handle_(NoFile) {
    // CREATE_NEW makes the name ours or fails; FILE_FLAG_OPEN_REPARSE_POINT keeps a link at the
    // name from being looked through, so a link counts as a taken name like any other file.
    const HANDLE file = CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        State_ =
            error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? nfNameTaken : nfFailed;
        Reason_ = ErrorText(error);
        return;
    }
    Handle_ = reinterpret_cast<std::intptr_t>(file);
    State_ = nfMade;
}

TNewFile::~TNewFile() {
    if (Handle_ != NoFile) {
        CloseHandle(HandleOf(Handle_));
    }
}

bool TNewFile::Write(std::string_view Bytes) {
    if (Handle_ == NoFile) {
        Reason_ = ErrorText(ERROR_INVALID_HANDLE);
        return false;
    }
    while (!Bytes.empty()) {
        // WriteFile takes at most a DWORD's worth at once.
        const DWORD chunk =
            Bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(Bytes.size());
        DWORD written = 0;
        if (!WriteFile(HandleOf(Handle_), Bytes.data(), chunk, &written, nullptr)) {
            Reason_ = ErrorText(GetLastError());
            return false;
        }
        if (written == 0) {
            Reason_ = ErrorText(ERROR_DISK_FULL);
            return false;
        }
        Bytes.remove_prefix(written);
    }
    Reason_.clear();
    return true;
}

bool TNewFile::Close() {
    if (Handle_ == NoFile) {
        return true;
    }
    const HANDLE file = HandleOf(Handle_);
    Handle_ = NoFile;
    if (!CloseHandle(file)) {
        Reason_ = ErrorText(GetLastError());
        return false;
    }
    Reason_.clear();
    return true;
}
