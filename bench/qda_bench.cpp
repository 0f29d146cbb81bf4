// QDAExpand on packed pictures, against memcpy of the same number of output bytes in the same
// run. Two pictures: a 200 x 150 fly (mostly white, one dark shape), as the saver loads six of,
// and a 4 MB photo-like gradient with noise, where pairs are rare and most coded bytes stand
// for themselves.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "byte_order.h"
#include "qda_bpe_encoder.h"
#include "qda_expand.h"

namespace {

// A bottom-up 24-bit BMP; Pixel(x, y) gives blue, green, red with y counted from the top.
template <class TPixel>
std::vector<std::uint8_t> MakeBmp(std::int32_t Width, std::int32_t Height, TPixel Pixel) {
    const std::size_t stride = (static_cast<std::size_t>(Width) * 3 + 3) & ~std::size_t{3};
    const std::size_t pixels = stride * static_cast<std::size_t>(Height);
    std::vector<std::uint8_t> bmp(54 + pixels);
    auto put32 = [&bmp](std::size_t At, std::uint32_t Value) {
        WriteLittle32(bmp.data() + At, Value);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(Width));
    put32(22, static_cast<std::uint32_t>(Height));
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, static_cast<std::uint32_t>(pixels));
    for (std::int32_t y = 0; y < Height; ++y) {
        std::uint8_t* row = bmp.data() + 54 + stride * static_cast<std::size_t>(Height - 1 - y);
        for (std::int32_t x = 0; x < Width; ++x) {
            const auto [blue, green, red] = Pixel(x, y);
            std::uint8_t* pixel = row + 3 * static_cast<std::size_t>(x);
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
        }
    }
    return bmp;
}

struct TBgr {
    std::uint8_t Blue, Green, Red;
};

std::uint8_t Clamp(double Value) {
    return static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, Value))));
}

// White, a dark grey body with a soft edge, two pale wings and thin legs.
std::vector<std::uint8_t> FlyPicture() {
    return MakeBmp(200, 150, [](std::int32_t X, std::int32_t Y) {
        const double body = std::pow((X - 100) / 45.0, 2) + std::pow((Y - 80) / 25.0, 2);
        if (body < 1.0) {
            const std::uint8_t grey = Clamp(30 + 40 * body);
            return TBgr{static_cast<std::uint8_t>(grey + 6), grey, grey};
        }
        for (const int wingX : {80, 120}) {
            if (std::pow((X - wingX) / 30.0, 2) + std::pow((Y - 45) / 16.0, 2) < 1.0) {
                return TBgr{225, 215, 205};
            }
        }
        if (Y > 100 && Y < 130 && (X - 60) % 25 < 2 && X > 60 && X < 140) {
            return TBgr{20, 20, 20};
        }
        return TBgr{255, 255, 255};
    });
}

// About 4 MB: smooth colour waves, and noise of up to 2 levels on every channel.
std::vector<std::uint8_t> PhotoPicture() {
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> noise(-2, 2);
    constexpr std::int32_t Side = 1182;
    return MakeBmp(Side, Side, [&](std::int32_t X, std::int32_t Y) {
        const double red = 120 + 100 * std::sin(X / 200.0) * std::cos(Y / 300.0);
        const double green = 90 + 80.0 * Y / Side;
        const double blue = 200 - 120.0 * X / Side;
        const int n = noise(random);
        return TBgr{Clamp(blue + n), Clamp(green + n), Clamp(red + n)};
    });
}

using TClock = std::chrono::steady_clock;

void ExpandPicture(benchmark::State& State, const std::vector<std::uint8_t>& Picture) {
    const std::vector<std::uint8_t> packed = QDAPackBytes(Picture);
    const auto size = static_cast<std::int32_t>(Picture.size());
    if (QDAExpand(packed, size).Bytes().size() != Picture.size() ||
        std::memcmp(QDAExpand(packed, size).Data(), Picture.data(), Picture.size()) != 0) {
        State.SkipWithError("the expansion differs from the picture");
        return;
    }

    const TClock::time_point expandStart = TClock::now();
    for (auto _ : State) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library idiom
        TMemoryStream expanded = QDAExpand(packed, size);
        benchmark::DoNotOptimize(expanded.Data());
        benchmark::ClobberMemory();
    }
    const TClock::time_point expandEnd = TClock::now();

    // The baseline, the same number of times, right after.
    std::vector<std::uint8_t> target(Picture.size());
    const TClock::time_point copyStart = TClock::now();
    for (benchmark::IterationCount i = 0; i < State.iterations(); ++i) {
        std::memcpy(target.data(), Picture.data(), Picture.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    const TClock::time_point copyEnd = TClock::now();

    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Picture.size()));
    State.counters["packed_ratio"] =
        static_cast<double>(Picture.size()) / static_cast<double>(packed.size());
    State.counters["ratio_to_memcpy"] =
        std::chrono::duration<double>(expandEnd - expandStart).count() /
        std::chrono::duration<double>(copyEnd - copyStart).count();
}

void BenchQdaExpandFly(benchmark::State& State) {
    ExpandPicture(State, FlyPicture());
}
BENCHMARK(BenchQdaExpandFly);

void BenchQdaExpandPhoto(benchmark::State& State) {
    ExpandPicture(State, PhotoPicture());
}
BENCHMARK(BenchQdaExpandPhoto)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
