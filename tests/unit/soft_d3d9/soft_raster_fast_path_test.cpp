// The span fast paths (eight and four pixels at a time) against the general per-pixel path on
// random sprites: the same pixels covered, the same texels chosen, the same colours bit for bit.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "soft_raster_fixture.h"

namespace {

// One drawing configuration: the texture's format, the target's format, and whether alpha blending
// is on.
struct TScene {
    D3DFORMAT TextureFormat;
    D3DFORMAT TargetFormat;
    BOOL Blend;
};

class TFastSpansTest : public ::testing::TestWithParam<TScene> {};

TEST_P(TFastSpansTest, MatchTheGeneralPathOnRandomQuads) {
    const TScene scene = GetParam();
    // The seed mixes all three scene fields, so each instantiation draws its own fixed sequence of
    // sprites and a failing round repeats on every run.
    std::mt19937 random(1234 + scene.TextureFormat * 7 + scene.TargetFormat + scene.Blend);
    std::uniform_int_distribution<std::uint32_t> bits;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    constexpr std::uint32_t Width = 96;
    constexpr std::uint32_t Height = 80;
    for (int round = 0; round < 150; ++round) {
        // Sizes run from 1 to 70 texels, so widths that are not multiples of four or eight occur
        // and span tails get exercised.
        const std::uint32_t texWidth = 1u + bits(random) % 70;
        const std::uint32_t texHeight = 1u + bits(random) % 70;
        TTestTexture texture(texWidth, texHeight, scene.TextureFormat);
        for (std::uint32_t y = 0; y < texHeight; ++y) {
            for (std::uint32_t x = 0; x < texWidth; ++x) {
                // Some texels opaque, some clear, the rest anything.
                const std::uint32_t kind = bits(random) % 4;
                // Kind 0 forces alpha to 0xFF, kind 1 leaves alpha at 0, and kinds 2 and 3 take a
                // fresh full random word.
                const std::uint32_t rgb = bits(random) & 0xFFFFFF;
                texture.Surface.Set(x, y,
                                    kind == 0   ? rgb | 0xFF000000u
                                    : kind == 1 ? rgb
                                                : bits(random));
            }
        }
        // Positions on whole, half and arbitrary pixels; sizes from tiny to larger than the
        // target; coordinates inside the texture mostly, past its edges sometimes.
        const float snap = round % 3 == 0 ? 1.0f : (round % 3 == 1 ? 0.5f : 0.0f);
        auto place = [&](float Range) {
            // The value falls between -Range/4 and 3*Range/4 (for Width 96, from -24 to 72), so
            // some quads start off the left or top edge.
            const float value = unit(random) * Range - Range / 4;
            // A snap of 1 floors to whole pixels and 0.5 to half pixels, and odd rounds move half
            // a pixel further. For example, round 3 turns 10.7 into 9.5. Rounds where round % 3 is
            // 2 keep the raw value.
            return snap > 0.0f ? std::floor(value / snap) * snap - (round % 2) * 0.5f : value;
        };
        const float x = place(Width);
        const float y = place(Height);
        float w = 0.5f + unit(random) * Width;
        float h = 0.5f + unit(random) * Height;
        const bool outside = round % 5 == 0;
        // Every fifth round lets u and v run from -1 to 2 and possibly backwards. Otherwise u0
        // stays in [0, 0.5) and u1 in [0.5, 1), so u1 >= u0.
        float u0 = outside ? unit(random) * 2 - 1 : unit(random) * 0.5f;
        float v0 = outside ? unit(random) * 2 - 1 : unit(random) * 0.5f;
        float u1 = outside ? unit(random) * 3 - 1 : 0.5f + unit(random) * 0.5f;
        float v1 = outside ? unit(random) * 3 - 1 : 0.5f + unit(random) * 0.5f;
        if (round % 4 == 1) {  // a picture at its own size, as the scene draws them
            // Sizes lie between 1 and the texture's own size, with one texel per pixel. For
            // example, texWidth 40 and w 10 give u1 = 0.25.
            w = static_cast<float>(1 + bits(random) % texWidth);
            h = static_cast<float>(1 + bits(random) % texHeight);
            u0 = v0 = 0.0f;
            u1 = w / static_cast<float>(texWidth);
            v1 = h / static_cast<float>(texHeight);
        }
        // Rounds divisible by four use opaque white, so MODULATE passes the texel through. The
        // others use a random diffuse with random alpha.
        const DWORD color = round % 4 == 0 ? 0xFFFFFFFF : bits(random);
        auto vertices = Quad(x, y, w, h, color, u0, v0, u1, v1);
        // The quad rotates about its centre. Round 0 is also an outside and white round, so the
        // cases combine.
        if (round % 7 == 0) {  // turned: texture coordinates change along rows and columns
            const float angle = unit(random) * 6.28f;
            const float cx = x + w / 2;
            const float cy = y + h / 2;
            for (TTLVertex& v : vertices) {
                const float dx = v.X - cx;
                const float dy = v.Y - cy;
                v.X = cx + dx * std::cos(angle) - dy * std::sin(angle);
                v.Y = cy + dx * std::sin(angle) + dy * std::cos(angle);
            }
        }

        TSoftPipelineState state = SpriteState(Width, Height, texture.View());
        state.RenderStates[D3DRS_ALPHABLENDENABLE] = scene.Blend;
        // Culling is off, so both strip triangles draw whatever their winding after rotation or
        // reversed coordinates.
        state.RenderStates[D3DRS_CULLMODE] = D3DCULL_NONE;
        TTestSurface general(Width, Height, scene.TargetFormat);
        // Random destination pixels give blending varied inputs, and untouched pixels must also
        // come out equal.
        for (std::uint32_t py = 0; py < Height; ++py) {
            for (std::uint32_t px = 0; px < Width; ++px) {
                general.Set(px, py, bits(random));
            }
        }
        // Copies own their memory, so all three draws start from identical contents.
        TTestSurface wide = general;
        TTestSurface narrow = general;
        // The general path draws with fast spans off. Per the labels below, {true, true} is the
        // wide form and {true, false} the narrow one.
        DrawStrip(state, general, vertices, TSoftRasterOptions{false, false});
        DrawStrip(state, wide, vertices, TSoftRasterOptions{true, true});
        DrawStrip(state, narrow, vertices, TSoftRasterOptions{true, false});
        for (const TTestSurface* fast : {&wide, &narrow}) {
            int differences = 0;
            for (std::uint32_t py = 0; py < Height; ++py) {
                for (std::uint32_t px = 0; px < Width; ++px) {
                    const std::uint32_t a = fast->At(px, py);
                    const std::uint32_t b = general.At(px, py);
                    // Only the first three mismatches per surface are reported, but counting
                    // continues.
                    if (a != b && ++differences <= 3) {
                        ADD_FAILURE() << (fast == &wide ? "wide" : "narrow") << " spans, round "
                                      << round << " pixel " << px << "," << py << std::hex
                                      << ": fast " << a << ", general " << b;
                    }
                }
            }
            // The assert ends the test at the first failing round instead of repeating failures
            // for later rounds.
            ASSERT_EQ(differences, 0) << "round " << round;
        }
    }
}

// The generator names each case from its fields, for example A8R8G8B8_on_X8R8G8B8_blended.
INSTANTIATE_TEST_SUITE_P(Formats, TFastSpansTest,
                         ::testing::Values(TScene{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, TRUE},
                                           TScene{D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, TRUE},
                                           TScene{D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE},
                                           TScene{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, FALSE},
                                           TScene{D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, FALSE}),
                         [](const ::testing::TestParamInfo<TScene>& Info) {
                             const auto name = [](D3DFORMAT Format) {
                                 return Format == D3DFMT_A8R8G8B8 ? std::string("A8R8G8B8")
                                                                  : std::string("X8R8G8B8");
                             };
                             return name(Info.param.TextureFormat) + "_on_" +
                                    name(Info.param.TargetFormat) +
                                    (Info.param.Blend ? "_blended" : "_opaque");
                         });

}  // namespace
