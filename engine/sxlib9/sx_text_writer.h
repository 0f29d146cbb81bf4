#pragma once
// TSXTextWriter: puts text into a texture without the device. Each character's glyph comes from
// the font cache as white pixels with the glyph's coverage as alpha, in the writer's format, and
// is copied into the locked texture; colour and translucency come later, from the vertex colour
// of the sprite that draws the texture. Text is code page 932 bytes: 0x81-0x9F and 0xE0-0xFF
// lead a two-byte character unless they are the last byte.

#include <cstdint>
#include <memory>
#include <string_view>

#include "d3d9_api.h"
#include "glyph_outlines.h"
#include "sx_font_cache.h"

class TDGCarad;
class TDGTexture;

// Cuts one axis of a box at 0 and Size. False when nothing of it is inside; otherwise Pos and
// Len are the inside part and Skip the pixels cut off at its start.
bool ClipSpan(std::int32_t& Pos, std::int32_t& Len, std::int32_t Size, std::int32_t& Skip);

// The code of the character at Offset of Text (one byte, or lead byte × 256 + trail byte), and
// how many bytes it takes.
struct TSXCharCode {
    std::int32_t Code = 0;
    std::size_t Length = 1;
};
TSXCharCode ReadCharCode(std::string_view Text, std::size_t Offset);

class TSXTextWriter {
  public:
    // Every texture DrawText writes must have Format. The outlines default to the platform's.
    TSXTextWriter(TDGCarad& Carad, D3DFORMAT Format, std::int32_t CacheSize,
                  std::unique_ptr<IGlyphOutlines> Outlines = MakeGlyphOutlines());

    const TSXFont& Font() const { return Font_; }
    void SetFont(const TSXFont& Value);

    // The measurements of Text in the current font, in pixels.
    std::int32_t TextWidth(std::string_view Text);
    std::int32_t TextHeight(std::string_view Text);

    // Copies the glyphs of Text into the texture's top level, the pen starting at (X, Y), the
    // top-left of the line, until the pen reaches the texture's width. Each glyph's whole black
    // box replaces what was there; nothing is written outside the texture's surface. A texture
    // not in Format is refused: reported, and nothing is written.
    void DrawText(std::int32_t X, std::int32_t Y, std::string_view Text, TDGTexture& Texture);
    // The same with the pen stopping at StopX instead: one piece of a line wider than a texture,
    // drawn at X = -(the piece's left) with StopX = the line's width - the piece's left, gets
    // every glyph that the whole line's texture would get, also one whose box reaches back over
    // the piece's right edge from a pen beyond it.
    void DrawText(std::int32_t X, std::int32_t Y, std::string_view Text, TDGTexture& Texture,
                  std::int64_t StopX);

    TDGCarad& Carad() const { return Carad_; }
    D3DFORMAT Format() const { return Format_; }
    IGlyphOutlines& Outlines() const { return *Outlines_; }
    TSXFontCache& Cache() { return Cache_; }

  private:
    TDGCarad& Carad_;  // not owned, not used by the writer's own work
    D3DFORMAT Format_;
    std::unique_ptr<IGlyphOutlines> Outlines_;
    TSXFontCache Cache_;
    TSXFont Font_;
    TSXFontCacheData Glyph_;  // the record DrawText reads into, so a warm line allocates nothing
};
