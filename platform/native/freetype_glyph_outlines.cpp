// Glyph outlines natively, through FreeType, with IPA P Gothic standing in for the Japanese
// proportional gothic the system asks for (and IPA Gothic for the fixed-pitch one). The numbers
// follow what GDI reports: ascent and line height from the face's Windows metrics, whole-pixel
// bearings and advances, 65 grey levels, a synthetic bold and italic where the face has none.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "glyph_outlines.h"

namespace {

constexpr const char* FontFolder = "/usr/share/fonts/opentype/ipafont-gothic/";

// "ＭＳ ゴシック" in UTF-8: the one fixed-pitch face; every other name gets the proportional one.
constexpr std::string_view FixedPitchGothic =
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";

std::string FontFileFor(const std::string& FaceName) {
    return std::string(FontFolder) + (FaceName == FixedPitchGothic ? "ipag.ttf" : "ipagp.ttf");
}

// The em height GDI would choose for a font height: negative heights are the em itself,
// positive ones the cell (ascent + descent), zero a default.
FT_UInt EmPixelsFor(FT_Face Face, std::int32_t Height, const TT_OS2* Os2) {
    if (Height < 0) {
        return static_cast<FT_UInt>(-Height);
    }
    if (Height == 0) {
        return 16;
    }
    const double cell =
        Os2 != nullptr ? Os2->usWinAscent + Os2->usWinDescent : Face->ascender - Face->descender;
    return static_cast<FT_UInt>(
        std::max(1.0, std::round(Height * static_cast<double>(Face->units_per_EM) / cell)));
}

class TFreeTypeGlyphOutlines final : public IGlyphOutlines {
  public:
    TFreeTypeGlyphOutlines() {
        if (FT_Init_FreeType(&Library_) != 0) {
            throw std::runtime_error("FreeType cannot start");
        }
    }
    ~TFreeTypeGlyphOutlines() override {
        if (Face_ != nullptr) {
            FT_Done_Face(Face_);
        }
        FT_Done_FreeType(Library_);
    }
    TFreeTypeGlyphOutlines(const TFreeTypeGlyphOutlines&) = delete;
    TFreeTypeGlyphOutlines& operator=(const TFreeTypeGlyphOutlines&) = delete;

    void SelectFont(const TGlyphFont& Font) override {
        const std::string file = FontFileFor(Font.FaceName);
        if (file != FaceFile_) {
            FT_Face face = nullptr;
            if (FT_New_Face(Library_, file.c_str(), 0, &face) != 0) {
                throw std::runtime_error("Cannot open the font " + file);
            }
            if (Face_ != nullptr) {
                FT_Done_Face(Face_);
            }
            Face_ = face;
            FaceFile_ = file;
        }
        Style_ = Font.Style;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(Face_, FT_SFNT_OS2));
        const FT_UInt em = EmPixelsFor(Face_, Font.Height, os2);
        FT_Set_Pixel_Sizes(Face_, 0, em);
        const double scale = static_cast<double>(em) / Face_->units_per_EM;
        const double ascent = os2 != nullptr ? os2->usWinAscent : Face_->ascender;
        const double descent = os2 != nullptr ? os2->usWinDescent : -Face_->descender;
        Ascent_ = static_cast<std::int32_t>(std::round(ascent * scale));
        LineHeight_ = Ascent_ + static_cast<std::int32_t>(std::round(descent * scale));
    }

    std::uint32_t Outline(char32_t CodePoint, TGlyphBitmapKind Kind, TGlyphMetrics& Metrics,
                          std::span<std::uint8_t> Bitmap) override {
        Metrics = TGlyphMetrics{};
        if (!Render(CodePoint, Kind == gbkGrey65 ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO)) {
            return 0;
        }
        const FT_GlyphSlot slot = Face_->glyph;
        const FT_Bitmap& source = slot->bitmap;
        Metrics.OriginX = slot->bitmap_left;
        Metrics.OriginY = slot->bitmap_top;
        Metrics.CellIncX = Advance(slot);
        if (source.width == 0 || source.rows == 0) {
            return 0;
        }
        Metrics.BlackBoxWidth = source.width;
        Metrics.BlackBoxHeight = source.rows;
        const std::uint32_t rowBytes = Kind == gbkGrey65 ? source.width : (source.width + 7) / 8;
        const std::uint32_t pitch = (rowBytes + 3) & ~3U;
        const std::uint32_t size = pitch * source.rows;
        if (Bitmap.size() < size) {
            return size;
        }
        std::fill(Bitmap.begin(), Bitmap.begin() + size, std::uint8_t{0});
        for (std::uint32_t y = 0; y < source.rows; ++y) {
            const std::uint8_t* from =
                source.buffer + static_cast<std::ptrdiff_t>(y) * source.pitch;
            std::uint8_t* to = Bitmap.data() + static_cast<std::size_t>(y) * pitch;
            if (Kind == gbkMono) {
                std::memcpy(to, from, rowBytes);
                continue;
            }
            // FreeType's coverage 0..255 scaled to GDI's 0..64.
            for (std::uint32_t x = 0; x < source.width; ++x) {
                to[x] = static_cast<std::uint8_t>((from[x] * 64 + 127) / 255);
            }
        }
        return size;
    }

    std::int32_t Ascent() override { return Ascent_; }

    TTextExtent TextExtent(std::u32string_view Text) override {
        std::int32_t width = 0;
        for (const char32_t c : Text) {
            if (Load(c)) {
                width += Advance(Face_->glyph);
            }
        }
        return TTextExtent{width, LineHeight_};
    }

  private:
    // Loads the outline with the synthetic styles applied; false when there is no face or the
    // character cannot be loaded.
    bool Load(char32_t CodePoint) {
        if (Face_ == nullptr ||
            FT_Load_Char(Face_, CodePoint, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
            return false;
        }
        if ((Style_ & GlyphStyleItalic) != 0 && (Face_->style_flags & FT_STYLE_FLAG_ITALIC) == 0) {
            FT_GlyphSlot_Oblique(Face_->glyph);
        }
        if ((Style_ & GlyphStyleBold) != 0 && (Face_->style_flags & FT_STYLE_FLAG_BOLD) == 0) {
            FT_GlyphSlot_Embolden(Face_->glyph);
        }
        return true;
    }

    bool Render(char32_t CodePoint, FT_Render_Mode Mode) {
        return Load(CodePoint) && FT_Render_Glyph(Face_->glyph, Mode) == 0;
    }

    static std::int32_t Advance(FT_GlyphSlot Slot) {
        return static_cast<std::int32_t>((Slot->advance.x + 32) >> 6);
    }

    FT_Library Library_ = nullptr;
    FT_Face Face_ = nullptr;
    std::string FaceFile_;
    std::uint8_t Style_ = 0;
    std::int32_t Ascent_ = 0;
    std::int32_t LineHeight_ = 0;
};

}  // namespace

std::unique_ptr<IGlyphOutlines> MakeGlyphOutlines() {
    return std::make_unique<TFreeTypeGlyphOutlines>();
}
