/*
 * Draws a fixed frame of overlay pictures that puts each of the scene's blend modes to use, and
 * makes the pictures and textures that the frame tree frame shares. DrawSceneFrame checks the back
 * buffer's size, makes textures from generated pictures, queues the overlays on a TSXScene, then
 * renders them between BeginScene and EndScene and reads the back buffer back. Every picture is
 * built so that a texel out of place, or a wrong modulate or blend product, changes the pixels
 * read back.
 */
#include "scene_frame.h"

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "back_buffer.h"
#include "dg_carad.h"
#include "dg_texture.h"
#include "sx_scene.h"

namespace {

constexpr D3DCOLOR ClearColour = 0xFF204060;
constexpr D3DCOLOR KeyColour = SceneKeyColour;
constexpr D3DCOLOR White = 0xFFFFFFFF;

// The scene's own blend modes.
constexpr std::int32_t ModeOpaque = 0;
constexpr std::int32_t ModeAdditive = 1;
constexpr std::int32_t ModeAlphaBlend = 2;
constexpr std::int32_t ModeDarken = 3;
constexpr std::int32_t ModeMultiply = 4;
constexpr std::int32_t ModeAlphaTested = 5;

// Each channel is masked to its low byte, so values past 255 wrap: for x = 30, y = 10 the blue x *
// 7 + y * 13 is 340, stored as 84.
constexpr D3DCOLOR Argb(std::uint32_t A, std::uint32_t R, std::uint32_t G, std::uint32_t B) {
    return (A & 0xFF) << 24 | (R & 0xFF) << 16 | (G & 0xFF) << 8 | (B & 0xFF);
}

// --- pictures ---------------------------------------------------------------------------

// The backdrop: red across, green down, and a blue that differs between any two neighbours,
// so a picture shifted by one texel shows everywhere.
TDGMemoryBitmap BackdropPicture() {
    // Red runs from 0 in the left column to 255 in the right one, and green does the same from top
    // to bottom.
    TDGMemoryBitmap picture(SceneFrameWidth, SceneFrameHeight);
    for (std::uint32_t y = 0; y < picture.Height(); ++y) {
        for (std::uint32_t x = 0; x < picture.Width(); ++x) {
            picture.SetPixel(x, y,
                             Argb(255, x * 255 / (SceneFrameWidth - 1),
                                  y * 255 / (SceneFrameHeight - 1), x * 7 + y * 13));
        }
    }
    return picture;
}

}  // namespace

// Every product of the modulate and the blend comes up somewhere.
TDGMemoryBitmap SceneGradientPicture(std::uint32_t Width, std::uint32_t Height) {
    TDGMemoryBitmap picture(Width, Height);
    for (std::uint32_t y = 0; y < Height; ++y) {
        for (std::uint32_t x = 0; x < Width; ++x) {
            // Alpha rises from 0 at the left column to 255 at the right, so every column blends by
            // a different amount. At the heights used here, 96 at most, red stays between 255 and
            // 65.
            picture.SetPixel(x, y,
                             Argb(x * 255 / (Width - 1), 255 - y * 2, 128 + (x & 63), x * y + 17));
        }
    }
    return picture;
}

// As the saver's keyed pictures are.
TDGMemoryBitmap SceneKeyedPicture() {
    // The picture starts as all KeyColour, the colour DrawSceneFrame later passes to SetColorKey.
    // Only a disc of radius 28 about (31, 31) is painted over.
    constexpr int Size = 64;
    constexpr int Centre = 31;
    TDGMemoryBitmap picture(Size, Size, KeyColour);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const int dx = x - Centre;
            const int dy = y - Centre;
            const int r2 = dx * dx + dy * dy;
            // Rings alternate every 64 units of squared distance: the centre, with r2 = 0, takes
            // the first colour, and (39, 31), with r2 = 64, takes the second.
            if (r2 <= 28 * 28) {
                const bool ring = (r2 / 64) % 2 == 0;
                picture.SetPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                 ring ? Argb(255, 0x20 + x * 3, 0xC0 - y * 2, 0x40)
                                      : Argb(255, 0xF0, 0xD0 - x, 0x10 + y * 3));
            }
        }
    }
    return picture;
}

// The caller owns the texture and must destroy it before Carad. Its format comes from the
// DGAlphaFormats list, and it is made in the managed pool.
std::unique_ptr<TDGTexture> MakeSceneTexture(TDGCarad& Carad, const TDGMemoryBitmap& Picture,
                                             const char* Name) {
    auto texture = std::make_unique<TDGTexture>(
        Carad, std::vector<D3DFORMAT>(DGAlphaFormats.begin(), DGAlphaFormats.end()), 0,
        D3DPOOL_MANAGED, 0, Name);
    texture->LoadFromBitmap(Picture);
    // A null Texture is how a failed load shows here, and it becomes an exception naming the
    // picture.
    if (texture->Texture == nullptr) {
        throw std::runtime_error(std::string("the texture ") + Name + " was not made");
    }
    return texture;
}

namespace {

// --- drawing ----------------------------------------------------------------------------

// The texture's picture at one texel a pixel with its top-left texel on pixel (X, Y), drawn as
// an overlay: overlays draw in the order given.
void DrawPicture(TSXScene& Scene, TDGTexture& Texture, int X, int Y, std::int32_t Mode,
                 D3DCOLOR Colour) {
    const auto w = static_cast<float>(Texture.Width);
    const auto h = static_cast<float>(Texture.Height);
    const std::array<TSXSpriteVertex, 4> corners{
        MakeSpriteVertex(Colour, 0, 0, 0, 0), MakeSpriteVertex(Colour, w, 0, Texture.MaxU, 0),
        MakeSpriteVertex(Colour, 0, h, 0, Texture.MaxV),
        MakeSpriteVertex(Colour, w, h, Texture.MaxU, Texture.MaxV)};
    // The half-pixel shift up and left puts each pixel's centre on its own texel's centre; for
    // example, X = 64 becomes 63.5.
    const TVector2 position = Vector2(static_cast<float>(X) - 0.5f, static_cast<float>(Y) - 0.5f);
    Scene.DrawSprite(position, corners, &Texture, Mode, false, true, 0.0f);
}

}  // namespace

// The overlay positions assume this size; for example, the last strip, at x = 216 and 96 wide,
// ends at 312.
TDGMemoryBitmap DrawSceneFrame(TDGCarad& Carad) {
    if (Carad.BackBufferWidth() != SceneFrameWidth ||
        Carad.BackBufferHeight() != SceneFrameHeight) {
        throw std::runtime_error("the back buffer is not " + std::to_string(SceneFrameWidth) + "x" +
                                 std::to_string(SceneFrameHeight));
    }
    // Textures and the scene go before the component, in reverse order of making.
    const auto backdrop = MakeSceneTexture(Carad, BackdropPicture(), "backdrop");
    const auto panel = MakeSceneTexture(Carad, SceneGradientPicture(192, 96), "panel");
    const auto strip = MakeSceneTexture(Carad, SceneGradientPicture(96, 32), "strip");
    const auto keyed = MakeSceneTexture(Carad, SceneKeyedPicture(), "keyed");
    // The key covers the whole picture, so everything outside the disc is keyed.
    keyed->SetColorKey(
        RECT{0, 0, static_cast<LONG>(keyed->Width), static_cast<LONG>(keyed->Height)}, KeyColour);
    TSXScene scene(Carad, "scene-frame");
    // Modes of our own for the other blend operations.
    const std::int32_t modeSubtract =
        scene.AddBlendMode(MakeBlendMode(true, 0, D3DCMP_ALWAYS, true, D3DBLEND_SRCALPHA,
                                         D3DBLEND_INVSRCALPHA, D3DBLENDOP_SUBTRACT));
    const std::int32_t modeReverseSubtract =
        scene.AddBlendMode(MakeBlendMode(true, 0, D3DCMP_ALWAYS, true, D3DBLEND_SRCALPHA,
                                         D3DBLEND_INVSRCALPHA, D3DBLENDOP_REVSUBTRACT));

    // Because the backdrop covers the whole frame, the clear colour shows only where the backdrop
    // is not drawn.
    scene.Clear(D3DCLEAR_TARGET, ClearColour, 1.0f, 0);
    DrawPicture(scene, *backdrop, 0, 0, ModeOpaque, White);
    DrawPicture(scene, *panel, 64, 72, ModeAlphaBlend, 0xAAE6E63C);
    // The same keyed picture is drawn twice: alpha-tested at full colour, then alpha-blended at
    // half alpha.
    DrawPicture(scene, *keyed, 40, 48, ModeAlphaTested, White);
    DrawPicture(scene, *keyed, 224, 120, ModeAlphaBlend, 0x80FFFFFF);
    // The three strips sit 104 pixels apart, which leaves 8-pixel gaps of backdrop between them.
    DrawPicture(scene, *strip, 8, 196, ModeAdditive, 0xC0FFFFFF);
    DrawPicture(scene, *strip, 112, 196, ModeDarken, White);
    DrawPicture(scene, *strip, 216, 196, ModeMultiply, 0xFFE6E63C);
    DrawPicture(scene, *strip, 112, 4, modeSubtract, White);
    DrawPicture(scene, *strip, 216, 4, modeReverseSubtract, White);
    IDirect3DDevice9* device = Carad.Device();
    ThrowIfFailed(device->BeginScene(), "BeginScene");
    // Nothing drawn before this reaches the device, because the overlays are only queued until
    // Render.
    scene.Render();
    ThrowIfFailed(device->EndScene(), "EndScene");
    return ReadBackBuffer(Carad);
}
