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

#include "byte_order.h"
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
    const std::size_t row = PaddedRow(std::size_t(Width) * (BitCount / 8));
    std::vector<std::uint8_t> bmp(54 + row * Height);
    const auto put = [&bmp](std::size_t At, std::uint32_t Value, unsigned Count) {
        WriteLittleN(bmp.data() + At, Value, Count);
    };
    put(0, 0x4D42, 2);
    put(2, static_cast<std::uint32_t>(bmp.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, Width, 4);
    put(22, Height, 4);
    put(26, 1, 2);
    put(28, BitCount, 2);
    std::mt19937 random(BitCount);
    for (std::size_t i = 54; i < bmp.size(); ++i) {
        bmp[i] = static_cast<std::uint8_t>(random());
    }
    return bmp;
}

// The texel the rules give for picture pixel (X, Y), Y counted from the top.
std::uint32_t RuleTexel(const std::vector<std::uint8_t>& Bmp, unsigned SrcBytes, D3DFORMAT Format,
                        std::size_t X, std::size_t Y) {
    const std::size_t row = PaddedRow(std::size_t(Width) * SrcBytes);
    const std::uint8_t* pixel = Bmp.data() + 54 + (Height - 1 - Y) * row + X * SrcBytes;
    D3DCOLOR color =
        0xFF000000u | (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0];
    if (SrcBytes == 4) {
        color = (color & 0x00FFFFFFu) | (std::uint32_t{pixel[3]} << 24);
    }
    return PackColor(color, Format);
}

using TClock = std::chrono::steady_clock;

void LoadPicture(benchmark::State& State, std::uint16_t BitCount, D3DFORMAT Format) {
    const unsigned srcBytes = BitCount / 8;
    const unsigned dstBytes = FormatBits(Format) / 8;
    const std::vector<std::uint8_t> bmp = RandomBmp(BitCount);
    TMemoryStream memory(bmp);
    TDGStreamRef<TMemoryStream> stream(memory);
    const auto pitch = static_cast<std::int32_t>(PaddedRow(std::size_t(Width) * dstBytes));
    std::vector<std::uint8_t> surface(std::size_t(pitch) * Height);
    const TDGLockedRows locked{pitch, surface.data()};
    const RECT rect{0, 0, Width, Height};
    const TDGSurfaceDesc desc{Format, Width, Height};

    ReadBMPRows(locked, rect, desc, stream);
    for (std::size_t y = 0; y < Height; ++y) {
        for (std::size_t x = 0; x < Width; ++x) {
            std::uint32_t texel = 0;
            std::memcpy(&texel, surface.data() + y * pitch + x * dstBytes, dstBytes);
            if (texel != RuleTexel(bmp, srcBytes, Format, x, y)) {
                State.SkipWithError("a texel differs from the per-pixel rule");
                return;
            }
        }
    }

    const TClock::time_point loadStart = TClock::now();
    for (auto _ : State) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library idiom
        memory.SetPosition(0);
        ReadBMPRows(locked, rect, desc, stream);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    const TClock::time_point loadEnd = TClock::now();

    // The baseline, the same number of times, right after: the picture's pixel bytes copied.
    const std::size_t pixelBytes = bmp.size() - 54;
    std::vector<std::uint8_t> target(pixelBytes);
    const TClock::time_point copyStart = TClock::now();
    for (benchmark::IterationCount i = 0; i < State.iterations(); ++i) {
        std::memcpy(target.data(), bmp.data() + 54, pixelBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    const TClock::time_point copyEnd = TClock::now();

    const auto pixels = State.iterations() * std::int64_t{Width} * Height;
    State.SetItemsProcessed(pixels);
    // Megapixels per second of wall time, the time the ratio is taken from too.
    State.counters["Mpx_per_s"] = static_cast<double>(pixels) / 1e6 /
                                  std::chrono::duration<double>(loadEnd - loadStart).count();
    State.counters["ratio_to_memcpy"] = std::chrono::duration<double>(loadEnd - loadStart).count() /
                                        std::chrono::duration<double>(copyEnd - copyStart).count();
}

void BenchReadBmpRows32ToA8R8G8B8(benchmark::State& State) {
    LoadPicture(State, 32, D3DFMT_A8R8G8B8);
}
BENCHMARK(BenchReadBmpRows32ToA8R8G8B8)->Unit(benchmark::kMillisecond);

void BenchReadBmpRows24ToA8R8G8B8(benchmark::State& State) {
    LoadPicture(State, 24, D3DFMT_A8R8G8B8);
}
BENCHMARK(BenchReadBmpRows24ToA8R8G8B8)->Unit(benchmark::kMillisecond);

void BenchReadBmpRows24ToR5G6B5(benchmark::State& State) {
    LoadPicture(State, 24, D3DFMT_R5G6B5);
}
BENCHMARK(BenchReadBmpRows24ToR5G6B5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
