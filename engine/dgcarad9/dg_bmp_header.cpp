#include "dg_bmp_header.h"

void WriteLittleEndian(TMemoryStream& S, std::uint32_t Value, int Bytes) {
    std::uint8_t Out[4];
    for (int i = 0; i < Bytes; ++i) {
        Out[i] = static_cast<std::uint8_t>(Value >> (8 * i));
    }
    S.Write(Out, static_cast<std::size_t>(Bytes));
}

void WriteBMP32Header(TMemoryStream& S, std::uint32_t Width, std::uint32_t Height) {
    const std::uint32_t ImageBytes = Width * Height * 4;
    S.Write("BM", 2);
    WriteLittleEndian(S, ImageBytes + DGBMP32HeaderSize, 4);
    WriteLittleEndian(S, 0, 2);  // two reserved words
    WriteLittleEndian(S, 0, 2);
    WriteLittleEndian(S, DGBMP32HeaderSize, 4);  // where the pixels start
    WriteLittleEndian(S, 40, 4);
    WriteLittleEndian(S, Width, 4);
    WriteLittleEndian(S, Height, 4);  // positive: bottom row first
    WriteLittleEndian(S, 1, 2);       // planes
    WriteLittleEndian(S, 32, 2);      // bits per pixel
    WriteLittleEndian(S, 0, 4);       // no compression
    WriteLittleEndian(S, ImageBytes, 4);
    for (int i = 0; i < 4; ++i) {  // resolution and colour counts: none
        WriteLittleEndian(S, 0, 4);
    }
}
