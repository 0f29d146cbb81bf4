// Texel choice and filtering: the texture coordinate at the pixel centre, point sampling of
// texel floor(u * width), linear sampling around u * width - 0.5, the address modes, and the
// texture formats read as their channels.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "soft_raster_fixture.h"

namespace {

// A texel colour that differs from its neighbours in every channel: red follows x, green
// follows y, blue both; opaque.
std::uint32_t Pattern(std::uint32_t X, std::uint32_t Y) {
    const std::uint32_t r = (X * 37 + 11) & 0xFF;
    const std::uint32_t g = (Y * 53 + 29) & 0xFF;
    const std::uint32_t b = (X * 7 + Y * 13) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

void FillPattern(TTestTexture& Texture) {
    for (std::uint32_t y = 0; y < Texture.Surface.Height(); ++y) {
        for (std::uint32_t x = 0; x < Texture.Surface.Width(); ++x) {
            Texture.Surface.Set(x, y, Pattern(x, y));
        }
    }
}

struct TPictureCase {
    std::uint32_t Width, Height;        // the picture
    std::uint32_t TexWidth, TexHeight;  // the texture it sits in, top-left
};

std::ostream& operator<<(std::ostream& Out, const TPictureCase& C) {
    return Out << C.Width << "x" << C.Height << " in " << C.TexWidth << "x" << C.TexHeight;
}

class TPictureMappingTest : public ::testing::TestWithParam<std::tuple<TPictureCase, bool>> {
  protected:
    // Draws the picture as a quad of its own size at (Offset, Offset), texture coordinates
    // ending at picture size / texture size, onto a target of the picture's size.
    TTestSurface Draw(float Offset, DWORD Filter) {
        const auto [c, fast] = GetParam();
        FillPattern(Texture_);
        TTestSurface target(c.Width, c.Height, D3DFMT_X8R8G8B8, 0xFF000000);
        TSoftPipelineState state = SpriteState(c.Width, c.Height, Texture_.View());
        state.SamplerStates[D3DSAMP_MAGFILTER] = Filter;
        state.SamplerStates[D3DSAMP_MINFILTER] = Filter;
        const float maxU = static_cast<float>(c.Width) / static_cast<float>(c.TexWidth);
        const float maxV = static_cast<float>(c.Height) / static_cast<float>(c.TexHeight);
        DrawStrip(state, target,
                  Quad(Offset, Offset, static_cast<float>(c.Width), static_cast<float>(c.Height),
                       0xFFFFFFFF, 0.0f, 0.0f, maxU, maxV),
                  fast);
        return target;
    }

    TTestTexture Texture_{std::get<0>(GetParam()).TexWidth, std::get<0>(GetParam()).TexHeight,
                          D3DFMT_A8R8G8B8};
};

// With the documented half-pixel offset every pixel centre falls on a texel centre: the
// picture comes out texel for texel.
TEST_P(TPictureMappingTest, HalfPixelOffsetReproducesThePictureTexelForTexel) {
    const TTestSurface target = Draw(-0.5f, D3DTEXF_POINT);
    int wrong = 0;
    for (std::uint32_t y = 0; y < target.Height(); ++y) {
        for (std::uint32_t x = 0; x < target.Width(); ++x) {
            if (target.At(x, y) != Pattern(x, y) && ++wrong <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << " shows " << std::hex
                              << target.At(x, y) << " not " << Pattern(x, y);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Without the offset every pixel centre falls on the top-left corner of its texel: linear
// sampling shows the mean of the texels meeting there. Point sampling then depends on how the
// coordinate rounds: the platform's Direct3D measured here shows the neighbour above or to the
// left in about half of the pixels at some sizes; this rasterizer steps the coordinate exactly
// and shows the texel itself.
TEST_P(TPictureMappingTest, WithoutTheOffsetSamplesLandOnTexelCorners) {
    const TTestSurface linear = Draw(0.0f, D3DTEXF_LINEAR);
    const TTestSurface point = Draw(0.0f, D3DTEXF_POINT);
    int wrong = 0;
    for (std::uint32_t y = 1; y < linear.Height(); ++y) {
        for (std::uint32_t x = 1; x < linear.Width(); ++x) {
            // Red follows x only and green y only: each is the mean of two texels.
            const int red = (Channel(Pattern(x - 1, y), 2) + Channel(Pattern(x, y), 2)) / 2;
            const int green = (Channel(Pattern(x, y - 1), 1) + Channel(Pattern(x, y), 1)) / 2;
            const std::uint32_t p = point.At(x, y);
            const bool pointOk = p == Pattern(x, y);
            if ((std::abs(Channel(linear.At(x, y), 2) - red) > 1 ||
                 std::abs(Channel(linear.At(x, y), 1) - green) > 1 || !pointOk) &&
                ++wrong <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " linear "
                              << linear.At(x, y) << " point " << p;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TPictureMappingTest,
                         ::testing::Combine(::testing::Values(TPictureCase{1024, 768, 1024, 1024},
                                                              TPictureCase{1000, 700, 1024, 1024},
                                                              TPictureCase{640, 480, 1024, 512},
                                                              TPictureCase{200, 150, 256, 256},
                                                              TPictureCase{1023, 767, 1024, 1024}),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<TPictureMappingTest::ParamType>& Info) {
                             const TPictureCase& c = std::get<0>(Info.param);
                             return std::to_string(c.Width) + "x" + std::to_string(c.Height) +
                                    "_in_" + std::to_string(c.TexWidth) + "x" +
                                    std::to_string(c.TexHeight) +
                                    (std::get<1>(Info.param) ? "_fast" : "_general");
                         });

// A black and a white texel stretched over 16 pixels: point sampling shows a hard step at the
// middle, linear sampling a ramp between the texel centres (clamped at both ends).
TEST(Filtering, LinearRampsBetweenTexelCentresWherePointSteps) {
    TTestTexture texture(2, 1, D3DFMT_A8R8G8B8);
    texture.Surface.Set(0, 0, 0xFF000000);
    texture.Surface.Set(1, 0, 0xFFFFFFFF);
    for (const DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        TTestSurface target(16, 1, D3DFMT_X8R8G8B8, 0xFF000000);
        TSoftPipelineState state = SpriteState(16, 1, texture.View());
        state.SamplerStates[D3DSAMP_MAGFILTER] = filter;
        state.SamplerStates[D3DSAMP_ADDRESSU] = D3DTADDRESS_CLAMP;
        DrawStrip(state, target, Quad(-0.5f, -0.5f, 16, 1, 0xFFFFFFFF));
        for (std::uint32_t x = 0; x < 16; ++x) {
            const double u = (x + 0.5) / 16.0;  // at the pixel centre
            double expected = u < 0.5 ? 0.0 : 255.0;
            if (filter == D3DTEXF_LINEAR) {
                const double weight = std::clamp(u * 2.0 - 0.5, 0.0, 1.0);
                expected = 255.0 * weight;
            }
            EXPECT_NEAR(Channel(target.At(x, 0), 0), expected, 1.0)
                << (filter == D3DTEXF_LINEAR ? "linear" : "point") << " pixel " << x;
        }
    }
}

// The minification filter applies when a pixel step covers more than one texel, the
// magnification filter otherwise.
TEST(Filtering, MinificationAndMagnificationFiltersApplyByScale) {
    TTestTexture texture(8, 8, D3DFMT_A8R8G8B8);
    for (std::uint32_t y = 0; y < 8; ++y) {
        for (std::uint32_t x = 0; x < 8; ++x) {
            texture.Surface.Set(x, y, (x + y) % 2 == 0 ? 0xFFFFFFFF : 0xFF000000);
        }
    }
    struct TCase {
        float Size;  // the quad's side; the texture has 8 texels a side
        DWORD Min, Mag;
        bool Blurred;  // linear sampling of the checkerboard gives greys
    };
    const TCase cases[] = {{4, D3DTEXF_LINEAR, D3DTEXF_POINT, true},
                           {4, D3DTEXF_POINT, D3DTEXF_LINEAR, false},
                           {16, D3DTEXF_LINEAR, D3DTEXF_POINT, false},
                           {16, D3DTEXF_POINT, D3DTEXF_LINEAR, true}};
    for (const TCase& c : cases) {
        TTestSurface target(16, 16, D3DFMT_X8R8G8B8, 0xFF000000);
        TSoftPipelineState state = SpriteState(16, 16, texture.View());
        state.SamplerStates[D3DSAMP_MINFILTER] = c.Min;
        state.SamplerStates[D3DSAMP_MAGFILTER] = c.Mag;
        // Coordinates off the texel centres, so linear sampling has neighbours to mix in.
        DrawStrip(state, target,
                  Quad(0, 0, c.Size, c.Size, 0xFFFFFFFF, 0.03f, 0.03f, 1.03f, 1.03f));
        bool grey = false;
        for (std::uint32_t y = 0; y < c.Size; ++y) {
            for (std::uint32_t x = 0; x < c.Size; ++x) {
                const int level = Channel(target.At(x, y), 0);
                grey = grey || (level != 0 && level != 255);
            }
        }
        EXPECT_EQ(grey, c.Blurred) << "size " << c.Size << " min " << c.Min << " mag " << c.Mag;
    }
}

// Coordinates from 0 to 2 over a texture of two texels (black, white): what each address mode
// shows in the four pixels of the second copy.
TEST(Addressing, ModesDecideTexelsOutsideTheTexture) {
    struct TCase {
        DWORD Mode;
        std::uint32_t Expected[4];
    };
    constexpr std::uint32_t K = 0xFF000000;
    constexpr std::uint32_t W = 0xFFFFFFFF;
    constexpr std::uint32_t Border = 0xFF3366CC;
    const TCase cases[] = {{D3DTADDRESS_WRAP, {K, K, W, W}},
                           {D3DTADDRESS_MIRROR, {W, W, K, K}},
                           {D3DTADDRESS_CLAMP, {W, W, W, W}},
                           {D3DTADDRESS_BORDER, {Border, Border, Border, Border}},
                           {D3DTADDRESS_MIRRORONCE, {W, W, W, W}}};
    TTestTexture texture(2, 1, D3DFMT_A8R8G8B8);
    texture.Surface.Set(0, 0, K);
    texture.Surface.Set(1, 0, W);
    for (const TCase& c : cases) {
        TTestSurface target(8, 1, D3DFMT_X8R8G8B8, 0xFF808080);
        TSoftPipelineState state = SpriteState(8, 1, texture.View());
        state.SamplerStates[D3DSAMP_ADDRESSU] = c.Mode;
        state.SamplerStates[D3DSAMP_BORDERCOLOR] = Border;
        DrawStrip(state, target, Quad(-0.5f, -0.5f, 8, 1, 0xFFFFFFFF, 0.0f, 0.0f, 2.0f, 1.0f));
        for (std::uint32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(target.At(x, 0), x < 2 ? K : W) << "first copy, mode " << c.Mode;
            EXPECT_EQ(target.At(4 + x, 0), c.Expected[x]) << "mode " << c.Mode << " pixel " << x;
        }
    }
}

// Each texture format read through SELECTARG1 of the texture into an A8R8G8B8 target: narrow
// channels widen to the nearest 8-bit value, formats without alpha read opaque, A8 reads black
// and L8 grey. P8 has no palette here and reads its index as grey.
TEST(TextureFormats, ReadAsTheirChannels) {
    struct TCase {
        D3DFORMAT Format;
        std::uint32_t Texel;
        std::uint32_t Expected;  // 0xAARRGGBB
    };
    const TCase cases[] = {{D3DFMT_A8R8G8B8, 0x80C04020, 0x80C04020},
                           {D3DFMT_X8R8G8B8, 0x00C04020, 0xFFC04020},
                           {D3DFMT_A4R4G4B4, 0x8F42, 0x88FF4422},
                           {D3DFMT_A1R5G5B5, 0x7C1F, 0x00FF00FF},
                           {D3DFMT_A1R5G5B5, 0x83E0, 0xFF00FF00},
                           {D3DFMT_X1R5G5B5, 0x0010, 0xFF000084},
                           {D3DFMT_R5G6B5, 0xF800, 0xFFFF0000},
                           {D3DFMT_R5G6B5, 0x0400, 0xFF008200},
                           {D3DFMT_R5G6B5, 0x001F, 0xFF0000FF},
                           {D3DFMT_A8, 0x5A, 0x5A000000},
                           {D3DFMT_L8, 0x5A, 0xFF5A5A5A},
                           {D3DFMT_P8, 0x07, 0xFF070707}};
    for (const TCase& c : cases) {
        TTestTexture texture(2, 2, c.Format, c.Texel);
        TTestSurface target(4, 4, D3DFMT_A8R8G8B8, 0x12345678);
        TSoftPipelineState state = SpriteState(4, 4, texture.View());
        state.RenderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
        state.StageStates[D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
        state.StageStates[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
        DrawStrip(state, target, Quad(0, 0, 4, 4, 0xFFFFFFFF));
        EXPECT_EQ(target.At(1, 2), c.Expected)
            << "format " << c.Format << " texel " << std::hex << c.Texel;
    }
}

// Without a texture on stage 0, the texture argument reads opaque white.
TEST(TextureFormats, MissingTextureReadsOpaqueWhite) {
    TTestSurface target(4, 4, D3DFMT_A8R8G8B8, 0);
    TSoftPipelineState state = SpriteState(4, 4, nullptr);
    state.RenderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
    DrawStrip(state, target, Quad(0, 0, 4, 4, 0x80402010));
    EXPECT_EQ(target.At(2, 2), 0x80402010u);
}

}  // namespace
