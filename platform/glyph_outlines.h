#pragma once
// Glyph outlines: the bitmap of one character in one font, as the scene's text writer copies it
// into textures. One implementation per platform: GDI on Windows (win32/gdi_glyph_outlines.cpp),
// FreeType natively (native/freetype_glyph_outlines.cpp). Both keep one contract:
//
// - Characters are Unicode code points; fonts are named in UTF-8.
// - A bitmap is Metrics.BlackBoxHeight rows, top row first. Grey rows hold one level 0..64 per
//   pixel (64 is full coverage); mono rows hold one bit per pixel, most significant bit first.
//   Either kind of row is padded to a multiple of 4 bytes.
// - OriginX is the black box's left edge right of the pen, OriginY its top edge above the
//   baseline; CellIncX is the pen's advance. All are whole pixels.
// - A character without ink (a space) has the size 0 and still its metrics.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// Bits of TGlyphFont::Style, the same bits as the font styles the system stores.
constexpr std::uint8_t GlyphStyleBold = 1;
constexpr std::uint8_t GlyphStyleItalic = 2;
constexpr std::uint8_t GlyphStyleUnderline = 4;
constexpr std::uint8_t GlyphStyleStrikeOut = 8;

struct TGlyphFont {
    std::string FaceName;     // UTF-8
    std::int32_t Height = 0;  // pixels; negative: the em height, positive: the cell height
    std::uint8_t Style = 0;   // GlyphStyle… bits
};

enum TGlyphBitmapKind : std::uint8_t { gbkGrey65, gbkMono };

struct TGlyphMetrics {
    std::uint32_t BlackBoxWidth = 0;
    std::uint32_t BlackBoxHeight = 0;
    std::int32_t OriginX = 0;
    std::int32_t OriginY = 0;
    std::int32_t CellIncX = 0;
    std::int32_t CellIncY = 0;
};

struct TTextExtent {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

class IGlyphOutlines {
  public:
    virtual ~IGlyphOutlines() = default;

    // The font every later call measures and outlines in. A face the system lacks gives its
    // nearest stand-in, never a failure.
    virtual void SelectFont(const TGlyphFont& Font) = 0;

    // The bytes the bitmap of CodePoint takes, and its metrics. Bitmap receives the bitmap when
    // it is at least that large; otherwise it is left alone. A character the font cannot
    // outline gives 0 and zero metrics.
    virtual std::uint32_t Outline(char32_t CodePoint, TGlyphBitmapKind Kind, TGlyphMetrics& Metrics,
                                  std::span<std::uint8_t> Bitmap) = 0;

    // The selected font's ascent: the baseline's distance below the line's top.
    virtual std::int32_t Ascent() = 0;

    // The advance and the line height of Text in the selected font.
    virtual TTextExtent TextExtent(std::u32string_view Text) = 0;
};

std::unique_ptr<IGlyphOutlines> MakeGlyphOutlines();
