/*
 * Converts single pixels between the packed texture and target formats and a TSoftColor, and picks
 * the reader, or the reader and writer pair, for a D3DFORMAT. Each access finds pixel X of a row
 * by the format's byte width (4, 2 or 1). SoftTexelReader covers more formats than
 * SoftTargetAccess: A4R4G4B4, A8, L8, P8 and A8L8 can be sampled but not drawn into. Any unlisted
 * format yields nullptr or an empty pair.
 */
#include "soft_pixel_io.h"

#include <cstring>

namespace {

// memcpy instead of a cast load keeps the access valid at any byte offset, so rows need no
// alignment.
std::uint32_t Load32(const std::uint8_t* Row, std::uint32_t X) {
    std::uint32_t value;
    std::memcpy(&value, Row + std::size_t{X} * 4, 4);
    return value;
}

std::uint32_t Load16(const std::uint8_t* Row, std::uint32_t X) {
    std::uint16_t value;
    std::memcpy(&value, Row + std::size_t{X} * 2, 2);
    return value;
}

void Store32(std::uint8_t* Row, std::uint32_t X, std::uint32_t Value) {
    std::memcpy(Row + std::size_t{X} * 4, &Value, 4);
}

// Only the low 16 bits of Value are kept; the packers below build values that fit in them.
void Store16(std::uint8_t* Row, std::uint32_t X, std::uint32_t Value) {
    const auto value = static_cast<std::uint16_t>(Value);
    std::memcpy(Row + std::size_t{X} * 2, &value, 2);
}

TSoftColor ReadA8R8G8B8(const std::uint8_t* Row, std::uint32_t X) {
    return SoftColorFromARGB(Load32(Row, X));
}

// The X byte is ignored and alpha is taken as opaque, so a blend against this target sees 255.
TSoftColor ReadX8R8G8B8(const std::uint8_t* Row, std::uint32_t X) {
    return SoftColorFromARGB(Load32(Row, X) | 0xFF000000u);
}

// Blue sits in the low 5 bits, green in the next 6 and red in the top 5; 0xF800 gives red bits 31
// with green and blue 0, each widened by SoftWiden.
TSoftColor ReadR5G6B5(const std::uint8_t* Row, std::uint32_t X) {
    const std::uint32_t p = Load16(Row, X);
    return TSoftColor{SoftWiden(p & 0x1F, 5), SoftWiden((p >> 5) & 0x3F, 6), SoftWiden(p >> 11, 5),
                      255};
}

TSoftColor ReadX1R5G5B5(const std::uint8_t* Row, std::uint32_t X) {
    const std::uint32_t p = Load16(Row, X);
    return TSoftColor{SoftWiden(p & 0x1F, 5), SoftWiden((p >> 5) & 0x1F, 5),
                      SoftWiden((p >> 10) & 0x1F, 5), 255};
}

// The single alpha bit is all or nothing: set reads as 255, clear as 0.
TSoftColor ReadA1R5G5B5(const std::uint8_t* Row, std::uint32_t X) {
    const std::uint32_t p = Load16(Row, X);
    TSoftColor color = ReadX1R5G5B5(Row, X);
    color.A = (p & 0x8000) != 0 ? 255 : 0;
    return color;
}

TSoftColor ReadA4R4G4B4(const std::uint8_t* Row, std::uint32_t X) {
    const std::uint32_t p = Load16(Row, X);
    return TSoftColor{SoftWiden(p & 0xF, 4), SoftWiden((p >> 4) & 0xF, 4),
                      SoftWiden((p >> 8) & 0xF, 4), SoftWiden(p >> 12, 4)};
}

TSoftColor ReadA8(const std::uint8_t* Row, std::uint32_t X) {
    return TSoftColor{0, 0, 0, Row[X]};
}

// One byte gives the same level in all three colour channels, with alpha opaque.
TSoftColor ReadL8(const std::uint8_t* Row, std::uint32_t X) {
    const int level = Row[X];
    return TSoftColor{level, level, level, 255};
}

// Low byte is the level and high byte the alpha: 0x80FF reads as level 255 at alpha 128.
TSoftColor ReadA8L8(const std::uint8_t* Row, std::uint32_t X) {
    const std::uint32_t p = Load16(Row, X);
    const int level = static_cast<int>(p & 0xFF);
    return TSoftColor{level, level, level, static_cast<int>(p >> 8)};
}

void WriteA8R8G8B8(std::uint8_t* Row, std::uint32_t X, const TSoftColor& Color) {
    Store32(Row, X, SoftColorToARGB(Color));
}

// The unused top byte is written as 0xFF whatever Color.A holds.
void WriteX8R8G8B8(std::uint8_t* Row, std::uint32_t X, const TSoftColor& Color) {
    Store32(Row, X, SoftColorToARGB(Color) | 0xFF000000u);
}

void WriteR5G6B5(std::uint8_t* Row, std::uint32_t X, const TSoftColor& Color) {
    Store16(
        Row, X,
        SoftNarrow(Color.B, 5) | (SoftNarrow(Color.G, 6) << 5) | (SoftNarrow(Color.R, 5) << 11));
}

void WriteX1R5G5B5(std::uint8_t* Row, std::uint32_t X, const TSoftColor& Color) {
    Store16(Row, X,
            SoftNarrow(Color.B, 5) | (SoftNarrow(Color.G, 5) << 5) |
                (SoftNarrow(Color.R, 5) << 10) | 0x8000u);
}

// Alpha is cut at half: 127 leaves the bit clear, 128 sets it.
void WriteA1R5G5B5(std::uint8_t* Row, std::uint32_t X, const TSoftColor& Color) {
    Store16(Row, X,
            SoftNarrow(Color.B, 5) | (SoftNarrow(Color.G, 5) << 5) |
                (SoftNarrow(Color.R, 5) << 10) | (Color.A >= 128 ? 0x8000u : 0u));
}

}  // namespace

TSoftTexelReader SoftTexelReader(D3DFORMAT Format) {
    switch (Format) {
        case D3DFMT_A8R8G8B8:
            return ReadA8R8G8B8;
        case D3DFMT_X8R8G8B8:
            return ReadX8R8G8B8;
        case D3DFMT_R5G6B5:
            return ReadR5G6B5;
        case D3DFMT_X1R5G5B5:
            return ReadX1R5G5B5;
        case D3DFMT_A1R5G5B5:
            return ReadA1R5G5B5;
        case D3DFMT_A4R4G4B4:
            return ReadA4R4G4B4;
        case D3DFMT_A8:
            return ReadA8;
        case D3DFMT_L8:
        // No palette is looked up: the index byte is read as a grey level.
        case D3DFMT_P8:
            return ReadL8;
        case D3DFMT_A8L8:
            return ReadA8L8;
        default:
            return nullptr;
    }
}

// Only these five formats have a writer, so only they can be drawn into.
TSoftTargetAccess SoftTargetAccess(D3DFORMAT Format) {
    switch (Format) {
        case D3DFMT_A8R8G8B8:
            return {ReadA8R8G8B8, WriteA8R8G8B8};
        case D3DFMT_X8R8G8B8:
            return {ReadX8R8G8B8, WriteX8R8G8B8};
        case D3DFMT_R5G6B5:
            return {ReadR5G6B5, WriteR5G6B5};
        case D3DFMT_X1R5G5B5:
            return {ReadX1R5G5B5, WriteX1R5G5B5};
        case D3DFMT_A1R5G5B5:
            return {ReadA1R5G5B5, WriteA1R5G5B5};
        default:
            return {};
    }
}
