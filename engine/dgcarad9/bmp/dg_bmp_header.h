#pragma once
// The two headers that open a BMP file: the 14-byte file header and the 40-byte information
// header. Every BMP is sized and read through ReadBMPHeader; every BMP this program writes (a
// texture's copy, a platform bitmap) starts with WriteBMP32Header.

#include <cstddef>
#include <cstdint>

#include "dg_stream.h"
#include "memory_stream.h"

inline constexpr std::size_t BMPFileHeaderSize = 14;
inline constexpr std::size_t BMPInfoHeaderSize = 40;
inline constexpr std::uint32_t DGBMP32HeaderSize = BMPFileHeaderSize + BMPInfoHeaderSize;
inline constexpr std::uint16_t BMPFileType = 0x4D42;  // "BM"

// The fields of the headers that this system looks at. Compression, planes, the colour counts
// and the information header's own size are not.
struct TDGBMPHeader {
    std::uint64_t Start = 0;  // the stream position of the file header
    std::uint16_t Type = 0;
    std::uint32_t PixelOffset = 0;  // from Start
    std::int32_t Width = 0;
    std::int32_t Height = 0;  // negative: the picture is stored top-down
    std::uint16_t BitCount = 0;

    bool BottomUp() const { return Height >= 0; }
    // The picture's rows, whichever way it is stored.
    std::uint32_t Rows() const {
        return BottomUp() ? static_cast<std::uint32_t>(Height)
                          : static_cast<std::uint32_t>(-static_cast<std::int64_t>(Height));
    }
};

enum TDGBMPHeaderResult : std::uint8_t {
    bhRead,           // both headers read (the type may still not be "BM")
    bhFileHeaderCut,  // the stream failed or ended inside the file header
    bhInfoHeaderCut,  // the stream failed or ended inside the information header
};

// Reads both headers from the stream's position on and leaves the stream just after them.
// Header is filled as far as the headers were read.
TDGBMPHeaderResult ReadBMPHeader(TDGStream& Stream, TDGBMPHeader& Header);

// The stream position where the pixel rows the headers promise end: Start + PixelOffset + every
// row at its stored size (width x bits, padded to 4 bytes), whatever the reader later takes of
// them. Start when they promise no bytes at all. A negative width, or sizes no 64-bit position
// can hold, give the largest position: no stream holds that picture.
std::uint64_t BMPPixelsEnd(const TDGBMPHeader& Header);

// The headers of a 32-bit, uncompressed, bottom-up picture; Width x Height x 4 bytes of pixels
// follow.
void WriteBMP32Header(TMemoryStream& S, std::uint32_t Width, std::uint32_t Height);

// Makes room in S for Bytes more bytes from its position on, at once: a picture written row by
// row then grows the stream once, not once a row.
void ReserveAhead(TMemoryStream& S, std::size_t Bytes);

// Writes Value as Bytes (1 to 4) bytes, least significant first.
void WriteLittleEndian(TMemoryStream& S, std::uint32_t Value, int Bytes);
