#include "qda_archive_writer.h"

#include <cerrno>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "qda_bpe_encoder.h"
#include "qda_format.h"
#include "qda_id.h"

namespace {

// Removes the temporary file unless the rename took it.
class TTemporaryFile {
  public:
    explicit TTemporaryFile(std::filesystem::path FileName) : FileName_(std::move(FileName)) {}
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile() {
        if (!Kept_) {
            std::error_code ignored;
            std::filesystem::remove(FileName_, ignored);
        }
    }
    const std::filesystem::path& FileName() const { return FileName_; }
    void Keep() { Kept_ = true; }

  private:
    std::filesystem::path FileName_;
    bool Kept_ = false;
};

std::string PathText(const std::filesystem::path& FileName) {
    const std::u8string name = FileName.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace

std::vector<std::uint8_t> QDABuildArchive(std::span<const TQDAItem> Items, bool Packed) {
    constexpr std::size_t Most = std::numeric_limits<std::int32_t>::max();
    for (std::size_t i = 0; i < Items.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (QDASameID(Items[i].ID, Items[j].ID)) {
                throw std::invalid_argument("two entries would have the ID '" + Items[i].ID + "'");
            }
        }
    }
    if (Items.size() > (Most - QDAHeaderSize) / QDAEntrySize) {
        throw std::length_error("too many entries for one archive");
    }

    std::vector<std::vector<std::uint8_t>> data;
    data.reserve(Items.size());
    std::size_t end = QDAHeaderSize + Items.size() * QDAEntrySize;
    std::vector<TQDAEntry> entries;
    for (const TQDAItem& item : Items) {
        data.push_back(Packed ? QDAPackBytes(item.Data) : item.Data);
        if (item.Data.size() > Most || data.back().size() > Most - end) {
            throw std::length_error("the archive would be larger than 2 GiB");
        }
        TQDAEntry entry;
        entry.Offset = static_cast<std::int32_t>(end);
        entry.PackedSize = static_cast<std::int32_t>(data.back().size());
        entry.Size = static_cast<std::int32_t>(item.Data.size());
        entry.ID = item.ID;
        entries.push_back(entry);
        end += data.back().size();
    }

    std::vector<std::uint8_t> archive;
    archive.reserve(end);
    TQDAHeader header;
    header.Compression = Packed ? QDAPacked : 0;
    header.Count = static_cast<std::int32_t>(Items.size());
    const auto headerBytes = QDAEncodeHeader(header);
    archive.insert(archive.end(), headerBytes.begin(), headerBytes.end());
    for (const TQDAEntry& entry : entries) {
        const auto entryBytes = QDAEncodeEntry(entry);
        archive.insert(archive.end(), entryBytes.begin(), entryBytes.end());
    }
    for (const std::vector<std::uint8_t>& bytes : data) {
        archive.insert(archive.end(), bytes.begin(), bytes.end());
    }
    return archive;
}

void QDASaveFile(const std::filesystem::path& FileName, std::span<const std::uint8_t> Bytes) {
    TTemporaryFile temporary(std::filesystem::path(FileName) += ".tmp");
    {
        std::ofstream file(temporary.FileName(), std::ios::binary | std::ios::trunc);
        if (!file) {
            throw std::system_error(errno, std::generic_category(),
                                    "cannot create \"" + PathText(temporary.FileName()) + "\"");
        }
        file.write(reinterpret_cast<const char*>(Bytes.data()),
                   static_cast<std::streamsize>(Bytes.size()));
        file.close();
        if (!file) {
            throw std::system_error(errno, std::generic_category(),
                                    "cannot write \"" + PathText(temporary.FileName()) + "\"");
        }
    }
    std::filesystem::rename(temporary.FileName(), FileName);
    temporary.Keep();
}
