/*
 * Saves a scene frame through the bitmap's own stream writer and loads such a file back into a
 * memory bitmap. Loading reads the whole file into memory and parses the BMP header. It accepts
 * only a 32-bit bottom-up picture, makes sure the pixel rows fit in the file, and turns the rows
 * over so that bitmap row 0 is the top.
 */
#include "scene_frame_file.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "byte_order.h"
#include "dg_bmp_header.h"
#include "dg_stream.h"
#include "memory_stream.h"

void SaveSceneFrame(const TDGMemoryBitmap& Frame, const std::string& FileName) {
    TMemoryStream bytes;
    Frame.SaveToStream(bytes);
    std::ofstream file(FileName, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.Data()),
               static_cast<std::streamsize>(bytes.Size()));
    // A stream that failed to open or to write stays failed, so this one check covers the open,
    // the write and the flush.
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + FileName);
    }
}

TDGMemoryBitmap LoadSceneFrame(const std::string& FileName) {
    std::ifstream file(FileName, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot open " + FileName);
    }
    TMemoryStream bytes(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)),
                                                  std::istreambuf_iterator<char>()));
    TDGStreamRef<TMemoryStream> stream(bytes);
    TDGBMPHeader header;
    if (ReadBMPHeader(stream, header) != bhRead || header.Type != BMPFileType ||
        header.BitCount != 32 || !header.BottomUp() || header.Width <= 0) {
        throw std::runtime_error(FileName + " is not a 32-bit bottom-up BMP");
    }
    const auto width = static_cast<std::uint32_t>(header.Width);
    const std::uint32_t height = header.Rows();
    const std::size_t rowBytes = std::size_t{width} * 4;
    // Rows of 32-bit pixels need no padding. A 320 x 240 frame, for example, needs 1280 * 240 =
    // 307200 bytes past PixelOffset.
    if (header.PixelOffset + rowBytes * height > bytes.Size()) {
        throw std::runtime_error(FileName + " is cut short");
    }
    TDGMemoryBitmap frame(width, height);
    for (std::uint32_t row = 0; row < height; ++row) {
        const std::uint8_t* at = bytes.Data() + header.PixelOffset + rowBytes * row;
        for (std::uint32_t x = 0; x < width; ++x) {
            // File row 0 is the bottom row: with height 240 it lands at y 239. Each pixel is read
            // as a little-endian 32-bit value.
            frame.SetPixel(x, height - 1 - row, ReadLittleN(at + std::size_t{x} * 4, 4));
        }
    }
    return frame;
}
