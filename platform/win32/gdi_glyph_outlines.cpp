// Glyph outlines from GDI: a memory device context carries the font, GetGlyphOutlineW gives the
// bitmaps (GGO_GRAY8_BITMAP has the 65 levels of the contract), GetTextMetricsW the ascent and
// GetTextExtentPoint32W the measurements. The wide calls make Japanese come out right whatever
// the system's code page is.

#include <stdexcept>
#include <string>

#include "forms/wide_text.h"
#include "gdi_handles.h"
#include "glyph_outlines.h"

namespace {

using TUniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, TGdiObjectDeleter>;

// UTF-16, with surrogate pairs for characters beyond the basic plane.
std::wstring Utf16From(std::u32string_view Text) {
    std::wstring out;
    out.reserve(Text.size());
    for (const char32_t c : Text) {
        if (c >= 0x10000 && c <= 0x10FFFF) {
            const char32_t v = c - 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

class TGdiGlyphOutlines final : public IGlyphOutlines {
  public:
    TGdiGlyphOutlines() : DC_(nullptr) {}
    ~TGdiGlyphOutlines() override { SelectObject(DC_.Get(), GetStockObject(SYSTEM_FONT)); }
    TGdiGlyphOutlines(const TGdiGlyphOutlines&) = delete;
    TGdiGlyphOutlines& operator=(const TGdiGlyphOutlines&) = delete;

    void SelectFont(const TGlyphFont& Font) override {
        LOGFONTW description{};
        description.lfHeight = Font.Height;
        description.lfWeight = (Font.Style & GlyphStyleBold) != 0 ? FW_BOLD : FW_NORMAL;
        description.lfItalic = (Font.Style & GlyphStyleItalic) != 0 ? TRUE : FALSE;
        description.lfUnderline = (Font.Style & GlyphStyleUnderline) != 0 ? TRUE : FALSE;
        description.lfStrikeOut = (Font.Style & GlyphStyleStrikeOut) != 0 ? TRUE : FALSE;
        description.lfCharSet = SHIFTJIS_CHARSET;
        description.lfOutPrecision = OUT_DEFAULT_PRECIS;
        description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        description.lfQuality = DEFAULT_QUALITY;
        description.lfPitchAndFamily = DEFAULT_PITCH;
        const std::wstring face = WideFromUtf8(Font.FaceName);
        face.copy(description.lfFaceName, LF_FACESIZE - 1);
        TUniqueFont font(CreateFontIndirectW(&description));
        if (font == nullptr) {
            throw std::runtime_error("CreateFontIndirectW failed");
        }
        SelectObject(DC_.Get(), font.get());
        Font_ = std::move(font);
    }

    std::uint32_t Outline(char32_t CodePoint, TGlyphBitmapKind Kind, TGlyphMetrics& Metrics,
                          std::span<std::uint8_t> Bitmap) override {
        static constexpr MAT2 Identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        const UINT format = Kind == gbkGrey65 ? GGO_GRAY8_BITMAP : GGO_BITMAP;
        GLYPHMETRICS glyph{};
        const DWORD size =
            GetGlyphOutlineW(DC_.Get(), CodePoint, format, &glyph, 0, nullptr, &Identity);
        if (size == GDI_ERROR) {
            Metrics = TGlyphMetrics{};
            return 0;
        }
        Metrics.BlackBoxWidth = glyph.gmBlackBoxX;
        Metrics.BlackBoxHeight = glyph.gmBlackBoxY;
        Metrics.OriginX = glyph.gmptGlyphOrigin.x;
        Metrics.OriginY = glyph.gmptGlyphOrigin.y;
        Metrics.CellIncX = glyph.gmCellIncX;
        Metrics.CellIncY = glyph.gmCellIncY;
        if (size != 0 && Bitmap.size() >= size &&
            GetGlyphOutlineW(DC_.Get(), CodePoint, format, &glyph, size, Bitmap.data(),
                             &Identity) == GDI_ERROR) {
            return 0;
        }
        return size;
    }

    std::int32_t Ascent() override {
        TEXTMETRICW metrics{};
        return GetTextMetricsW(DC_.Get(), &metrics) ? metrics.tmAscent : 0;
    }

    TTextExtent TextExtent(std::u32string_view Text) override {
        const std::wstring wide = Utf16From(Text);
        SIZE size{};
        if (!GetTextExtentPoint32W(DC_.Get(), wide.c_str(), static_cast<int>(wide.size()), &size)) {
            return TTextExtent{};
        }
        return TTextExtent{size.cx, size.cy};
    }

  private:
    TMemoryDC DC_;
    TUniqueFont Font_;
};

}  // namespace

std::unique_ptr<IGlyphOutlines> MakeGlyphOutlines() {
    return std::make_unique<TGdiGlyphOutlines>();
}
