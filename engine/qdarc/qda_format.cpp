#include "qda_format.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "qda_error.h"
#include "qda_messages.h"

namespace {

constexpr std::size_t CompressionAt = 0;
constexpr std::size_t SignatureAt = 4;
constexpr std::size_t CountAt = 8;

constexpr std::size_t OffsetAt = 0;
constexpr std::size_t PackedSizeAt = 4;
constexpr std::size_t SizeAt = 8;
constexpr std::size_t IDAt = 12;

}  // namespace

bool QDAIsValidHeader(std::span<const std::uint8_t, QDAHeaderSize> Header) {
    return std::equal(QDASignature.begin(), QDASignature.end(), Header.begin() + SignatureAt,
                      [](char Expected, std::uint8_t Byte) {
                          return static_cast<std::uint8_t>(Expected) == Byte;
                      });
}

TQDAHeader QDADecodeHeader(std::span<const std::uint8_t, QDAHeaderSize> Header) {
    TQDAHeader header;
    header.Compression = ReadLittleInt32(Header.data() + CompressionAt);
    header.Count = ReadLittleInt32(Header.data() + CountAt);
    return header;
}

std::array<std::uint8_t, QDAHeaderSize> QDAEncodeHeader(const TQDAHeader& Header) {
    std::array<std::uint8_t, QDAHeaderSize> bytes{};
    WriteLittleInt32(bytes.data() + CompressionAt, Header.Compression);
    std::memcpy(bytes.data() + SignatureAt, QDASignature.data(), QDASignature.size());
    WriteLittleInt32(bytes.data() + CountAt, Header.Count);
    return bytes;
}

std::string_view QDAEntryID(std::span<const std::uint8_t, QDAEntrySize> Entry) {
    const auto* id = reinterpret_cast<const char*>(Entry.data() + IDAt);
    const void* nul = std::memchr(id, 0, QDAIDSize);
    if (nul == nullptr) {
        throw EQDAError(QDADamagedMessage(qdIDUnterminated));
    }
    return {id, static_cast<std::size_t>(static_cast<const char*>(nul) - id)};
}

TQDAEntry QDADecodeEntry(std::span<const std::uint8_t, QDAEntrySize> Entry) {
    TQDAEntry entry;
    entry.Offset = ReadLittleInt32(Entry.data() + OffsetAt);
    entry.PackedSize = ReadLittleInt32(Entry.data() + PackedSizeAt);
    entry.Size = ReadLittleInt32(Entry.data() + SizeAt);
    entry.ID = std::string(QDAEntryID(Entry));
    return entry;
}

std::array<std::uint8_t, QDAEntrySize> QDAEncodeEntry(const TQDAEntry& Entry) {
    if (Entry.ID.size() >= QDAIDSize || Entry.ID.find('\0') != std::string::npos) {
        throw std::invalid_argument("an ID is at most 255 bytes and holds no NUL");
    }
    std::array<std::uint8_t, QDAEntrySize> bytes{};
    WriteLittleInt32(bytes.data() + OffsetAt, Entry.Offset);
    WriteLittleInt32(bytes.data() + PackedSizeAt, Entry.PackedSize);
    WriteLittleInt32(bytes.data() + SizeAt, Entry.Size);
    std::memcpy(bytes.data() + IDAt, Entry.ID.data(), Entry.ID.size());
    return bytes;
}
