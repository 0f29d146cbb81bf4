#pragma once
// One line of Japanese text through the text writer with the platform's real glyph outlines,
// checked the same way natively (FreeType) and under Wine (GDI): every glyph's box lies inside
// the texture, the ink spans what the measured width says, glyphs are white with graded alpha,
// and a bold line is wider than a regular one. Shared by the native unit test and the Windows
// check program, each of which also saves the line as a PNG for a person to look at.

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "dg_texture.h"
#include "sx_text_writer.h"
#include "text_conversion.h"

// ASCII, digits, kana, kanji and half-width katakana.
inline const char* const TextLineUtf8 =
    "\xE3\x83\x94\xE3\x82\xB3\xE3\x83\xA9\xE3\x81\xAE\xE8\xA0\x85 Pikora 1234 "
    "\xEF\xBD\xB6\xEF\xBE\x80\xEF\xBD\xB6\xEF\xBE\x85 \xE6\xA1\x9C";  // ピコラの蠅 … ｶﾀｶﾅ 桜

// "ＭＳ Ｐゴシック" in code page 932.
inline const char* const TextLineFace =
    "\x82l\x82r \x82o\x83S\x83V\x83"
    "b\x83N";

struct TTextLineResult {
    std::vector<std::string> Problems;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::vector<std::uint32_t> Picture;  // the texture over a dark background, 0xAARRGGBB
};

// The writer must have the face at em height 24, bold. Texture must be in the writer's format
// (A8R8G8B8), at least as large as the line, and is filled here.
inline TTextLineResult DrawAndCheckTextLine(TSXTextWriter& Writer, TDGTexture& Texture) {
    TTextLineResult result;
    auto problem = [&](const std::string& What) { result.Problems.push_back(What); };
    const std::string text = Cp932FromUtf8(TextLineUtf8);
    const std::int32_t width = Writer.TextWidth(text);
    const std::int32_t height = Writer.TextHeight(text);
    if (height < 24 || height > 36) {
        problem("a 24-pixel line is " + std::to_string(height) + " pixels high");
    }
    if (width <= 0 || static_cast<std::uint32_t>(width) + 8 > Texture.Width ||
        static_cast<std::uint32_t>(height) > Texture.Height) {
        problem("the line (" + std::to_string(width) + " x " + std::to_string(height) +
                ") does not fit the texture");
        return result;
    }
    const TSXFont bold = Writer.Font();
    Writer.SetFont(TSXFont{bold.Name, bold.Height, 0});
    const std::int32_t regularWidth = Writer.TextWidth(text);
    Writer.SetFont(bold);
    if (regularWidth >= width) {
        problem("the bold line is not wider than the regular one");
    }

    Texture.FillRect(
        RECT{0, 0, static_cast<LONG>(Texture.Width), static_cast<LONG>(Texture.Height)}, 0, false);
    Writer.DrawText(0, 0, text, Texture);

    // Where each glyph's box went, from the cache.
    std::int32_t pen = 0;
    std::int32_t lastAdvance = 0;
    TSXFontCacheData glyph;
    for (std::size_t i = 0; i < text.size();) {
        const TSXCharCode character = ReadCharCode(text, i);
        i += character.Length;
        Writer.Cache().GetGlyph(character.Code, Writer.Font(), glyph);
        const std::int32_t left = pen + glyph.OriginX;
        if (glyph.Bitmap != nullptr &&
            (left < 0 || glyph.OriginY < 0 ||
             left + glyph.Width > static_cast<std::int32_t>(Texture.Width) ||
             glyph.OriginY + glyph.Height > height)) {
            problem("the glyph of code " + std::to_string(character.Code) +
                    " lies outside the line");
        }
        pen += glyph.AdvanceX;
        lastAdvance = glyph.AdvanceX;
    }
    if (pen != width) {
        problem("the advances add up to " + std::to_string(pen) + ", the measured width is " +
                std::to_string(width));
    }

    D3DLOCKED_RECT lock{};
    Texture.LockRect(
        0, RECT{0, 0, static_cast<LONG>(Texture.Width), static_cast<LONG>(Texture.Height)},
        D3DLOCK_READONLY, lock);
    if (!Texture.Locked) {
        problem("the texture cannot be read");
        return result;
    }
    result.Width = Texture.Width;
    result.Height = Texture.Height;
    std::int32_t inkLeft = INT32_MAX;
    std::int32_t inkRight = -1;
    std::int32_t inkBottom = -1;
    std::set<std::uint32_t> alphas;
    bool white = true;
    for (std::uint32_t y = 0; y < Texture.Height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(lock.pBits) +
                                                   static_cast<std::ptrdiff_t>(y) * lock.Pitch);
        for (std::uint32_t x = 0; x < Texture.Width; ++x) {
            const std::uint32_t texel = row[x];
            const std::uint32_t alpha = texel >> 24;
            if (alpha != 0) {
                inkLeft = std::min(inkLeft, static_cast<std::int32_t>(x));
                inkRight = std::max(inkRight, static_cast<std::int32_t>(x) + 1);
                inkBottom = std::max(inkBottom, static_cast<std::int32_t>(y) + 1);
                alphas.insert(alpha);
                white = white && (texel & 0xFFFFFF) == 0xFFFFFF;
            }
            // Over dark blue, as the banner is seen over a picture.
            const auto mix = [alpha](std::uint32_t Background) {
                return (255 * alpha + Background * (255 - alpha) + 127) / 255;
            };
            result.Picture.push_back(0xFF000000 | (mix(0x20) << 16) | (mix(0x30) << 8) | mix(0x50));
        }
    }
    Texture.UnlockRect();

    if (inkRight < 0) {
        problem("nothing was drawn");
        return result;
    }
    if (inkLeft > 4) {
        problem("the ink starts at column " + std::to_string(inkLeft));
    }
    // The last character is a full-width kanji, whose ink ends close to its advance.
    if (inkRight > width + 2 || inkRight < width - lastAdvance / 4) {
        problem("the ink ends at column " + std::to_string(inkRight) + ", the measured width is " +
                std::to_string(width));
    }
    if (inkBottom > height) {
        problem("the ink reaches row " + std::to_string(inkBottom) + " of a line " +
                std::to_string(height) + " high");
    }
    if (!white) {
        problem("some glyph pixels are not white");
    }
    if (alphas.count(255) == 0 || alphas.size() < 16) {
        problem("the glyphs are not graded from clear to opaque (" + std::to_string(alphas.size()) +
                " alpha values)");
    }
    return result;
}
