#include "store_file_io.h"

#include <cerrno>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

#include "new_file.h"
#include "path_text.h"
#include "settings_error.h"

namespace fs = std::filesystem;

namespace {

std::string ReasonOf(int Error, const char* Otherwise) {
    return Error != 0 ? std::generic_category().message(Error) : Otherwise;
}

[[noreturn]] void RaiseNoDataFolder() {
    throw ESettingsError("ドキュメント フォルダーの場所が分からないため、設定を保存できません。");
}

[[noreturn]] void RaiseWriteError(const fs::path& File, const std::string& Reason) {
    throw ESettingsError("ファイル \"" + Utf8FromPath(File) +
                         "\" に書き込めませんでした: " + Reason);
}

// The temporary file of one write, made anew. Once made it is ours: it is closed, and removed
// again unless the write got as far as the rename. A name it could not make stays as it was.
class TTemporaryFile {
  public:
    explicit TTemporaryFile(fs::path Path) : Path_(std::move(Path)), File_(Path_) {}
    ~TTemporaryFile() {
        File_.Close();  // first: an open file cannot be removed on every system
        if (File_.State() == nfMade && !Kept_) {
            std::error_code ignored;
            fs::remove(Path_, ignored);
        }
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    TNewFile& File() { return File_; }
    void Keep() { Kept_ = true; }

  private:
    fs::path Path_;
    TNewFile File_;
    bool Kept_ = false;
};

// What an earlier write that died leaves at the temporary's name, or what someone planted
// there: a file or a link is removed (the link itself, never what it points at). Anything else,
// a folder say, is someone else's and stays; false then.
bool RemoveLeftover(const fs::path& Path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(Path, error);
    if (error || !(fs::is_regular_file(status) || fs::is_symlink(status))) {
        return false;
    }
    return fs::remove(Path, error) && !error;
}

}  // namespace

TStoreFileRead ReadStoreFile(const fs::path& File, std::size_t MaxBytes) {
    TStoreFileRead result;
    std::error_code error;
    const fs::file_status status = fs::status(File, error);
    if (status.type() == fs::file_type::not_found) {
        return result;
    }
    result.State = sfUnreadable;
    if (error) {
        result.Reason = error.message();
        return result;
    }
    if (!fs::is_regular_file(status)) {
        result.Reason = "not a file";
        return result;
    }
    errno = 0;
    std::ifstream in(File, std::ios::binary);
    if (!in.is_open()) {
        result.Reason = ReasonOf(errno, "cannot be opened");
        return result;
    }
    // In small steps, so that a file that grew past its checked size is still cut off.
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        result.Bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (result.Bytes.size() > MaxBytes) {
            result.Bytes.resize(MaxBytes);
            result.State = sfTooLarge;
            return result;
        }
    }
    if (in.bad()) {
        result.Bytes.clear();
        result.Reason = "read error";
        return result;
    }
    result.State = sfRead;
    return result;
}

fs::path TemporaryPathFor(const fs::path& File) {
    fs::path temporary = File;
    temporary += ".tmp";
    return temporary;
}

void EnsureDataFolder(const fs::path& DataFolder) {
    if (DataFolder.empty()) {
        RaiseNoDataFolder();
    }
    std::error_code error;
    fs::create_directories(DataFolder, error);
    if (!error && !fs::is_directory(DataFolder, error) && !error) {
        error = std::make_error_code(std::errc::not_a_directory);  // a file in its place
    }
    if (error) {
        throw ESettingsError("フォルダー \"" + Utf8FromPath(DataFolder) +
                             "\" を作れませんでした: " + error.message());
    }
}

void ReplaceStoreFile(const fs::path& File, std::string_view Bytes) {
    if (File.empty()) {
        RaiseNoDataFolder();
    }
    const fs::path temporary = TemporaryPathFor(File);
    // Made exclusively, so the bytes never go through a link or into a file that was there.
    std::optional<TTemporaryFile> out(std::in_place, temporary);
    if (out->File().State() == nfNameTaken && RemoveLeftover(temporary)) {
        out.emplace(temporary);
    }
    if (out->File().State() != nfMade) {
        RaiseWriteError(File, "the temporary file cannot be created: " + out->File().Reason());
    }
    if (!out->File().Write(Bytes) || !out->File().Close()) {
        RaiseWriteError(File, out->File().Reason());
    }
    std::error_code error;
    fs::rename(temporary, File, error);
    if (error) {
        RaiseWriteError(File, error.message());
    }
    out->Keep();
}
