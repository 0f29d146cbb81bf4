// The scene on the software device: where its queues put each sprite, in which order they draw,
// what they write to the device, and what comes back after the device is reset. Pixels are read
// from the back buffer.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "dg_carad.h"
#include "dg_device_test_support.h"
#include "dg_texture.h"
#include "headless_owner_window.h"
#include "soft_d3d9.h"
#include "sx_scene.h"

namespace {

constexpr std::int32_t Width = 64;
constexpr std::int32_t Height = 48;

constexpr D3DCOLOR Red = 0xFFFF0000;
constexpr D3DCOLOR Green = 0xFF00FF00;
constexpr D3DCOLOR Blue = 0xFF0000FF;
constexpr D3DCOLOR White = 0xFFFFFFFF;

class TSXSceneTest : public TDGSoftDeviceTest {
  protected:
    // A texture of one colour, as big as the sprites.
    TDGTexture& Solid(D3DCOLOR Colour) {
        auto& texture = world_->Textures.emplace_back(
            std::make_unique<TDGTexture>(Dg(), AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "solid"));
        texture->SetSize(16, 16);
        texture->FillRect(RECT{0, 0, 16, 16}, Colour, false);
        return *texture;
    }

    // A 16 x 16 quad at (X, Y), its texture modulated by Colour.
    bool Sprite(float X, float Y, TDGTexture& Texture, std::int32_t Mode, bool Overlay, float Depth,
                D3DCOLOR Colour = White) {
        const std::array<TSXSpriteVertex, 4> corners{
            MakeSpriteVertex(Colour, 0, 0, 0, 0), MakeSpriteVertex(Colour, 16, 0, 1, 0),
            MakeSpriteVertex(Colour, 0, 16, 0, 1), MakeSpriteVertex(Colour, 16, 16, 1, 1)};
        return Scene().DrawSprite(Vector2(X, Y), corners, &Texture, Mode, false, Overlay, Depth);
    }

    void Frame() {
        Dg().Device()->BeginScene();
        Scene().Render();
        Dg().Device()->EndScene();
    }

    // The back buffer's colour at (X, Y), without its unused top byte.
    std::uint32_t Pixel(UINT X, UINT Y) {
        TSoftSurfaceView view{};
        EXPECT_TRUE(SoftSurfaceViewOf(Dg().BackBuffers(0), &view));
        return SoftPixel32(view, X, Y) & 0xFFFFFF;
    }

    TSoftCallRecord& Calls() { return *SoftCallRecordOf(Dg().Device()); }

    // Made after the fixture's count of live objects and gone before it counts again.
    struct TWorld {
        THeadlessOwnerWindow Owner{Width, Height};
        TDGCarad DG{Owner};
        // The scene needs the device, which Loaded makes.
        bool Loaded = (DG.Loaded(), true);
        std::vector<std::unique_ptr<TDGTexture>> Textures;
        TSXScene Scene{DG, ""};
    };
    void SetUp() override {
        TDGSoftDeviceTest::SetUp();
        world_ = std::make_unique<TWorld>();
    }
    void TearDown() override {
        world_.reset();
        TDGSoftDeviceTest::TearDown();
    }
    TDGCarad& Dg() { return world_->DG; }
    TSXScene& Scene() { return world_->Scene; }

    std::unique_ptr<TWorld> world_;
};

TEST_F(TSXSceneTest, StartsWithSixModesAViewportOverTheOwnerAndAQuarterTurnOfView) {
    struct TModeRow {
        bool Sorted;
        std::uint8_t AlphaTest;
        DWORD AlphaFunc;
        bool BlendEnable;
        DWORD SrcBlend, DestBlend, BlendOp;
    };
    const TModeRow rows[] = {{false, 0, 8, false, 5, 6, 1}, {true, 0, 8, true, 5, 2, 1},
                             {true, 0, 8, true, 5, 6, 1},   {true, 0, 8, true, 1, 4, 1},
                             {true, 0, 8, true, 1, 3, 1},   {false, 1, 5, false, 5, 6, 1}};
    ASSERT_EQ(Scene().BlendModes.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const TSXBlendMode& m = Scene().BlendModes[i];
        const TModeRow& r = rows[i];
        EXPECT_TRUE(m.Sorted == r.Sorted && m.AlphaTest == r.AlphaTest &&
                    m.AlphaFunc == r.AlphaFunc && m.BlendEnable == r.BlendEnable &&
                    m.SrcBlend == r.SrcBlend && m.DestBlend == r.DestBlend &&
                    m.BlendOp == r.BlendOp)
            << "mode " << i;
    }
    EXPECT_EQ(Scene().AddBlendMode(SXDefaultBlendModes[2]), 6);

    D3DVIEWPORT9 viewport{};
    Dg().Device()->GetViewport(&viewport);
    EXPECT_TRUE(viewport.X == 0 && viewport.Y == 0 && viewport.Width == Width &&
                viewport.Height == Height);
    EXPECT_EQ(Scene().Aspect(), 0.75f);
    EXPECT_EQ(Scene().NearZ(), 0.01f);
    EXPECT_EQ(Scene().FarZ(), 10000.0f);
    // yScale is 1 for a quarter turn; xScale takes the aspect.
    EXPECT_NEAR(Scene().Projection().M[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(Scene().Projection().M[0][0], 0.75f, 1e-6f);
    EXPECT_EQ(Scene().Projection().M[2][3], 1.0f);
    EXPECT_EQ(Scene().Projection().M[3][3], 0.0f);
    EXPECT_TRUE(Scene().BlendOpSupported);
    // The screen matrix takes clip space to pixels, y down.
    const TVector3 corner = TransformPoint3(Vector3(-1.0f, 1.0f, 0.0f), Scene().ScreenMatrix());
    EXPECT_TRUE(corner.X == 0.0f && corner.Y == 0.0f);
}

TEST_F(TSXSceneTest, OverlaySpritesDrawInSubmissionOrderOnTopOfEverything) {
    Scene().Clear(D3DCLEAR_TARGET, White, 1.0f, 0);
    Sprite(30, 20, Solid(Blue), 0, false, 0.1f);  // opaque, near
    Sprite(10, 10, Solid(Red), 2, true, 0.9f);
    Sprite(20, 20, Solid(Green), 2, true, 0.0f);
    EXPECT_EQ(Scene().OverlayQueue().Sprites()[0].Z, 0.0f) << "an overlay's depth is 0";
    Frame();
    EXPECT_EQ(Pixel(12, 12), 0xFF0000u);
    EXPECT_EQ(Pixel(25, 25), 0x00FF00u) << "the later overlay is on top";
    EXPECT_EQ(Pixel(33, 33), 0x00FF00u) << "overlays cover the opaque sprite";
    EXPECT_EQ(Pixel(40, 30), 0x0000FFu);
    EXPECT_EQ(Pixel(50, 5), 0xFFFFFFu);
}

TEST_F(TSXSceneTest, OpaqueFirstThenBlendedFarToNearAndNegativeDepthNever) {
    Scene().Clear(D3DCLEAR_TARGET, White, 1.0f, 0);
    // Blended sprites (alpha 255) given near first: drawn far first, so the near one is on top.
    Sprite(0, 0, Solid(Red), 2, false, 0.2f);
    Sprite(8, 0, Solid(Green), 2, false, 0.8f);
    // An opaque sprite given last still draws before both.
    Sprite(4, 8, Solid(Blue), 0, false, 0.5f);
    // Below zero: queued, never drawn, in either queue.
    Sprite(40, 30, Solid(Red), 2, false, -0.1f);
    Sprite(40, 30, Solid(Red), 0, false, -0.1f);
    EXPECT_EQ(Scene().BlendedQueue().SpriteCount(), 3);
    EXPECT_EQ(Scene().OpaqueQueue().SpriteCount(), 2);
    Frame();
    EXPECT_EQ(Pixel(10, 4), 0xFF0000u) << "the near blended sprite is drawn last";
    EXPECT_EQ(Pixel(20, 4), 0x00FF00u);
    EXPECT_EQ(Pixel(6, 20), 0x0000FFu);
    EXPECT_EQ(Pixel(12, 12), 0xFF0000u) << "blended over opaque";
    EXPECT_EQ(Pixel(45, 35), 0xFFFFFFu);
    EXPECT_EQ(Scene().BlendedQueue().SpriteCount(), 0) << "a render empties the queues";
}

TEST_F(TSXSceneTest, EqualDepthsComeOutOfTheSortReversed) {
    // The quicksort is not stable: three equal keys end in reverse order, so the first
    // submitted is drawn last.
    Scene().Clear(D3DCLEAR_TARGET, White, 1.0f, 0);
    Sprite(0, 0, Solid(Red), 2, false, 0.5f);
    Sprite(0, 0, Solid(Green), 2, false, 0.5f);
    Sprite(0, 0, Solid(Blue), 2, false, 0.5f);
    Frame();
    EXPECT_EQ(Pixel(8, 8), 0xFF0000u);

    // A larger case against the rule worked by hand: keys 3 1 3 2 (order 0 1 2 3).
    std::vector<float> keys{3, 1, 3, 2};
    std::vector<std::int32_t> order{0, 1, 2, 3};
    SortByKey(keys, order, 0, 3);
    EXPECT_EQ(order, (std::vector<std::int32_t>{2, 0, 3, 1}));
}

TEST_F(TSXSceneTest, ModulatesTheTextureByTheVertexColourAndBlendsByItsAlpha) {
    Scene().Clear(D3DCLEAR_TARGET, White, 1.0f, 0);
    Sprite(0, 0, Solid(White), 2, true, 0.0f, 0xAAE6E63C);
    Frame();
    // 230 at alpha 170 over 255 is 238; 60 over 255 is 125.
    EXPECT_EQ(Pixel(8, 8), 0xEEEE7Du);
}

TEST_F(TSXSceneTest, TheThirtyThirdSpriteDoublesTheListAndTheOrder) {
    TDGTexture& texture = Solid(Red);
    for (int i = 0; i < 32; ++i) {
        Sprite(0, 0, texture, 2, true, 0.0f);
    }
    EXPECT_EQ(Scene().OverlayQueue().SpriteCapacity(), 32);
    EXPECT_EQ(Scene().OverlayQueue().Order().size(), 96u);
    Sprite(0, 0, texture, 2, true, 0.0f);
    EXPECT_EQ(Scene().OverlayQueue().SpriteCapacity(), 64);
    EXPECT_EQ(Scene().OverlayQueue().Sprites().size(), 64u);
    EXPECT_EQ(Scene().OverlayQueue().Order().size(), 128u);
    EXPECT_EQ(Scene().OverlayQueue().Keys().size(), 128u);
    Frame();
    EXPECT_EQ(Scene().OverlayQueue().SpriteCapacity(), 64) << "never shrinks";

    // Fewer than four corners: refused, nothing queued.
    const TSXSpriteVertex three[3] = {};
    EXPECT_FALSE(Scene().DrawSprite(Vector2(0, 0), three, &texture, 2, false, true, 0.0f));
    EXPECT_EQ(Scene().OverlayQueue().SpriteCount(), 0);
}

TEST_F(TSXSceneTest, StatesAreWrittenOnlyOnChangeAndBlendOpOnlyWithTheCap) {
    for (const bool blendOp : {true, false}) {
        SCOPED_TRACE(blendOp);
        SoftSettingsOf(Dg().Direct3D())->Adapter.BlendOp = blendOp;
        Scene().ReadDeviceCaps();
        TDGTexture& texture = Solid(Red);
        Calls().Clear();
        Calls().Start();
        for (int i = 0; i < 3; ++i) {
            Sprite(static_cast<float>(4 * i), 0, texture, 2, true, 0.0f);
        }
        Frame();
        Calls().Stop();
        // One texture for three sprites (beside the baselines' nil ones), one FVF a sprite.
        int textureSets = 0;
        for (const TSoftCall& call : Calls().OfKind(sckSetTexture)) {
            textureSets += call.Object != nullptr ? 1 : 0;
        }
        EXPECT_EQ(textureSets, 1);
        EXPECT_EQ(Calls().OfKind(sckSetFVF).size(), 3u);
        EXPECT_EQ(Calls().OfKind(sckDrawPrimitiveUP).size(), 3u);
        int blendOps = 0;
        int sourceBlends = 0;
        for (const TSoftCall& call : Calls().OfKind(sckSetRenderState)) {
            blendOps += call.State == D3DRS_BLENDOP ? 1 : 0;
            sourceBlends += call.State == D3DRS_SRCBLEND ? 1 : 0;
        }
        EXPECT_EQ(sourceBlends, 1);
        EXPECT_EQ(blendOps, blendOp ? 1 : 0);
    }
}

TEST_F(TSXSceneTest, AlphaTestingIsOnOnlyWhileAModeAsksForIt) {
    TDGTexture& texture = Solid(Red);
    Calls().Start();
    Sprite(0, 0, texture, 5, true, 0.0f);
    Sprite(0, 0, texture, 2, true, 0.0f);
    Frame();
    Calls().Stop();
    std::vector<DWORD> alphaTest;
    for (const TSoftCall& call : Calls().OfKind(sckSetRenderState)) {
        if (call.State == D3DRS_ALPHATESTENABLE) {
            alphaTest.push_back(call.Value);
        }
    }
    // Each of the three flushes starts with it off; mode 5 turns it on, mode 2 off again.
    EXPECT_EQ(alphaTest, (std::vector<DWORD>{FALSE, FALSE, FALSE, TRUE, FALSE}));
}

TEST_F(TSXSceneTest, ViewportAndProjectionComeBackAfterAReset) {
    Scene().SetViewport(8, 4, 40, 36);
    const TMatrix4 projection = Scene().Projection();
    SoftLoseDevice(Dg().Device(), 1);
    ASSERT_EQ(Dg().Device()->TestCooperativeLevel(), D3DERR_DEVICELOST);
    Dg().ResetDevice();
    ASSERT_EQ(Dg().Device()->TestCooperativeLevel(), D3D_OK);

    D3DVIEWPORT9 viewport{};
    Dg().Device()->GetViewport(&viewport);
    EXPECT_TRUE(viewport.X == 8 && viewport.Y == 4 && viewport.Width == 32 &&
                viewport.Height == 32);
    D3DMATRIX matrix{};
    Dg().Device()->GetTransform(D3DTS_PROJECTION, &matrix);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(matrix.m[i][j], projection.M[i][j]) << i << "," << j;
        }
    }
    EXPECT_EQ(Halts_, 0);
}

}  // namespace
