/*
 * Cuts a captured desktop into textures the device can hold. DesktopPictureParts tiles the picture
 * into rows as high as the tallest texture allows, and each row into pieces as wide as the widest
 * texture of that height. The constructor then loads each tile from its part of the saved bitmap.
 * When the picture fits one texture, or its saved bytes cannot be cut, the whole picture is loaded
 * as one texture instead.
 */
#include "desktop_picture.h"

#include <algorithm>

#include "dg_bmp_part.h"
#include "dg_stream.h"

std::vector<RECT> DesktopPictureParts(const D3DCAPS9& Caps, std::uint32_t Width,
                                      std::uint32_t Height) {
    const std::uint32_t rowHeight = std::min(Height, DGHighestPicture(Caps));
    // A zero row height (a picture 0 high, or caps that allow no height) asks for no width, so
    // such a picture falls to the one whole rectangle.
    const std::uint32_t pieceWidth = rowHeight == 0 ? 0 : DGWidestPicture(Caps, rowHeight);
    if (pieceWidth == 0 || (Width <= pieceWidth && Height <= rowHeight)) {
        return {RECT{0, 0, static_cast<LONG>(Width), static_cast<LONG>(Height)}};
    }
    std::vector<RECT> parts;
    // With textures that reach 4096 both ways, 5000 x 1200 gives one row 1200 high, with pieces at
    // 0 and at 4096, the second 904 wide.
    for (std::uint32_t top = 0; top < Height; top += rowHeight) {
        for (std::uint32_t left = 0; left < Width; left += pieceWidth) {
            parts.push_back(RECT{static_cast<LONG>(left), static_cast<LONG>(top),
                                 static_cast<LONG>(std::min(Width, left + pieceWidth)),
                                 static_cast<LONG>(std::min(Height, top + rowHeight))});
        }
    }
    return parts;
}

TDesktopPicture::TDesktopPicture(TDGCarad& DG, const IDGBitmap& Desktop, std::uint32_t Width,
                                 std::uint32_t Height,
                                 const std::function<std::unique_ptr<TDGTexture>()>& NewTexture) {
    const std::vector<RECT> parts = DesktopPictureParts(DGTextureCaps(DG), Width, Height);
    if (parts.size() > 1) {
        TMemoryStream picture;
        try {
            Desktop.SaveToStream(picture);
        } catch (const std::exception&) {
            picture = TMemoryStream();
        }
        for (const RECT& part : parts) {
            std::optional<TMemoryStream> bytes = BMPPart(picture, part);
            if (!bytes) {
                // Not the picture the window promised, or one whose rows cannot be cut: one
                // texture of it all, which the texture refuses or takes as any picture.
                Pieces_.clear();
                break;
            }
            TDesktopPiece piece{part.left, part.top, NewTexture()};
            TDGStreamRef<TMemoryStream> partStream(*bytes);
            piece.Texture->LoadFromStream(partStream);
            Pieces_.push_back(std::move(piece));
        }
        if (!Pieces_.empty()) {
            return;
        }
    }
    // One texture, loaded as the platform's picture as it always was.
    TDesktopPiece whole{0, 0, NewTexture()};
    whole.Texture->LoadFromBitmap(Desktop);
    Pieces_.push_back(std::move(whole));
}
