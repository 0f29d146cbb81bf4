#pragma once
// A 32-bit BMP file (WriteBMP32Header, then the rows bottom row first) read as a stream whose
// pixel rows are made only as they are read, from the picture they come from: a texture takes a
// large picture row by row without a whole copy of the file in memory first. The bytes read are
// exactly those of the file written out.

#include <cstdint>
#include <functional>
#include <vector>

#include "dg_stream.h"
#include "memory_stream.h"

class TDGBMPRowStream final : public TDGStream {
  public:
    // Writes file row FileRow (0 is the picture's bottom row) into Bytes: Width * 4 bytes, each
    // pixel blue, green, red, alpha.
    using TRowFunc = std::function<void(std::uint32_t FileRow, std::uint8_t* Bytes)>;

    TDGBMPRowStream(std::uint32_t Width, std::uint32_t Height, TRowFunc Row);

    std::size_t Read(void* Buffer, std::size_t Count) override;
    std::uint64_t Position() const override { return Position_; }
    void SetPosition(std::uint64_t Position) override { Position_ = Position; }

  private:
    TMemoryStream Header_;
    std::uint64_t RowBytes_;
    std::uint64_t Size_;
    TRowFunc Row_;
    // The row a read began or ended inside, for the reads that take only part of it.
    std::vector<std::uint8_t> Part_;
    std::uint64_t PartRow_ = UINT64_MAX;
    std::uint64_t Position_ = 0;
};
