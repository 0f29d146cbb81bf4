#pragma once
// Pictures as PNG files, for people to look at: the frames the simulator and the tests draw.
// Rows are written unfiltered and compressed with zlib.

#include <cstdint>
#include <filesystem>
#include <span>

// Writes Width x Height pixels, 0xAARRGGBB, row after row, as an 8-bit RGBA PNG. Throws
// std::runtime_error when the file cannot be written.
void WritePngFile(const std::filesystem::path& Path, std::uint32_t Width, std::uint32_t Height,
                  std::span<const std::uint32_t> Pixels);
