// The software rasterizer's fill rate on the scene's sprite states (point sampling, MODULATE,
// SRCALPHA / INVSRCALPHA blending, an A8R8G8B8 texture of mixed alpha onto an X8R8G8B8 back
// buffer): one full-screen 1920 x 1080 quad, and 50 quads of 200 x 150, each with the eight-pixel
// AVX2 spans and with the four-pixel SSE2 spans. Each is reported in megapixels per second and
// against memcpy of the back buffer's bytes in the same run. Before timing, the drawn frame is
// checked against the general per-pixel path.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <immintrin.h>

#include "soft_raster.h"
#include "soft_raster_options.h"
#include "soft_state_defaults.h"

namespace {

constexpr std::uint32_t ScreenWidth = 1920;
constexpr std::uint32_t ScreenHeight = 1080;

struct TTLVertex {
    float X, Y, Z, Rhw;
    DWORD Diffuse, Specular;
    float U, V;
};
constexpr DWORD TLVertexFVF = 0x1C4;

class TSurface {
  public:
    TSurface(std::uint32_t Width, std::uint32_t Height, D3DFORMAT Format)
        : Memory_(std::size_t{Width} * Height * 4) {
        View_ = TSoftSurfaceView{Memory_.data(), static_cast<std::int32_t>(Width * 4), Width,
                                 Height, Format};
    }

    const TSoftSurfaceView& View() const { return View_; }
    std::vector<std::uint8_t>& Bytes() { return Memory_; }

  private:
    std::vector<std::uint8_t> Memory_;
    TSoftSurfaceView View_;
};

// A new device's defaults with the scene's sprite states.
TSoftPipelineState SpriteState(const TSoftTextureView* Texture) {
    TSoftPipelineState state = SoftDefaultPipelineState(ScreenWidth, ScreenHeight, false);
    state.Texture0 = Texture;
    DWORD* rs = state.RenderStates;
    rs[D3DRS_LIGHTING] = FALSE;
    rs[D3DRS_ZENABLE] = TRUE;  // as the scene's overlay flush leaves it: always passes
    rs[D3DRS_ZFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_ZWRITEENABLE] = FALSE;
    rs[D3DRS_ALPHABLENDENABLE] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_SRCALPHA;
    rs[D3DRS_DESTBLEND] = D3DBLEND_INVSRCALPHA;
    DWORD* ts = state.StageStates;
    ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
    ts[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_ALPHAARG2] = D3DTA_DIFFUSE;
    ts[D3DTSS_ALPHAOP] = D3DTOP_MODULATE;
    state.SamplerStates[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    state.SamplerStates[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    return state;
}

// A picture of Width x Height in a texture of TexWidth x TexHeight, drawn at its own size
// at (X, Y) with no half-pixel offset, as the frame drawing does.
std::array<TTLVertex, 4> Sprite(float X, float Y, float Width, float Height, float TexWidth,
                                float TexHeight) {
    const float u = Width / TexWidth;
    const float v = Height / TexHeight;
    return {TTLVertex{X, Y, 0, 0.5f, 0xFFFFFFFF, 0, 0, 0},
            TTLVertex{X + Width, Y, 0, 0.5f, 0xFFFFFFFF, 0, u, 0},
            TTLVertex{X, Y + Height, 0, 0.5f, 0xFFFFFFFF, 0, 0, v},
            TTLVertex{X + Width, Y + Height, 0, 0.5f, 0xFFFFFFFF, 0, u, v}};
}

// Texels of every alpha: some opaque, some clear, most in between.
void FillTexture(TSurface& Texture) {
    std::mt19937 random(5);
    for (std::size_t i = 0; i + 4 <= Texture.Bytes().size(); i += 4) {
        const std::uint32_t value = static_cast<std::uint32_t>(random());
        std::memcpy(Texture.Bytes().data() + i, &value, 4);
    }
}

using TClock = std::chrono::steady_clock;

void DrawSprites(const TSoftPipelineState& State, const TSurface& Target,
                 const std::vector<std::array<TTLVertex, 4>>& Sprites,
                 const TSoftRasterOptions& Options) {
    for (const auto& sprite : Sprites) {
        SoftDrawPrimitiveUP(State, Target.View(), nullptr, D3DPT_TRIANGLESTRIP, 2, sprite.data(),
                            sizeof(TTLVertex), TLVertexFVF, Options);
    }
}

// Wide: eight pixels at a time where the processor has AVX2; otherwise the four-pixel SSE2
// spans, which every x86-64 processor runs.
void Fill(benchmark::State& State, bool Wide, std::uint32_t TexWidth, std::uint32_t TexHeight,
          const std::vector<std::array<TTLVertex, 4>>& Sprites, std::int64_t PixelsPerFrame) {
    const TSoftRasterOptions fast{true, Wide};
    TSurface texture(TexWidth, TexHeight, D3DFMT_A8R8G8B8);
    FillTexture(texture);
    const TSoftSurfaceView level = texture.View();
    const TSoftTextureView textureView{&level, 1};
    const TSoftPipelineState state = SpriteState(&textureView);
    TSurface target(ScreenWidth, ScreenHeight, D3DFMT_X8R8G8B8);
    std::memset(target.Bytes().data(), 0x80, target.Bytes().size());

    // The frame the timed loop draws must be the general path's frame.
    TSurface general(ScreenWidth, ScreenHeight, D3DFMT_X8R8G8B8);
    std::memset(general.Bytes().data(), 0x80, general.Bytes().size());
    DrawSprites(state, target, Sprites, fast);
    DrawSprites(state, general, Sprites, TSoftRasterOptions{false, false});
    if (target.Bytes() != general.Bytes()) {
        State.SkipWithError("the fast path's frame differs from the general path's");
        return;
    }

    const TClock::time_point drawStart = TClock::now();
    for (auto _ : State) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library idiom
        DrawSprites(state, target, Sprites, fast);
        benchmark::DoNotOptimize(target.Bytes().data());
        benchmark::ClobberMemory();
    }
    const TClock::time_point drawEnd = TClock::now();

    // The baseline, the same number of times, right after: the back buffer's bytes copied.
    const TClock::time_point copyStart = TClock::now();
    for (benchmark::IterationCount i = 0; i < State.iterations(); ++i) {
        std::memcpy(general.Bytes().data(), target.Bytes().data(), target.Bytes().size());
        benchmark::DoNotOptimize(general.Bytes().data());
        benchmark::ClobberMemory();
    }
    const TClock::time_point copyEnd = TClock::now();

    const std::int64_t pixels = State.iterations() * PixelsPerFrame;
    const double drawSeconds = std::chrono::duration<double>(drawEnd - drawStart).count();
    const double copySeconds = std::chrono::duration<double>(copyEnd - copyStart).count();
    State.SetItemsProcessed(pixels);
    State.counters["Mpx_per_s"] = static_cast<double>(pixels) / 1e6 / drawSeconds;
    // Time to draw the frame over time to copy the back buffer once.
    State.counters["ratio_to_memcpy"] = drawSeconds / copySeconds;
}

void BenchFullScreenQuad(benchmark::State& State, bool Wide) {
    // The desktop picture: 1920 x 1080 in a 2048 x 2048 texture.
    Fill(State, Wide, 2048, 2048, {Sprite(0, 0, ScreenWidth, ScreenHeight, 2048, 2048)},
         std::int64_t{ScreenWidth} * ScreenHeight);
}
BENCHMARK_CAPTURE(BenchFullScreenQuad, avx2, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchFullScreenQuad, sse2, false)->Unit(benchmark::kMillisecond);

void BenchFiftySprites200x150(benchmark::State& State, bool Wide) {
    // Flies: 200 x 150 pictures in 256 x 256 textures, spread over the screen, overlapping.
    std::vector<std::array<TTLVertex, 4>> sprites;
    std::mt19937 random(11);
    for (int i = 0; i < 50; ++i) {
        const auto x = static_cast<float>(random() % (ScreenWidth - 200));
        const auto y = static_cast<float>(random() % (ScreenHeight - 150));
        sprites.push_back(Sprite(x, y, 200, 150, 256, 256));
    }
    Fill(State, Wide, 256, 256, sprites, std::int64_t{50} * 200 * 150);
}
BENCHMARK_CAPTURE(BenchFiftySprites200x150, avx2, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchFiftySprites200x150, sse2, false)->Unit(benchmark::kMillisecond);

// The message band as a frame of the saver draws it, 681 x 26 pixels under the scissor: the desktop
// picture copied in, the panel blended over it, then the letters (mostly clear). Between frames
// every buffer is flushed from the caches, as the 25 ms a frame sleeps may leave them on a busy
// machine; the time is the three draws' alone, reported against the same draws from warm caches.
void BenchBannerBandFromMemory(benchmark::State& State) {
    constexpr std::uint32_t Width = 1024;
    constexpr std::uint32_t Height = 768;
    constexpr std::uint32_t BandWidth = 681;
    constexpr std::uint32_t BandHeight = 26;
    constexpr float BandX = 200;
    constexpr float BandY = 384;
    const TSoftRasterOptions fast{true, true};
    TSurface desktop(Width, Height, D3DFMT_X8R8G8B8);
    FillTexture(desktop);
    TSurface panel(BandWidth, BandHeight, D3DFMT_A8R8G8B8);
    std::vector<std::uint8_t>& panelBytes = panel.Bytes();
    for (std::size_t i = 0; i < panelBytes.size(); i += 4) {
        const std::uint32_t olive = 0xFF535345;
        std::memcpy(panelBytes.data() + i, &olive, 4);
    }
    TSurface letters(BandWidth, BandHeight, D3DFMT_A8R8G8B8);
    std::mt19937 random(3);
    for (std::size_t i = 0; i < letters.Bytes().size(); i += 4) {
        const std::uint32_t value = random() % 5 == 0 ? static_cast<std::uint32_t>(random()) : 0;
        std::memcpy(letters.Bytes().data() + i, &value, 4);
    }
    TSurface target(Width, Height, D3DFMT_X8R8G8B8);
    const TSoftSurfaceView desktopLevel = desktop.View();
    const TSoftSurfaceView panelLevel = panel.View();
    const TSoftSurfaceView lettersLevel = letters.View();
    const TSoftTextureView desktopView{&desktopLevel, 1};
    const TSoftTextureView panelView{&panelLevel, 1};
    const TSoftTextureView lettersView{&lettersLevel, 1};
    const auto state = [](const TSoftTextureView* Texture) {
        TSoftPipelineState result = SpriteState(Texture);
        result.Viewport.Width = Width;
        result.Viewport.Height = Height;
        result.RenderStates[D3DRS_SCISSORTESTENABLE] = TRUE;
        result.Scissor =
            RECT{static_cast<LONG>(BandX), static_cast<LONG>(BandY),
                 static_cast<LONG>(BandX + BandWidth), static_cast<LONG>(BandY + BandHeight)};
        return result;
    };
    const TSoftPipelineState desktopState = state(&desktopView);
    const TSoftPipelineState panelState = state(&panelView);
    const TSoftPipelineState lettersState = state(&lettersView);
    auto whole = Sprite(0, 0, Width, Height, Width, Height);
    auto band = Sprite(BandX, BandY, BandWidth, BandHeight, BandWidth, BandHeight);
    auto panelBand = band;
    auto lettersBand = band;
    for (TTLVertex& vertex : panelBand) {
        vertex.Diffuse = 0xAAFFFFFF;
    }
    for (TTLVertex& vertex : lettersBand) {
        vertex.Diffuse = 0xAAE6E63C;
    }
    const auto flush = [](TSurface& Surface) {
        const std::vector<std::uint8_t>& bytes = Surface.Bytes();
        for (std::size_t i = 0; i < bytes.size(); i += 64) {
            _mm_clflush(bytes.data() + i);
        }
    };
    const auto drawBand = [&] {
        SoftDrawPrimitiveUP(desktopState, target.View(), nullptr, D3DPT_TRIANGLESTRIP, 2,
                            whole.data(), sizeof(TTLVertex), TLVertexFVF, fast);
        SoftDrawPrimitiveUP(panelState, target.View(), nullptr, D3DPT_TRIANGLESTRIP, 2,
                            panelBand.data(), sizeof(TTLVertex), TLVertexFVF, fast);
        SoftDrawPrimitiveUP(lettersState, target.View(), nullptr, D3DPT_TRIANGLESTRIP, 2,
                            lettersBand.data(), sizeof(TTLVertex), TLVertexFVF, fast);
        benchmark::DoNotOptimize(target.Bytes().data());
        benchmark::ClobberMemory();
    };
    double coldSeconds = 0;
    for (auto _ : State) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library idiom
        State.PauseTiming();
        for (TSurface* surface : {&desktop, &panel, &letters, &target}) {
            flush(*surface);
        }
        _mm_mfence();
        const TClock::time_point start = TClock::now();
        State.ResumeTiming();
        drawBand();
        coldSeconds += std::chrono::duration<double>(TClock::now() - start).count();
    }
    // The baseline, as many times right after: the same band drawn again at once, every buffer
    // still in the caches.
    const TClock::time_point warmStart = TClock::now();
    for (benchmark::IterationCount i = 0; i < State.iterations(); ++i) {
        drawBand();
    }
    const double warmSeconds = std::chrono::duration<double>(TClock::now() - warmStart).count();
    const auto frames = static_cast<double>(State.iterations());
    State.counters["cold_us"] = 1e6 * coldSeconds / frames;
    State.counters["warm_us"] = 1e6 * warmSeconds / frames;
    State.counters["ratio_cold_to_warm"] = coldSeconds / warmSeconds;
}
BENCHMARK(BenchBannerBandFromMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
