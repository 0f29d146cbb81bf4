#pragma once
// Integers in byte buffers, in the order a file stores them whatever the machine's own: the
// archive format, BMP headers and pixels, texture memory and the password record are
// little-endian; a UTF-16 Settei.ini may be either.
// The buffer must hold the bytes read or written; nothing here checks its length. On a
// little-endian machine a read or write is one move of the value's own memory, which matters in
// the pixel loops.

#include <bit>
#include <cstdint>
#include <cstring>

inline std::uint16_t ReadLittle16(const std::uint8_t* Bytes) {
    return static_cast<std::uint16_t>(Bytes[0] | Bytes[1] << 8);
}

inline std::uint32_t ReadLittle24(const std::uint8_t* Bytes) {
    return std::uint32_t{Bytes[0]} | std::uint32_t{Bytes[1]} << 8 | std::uint32_t{Bytes[2]} << 16;
}

inline std::uint32_t ReadLittle32(const std::uint8_t* Bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t value;
        std::memcpy(&value, Bytes, 4);
        return value;
    } else {
        return ReadLittle24(Bytes) | std::uint32_t{Bytes[3]} << 24;
    }
}

// Count (1 to 4) bytes, least significant first: a pixel of any of the usual depths.
inline std::uint32_t ReadLittleN(const std::uint8_t* Bytes, unsigned Count) {
    std::uint32_t value = 0;
    for (unsigned i = Count; i-- > 0;) {
        value = value << 8 | Bytes[i];
    }
    return value;
}

// Two's complement, as the files store signed fields.
inline std::int32_t ReadLittleInt32(const std::uint8_t* Bytes) {
    return static_cast<std::int32_t>(ReadLittle32(Bytes));
}

// Value's Count (1 to 4) lowest bytes, least significant first.
inline void WriteLittleN(std::uint8_t* Bytes, std::uint32_t Value, unsigned Count) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(Bytes, &Value, Count);
    } else {
        for (unsigned i = 0; i < Count; ++i) {
            Bytes[i] = static_cast<std::uint8_t>(Value >> (8 * i));
        }
    }
}

inline void WriteLittle16(std::uint8_t* Bytes, std::uint16_t Value) {
    WriteLittleN(Bytes, Value, 2);
}

inline void WriteLittle32(std::uint8_t* Bytes, std::uint32_t Value) {
    WriteLittleN(Bytes, Value, 4);
}

inline void WriteLittleInt32(std::uint8_t* Bytes, std::int32_t Value) {
    WriteLittle32(Bytes, static_cast<std::uint32_t>(Value));
}

inline std::uint16_t ReadBig16(const std::uint8_t* Bytes) {
    return static_cast<std::uint16_t>(Bytes[0] << 8 | Bytes[1]);
}

inline void WriteBig16(std::uint8_t* Bytes, std::uint16_t Value) {
    Bytes[0] = static_cast<std::uint8_t>(Value >> 8);
    Bytes[1] = static_cast<std::uint8_t>(Value);
}
