// One frame of the saver's scene at 1920 x 1080 on the software device: a clear, the desktop
// picture over the whole screen, two banner sprites of 1000 x 32 and five flies of 200 x 150,
// all overlay sprites in blend mode 2 with point sampling, drawn through the scene's Render.
// Reported against the bare full-screen quad (the same device, the same states, one
// DrawPrimitiveUP) and against memcpy of the back buffer, both measured in the same run: the
// scene's bookkeeping and the few small sprites should cost little on top of the one fill.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dg_carad.h"
#include "dg_texture.h"
#include "headless_owner_window.h"
#include "soft_d3d9.h"
#include "sx_scene.h"

namespace {

constexpr std::int32_t ScreenWidth = 1920;
constexpr std::int32_t ScreenHeight = 1080;

using TClock = std::chrono::steady_clock;

std::vector<D3DFORMAT> AlphaFormats() {
    return {DGAlphaFormats.begin(), DGAlphaFormats.end()};
}

struct TSaverFrame {
    TSaverFrame() {
        dg.SetDebugOption(TDGDebugOption{});  // no log file, no halt
        dg.Loaded();
        scene = std::make_unique<TSXScene>(dg, "");
        desktop = Picture(ScreenWidth, ScreenHeight, 0xFF3366CC);
        banner = Picture(1000, 32, 0xAA000000);
        fly = Picture(200, 150, 0x80402010);
    }

    std::unique_ptr<TDGTexture> Picture(std::uint32_t Width, std::uint32_t Height,
                                        D3DCOLOR Colour) {
        auto texture = std::make_unique<TDGTexture>(dg, AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "");
        texture->SetSize(Width, Height);
        texture->FillRect(RECT{0, 0, static_cast<LONG>(Width), static_cast<LONG>(Height)}, Colour,
                          false);
        return texture;
    }

    static std::array<TSXSpriteVertex, 4> Corners(const TDGTexture& Texture) {
        const auto w = static_cast<float>(Texture.Width);
        const auto h = static_cast<float>(Texture.Height);
        return {MakeSpriteVertex(0xFFFFFFFF, 0, 0, 0, 0),
                MakeSpriteVertex(0xFFFFFFFF, w, 0, Texture.MaxU, 0),
                MakeSpriteVertex(0xFFFFFFFF, 0, h, 0, Texture.MaxV),
                MakeSpriteVertex(0xFFFFFFFF, w, h, Texture.MaxU, Texture.MaxV)};
    }

    void DrawSaverFrame() {
        IDirect3DDevice9* device = dg.Device();
        device->BeginScene();
        scene->Clear(D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        scene->DrawSprite(Vector2(0, 0), Corners(*desktop), desktop.get(), 2, false, true, 0);
        for (const float y : {524.0f, 524.0f}) {
            scene->DrawSprite(Vector2(460, y), Corners(*banner), banner.get(), 2, false, true, 0);
        }
        for (int i = 0; i < 5; ++i) {
            scene->DrawSprite(Vector2(100.0f + 300.0f * static_cast<float>(i), 200), Corners(*fly),
                              fly.get(), 2, false, true, 0);
        }
        scene->Render();
        device->EndScene();
    }

    // The same full-screen picture as one quad, with the states set once beforehand.
    void PrepareBareQuad() {
        IDirect3DDevice9* device = dg.Device();
        device->SetTexture(0, desktop->Texture);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetFVF(SXTLVertexFVF);
    }

    void DrawBareQuad() {
        const auto w = static_cast<float>(ScreenWidth);
        const auto h = static_cast<float>(ScreenHeight);
        const float u = desktop->MaxU;
        const float v = desktop->MaxV;
        const TSXTLVertex quad[4] = {{0, 0, 0, 0.5f, 0xFFFFFFFF, 0, 0, 0},
                                     {w, 0, 0, 0.5f, 0xFFFFFFFF, 0, u, 0},
                                     {0, h, 0, 0.5f, 0xFFFFFFFF, 0, 0, v},
                                     {w, h, 0, 0.5f, 0xFFFFFFFF, 0, u, v}};
        IDirect3DDevice9* device = dg.Device();
        device->BeginScene();
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TSXTLVertex));
        device->EndScene();
    }

    THeadlessOwnerWindow owner{ScreenWidth, ScreenHeight};
    TDGCarad dg{owner};
    std::unique_ptr<TSXScene> scene;
    std::unique_ptr<TDGTexture> desktop;
    std::unique_ptr<TDGTexture> banner;
    std::unique_ptr<TDGTexture> fly;
};

template <class TDraw>
double SecondsFor(benchmark::IterationCount Count, TDraw Draw) {
    const TClock::time_point start = TClock::now();
    for (benchmark::IterationCount i = 0; i < Count; ++i) {
        Draw();
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(TClock::now() - start).count();
}

void BenchSaverSceneFrame(benchmark::State& State) {
    TSaverFrame frame;
    std::vector<std::uint8_t> from(std::size_t{ScreenWidth} * ScreenHeight * 4, 1);
    std::vector<std::uint8_t> to(from.size());
    // The scene and its baselines take turns, so that a change in the machine's load while the
    // benchmark runs weighs on all three alike.
    double sceneSeconds = 0;
    double quadSeconds = 0;
    double copySeconds = 0;
    for (auto _ : State) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library idiom
        sceneSeconds += SecondsFor(1, [&] { frame.DrawSaverFrame(); });
        State.PauseTiming();
        frame.PrepareBareQuad();
        quadSeconds += SecondsFor(1, [&] { frame.DrawBareQuad(); });
        copySeconds += SecondsFor(1, [&] {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::DoNotOptimize(to.data());
        });
        State.ResumeTiming();
    }
    State.counters["ratio_to_bare_quad"] = sceneSeconds / quadSeconds;
    State.counters["ratio_to_memcpy"] = sceneSeconds / copySeconds;
}
BENCHMARK(BenchSaverSceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
