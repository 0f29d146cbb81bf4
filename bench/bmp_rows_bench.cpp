// ReadBMPRows on a 1920 x 1080 picture (a desktop picture's size), against memcpy of the
// picture's pixel bytes in the same run: 32 and 24 bits into A8R8G8B8, 24 bits into R5G6B5.
// Before timing, every texel is checked against the per-pixel rule (PackColor of the colour
// the source pixel stands for), so a faster road cannot give other bytes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "little_endian.h"
#include "dg_bmp_rows.h"
#include "dg_pixel_format.h"
#include "dg_stream.h"
#include "memory_stream.h"

namespace {

constexpr std::int32_t Width = 1920;
constexpr std::int32_t Height = 1080;

std::size_t PaddedRow(std::size_t Bytes) {
    return (Bytes + 3) & ~std::size_t{3};
}

// A bottom-up BMP of random pixels.
std::vector<std::uint8_t> RandomBmp(std::uint16_t BitCount) {
    const std::size_t Row = PaddedRow(std::size_t(Width) * (BitCount / 8));
    std::vector<std::uint8_t> Bmp(54 + Row * Height);
    const auto Put = [&Bmp](std::size_t At, std::uint32_t Value, unsigned Count) {
        WriteLittleN(Bmp.data() + At, Value, Count);
    };
    Put(0, 0x4D42, 2);
    Put(2, static_cast<std::uint32_t>(Bmp.size()), 4);
    Put(10, 54, 4);
    Put(14, 40, 4);
    Put(18, Width, 4);
    Put(22, Height, 4);
    Put(26, 1, 2);
    Put(28, BitCount, 2);
    std::mt19937 Random(BitCount);
    for (std::size_t i = 54; i < Bmp.size(); ++i) {
        Bmp[i] = static_cast<std::uint8_t>(Random());
    }
    return Bmp;
}

// The texel the rules give for picture pixel (X, Y), Y counted from the top.
std::uint32_t RuleTexel(const std::vector<std::uint8_t>& Bmp, unsigned SrcBytes, D3DFORMAT Format,
                        std::size_t X, std::size_t Y) {
    const std::size_t Row = PaddedRow(std::size_t(Width) * SrcBytes);
    const std::uint8_t* Pixel = Bmp.data() + 54 + (Height - 1 - Y) * Row + X * SrcBytes;
    D3DCOLOR Color =
        0xFF000000u | (std::uint32_t{Pixel[2]} << 16) | (std::uint32_t{Pixel[1]} << 8) | Pixel[0];
    if (SrcBytes == 4) {
        Color = (Color & 0x00FFFFFFu) | (std::uint32_t{Pixel[3]} << 24);
    }
    return PackColor(Color, Format);
}

using TClock = std::chrono::steady_clock;

void LoadPicture(benchmark::State& State, std::uint16_t BitCount, D3DFORMAT Format) {
    const unsigned SrcBytes = BitCount / 8;
    const unsigned DstBytes = FormatBits(Format) / 8;
    const std::vector<std::uint8_t> Bmp = RandomBmp(BitCount);
    TMemoryStream Memory(Bmp);
    TDGStreamRef<TMemoryStream> Stream(Memory);
    const auto Pitch = static_cast<std::int32_t>(PaddedRow(std::size_t(Width) * DstBytes));
    std::vector<std::uint8_t> Surface(std::size_t(Pitch) * Height);
    const TDGLockedRows Locked{Pitch, Surface.data()};
    const RECT Rect{0, 0, Width, Height};
    const TDGSurfaceDesc Desc{Format, Width, Height};

    ReadBMPRows(Locked, Rect, Desc, Stream);
    for (std::size_t Y = 0; Y < Height; ++Y) {
        for (std::size_t X = 0; X < Width; ++X) {
            std::uint32_t Texel = 0;
            std::memcpy(&Texel, Surface.data() + Y * Pitch + X * DstBytes, DstBytes);
            if (Texel != RuleTexel(Bmp, SrcBytes, Format, X, Y)) {
                State.SkipWithError("a texel differs from the per-pixel rule");
                return;
            }
        }
    }

    const TClock::time_point LoadStart = TClock::now();
    for (auto _ : State) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library idiom
        Memory.SetPosition(0);
        ReadBMPRows(Locked, Rect, Desc, Stream);
        benchmark::DoNotOptimize(Surface.data());
        benchmark::ClobberMemory();
    }
    const TClock::time_point LoadEnd = TClock::now();

    // The baseline, the same number of times, right after: the picture's pixel bytes copied.
    const std::size_t PixelBytes = Bmp.size() - 54;
    std::vector<std::uint8_t> Target(PixelBytes);
    const TClock::time_point CopyStart = TClock::now();
    for (benchmark::IterationCount i = 0; i < State.iterations(); ++i) {
        std::memcpy(Target.data(), Bmp.data() + 54, PixelBytes);
        benchmark::DoNotOptimize(Target.data());
        benchmark::ClobberMemory();
    }
    const TClock::time_point CopyEnd = TClock::now();

    const auto Pixels = State.iterations() * std::int64_t{Width} * Height;
    State.SetItemsProcessed(Pixels);
    // Megapixels per second of wall time, the time the ratio is taken from too.
    State.counters["Mpx_per_s"] = static_cast<double>(Pixels) / 1e6 /
                                  std::chrono::duration<double>(LoadEnd - LoadStart).count();
    State.counters["ratio_to_memcpy"] = std::chrono::duration<double>(LoadEnd - LoadStart).count() /
                                        std::chrono::duration<double>(CopyEnd - CopyStart).count();
}

void BM_ReadBMPRows32ToA8R8G8B8(benchmark::State& State) {
    LoadPicture(State, 32, D3DFMT_A8R8G8B8);
}
BENCHMARK(BM_ReadBMPRows32ToA8R8G8B8)->Unit(benchmark::kMillisecond);

void BM_ReadBMPRows24ToA8R8G8B8(benchmark::State& State) {
    LoadPicture(State, 24, D3DFMT_A8R8G8B8);
}
BENCHMARK(BM_ReadBMPRows24ToA8R8G8B8)->Unit(benchmark::kMillisecond);

void BM_ReadBMPRows24ToR5G6B5(benchmark::State& State) {
    LoadPicture(State, 24, D3DFMT_R5G6B5);
}
BENCHMARK(BM_ReadBMPRows24ToR5G6B5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
