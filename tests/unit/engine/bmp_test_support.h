#pragma once
// What the BMP reader's tests share: BMP files built from a picture, a surface in memory whose
// untouched bytes can be told apart, and the log lines a load wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "byte_order.h"
#include "d3d9_api.h"
#include "dg_bmp_header.h"
#include "dg_bmp_rows.h"
#include "dg_check_result.h"
#include "dg_debug_log.h"
#include "dg_pixel_format.h"
#include "dg_stream.h"
#include "memory_stream.h"
#include "scratch_folder.h"
#include "text_conversion.h"

using TBytes = std::vector<std::uint8_t>;

inline void PutLittle(TBytes& Bytes, std::size_t At, std::uint32_t Value, unsigned Count) {
    WriteLittleN(&Bytes.at(At + Count - 1) - (Count - 1), Value, Count);
}

// A BMP file as its fields say it. Pixels holds the picture top row first, each row
// Width * BitCount / 8 bytes without padding; MakeBMP stores the rows bottom-up (top-down for
// a negative Height), padded to 4 bytes, after the palette and Gap bytes of filler.
struct TBMPFile {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint16_t BitCount = 24;
    TBytes Palette{};  // 1024 bytes (blue, green, red, reserved) or none
    TBytes Pixels{};
    std::size_t Gap = 0;
    std::uint16_t Type = 0x4D42;
};

inline TBytes MakeBMP(const TBMPFile& File) {
    const std::size_t rows = static_cast<std::size_t>(File.Height < 0 ? -File.Height : File.Height);
    const std::size_t rowBytes = static_cast<std::size_t>(File.Width) * (File.BitCount / 8);
    const std::size_t padded = (rowBytes + 3) & ~std::size_t{3};
    const std::size_t offset = DGBMP32HeaderSize + File.Palette.size() + File.Gap;
    TBytes bytes(offset + rows * padded, 0);
    PutLittle(bytes, 0, File.Type, 2);
    PutLittle(bytes, 2, static_cast<std::uint32_t>(bytes.size()), 4);
    PutLittle(bytes, 10, static_cast<std::uint32_t>(offset), 4);
    PutLittle(bytes, BMPFileHeaderSize, BMPInfoHeaderSize, 4);
    PutLittle(bytes, 18, static_cast<std::uint32_t>(File.Width), 4);
    PutLittle(bytes, 22, static_cast<std::uint32_t>(File.Height), 4);
    PutLittle(bytes, 26, 1, 2);
    PutLittle(bytes, 28, File.BitCount, 2);
    PutLittle(bytes, 34, static_cast<std::uint32_t>(rows * padded), 4);
    std::copy(File.Palette.begin(), File.Palette.end(), bytes.begin() + DGBMP32HeaderSize);
    std::fill_n(
        bytes.begin() + DGBMP32HeaderSize + static_cast<std::ptrdiff_t>(File.Palette.size()),
        File.Gap, 0xEE);
    for (std::size_t row = 0; row < rows && !File.Pixels.empty(); ++row) {
        const std::size_t stored = File.Height < 0 ? row : rows - 1 - row;
        std::copy_n(File.Pixels.begin() + static_cast<std::ptrdiff_t>(row * rowBytes), rowBytes,
                    bytes.begin() + static_cast<std::ptrdiff_t>(offset + stored * padded));
    }
    return bytes;
}

// A locked surface in memory: exactly Pitch * Height bytes, so writing past it is caught by the
// address sanitizer, all set to Untouched first so bytes no one wrote can be told apart.
class TTestSurface {
  public:
    static constexpr std::uint8_t Untouched = 0xCD;

    TTestSurface(D3DFORMAT Format, std::uint32_t Width, std::uint32_t Height,
                 std::int32_t ExtraPitch = 0)
        : Format_(Format),
          Width_(Width),
          Height_(Height),
          Bytes_(FormatBits(Format) / 8),
          Pitch_(static_cast<std::int32_t>(((Width * Bytes_ + 3) & ~3u)) + ExtraPitch),
          Memory_(static_cast<std::size_t>(Pitch_) * Height, Untouched) {}

    void Load(TMemoryStream& Stream) { Load(Stream, RECT{0, 0, LONG(Width_), LONG(Height_)}); }
    void Load(TMemoryStream& Stream, const RECT& Rect) {
        TDGStreamRef<TMemoryStream> source(Stream);
        Load(source, Rect);
    }
    void Load(TDGStream& Stream, const RECT& Rect) {
        ReadBMPRows(TDGLockedRows{Pitch_, Memory_.data()}, Rect,
                    TDGSurfaceDesc{Format_, Width_, Height_}, Stream);
    }
    void Load(const TBytes& Bmp) {
        TMemoryStream stream(Bmp);
        Load(stream);
    }

    std::int32_t Pitch() const { return Pitch_; }
    const TBytes& Memory() const { return Memory_; }
    // The texel's value, zero-extended from its bytes.
    std::uint32_t Pixel(std::uint32_t X, std::uint32_t Y) const {
        std::uint32_t value = 0;
        for (unsigned i = 0; i < Bytes_; ++i) {
            value |= std::uint32_t{Memory_[Y * std::size_t(Pitch_) + std::size_t{X} * Bytes_ + i]}
                     << (8 * i);
        }
        return value;
    }
    // No byte of the texel was written.
    bool IsUntouched(std::uint32_t X, std::uint32_t Y) const {
        for (unsigned i = 0; i < Bytes_; ++i) {
            if (Memory_[Y * std::size_t(Pitch_) + std::size_t{X} * Bytes_ + i] != Untouched) {
                return false;
            }
        }
        return true;
    }
    bool AllUntouched() const {
        return std::all_of(Memory_.begin(), Memory_.end(),
                           [](std::uint8_t Byte) { return Byte == Untouched; });
    }

  private:
    D3DFORMAT Format_;
    std::uint32_t Width_;
    std::uint32_t Height_;
    unsigned Bytes_;
    std::int32_t Pitch_;
    TBytes Memory_;
};

// The log as a fresh run sees it, written into a scratch folder, with the given options in force
// (by default dgoDebugMessage alone, so every failure is logged and the load goes on to its end),
// and halts counted instead of ending the test program.
class TLogCapture {
  public:
    explicit TLogCapture(TDGDebugOption Options = TDGDebugOption{dgoDebugMessage}) {
        ResetDGLogState();
        DGLogState().LogFolder = Folder_.Path();
        SetDebugOption(Options);
        PreviousHook_ = SetHaltHook([this] { ++Halts_; });
    }
    ~TLogCapture() {
        SetHaltHook(PreviousHook_);
        ResetDGLogState();
    }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    int Halts() const { return Halts_; }

    // The texts of the lines written so far, in UTF-8, without number and separator.
    std::vector<std::string> Texts() const {
        std::vector<std::string> result;
        const std::string log = ReadBytes(Folder_.Path() / DGLogFileName);
        std::size_t start = 0;
        while (start < log.size()) {
            const std::size_t end = log.find("\r\n", start);
            const std::string line = log.substr(start, end - start);
            const std::size_t bar = line.find(" | ");
            result.push_back(Utf8FromCp932(bar == std::string::npos ? line : line.substr(bar + 3)));
            start = end == std::string::npos ? log.size() : end + 2;
        }
        return result;
    }

  private:
    TScratchFolder Folder_;
    TDGHaltHook PreviousHook_;
    int Halts_ = 0;
};

// A medium that fails: its reads throw once Limit bytes have been given.
class TFailingStream final : public TDGStream {
  public:
    TFailingStream(TBytes Bytes, std::size_t Limit) : Bytes_(std::move(Bytes)), Limit_(Limit) {}

    std::size_t Read(void* Buffer, std::size_t Count) override {
        if (Position_ + Count > Limit_) {
            throw std::runtime_error("the medium failed");
        }
        const std::size_t given =
            Position_ >= Bytes_.size() ? 0 : std::min(Count, Bytes_.size() - Position_);
        std::copy_n(Bytes_.begin() + static_cast<std::ptrdiff_t>(Position_), given,
                    static_cast<std::uint8_t*>(Buffer));
        Position_ += given;
        return given;
    }
    std::uint64_t Position() const override { return Position_; }
    void SetPosition(std::uint64_t Position) override {
        Position_ = static_cast<std::size_t>(Position);
    }

  private:
    TBytes Bytes_;
    std::size_t Limit_;
    std::size_t Position_ = 0;
};
