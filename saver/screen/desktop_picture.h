#pragma once
// TDesktopPicture: the desktop as the saver captured it, in textures. A desktop no larger than
// the device's largest texture is one texture, loaded as it always was. A larger one (a wide
// virtual screen over several monitors, or a small device) is cut into pieces that fit, row by
// row, left to right, each loaded from its part of the captured picture; drawn side by side at
// 1:1 they show every pixel as one texture would.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "d3d9_api.h"
#include "dg_bitmap.h"
#include "dg_carad.h"
#include "dg_texture.h"

// The pieces of a Width x Height picture on a device with Caps: rectangles of the picture, top
// row first, each left to right. One rectangle, the whole picture, when it fits or when the caps
// say nothing fits (the texture then reports it as for any picture).
std::vector<RECT> DesktopPictureParts(const D3DCAPS9& Caps, std::uint32_t Width,
                                      std::uint32_t Height);

struct TDesktopPiece {
    std::int32_t Left = 0;  // from the picture's top-left corner
    std::int32_t Top = 0;
    std::unique_ptr<TDGTexture> Texture;
};

class TDesktopPicture {
  public:
    // Desktop is a picture of Width x Height pixels. Each piece's texture comes from NewTexture
    // (made, not loaded) and is loaded here.
    TDesktopPicture(TDGCarad& DG, const IDGBitmap& Desktop, std::uint32_t Width,
                    std::uint32_t Height,
                    const std::function<std::unique_ptr<TDGTexture>()>& NewTexture);

    // At least one.
    const std::vector<TDesktopPiece>& Pieces() const { return Pieces_; }

  private:
    std::vector<TDesktopPiece> Pieces_;
};
