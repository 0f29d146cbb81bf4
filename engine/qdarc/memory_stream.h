#pragma once
// An in-memory stream: bytes and a position. Reads past the end return fewer bytes; writes grow
// it. What the archive reader hands back, and what the BMP reader reads, rewinds and reads again.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class TMemoryStream {
  public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> Bytes) : Bytes_(std::move(Bytes)) {}

    std::size_t Size() const { return Bytes_.size(); }
    // New bytes are zero. A position beyond the new end moves to it.
    void SetSize(std::size_t Size);
    // Room for Capacity bytes in all before the stream must grow again; the size stays.
    void Reserve(std::size_t Capacity) { Bytes_.reserve(Capacity); }

    std::size_t Position() const { return Position_; }
    // Any position is allowed; beyond the end, reads return nothing and a write first fills
    // the gap with zeros.
    void SetPosition(std::size_t Position) { Position_ = Position; }

    // Copies up to Count bytes from the position on, moves past them and returns how many.
    std::size_t Read(void* Buffer, std::size_t Count);
    // Writes Count bytes at the position, growing the stream when they go past its end.
    void Write(const void* Buffer, std::size_t Count);

    std::uint8_t* Data() { return Bytes_.data(); }
    std::span<const std::uint8_t> Bytes() const { return Bytes_; }

  private:
    std::vector<std::uint8_t> Bytes_;
    std::size_t Position_ = 0;
};
