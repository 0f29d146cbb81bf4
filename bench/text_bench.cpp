// The text writer with the platform's real glyphs (FreeType natively) on the software device:
// a glyph-cache hit, which must not allocate, against copying the record it hands out; and a
// 60-character Japanese line drawn into a texture warm (every glyph cached) and cold (the cache
// emptied first), against copying as many bytes as the line's glyph boxes hold.
// Every allocation is counted (counted_allocations.h).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "counted_allocations.h"
#include "dg_carad.h"
#include "dg_texture.h"
#include "headless_owner_window.h"
#include "sx_text_writer.h"
#include "text_conversion.h"

namespace {

using TClock = std::chrono::steady_clock;

// "ＭＳ Ｐゴシック" in code page 932, at the banner's size.
const TSXFont BannerFont{
    "\x82l\x82r \x82o\x83S\x83V\x83"
    "b\x83N",
    -24, GlyphStyleBold};

// Sixty characters: kana, kanji, punctuation and ASCII.
const char* const LineUtf8 =
    "ピコラの蠅が画面に止まり、マウスが近づくと飛び去ります。"
    "メッセージが中央を流れ、キーで終わります。Pikora 2026";

struct TTextBench {
    TTextBench() {
        DG.SetDebugOption(TDGDebugOption{});  // no log file, no halt
        DG.Loaded();
        Writer = std::make_unique<TSXTextWriter>(DG, D3DFMT_A8R8G8B8, 16);
        Writer->SetFont(BannerFont);
        Texture = std::make_unique<TDGTexture>(DG, std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8}, 0,
                                               D3DPOOL_MANAGED, 1, "banner");
        Texture->SetSize(2048, 32);
        Line = Cp932FromUtf8(LineUtf8);
    }

    THeadlessOwnerWindow Owner{640, 480};
    TDGCarad DG{Owner};
    std::unique_ptr<TSXTextWriter> Writer;
    std::unique_ptr<TDGTexture> Texture;
    std::string Line;
};

template <class TWork>
double SecondsFor(benchmark::IterationCount Count, TWork Work) {
    const TClock::time_point start = TClock::now();
    for (benchmark::IterationCount i = 0; i < Count; ++i) {
        Work();
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(TClock::now() - start).count();
}

// Sixteen glyphs of one bucket asked for in turn: each is found as the least recently used, at
// the end of its bucket, the longest scan a hit can take.
void BenchGlyphCacheHit(benchmark::State& State) {
    TTextBench bench;
    TSXFontCache& cache = bench.Writer->Cache();
    std::vector<std::int32_t> codes;
    for (std::int32_t lead = 0x88; codes.size() < 16; ++lead) {
        codes.push_back(lead * 256 + 0x9F);  // kanji sharing the trail byte
    }
    TSXFontCacheData glyph;
    for (const std::int32_t code : codes) {
        cache.GetGlyph(code, BannerFont, glyph);
    }
    std::size_t next = 0;
    const std::uint64_t allocationsBefore = AllocationsSoFar();
    const TClock::time_point start = TClock::now();
    for (auto _ : State) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library idiom
        cache.GetGlyph(codes[next], BannerFont, glyph);
        next = (next + 1) & 15;
        benchmark::DoNotOptimize(glyph);
    }
    const double hitSeconds = std::chrono::duration<double>(TClock::now() - start).count();
    const std::uint64_t allocations = AllocationsSoFar() - allocationsBefore;

    const TSXFontCacheData& cached = cache.Bucket(0x9F)[0];
    const double copySeconds = SecondsFor(State.iterations(), [&] {
        glyph = cached;
        benchmark::DoNotOptimize(glyph);
    });
    State.counters["allocs_per_hit"] =
        static_cast<double>(allocations) / static_cast<double>(State.iterations());
    State.counters["ratio_to_record_copy"] = hitSeconds / copySeconds;
}
BENCHMARK(BenchGlyphCacheHit);

void BenchTextLine(benchmark::State& State) {
    TTextBench bench;
    TSXTextWriter& writer = *bench.Writer;
    writer.DrawText(0, 0, bench.Line, *bench.Texture);

    const std::uint64_t allocationsBefore = AllocationsSoFar();
    const TClock::time_point start = TClock::now();
    for (auto _ : State) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library idiom
        writer.DrawText(0, 0, bench.Line, *bench.Texture);
        benchmark::ClobberMemory();
    }
    const double warmSeconds = std::chrono::duration<double>(TClock::now() - start).count();
    const std::uint64_t allocations = AllocationsSoFar() - allocationsBefore;

    const double coldSeconds = SecondsFor(State.iterations(), [&] {
        writer.Cache().SetCapacity(16);
        writer.DrawText(0, 0, bench.Line, *bench.Texture);
    });

    // The bytes of the line's glyph boxes, copied as plainly as can be.
    std::size_t boxBytes = 0;
    TSXFontCacheData glyph;
    for (std::size_t i = 0; i < bench.Line.size();) {
        const TSXCharCode character = ReadCharCode(bench.Line, i);
        i += character.Length;
        writer.Cache().GetGlyph(character.Code, writer.Font(), glyph);
        boxBytes += static_cast<std::size_t>(glyph.Pitch) * static_cast<std::size_t>(glyph.Height);
    }
    std::vector<std::uint8_t> from(boxBytes, 1);
    std::vector<std::uint8_t> to(boxBytes);
    const double copySeconds = SecondsFor(State.iterations(), [&] {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    });

    State.counters["allocs_per_warm_line"] =
        static_cast<double>(allocations) / static_cast<double>(State.iterations());
    State.counters["cold_to_warm"] = coldSeconds / warmSeconds;
    State.counters["warm_to_memcpy"] = warmSeconds / copySeconds;
}
BENCHMARK(BenchTextLine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
