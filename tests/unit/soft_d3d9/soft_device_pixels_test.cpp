// Pictures drawn through the device as the scene draws sprites, read back from the back
// buffer with LockRect: only Direct3D 9 calls, so the same checks hold on any Direct3D 9.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "soft_d3d9_fixture.h"

namespace {

struct TTLVertex {
    float X, Y, Z, Rhw;
    D3DCOLOR Diffuse, Specular;
    float U, V;
};
constexpr DWORD TLVertexFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

int Channel(std::uint32_t Color, int Index) {
    return static_cast<int>((Color >> (8 * Index)) & 0xFF);
}

class TDevicePixelsTest : public TSoftDeviceTest {
  protected:
    void Make(UINT Width, UINT Height, D3DFORMAT DepthFormat = D3DFMT_UNKNOWN) {
        Device_.Reset();
        if (!Direct3D_) {
            *Direct3D_.Out() = NewDirect3D();
        }
        D3DPRESENT_PARAMETERS parameters = SoftWindowedParameters(Width, Height, DepthFormat);
        parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        *Device_.Out() = NewDevice(Direct3D_.Get(), parameters);
        ASSERT_TRUE(Device_);
    }

    // A managed texture filled by Texel(x, y).
    template <typename TTexel>
    TRef<IDirect3DTexture9>* Texture(UINT Width, UINT Height, TTexel Texel) {
        auto& texture = Textures_.emplace_back(std::make_unique<TRef<IDirect3DTexture9>>());
        EXPECT_EQ(Device_->CreateTexture(Width, Height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                         texture->Out(), nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked = {};
        EXPECT_EQ((*texture)->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < Height; ++y) {
            auto* row = static_cast<std::uint8_t*>(locked.pBits) + std::ptrdiff_t{locked.Pitch} * y;
            for (UINT x = 0; x < Width; ++x) {
                const std::uint32_t value = Texel(x, y);
                std::memcpy(row + std::size_t{x} * 4, &value, 4);
            }
        }
        EXPECT_EQ((*texture)->UnlockRect(0), D3D_OK);
        return texture.get();
    }

    // The states the scene's flush sets for a sprite in blend mode Mode (0 to 5) with point
    // sampling, in the overlay queue: depth on, always passing, writes off when blending.
    void SpriteStates(int Mode) {
        Device_->SetRenderState(D3DRS_ZENABLE, TRUE);
        Device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        Device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        Device_->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
        Device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        Device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        Device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        Device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        Device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        Device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        Device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        Device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        const bool blend = Mode >= 1 && Mode <= 4;
        Device_->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
        Device_->SetRenderState(D3DRS_ZWRITEENABLE, !blend);
        const DWORD src[6] = {D3DBLEND_SRCALPHA, D3DBLEND_SRCALPHA, D3DBLEND_SRCALPHA,
                              D3DBLEND_ZERO,     D3DBLEND_ZERO,     D3DBLEND_SRCALPHA};
        const DWORD dest[6] = {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE,      D3DBLEND_INVSRCALPHA,
                               D3DBLEND_INVSRCCOLOR, D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCALPHA};
        Device_->SetRenderState(D3DRS_SRCBLEND, src[Mode]);
        Device_->SetRenderState(D3DRS_DESTBLEND, dest[Mode]);
        Device_->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
        Device_->SetRenderState(D3DRS_ALPHATESTENABLE, Mode == 5);
        Device_->SetRenderState(D3DRS_ALPHAFUNC, Mode == 5 ? D3DCMP_GREATER : D3DCMP_ALWAYS);
        Device_->SetFVF(TLVertexFVF);
    }

    // A quad of W x H at (X, Y), texture coordinates up to (U, V), in triangle-strip order.
    void Sprite(IDirect3DTexture9* Texture, float X, float Y, float W, float H, float U, float V,
                D3DCOLOR Color) {
        const TTLVertex quad[4] = {{X, Y, 0, 0.5f, Color, 0, 0, 0},
                                   {X + W, Y, 0, 0.5f, Color, 0, U, 0},
                                   {X, Y + H, 0, 0.5f, Color, 0, 0, V},
                                   {X + W, Y + H, 0, 0.5f, Color, 0, U, V}};
        Device_->SetTexture(0, Texture);
        EXPECT_EQ(Device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TTLVertex)),
                  D3D_OK);
    }

    // The back buffer's pixels, read through LockRect.
    std::vector<std::uint32_t> BackBuffer(UINT Width, UINT Height) {
        TRef<IDirect3DSurface9> surface;
        EXPECT_EQ(Device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, surface.Out()), D3D_OK);
        D3DLOCKED_RECT locked = {};
        std::vector<std::uint32_t> pixels(std::size_t{Width} * Height);
        EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (UINT y = 0; y < Height; ++y) {
            std::memcpy(
                &pixels[std::size_t{y} * Width],
                static_cast<const std::uint8_t*>(locked.pBits) + std::ptrdiff_t{locked.Pitch} * y,
                std::size_t{Width} * 4);
        }
        EXPECT_EQ(surface->UnlockRect(), D3D_OK);
        return pixels;
    }

    void TearDown() override {
        Textures_.clear();
        TSoftDeviceTest::TearDown();
    }

  private:
    std::vector<std::unique_ptr<TRef<IDirect3DTexture9>>> Textures_;
};

std::uint32_t Pattern(UINT X, UINT Y) {
    return 0xFF000000u | ((X * 37 + 11) & 0xFF) << 16 | ((Y * 53 + 29) & 0xFF) << 8 |
           ((X * 7 + Y * 13) & 0xFF);
}

// A 200 x 150 picture in a 256 x 256 texture drawn with the half-pixel offset and MaxU/MaxV:
// the back buffer shows it texel for texel, with the cleared colour around it.
TEST_F(TDevicePixelsTest, PictureAtItsOwnSizeComesOutTexelForTexel) {
    Make(256, 192);
    auto* texture = Texture(256, 256, Pattern);
    SpriteStates(2);
    ASSERT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(Device_->BeginScene(), D3D_OK);
    Sprite(texture->Get(), 10 - 0.5f, 20 - 0.5f, 200, 150, 200 / 256.0f, 150 / 256.0f, 0xFFFFFFFF);
    ASSERT_EQ(Device_->EndScene(), D3D_OK);
    const std::vector<std::uint32_t> pixels = BackBuffer(256, 192);
    int wrong = 0;
    for (UINT y = 0; y < 192; ++y) {
        for (UINT x = 0; x < 256; ++x) {
            const bool inside = x >= 10 && x < 210 && y >= 20 && y < 170;
            const std::uint32_t expected = inside ? Pattern(x - 10, y - 20) : 0xFFFFFFFF;
            if ((pixels[y * 256 + x] | 0xFF000000u) != expected && ++wrong <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " is "
                              << pixels[y * 256 + x] << " not " << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// What the frame drawing queues: the desktop picture, the banner panel and text over it in
// their colours, a fly on top, all blend mode 2 in the overlay queue with a depth buffer.
TEST_F(TDevicePixelsTest, FrameOfSpritesBlendsInDrawingOrder) {
    Make(64, 48, D3DFMT_D24S8);
    auto* desktop = Texture(64, 64, [](UINT, UINT) { return 0xFF336699u; });
    auto* white = Texture(16, 16, [](UINT, UINT) { return 0xFFFFFFFFu; });
    auto* fly = Texture(16, 16, [](UINT X, UINT) { return X < 8 ? 0xFF00FF00u : 0x0000FF00u; });
    SpriteStates(2);
    ASSERT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0),
              D3D_OK);
    ASSERT_EQ(Device_->BeginScene(), D3D_OK);
    Sprite(desktop->Get(), 0, 0, 64, 48, 1.0f, 0.75f, 0xFFFFFFFF);
    Sprite(white->Get(), 0, 24, 32, 16, 1.0f, 1.0f, 0xAAFFFFFF);  // banner panel
    Sprite(white->Get(), 0, 24, 32, 16, 1.0f, 1.0f, 0xAAE6E63C);  // banner text
    Sprite(fly->Get(), 20, 30, 16, 16, 1.0f, 1.0f, 0xFFFFFFFF);
    ASSERT_EQ(Device_->EndScene(), D3D_OK);
    const std::vector<std::uint32_t> pixels = BackBuffer(64, 48);

    const double a = 0xAA / 255.0;
    auto over = [a](double Source, double Dest) { return Source * a + Dest * (1 - a); };
    double expected[3];
    for (int k = 0; k < 3; ++k) {
        const double desktopChannel = Channel(0xFF336699u, k);
        const double panel = over(255.0, desktopChannel);
        expected[k] = over(Channel(0xAAE6E63Cu, k), panel);
    }
    const std::uint32_t banner = pixels[30 * 64 + 5];
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(Channel(banner, k), expected[k], 1.0) << "channel " << k;
    }
    EXPECT_EQ(pixels[5 * 64 + 5] | 0xFF000000u, 0xFF336699u) << "desktop alone";
    EXPECT_EQ(pixels[35 * 64 + 22] | 0xFF000000u, 0xFF00FF00u) << "the fly over the banner";
    EXPECT_EQ(pixels[35 * 64 + 30], banner) << "the fly's clear half shows the banner";
}

// Blend mode 5 through the device: clear texels are dropped, the others written whole.
TEST_F(TDevicePixelsTest, AlphaTestedModeDropsClearTexels) {
    Make(32, 32);
    auto* texture =
        Texture(32, 32, [](UINT X, UINT) { return X < 16 ? 0x00FF0000u : 0x400000FFu; });
    SpriteStates(5);
    ASSERT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0), D3D_OK);
    ASSERT_EQ(Device_->BeginScene(), D3D_OK);
    Sprite(texture->Get(), -0.5f, -0.5f, 32, 32, 1.0f, 1.0f, 0xFFFFFFFF);
    ASSERT_EQ(Device_->EndScene(), D3D_OK);
    const std::vector<std::uint32_t> pixels = BackBuffer(32, 32);
    EXPECT_EQ(pixels[8 * 32 + 4] | 0xFF000000u, 0xFF808080u);
    EXPECT_EQ(pixels[8 * 32 + 20] | 0xFF000000u, 0xFF0000FFu);
}

}  // namespace

// With the scissor test on, a clear and a draw change only the pixels inside the rectangle, and
// those exactly as without it, even for a picture stretched and filtered at an odd scale; a new
// device's rectangle is the whole target, and one reaching past it is refused.
TEST_F(TDevicePixelsTest, TheScissorRectangleKeepsClearsAndDrawsInsideItAndExactThere) {
    Make(96, 64);
    RECT scissor = {};
    ASSERT_EQ(Device_->GetScissorRect(&scissor), D3D_OK);
    EXPECT_EQ(std::vector<LONG>({scissor.left, scissor.top, scissor.right, scissor.bottom}),
              std::vector<LONG>({0, 0, 96, 64}));
    const RECT beyond{10, 10, 97, 20};
    EXPECT_EQ(Device_->SetScissorRect(&beyond), D3DERR_INVALIDCALL);

    auto* texture = Texture(64, 64, Pattern);
    SpriteStates(2);
    Device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    Device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    const auto draw = [&] {
        ASSERT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0), D3D_OK);
        ASSERT_EQ(Device_->BeginScene(), D3D_OK);
        Sprite(texture->Get(), 3.3f, 2.6f, 87.5f, 55.1f, 0.9f, 0.8f, 0xC0FFFFFF);
        ASSERT_EQ(Device_->EndScene(), D3D_OK);
    };
    draw();
    const std::vector<std::uint32_t> whole = BackBuffer(96, 64);

    // Every left edge: a span the scissor starts anywhere reads the texels it reads whole.
    int wrong = 0;
    for (LONG left = 0; left < 90; ++left) {
        ASSERT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF445566, 1.0f, 0), D3D_OK);
        const RECT inside{left, 9, std::min<LONG>(96, left + 6 + left % 40), 40};
        ASSERT_EQ(Device_->SetScissorRect(&inside), D3D_OK);
        Device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
        draw();
        Device_->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
        const std::vector<std::uint32_t> part = BackBuffer(96, 64);
        for (LONG y = 0; y < 64; ++y) {
            for (LONG x = 0; x < 96; ++x) {
                const std::size_t at = static_cast<std::size_t>(y * 96 + x);
                const bool in =
                    x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
                const std::uint32_t expected = in ? whole[at] : 0xFF445566u;
                if (part[at] != expected && ++wrong <= 5) {
                    ADD_FAILURE() << "scissor from " << left << ": pixel " << x << "," << y
                                  << std::hex << " is " << part[at] << " not " << expected;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// A span the scissor starts at any pixel reads the texels the whole span reads there: long spans
// of a picture stretched and shrunk at odd scales, filtered and point-sampled, the scissor's left
// edge at every pixel in turn.
TEST_F(TDevicePixelsTest, UnderTheScissorALongSpanReadsTheTexelsItReadsWhole) {
    constexpr UINT Width = 400;
    constexpr UINT Height = 3;
    Make(Width, Height);
    // Neighbouring texels far apart, so that a texel read a fraction off shows.
    auto* texture = Texture(128, 4, [](UINT X, UINT Y) {
        return 0xFF000000u | ((X * 97u + Y * 31u) % 256u) << 16 | ((X * 13u) % 256u) << 8 |
               (X % 2 != 0 ? 0xFFu : 0u);
    });
    SpriteStates(2);
    const struct {
        float Left;
        float SpriteWidth;
        D3DTEXTUREFILTERTYPE Filter;
    } cases[] = {
        // Steps of a third and of 4/3 texels: texel edges fall exactly on pixels, where a step
        // added a few times is a hair off the same place computed at once.
        {-0.5f, 384.0f, D3DTEXF_LINEAR}, {-0.5f, 96.0f, D3DTEXF_LINEAR},
        {4.5f, 320.0f, D3DTEXF_LINEAR},  {-0.5f, 384.0f, D3DTEXF_POINT},
        {-0.5f, 96.0f, D3DTEXF_POINT},   {-31.2f, 431.9f, D3DTEXF_LINEAR},
    };
    int wrong = 0;
    for (const auto& c : cases) {
        Device_->SetSamplerState(0, D3DSAMP_MAGFILTER, c.Filter);
        Device_->SetSamplerState(0, D3DSAMP_MINFILTER, c.Filter);
        const auto draw = [&] {
            ASSERT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0), D3D_OK);
            ASSERT_EQ(Device_->BeginScene(), D3D_OK);
            Sprite(texture->Get(), c.Left, -0.5f, c.SpriteWidth, 3.0f, 1.0f, 0.75f, 0xFFFFFFFF);
            ASSERT_EQ(Device_->EndScene(), D3D_OK);
        };
        Device_->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
        draw();
        const std::vector<std::uint32_t> whole = BackBuffer(Width, Height);
        Device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
        for (LONG left = 0; left < static_cast<LONG>(Width); ++left) {
            const RECT inside{left, 0, static_cast<LONG>(Width), static_cast<LONG>(Height)};
            ASSERT_EQ(Device_->SetScissorRect(&inside), D3D_OK);
            draw();
            const std::vector<std::uint32_t> part = BackBuffer(Width, Height);
            for (UINT y = 0; y < Height; ++y) {
                for (UINT x = static_cast<UINT>(left); x < Width; ++x) {
                    const std::size_t at = std::size_t{y} * Width + x;
                    if (part[at] != whole[at] && ++wrong <= 5) {
                        ADD_FAILURE() << "width " << c.SpriteWidth << ", scissor from " << left
                                      << ": pixel " << x << "," << y << std::hex << " is "
                                      << part[at] << " not " << whole[at];
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}
