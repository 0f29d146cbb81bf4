#include "png_file.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

std::uint32_t Crc32(std::span<const std::uint8_t> Bytes) {
    static const std::array<std::uint32_t, 256> crcTable = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            table[n] = c;
        }
        return table;
    }();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const std::uint8_t b : Bytes) {
        crc = crcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFU;
}

void PutBig32(std::vector<std::uint8_t>& Out, std::uint32_t Value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        Out.push_back(static_cast<std::uint8_t>(Value >> shift));
    }
}

// A chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& Out, const char (&Type)[5],
              std::span<const std::uint8_t> Data) {
    PutBig32(Out, static_cast<std::uint32_t>(Data.size()));
    const std::size_t typeAt = Out.size();
    Out.insert(Out.end(), Type, Type + 4);
    Out.insert(Out.end(), Data.begin(), Data.end());
    PutBig32(Out, Crc32(std::span(Out).subspan(typeAt)));
}

// The pixel rows as a zlib stream, as PNG's IDAT carries them.
std::vector<std::uint8_t> Compressed(std::span<const std::uint8_t> Raw) {
    uLongf size = compressBound(static_cast<uLong>(Raw.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, Raw.data(), static_cast<uLong>(Raw.size()), 6) != Z_OK) {
        throw std::runtime_error("WritePngFile: the pixels cannot be compressed");
    }
    out.resize(size);
    return out;
}

}  // namespace

void WritePngFile(const std::filesystem::path& Path, std::uint32_t Width, std::uint32_t Height,
                  std::span<const std::uint32_t> Pixels) {
    if (Pixels.size() < std::size_t{Width} * Height) {
        throw std::runtime_error("WritePngFile: fewer pixels than the picture's size");
    }
    std::vector<std::uint8_t> raw;
    raw.reserve((std::size_t{Width} * 4 + 1) * Height);
    for (std::uint32_t y = 0; y < Height; ++y) {
        raw.push_back(0);  // filter: none
        for (std::uint32_t x = 0; x < Width; ++x) {
            const std::uint32_t argb = Pixels[std::size_t{y} * Width + x];
            raw.push_back(static_cast<std::uint8_t>(argb >> 16));
            raw.push_back(static_cast<std::uint8_t>(argb >> 8));
            raw.push_back(static_cast<std::uint8_t>(argb));
            raw.push_back(static_cast<std::uint8_t>(argb >> 24));
        }
    }
    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBig32(header, Width);
    PutBig32(header, Height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filters, no interlace
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", Compressed(raw));
    PutChunk(file, "IEND", {});

    std::ofstream out(Path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    if (!out) {
        throw std::runtime_error("WritePngFile: cannot write " + Path.string());
    }
}
