#pragma once
// TBannerStrip: the message banner's pictures, the panel and the letters. A line no wider than
// the device's largest texture is one piece, one texture of each. A longer line is cut into
// pieces of that width, side by side, each with its panel and its letters, so that the pieces
// drawn next to each other show, pixel for pixel, what one texture of the whole line would.
// (A device that demands square or power-of-two textures gets pieces whose surfaces fit.)

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "d3d9_api.h"
#include "dg_carad.h"
#include "dg_texture.h"
#include "sx_text_writer.h"

constexpr D3DCOLOR BannerPanelFill = 0xFF535345;  // a dark olive grey, opaque
constexpr std::int32_t BannerMargin = 3;  // the panel's pixels right of the letters at 96 DPI

// One piece: its two pictures, Left pixels right of the banner's left edge, equally wide.
struct TBannerPiece {
    std::int32_t Left = 0;
    std::unique_ptr<TDGTexture> Text;
    std::unique_ptr<TDGTexture> Panel;
};

class TBannerStrip {
  public:
    // The first piece's textures, the letters' first, not sized yet. The letters take
    // TextFormat where the device offers it (the text writer's), else an alpha format. Margin is
    // the panel's pixels right of the letters (BannerMargin at the screen's scale).
    TBannerStrip(TDGCarad& DG, D3DFORMAT TextFormat, std::int32_t Margin = BannerMargin);
    // Frees the pieces in order, each panel before its letters.
    ~TBannerStrip();
    TBannerStrip(const TBannerStrip&) = delete;
    TBannerStrip& operator=(const TBannerStrip&) = delete;

    // Sizes the pieces to the line (its width + the margin in all, as high as the line), fills the
    // panels and writes the letters with Writer, or with a writer of the letters' format when
    // the device did not give them Writer's. An empty text changes nothing.
    void Prepare(std::string_view Text, TSXTextWriter& Writer);

    // The whole banner's width: the pieces' picture widths added up (0 before Prepare).
    std::int32_t Width() const;
    // At least one; left to right.
    const std::vector<TBannerPiece>& Pieces() const { return Pieces_; }

  private:
    void AddPiece();

    TDGCarad& DG_;
    std::int32_t Margin_;
    std::vector<D3DFORMAT> TextFormats_;
    std::vector<TBannerPiece> Pieces_;
};
