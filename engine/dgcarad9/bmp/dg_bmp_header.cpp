/*
 * Reads the two BMP headers into a TDGBMPHeader, works out where the pixel rows they promise end,
 * and writes the fixed header of a 32-bit bottom-up picture. ReadBMPHeader leaves the stream just
 * past both headers. BMPPixelsEnd turns every negative or overflowing size into the largest
 * position. The writers append at the stream's position, so WriteBMP32Header must be called on a
 * stream positioned where the file should begin.
 */
#include "dg_bmp_header.h"

#include <algorithm>
#include <array>
#include <limits>

#include "byte_order.h"

TDGBMPHeaderResult ReadBMPHeader(TDGStream& Stream, TDGBMPHeader& Header) {
    std::array<std::uint8_t, BMPFileHeaderSize> file{};
    if (!NoteStreamPosition(Stream, Header.Start) ||
        !ReadStreamWholly(Stream, file.data(), file.size())) {
        return bhFileHeaderCut;
    }
    // In the file header the type is at byte 0 and the pixel offset at byte 10; the file size and
    // reserved words are read past unused.
    Header.Type = ReadLittle16(&file[0]);
    Header.PixelOffset = ReadLittle32(&file[10]);
    std::array<std::uint8_t, BMPInfoHeaderSize> info{};
    if (!ReadStreamWholly(Stream, info.data(), info.size())) {
        return bhInfoHeaderCut;
    }
    // Width, height and bit count sit at bytes 4, 8 and 14 of the information header.
    Header.Width = ReadLittleInt32(&info[4]);
    Header.Height = ReadLittleInt32(&info[8]);
    Header.BitCount = ReadLittle16(&info[14]);
    return bhRead;
}

std::uint64_t BMPPixelsEnd(const TDGBMPHeader& Header) {
    constexpr std::uint64_t Never = std::numeric_limits<std::uint64_t>::max();
    if (Header.Width < 0) {
        return Never;
    }
    // At most 2^31 x 2^16 bits: no overflow.
    const std::uint64_t rowBits = std::uint64_t(Header.Width) * Header.BitCount;
    // Bits round up to bytes, then bytes to a 4-byte multiple: width 3 at 24 bits is 72 bits, 9
    // bytes, stored as 12.
    const std::uint64_t row = ((rowBits + 7) / 8 + 3) & ~std::uint64_t{3};
    const std::uint64_t rows = Header.Rows();
    if (row == 0 || rows == 0) {
        return Header.Start;
    }
    // Each bound is tested before its addition or multiplication, so no sum wraps past 2^64.
    if (Header.PixelOffset > Never - Header.Start) {
        return Never;
    }
    const std::uint64_t before = Header.Start + Header.PixelOffset;
    if (row > (Never - before) / rows) {
        return Never;
    }
    return before + row * rows;
}

void ReserveAhead(TMemoryStream& S, std::size_t Bytes) {
    // The request never drops below the stream's current size.
    S.Reserve(std::max(S.Size(), S.Position() + Bytes));
}

void WriteLittleEndian(TMemoryStream& S, std::uint32_t Value, int Bytes) {
    std::uint8_t out[4];
    WriteLittle32(out, Value);
    S.Write(out, static_cast<std::size_t>(Bytes));
}

void WriteBMP32Header(TMemoryStream& S, std::uint32_t Width, std::uint32_t Height) {
    // For a 2 x 3 picture this is 24 bytes and the file size written next is 78.
    const std::uint32_t imageBytes = Width * Height * 4;
    WriteLittleEndian(S, BMPFileType, 2);
    WriteLittleEndian(S, imageBytes + DGBMP32HeaderSize, 4);
    WriteLittleEndian(S, 0, 2);  // two reserved words
    WriteLittleEndian(S, 0, 2);
    WriteLittleEndian(S, DGBMP32HeaderSize, 4);  // where the pixels start
    WriteLittleEndian(S, BMPInfoHeaderSize, 4);
    WriteLittleEndian(S, Width, 4);
    WriteLittleEndian(S, Height, 4);  // positive: bottom row first
    WriteLittleEndian(S, 1, 2);       // planes
    WriteLittleEndian(S, 32, 2);      // bits per pixel
    WriteLittleEndian(S, 0, 4);       // no compression
    WriteLittleEndian(S, imageBytes, 4);
    for (int i = 0; i < 4; ++i) {  // resolution and colour counts: none
        WriteLittleEndian(S, 0, 4);
    }
}
