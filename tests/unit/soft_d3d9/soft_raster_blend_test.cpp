// What a covered pixel becomes: the texture stage, specular, alpha test, depth, the blend with
// the target (the scene's six blend modes and the other operations) and the target's format.
// Expected colours are worked out in floating point from Direct3D's definitions; the
// rasterizer's 8-bit rounding may differ from them by one.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "soft_raster_fixture.h"

namespace {

constexpr std::uint32_t Backdrop = 0xFF3366AA;

// Every channel of Actual within one of Expected (alpha only when CompareAlpha).
::testing::AssertionResult Near(std::uint32_t Actual, const double (&Expected)[4],
                                bool CompareAlpha = true) {
    for (int k = 0; k < (CompareAlpha ? 4 : 3); ++k) {
        if (std::fabs(Channel(Actual, k) - Expected[k]) > 1.0) {
            return ::testing::AssertionFailure()
                   << std::hex << Actual << " channel " << k << " is " << std::dec
                   << Channel(Actual, k) << ", expected " << Expected[k];
        }
    }
    return ::testing::AssertionSuccess();
}

double Unit(std::uint32_t Color, int K) {
    return Channel(Color, K) / 255.0;
}

// The stage's output for MODULATE: texel times diffuse, per channel, 0..1.
void Modulate(std::uint32_t Texel, std::uint32_t Diffuse, double (&Out)[4]) {
    for (int k = 0; k < 4; ++k) {
        Out[k] = Unit(Texel, k) * Unit(Diffuse, k);
    }
}

TEST(Stage, ModulatesTexelWithDiffuseColourAndAlpha) {
    struct TCase {
        std::uint32_t Texel, Diffuse;
    };
    // The banner text's colour over a white texel, then over coloured, translucent texels.
    const TCase cases[] = {{0xFFFFFFFF, 0xAAE6E63C},
                           {0x80C08040, 0xAAE6E63C},
                           {0xFF102030, 0xFFFFFFFF},
                           {0x00FFFFFF, 0xFF808080}};
    for (const TCase& c : cases) {
        TTestTexture texture(4, 4, D3DFMT_A8R8G8B8, c.Texel);
        TTestSurface target(4, 4, D3DFMT_A8R8G8B8, 0);
        TSoftPipelineState state = SpriteState(4, 4, texture.View());
        state.RenderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
        DrawStrip(state, target, Quad(0, 0, 4, 4, c.Diffuse));
        double expected[4];
        Modulate(c.Texel, c.Diffuse, expected);
        for (double& e : expected) {
            e *= 255.0;
        }
        EXPECT_TRUE(Near(target.At(1, 1), expected)) << std::hex << c.Texel << " x " << c.Diffuse;
    }
    // A white texel changes nothing: the banner text's colour arrives exactly.
    TTestTexture white(4, 4, D3DFMT_A8R8G8B8, 0xFFFFFFFF);
    TTestSurface target(4, 4, D3DFMT_A8R8G8B8, 0);
    TSoftPipelineState state = SpriteState(4, 4, white.View());
    state.RenderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
    DrawStrip(state, target, Quad(0, 0, 4, 4, 0xAAE6E63C));
    EXPECT_EQ(target.At(2, 3), 0xAAE6E63Cu);
}

TEST(Stage, SelectArgumentsPassOneInput) {
    struct TCase {
        DWORD ColorOp, AlphaOp, Arg1, Arg2;
        std::uint32_t Expected;
    };
    constexpr std::uint32_t Texel = 0x80C08040;
    constexpr std::uint32_t Diffuse = 0x40102030;
    const TCase cases[] = {
        {D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, Texel},
        {D3DTOP_SELECTARG2, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, Diffuse},
        {D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTA_DIFFUSE, D3DTA_TEXTURE, 0x80102030},
        {D3DTOP_DISABLE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, Diffuse},
        {D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE,
         0x7F3F7FBF},
        {D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE,
         0x80808080}};
    for (const TCase& c : cases) {
        TTestTexture texture(4, 4, D3DFMT_A8R8G8B8, Texel);
        TTestSurface target(4, 4, D3DFMT_A8R8G8B8, 0);
        TSoftPipelineState state = SpriteState(4, 4, texture.View());
        state.RenderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
        state.StageStates[D3DTSS_COLOROP] = c.ColorOp;
        state.StageStates[D3DTSS_ALPHAOP] = c.AlphaOp;
        state.StageStates[D3DTSS_COLORARG1] = state.StageStates[D3DTSS_ALPHAARG1] = c.Arg1;
        state.StageStates[D3DTSS_COLORARG2] = state.StageStates[D3DTSS_ALPHAARG2] = c.Arg2;
        DrawStrip(state, target, Quad(0, 0, 4, 4, Diffuse));
        EXPECT_EQ(target.At(1, 1), c.Expected) << "ops " << c.ColorOp << "/" << c.AlphaOp;
    }
}

// The scene's blend table, each mode against a known backdrop. F is the expected channel from
// source s, its alpha a, and destination d (all 0..1).
struct TBlendMode {
    const char* Name;
    BOOL AlphaTest;
    DWORD AlphaFunc;
    BOOL BlendEnable;
    DWORD Src, Dest, Op;
    double (*F)(double S, double A, double D);
};

constexpr TBlendMode SceneModes[] = {
    {"opaque", FALSE, D3DCMP_ALWAYS, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD,
     [](double S, double, double) { return S; }},
    {"additive by alpha", FALSE, D3DCMP_ALWAYS, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE,
     D3DBLENDOP_ADD, [](double S, double A, double D) { return std::min(1.0, S * A + D); }},
    {"alpha blend", FALSE, D3DCMP_ALWAYS, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
     D3DBLENDOP_ADD, [](double S, double A, double D) { return S * A + D * (1 - A); }},
    {"darken by inverse source", FALSE, D3DCMP_ALWAYS, TRUE, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR,
     D3DBLENDOP_ADD, [](double S, double, double D) { return D * (1 - S); }},
    {"multiply", FALSE, D3DCMP_ALWAYS, TRUE, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD,
     [](double S, double, double D) { return D * S; }},
    {"opaque, alpha tested", TRUE, D3DCMP_GREATER, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
     D3DBLENDOP_ADD, [](double S, double, double) { return S; }},
};

class TSceneBlendModesTest : public ::testing::TestWithParam<TBlendMode> {};

TEST_P(TSceneBlendModesTest, CombineSourceWithTheBackdrop) {
    const TBlendMode& mode = GetParam();
    struct TInput {
        std::uint32_t Texel, Diffuse;
    };
    const TInput inputs[] = {{0x9966CC33, 0xFFFFFFFF},
                             {0xFFFFFFFF, 0xAAE6E63C},
                             {0xFF20E080, 0x80FFFFFF},
                             {0x01FFFFFF, 0xFFFFFFFF}};
    for (const TInput& in : inputs) {
        for (const bool fast : {true, false}) {
            TTestTexture texture(4, 4, D3DFMT_A8R8G8B8, in.Texel);
            TTestSurface target(6, 6, D3DFMT_X8R8G8B8, Backdrop);
            TSoftPipelineState state = SpriteState(6, 6, texture.View());
            DWORD* rs = state.RenderStates;
            rs[D3DRS_ALPHATESTENABLE] = mode.AlphaTest;
            rs[D3DRS_ALPHAFUNC] = mode.AlphaFunc;
            rs[D3DRS_ALPHABLENDENABLE] = mode.BlendEnable;
            rs[D3DRS_SRCBLEND] = mode.Src;
            rs[D3DRS_DESTBLEND] = mode.Dest;
            rs[D3DRS_BLENDOP] = mode.Op;
            DrawStrip(state, target, Quad(1, 1, 4, 4, in.Diffuse), fast);
            double source[4];
            Modulate(in.Texel, in.Diffuse, source);
            double expected[4];
            for (int k = 0; k < 3; ++k) {
                expected[k] = 255.0 * mode.F(source[k], source[3], Unit(Backdrop, k));
            }
            expected[3] = 255.0;  // an X8R8G8B8 target stores no alpha
            EXPECT_TRUE(Near(target.At(2, 3), expected))
                << mode.Name << ", texel " << std::hex << in.Texel << " x " << in.Diffuse
                << (fast ? " (fast spans)" : "");
            EXPECT_EQ(target.At(0, 0), Backdrop) << "outside the quad";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, TSceneBlendModesTest, ::testing::ValuesIn(SceneModes),
                         [](const ::testing::TestParamInfo<TBlendMode>& Info) {
                             return "Mode" + std::to_string(Info.index);
                         });

// Mode 5 drops pixels whose alpha is 0 and writes the others whole.
TEST(AlphaTest, SceneModeDropsOnlyClearPixels) {
    TTestTexture texture(2, 1, D3DFMT_A8R8G8B8);
    texture.Surface.Set(0, 0, 0x00FF0000);
    texture.Surface.Set(1, 0, 0x0100FF00);
    TTestSurface target(2, 1, D3DFMT_X8R8G8B8, Backdrop);
    TSoftPipelineState state = SpriteState(2, 1, texture.View());
    state.RenderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
    state.RenderStates[D3DRS_ALPHATESTENABLE] = TRUE;
    state.RenderStates[D3DRS_ALPHAFUNC] = D3DCMP_GREATER;
    DrawStrip(state, target, Quad(-0.5f, -0.5f, 2, 1, 0xFFFFFFFF));
    EXPECT_EQ(target.At(0, 0), Backdrop);
    EXPECT_EQ(target.At(1, 0), 0xFF00FF00u);
}

TEST(AlphaTest, ComparesAlphaWithTheReference) {
    struct TCase {
        DWORD Func;
        bool Below, Equal, Above;  // whether alpha 0x7F, 0x80, 0x81 pass against 0x80
    };
    const TCase cases[] = {
        {D3DCMP_NEVER, false, false, false},      {D3DCMP_LESS, true, false, false},
        {D3DCMP_EQUAL, false, true, false},       {D3DCMP_LESSEQUAL, true, true, false},
        {D3DCMP_GREATER, false, false, true},     {D3DCMP_NOTEQUAL, true, false, true},
        {D3DCMP_GREATEREQUAL, false, true, true}, {D3DCMP_ALWAYS, true, true, true}};
    for (const TCase& c : cases) {
        TTestTexture texture(3, 1, D3DFMT_A8R8G8B8);
        texture.Surface.Set(0, 0, 0x7F00FF00);
        texture.Surface.Set(1, 0, 0x8000FF00);
        texture.Surface.Set(2, 0, 0x8100FF00);
        TTestSurface target(3, 1, D3DFMT_X8R8G8B8, Backdrop);
        TSoftPipelineState state = SpriteState(3, 1, texture.View());
        state.RenderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
        state.RenderStates[D3DRS_ALPHATESTENABLE] = TRUE;
        state.RenderStates[D3DRS_ALPHAFUNC] = c.Func;
        state.RenderStates[D3DRS_ALPHAREF] = 0x80;
        DrawStrip(state, target, Quad(-0.5f, -0.5f, 3, 1, 0xFFFFFFFF));
        const bool passed[3] = {c.Below, c.Equal, c.Above};
        for (std::uint32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(target.At(x, 0), passed[x] ? 0xFF00FF00u : Backdrop)
                << "func " << c.Func << " pixel " << x;
        }
    }
}

// Blend operations beyond ADD; MIN and MAX ignore the factors.
TEST(Blend, OperationsCombineSourceAndDestination) {
    struct TCase {
        DWORD Op, Src, Dest;
        double (*F)(double S, double D);
    };
    const TCase cases[] = {{D3DBLENDOP_SUBTRACT, D3DBLEND_ONE, D3DBLEND_ONE,
                            [](double S, double D) { return std::max(0.0, S - D); }},
                           {D3DBLENDOP_REVSUBTRACT, D3DBLEND_ONE, D3DBLEND_ONE,
                            [](double S, double D) { return std::max(0.0, D - S); }},
                           {D3DBLENDOP_MIN, D3DBLEND_ZERO, D3DBLEND_ZERO,
                            [](double S, double D) { return std::min(S, D); }},
                           {D3DBLENDOP_MAX, D3DBLEND_ZERO, D3DBLEND_ZERO,
                            [](double S, double D) { return std::max(S, D); }},
                           {D3DBLENDOP_ADD, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO,
                            [](double S, double D) { return S * D; }},
                           {D3DBLENDOP_ADD, D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE,
                            [](double S, double D) { return std::min(1.0, S * (1 - D) + D); }}};
    constexpr std::uint32_t Texel = 0xC0A05010;
    for (const TCase& c : cases) {
        TTestTexture texture(4, 4, D3DFMT_A8R8G8B8, Texel);
        TTestSurface target(4, 4, D3DFMT_X8R8G8B8, Backdrop);
        TSoftPipelineState state = SpriteState(4, 4, texture.View());
        state.RenderStates[D3DRS_BLENDOP] = c.Op;
        state.RenderStates[D3DRS_SRCBLEND] = c.Src;
        state.RenderStates[D3DRS_DESTBLEND] = c.Dest;
        DrawStrip(state, target, Quad(0, 0, 4, 4, 0xFFFFFFFF));
        double expected[4];
        for (int k = 0; k < 3; ++k) {
            expected[k] = 255.0 * c.F(Unit(Texel, k), Unit(Backdrop, k));
        }
        EXPECT_TRUE(Near(target.At(2, 2), expected, false)) << "op " << c.Op;
    }
}

// Each product of a channel and its factor is brought to 8 bits on its own and the two are then
// added or subtracted, as Wine's Direct3D 9 was measured to do (see soft_color.h); worked by hand
// with M(x, y) = (x*y + ((x*y) >> 8) + 128) >> 8. Rounding the sum once would give the colour in
// the last column. The general path and both span fast paths must give the same.
TEST(Blend, EachProductIsRoundedOnItsOwn) {
    struct TCase {
        const char* What;
        DWORD Op, Src, Dest;
        std::uint32_t Texel, Backdrop, Expected, RoundedOnce;
    };
    const TCase cases[] = {
        // M(64, 2) = 1 and M(63, 253) = 63; (128 + 15939) / 255 is 63.008.
        {"the sum one above", D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x02404040,
         0x3F3F3F, 0x404040, 0x3F3F3F},
        // M(152, 229) = 136, below 34808 / 255 = 136.502; the backdrop adds nothing.
        {"a product one below", D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xE5980000,
         0x000000, 0x880000, 0x890000},
        // M(255, 128) = 128, plus M(192, 255) = 192: saturated.
        {"saturated", D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0x80FFFFFF, 0xC0C0C0,
         0xFFFFFF, 0xFFFFFF},
        // Red M(3, 115) - M(1, 140) = 1 - 1, where (345 - 140) / 255 is 0.80; green
        // M(128, 115) - M(16, 140) = 58 - 9 = 49; blue 0 - M(64, 140) stops at 0.
        {"subtract", D3DBLENDOP_SUBTRACT, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x73038000,
         0x011040, 0x003100, 0x013100},
        // Red M(3, 140) - M(1, 115) = 2 - 0, where (420 - 115) / 255 is 1.196; green
        // M(16, 140) - M(128, 115) stops at 0; blue M(64, 140) = 35.
        {"reverse subtract", D3DBLENDOP_REVSUBTRACT, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
         0x73018000, 0x031040, 0x020023, 0x010023},
    };
    const TSoftRasterOptions paths[] = {{false, false}, {true, false}, {true, true}};
    for (const TCase& c : cases) {
        for (const TSoftRasterOptions& path : paths) {
            TTestTexture texture(4, 4, D3DFMT_A8R8G8B8, c.Texel);
            TTestSurface target(8, 4, D3DFMT_X8R8G8B8, 0xFF000000 | c.Backdrop);
            TSoftPipelineState state = SpriteState(8, 4, texture.View());
            state.RenderStates[D3DRS_BLENDOP] = c.Op;
            state.RenderStates[D3DRS_SRCBLEND] = c.Src;
            state.RenderStates[D3DRS_DESTBLEND] = c.Dest;
            DrawStrip(state, target, Quad(0, 0, 8, 4, 0xFFFFFFFF), path);
            EXPECT_EQ(target.At(5, 2) & 0xFFFFFF, c.Expected)
                << c.What << (path.FastSpans ? (path.WideSpans ? ", wide" : ", narrow") : "")
                << " (rounded once: " << std::hex << c.RoundedOnce << ")";
        }
    }
}

// Quads drawn in order each go over the ones before; translucent ones show what is under.
TEST(Blend, LaterQuadsCoverEarlierOnes) {
    TTestTexture texture(4, 4, D3DFMT_A8R8G8B8, 0xFFFFFFFF);
    TTestSurface target(10, 10, D3DFMT_X8R8G8B8, Backdrop);
    const TSoftPipelineState state = SpriteState(10, 10, texture.View());
    DrawStrip(state, target, Quad(0, 0, 6, 6, 0xFFFF0000));
    DrawStrip(state, target, Quad(3, 3, 6, 6, 0xFF0000FF));
    DrawStrip(state, target, Quad(5, 0, 2, 10, 0x8000FF00));
    EXPECT_EQ(target.At(1, 1), 0xFFFF0000u);
    EXPECT_EQ(target.At(4, 4), 0xFF0000FFu);
    EXPECT_EQ(target.At(8, 8), 0xFF0000FFu);
    EXPECT_EQ(target.At(9, 0), Backdrop);
    const double a = 0x80 / 255.0;
    const double overRed[4] = {0, 255 * a, 255 * (1 - a), 255};
    const double overBlue[4] = {255 * (1 - a), 255 * a, 0, 255};
    EXPECT_TRUE(Near(target.At(5, 1), overRed));
    EXPECT_TRUE(Near(target.At(6, 8), overBlue));
}

// Depth: the nearer quad wins whatever the order when depth is tested and written; without
// writes, a later quad is tested against the cleared depth only. D24S8 keeps its stencil.
TEST(Depth, TestsAndWritesTheDepthBuffer) {
    struct TCase {
        D3DFORMAT Format;
        std::uint32_t Cleared;  // the depth buffer's clear value: z = 1, stencil 0x5A
        DWORD ZWrite;
    };
    const TCase cases[] = {{D3DFMT_D16, 0xFFFF, TRUE},
                           {D3DFMT_D24S8, 0xFFFFFF5A, TRUE},
                           {D3DFMT_D32, 0xFFFFFFFF, TRUE},
                           {D3DFMT_D24X8, 0xFFFFFF00, FALSE}};
    for (const TCase& c : cases) {
        for (const bool nearFirst : {true, false}) {
            TTestSurface target(4, 4, D3DFMT_X8R8G8B8, Backdrop);
            TTestSurface depth(4, 4, c.Format, c.Cleared);
            TSoftPipelineState state = SpriteState(4, 4, nullptr);
            state.RenderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
            state.RenderStates[D3DRS_ZENABLE] = D3DZB_TRUE;
            state.RenderStates[D3DRS_ZWRITEENABLE] = c.ZWrite;
            state.RenderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
            auto quad = [&](float Z, DWORD Color) {
                auto vertices = Quad(0, 0, 4, 4, Color);
                for (TTLVertex& v : vertices) {
                    v.Z = Z;
                }
                DrawStrip(state, target, vertices, true, &depth);
            };
            if (nearFirst) {
                quad(0.25f, 0xFF00FF00);
                quad(0.75f, 0xFFFF0000);
            } else {
                quad(0.75f, 0xFFFF0000);
                quad(0.25f, 0xFF00FF00);
            }
            const bool nearWins = c.ZWrite != FALSE || !nearFirst;
            EXPECT_EQ(target.At(1, 2), nearWins ? 0xFF00FF00u : 0xFFFF0000u)
                << "format " << c.Format << (nearFirst ? " near first" : " far first");
            if (c.Format == D3DFMT_D24S8) {
                EXPECT_EQ(depth.At(1, 2) & 0xFF, 0x5Au) << "stencil kept";
                EXPECT_NEAR(depth.At(1, 2) >> 8, 0.25 * 0xFFFFFF, 1.0);
            }
            if (c.Format == D3DFMT_D16) {
                EXPECT_NEAR(depth.At(1, 2), 0.25 * 0xFFFF, 1.0);
            }
        }
    }
}

// SPECULARENABLE adds the vertex specular colour to the stage's colour, saturating; alpha is
// untouched. Off, the specular colour is ignored.
TEST(Specular, AddsWhenEnabled) {
    TTestTexture texture(4, 4, D3DFMT_A8R8G8B8, 0xFF80F010);
    for (const BOOL enabled : {TRUE, FALSE}) {
        TTestSurface target(4, 4, D3DFMT_A8R8G8B8, 0);
        TSoftPipelineState state = SpriteState(4, 4, texture.View());
        state.RenderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
        state.RenderStates[D3DRS_SPECULARENABLE] = enabled;
        auto vertices = Quad(0, 0, 4, 4, 0xC0FFFFFF);
        for (TTLVertex& v : vertices) {
            v.Specular = 0x33403020;
        }
        DrawStrip(state, target, vertices);
        EXPECT_EQ(target.At(2, 2), enabled ? 0xC0C0FF30u : 0xC080F010u);
    }
}

// Vertex colours interpolate across the triangle (Gouraud); flat shading takes the first
// vertex's colour.
TEST(Shading, InterpolatesVertexColoursOrTakesTheFirst) {
    for (const DWORD mode : {D3DSHADE_GOURAUD, D3DSHADE_FLAT}) {
        TTestSurface target(64, 1, D3DFMT_X8R8G8B8, 0);
        TSoftPipelineState state = SpriteState(64, 1, nullptr);
        state.RenderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
        state.RenderStates[D3DRS_SHADEMODE] = mode;
        auto vertices = Quad(-0.5f, -0.5f, 64, 1, 0xFF000000);
        vertices[1].Diffuse = vertices[3].Diffuse = 0xFFFF0000;
        DrawStrip(state, target, vertices);
        for (std::uint32_t x = 0; x < 64; x += 9) {
            const double expected = mode == D3DSHADE_FLAT ? 0.0 : 255.0 * (x + 0.5) / 64.0;
            EXPECT_NEAR(Channel(target.At(x, 0), 2), expected, 1.0) << "pixel " << x;
        }
    }
}

// 16-bit targets: widened to 8 bits, blended like the others and narrowed to the nearest step;
// the 8-bit blend may land one step from the exact result.
TEST(TargetFormats, SixteenBitTargetsRoundToTheirSteps) {
    struct TCase {
        D3DFORMAT Format;
        std::uint32_t Backdrop;  // pixel value
        int Bits[3];             // blue, green, red widths
        int Shift[3];
    };
    const TCase cases[] = {{D3DFMT_R5G6B5, 0x39E7, {5, 6, 5}, {0, 5, 11}},
                           {D3DFMT_X1R5G5B5, 0x9CE7, {5, 5, 5}, {0, 5, 10}},
                           {D3DFMT_A1R5G5B5, 0x9CE7, {5, 5, 5}, {0, 5, 10}}};
    constexpr std::uint32_t Texel = 0x80C04020;
    for (const TCase& c : cases) {
        TTestTexture texture(4, 4, D3DFMT_A8R8G8B8, Texel);
        TTestSurface target(4, 4, c.Format, c.Backdrop);
        DrawStrip(SpriteState(4, 4, texture.View()), target, Quad(0, 0, 4, 4, 0xFFFFFFFF));
        const std::uint32_t pixel = target.At(1, 1);
        const double a = Unit(Texel, 3);
        for (int k = 0; k < 3; ++k) {
            const int largest = (1 << c.Bits[k]) - 1;
            const double dest = ((c.Backdrop >> c.Shift[k]) & largest) / double(largest);
            const double expected = (Unit(Texel, k) * a + dest * (1 - a)) * largest;
            EXPECT_NEAR(static_cast<double>((pixel >> c.Shift[k]) & largest), expected, 1.0)
                << "format " << c.Format << " channel " << k;
        }
    }
}

// Colour write masks keep the channels they leave out.
TEST(TargetFormats, ColourWriteMaskKeepsMaskedChannels) {
    TTestTexture texture(4, 4, D3DFMT_A8R8G8B8, 0x11223344);
    TTestSurface target(4, 4, D3DFMT_A8R8G8B8, 0xAABBCCDD);
    TSoftPipelineState state = SpriteState(4, 4, texture.View());
    state.RenderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
    state.RenderStates[D3DRS_COLORWRITEENABLE] =
        D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_ALPHA;
    DrawStrip(state, target, Quad(0, 0, 4, 4, 0xFFFFFFFF));
    EXPECT_EQ(target.At(3, 3), 0x1122CCDDu);
}

}  // namespace
