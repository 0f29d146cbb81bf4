#pragma once
// The layout of a Quadruple D Archive file: a 256-byte header, Count directory entries of 268
// bytes, then the entries' data wherever their Offsets say. Integers are little-endian signed
// 32-bit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "byte_order.h"

inline constexpr std::size_t QDAHeaderSize = 256;
inline constexpr std::size_t QDAEntrySize = 268;
inline constexpr std::size_t QDAIDSize = 256;
inline constexpr std::string_view QDASignature = "QDA0";
// Compression 1 packs every entry with byte pair encoding; any other value stores them.
inline constexpr std::int32_t QDAPacked = 1;

struct TQDAHeader {
    std::int32_t Compression = 0;
    std::int32_t Count = 0;
};

struct TQDAEntry {
    std::int32_t Offset = 0;
    std::int32_t PackedSize = 0;
    std::int32_t Size = 0;
    std::string ID;  // the bytes before the NUL
};

// True when bytes 4 to 7 are "QDA0".
bool QDAIsValidHeader(std::span<const std::uint8_t, QDAHeaderSize> Header);

// The fields of a header, read as they are (the signature is not checked here).
TQDAHeader QDADecodeHeader(std::span<const std::uint8_t, QDAHeaderSize> Header);
std::array<std::uint8_t, QDAHeaderSize> QDAEncodeHeader(const TQDAHeader& Header);

// The bytes of an entry's ID field up to its NUL; EQDAError when the field holds no NUL.
std::string_view QDAEntryID(std::span<const std::uint8_t, QDAEntrySize> Entry);
// The fields of a directory entry; EQDAError when its ID field holds no NUL.
TQDAEntry QDADecodeEntry(std::span<const std::uint8_t, QDAEntrySize> Entry);
// Needs an ID of at most 255 bytes without NUL (std::invalid_argument otherwise).
std::array<std::uint8_t, QDAEntrySize> QDAEncodeEntry(const TQDAEntry& Entry);
