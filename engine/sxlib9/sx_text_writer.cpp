#include "sx_text_writer.h"

#include <cstring>

#include "cp932.h"
#include "dg_check_result.h"
#include "dg_debug_log.h"
#include "dg_names.h"
#include "dg_pixel_format.h"
#include "dg_texture.h"
#include "sx_text_writer_messages.h"
#include "text_conversion.h"

namespace {

bool IsLeadByte(unsigned char Byte) {
    return (Byte >= 0x81 && Byte <= 0x9F) || Byte >= 0xE0;
}

TGlyphFont GlyphFontOf(const TSXFont& Font) {
    return TGlyphFont{Utf8FromCp932(Font.Name), Font.Height, Font.Style};
}

}  // namespace

bool ClipSpan(std::int32_t& Pos, std::int32_t& Len, std::int32_t Size, std::int32_t& Skip) {
    Skip = 0;
    if (Pos >= Size || 0 >= Pos + Len) {
        return false;
    }
    if (Pos < 0) {
        Skip = -Pos;
        Len -= Skip;
        Pos = 0;
    }
    if (Pos + Len > Size) {
        Len = Size - Pos;
    }
    return true;
}

TSXCharCode ReadCharCode(std::string_view Text, std::size_t Offset) {
    const auto c = static_cast<unsigned char>(Text[Offset]);
    if (IsLeadByte(c) && Offset + 1 < Text.size()) {
        return TSXCharCode{c * 256 + static_cast<unsigned char>(Text[Offset + 1]), 2};
    }
    return TSXCharCode{c, 1};
}

TSXTextWriter::TSXTextWriter(TDGCarad& Carad, D3DFORMAT Format, std::int32_t CacheSize,
                             std::unique_ptr<IGlyphOutlines> Outlines)
    : Carad_(Carad), Format_(Format), Outlines_(std::move(Outlines)), Cache_(*this, CacheSize) {
    Outlines_->SelectFont(GlyphFontOf(Font_));
}

void TSXTextWriter::SetFont(const TSXFont& Value) {
    Font_ = Value;
    Outlines_->SelectFont(GlyphFontOf(Font_));
}

std::int32_t TSXTextWriter::TextWidth(std::string_view Text) {
    return Outlines_->TextExtent(CodePointsFromCp932(Text)).Width;
}

std::int32_t TSXTextWriter::TextHeight(std::string_view Text) {
    return Outlines_->TextExtent(CodePointsFromCp932(Text)).Height;
}

void TSXTextWriter::DrawText(std::int32_t X, std::int32_t Y, std::string_view Text,
                             TDGTexture& Texture) {
    DrawText(X, Y, Text, Texture, Texture.Width);
}

void TSXTextWriter::DrawText(std::int32_t X, std::int32_t Y, std::string_view Text,
                             TDGTexture& Texture, std::int64_t StopX) {
    if (Texture.Texture == nullptr) {
        return;
    }
    D3DSURFACE_DESC surface{};
    if (Texture.Texture->GetLevelDesc(0, &surface) != D3D_OK) {
        return;
    }
    // The glyphs' rows are laid out for the writer's format; in another they would run into
    // the next row and, on the last, past the texture.
    if (surface.Format != Format_) {
        ReportFailure(DGFormat(SXTextWrongFormatFormat.Cp932, D3DFormatName(surface.Format).c_str(),
                               D3DFormatName(Format_).c_str()));
        return;
    }
    if (static_cast<std::int64_t>(X) >= Texture.Width ||
        static_cast<std::int64_t>(Y) >= Texture.Height) {
        return;
    }
    const auto surfaceWidth = static_cast<std::int32_t>(surface.Width);
    const auto surfaceHeight = static_cast<std::int32_t>(surface.Height);
    const std::size_t bytesPerPixel = FormatBits(Format_) / 8;
    std::int32_t penX = X;
    for (std::size_t i = 0; i < Text.size();) {
        const TSXCharCode character = ReadCharCode(Text, i);
        i += character.Length;
        Cache_.GetGlyph(character.Code, Font_, Glyph_);

        std::int32_t left = penX + Glyph_.OriginX;
        std::int32_t top = Y + Glyph_.OriginY;
        std::int32_t width = Glyph_.Width;
        std::int32_t height = Glyph_.Height;
        std::int32_t skipX = 0;
        std::int32_t skipY = 0;
        if (ClipSpan(left, width, surfaceWidth, skipX) &&
            ClipSpan(top, height, surfaceHeight, skipY) && Glyph_.Bitmap != nullptr) {
            D3DLOCKED_RECT lock{};
            Texture.LockRect(0, RECT{left, top, left + width, top + height}, 0, lock);
            if (Texture.Locked) {
                const std::uint8_t* from = Glyph_.Bitmap->data() +
                                           static_cast<std::size_t>(skipY) * Glyph_.Pitch +
                                           static_cast<std::size_t>(skipX) * bytesPerPixel;
                auto* to = static_cast<std::uint8_t*>(lock.pBits);
                for (std::int32_t row = 0; row < height; ++row) {
                    std::memcpy(to, from, static_cast<std::size_t>(width) * bytesPerPixel);
                    from += Glyph_.Pitch;
                    to += lock.Pitch;
                }
                Texture.UnlockRect();
            }
        }
        penX += Glyph_.AdvanceX;
        if (static_cast<std::int64_t>(penX) >= StopX) {
            break;
        }
    }
}
