// The text writer and its glyph cache, with outlines of known shape (TBoxOutlines) so every
// pixel can be worked out by hand: how characters are cut from the bytes, what the cache keeps
// and throws out, how coverage becomes alpha, and where glyphs land in a texture and where they
// are cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "byte_order.h"
#include "dg_carad.h"
#include "dg_device_test_support.h"
#include "dg_texture.h"
#include "headless_owner_window.h"
#include "png_file.h"
#include "sx_text_writer.h"
#include "text_conversion.h"
#include "text_line_check.h"

namespace {

constexpr std::int32_t BoxAscent = 10;

// Every character is a box of its own size: (2 + c mod 5) × (3 + c mod 4) pixels, its left edge
// one pixel right of the pen and its top 8 pixels above the baseline, advancing the pen by one
// more than its width. Its grey levels follow Level. A space has no pixels and advances by 4.
// Rows and the box's left edge may be set by hand for a character, and every outline request is
// counted.
class TBoxOutlines final : public IGlyphOutlines {
  public:
    static std::uint32_t BoxWidth(char32_t C) { return 2 + C % 5; }
    static std::uint32_t BoxHeight(char32_t C) { return 3 + C % 4; }
    static std::uint8_t Level(char32_t C, std::uint32_t X, std::uint32_t Y) {
        return static_cast<std::uint8_t>((X * 13 + Y * 29 + C) % 65);
    }

    void SelectFont(const TGlyphFont& Font) override { Selected.push_back(Font); }

    std::uint32_t Outline(char32_t CodePoint, TGlyphBitmapKind Kind, TGlyphMetrics& Metrics,
                          std::span<std::uint8_t> Bitmap) override {
        if (Bitmap.empty()) {
            ++Requests[CodePoint];
        }
        if (CodePoint == U' ') {
            Metrics = TGlyphMetrics{1, 1, 0, 0, 4, 0};
            return 0;
        }
        const auto rows = Rows.find(CodePoint);
        const std::uint32_t w = rows != Rows.end() ? static_cast<std::uint32_t>(rows->second.size())
                                                   : BoxWidth(CodePoint);
        const std::uint32_t h = rows != Rows.end() ? 1 : BoxHeight(CodePoint);
        const auto origin = OriginX.find(CodePoint);
        Metrics = TGlyphMetrics{
            w, h, origin != OriginX.end() ? origin->second : 1, 8, static_cast<std::int32_t>(w) + 1,
            0};
        const std::uint32_t pitch = Kind == gbkGrey65 ? (w + 3) & ~3U : ((w + 7) / 8 + 3) & ~3U;
        if (Bitmap.size() < std::size_t{pitch} * h) {
            return pitch * h;
        }
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::uint8_t level =
                    rows != Rows.end() ? rows->second[x] : Level(CodePoint, x, y);
                if (Kind == gbkGrey65) {
                    Bitmap[y * pitch + x] = level;
                } else if (level >= 32) {
                    Bitmap[y * pitch + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                }
            }
        }
        return pitch * h;
    }

    std::int32_t Ascent() override { return BoxAscent; }

    TTextExtent TextExtent(std::u32string_view Text) override {
        std::int32_t width = 0;
        for (const char32_t c : Text) {
            width += c == U' ' ? 4 : static_cast<std::int32_t>(BoxWidth(c)) + 1;
        }
        return TTextExtent{width, 14};
    }

    std::map<char32_t, int> Requests;
    std::vector<TGlyphFont> Selected;
    std::map<char32_t, std::vector<std::uint8_t>> Rows;
    std::map<char32_t, std::int32_t> OriginX;
};

std::uint32_t AlphaOf(std::uint8_t Level) {
    return Level == 64 ? 255U : Level * 4U;
}

// The A8R8G8B8 texel the writer makes of a grey level.
std::uint32_t WhiteTexel(std::uint8_t Level) {
    return (AlphaOf(Level) << 24) | 0xFFFFFF;
}

class TSXTextWriterTest : public TDGSoftDeviceTest {
  protected:
    struct TWorld {
        THeadlessOwnerWindow Owner{64, 48};
        TDGCarad DG{Owner};
        bool Loaded = (DG.Loaded(), true);
        TBoxOutlines* Outlines = nullptr;
        std::unique_ptr<TSXTextWriter> Writer;
        std::vector<std::unique_ptr<TDGTexture>> Textures;
    };
    void SetUp() override {
        TDGSoftDeviceTest::SetUp();
        world_ = std::make_unique<TWorld>();
        MakeWriter(D3DFMT_A8R8G8B8);
    }
    void TearDown() override {
        world_.reset();
        TDGSoftDeviceTest::TearDown();
    }

    void MakeWriter(D3DFORMAT Format) {
        auto outlines = std::make_unique<TBoxOutlines>();
        world_->Outlines = outlines.get();
        world_->Writer =
            std::make_unique<TSXTextWriter>(world_->DG, Format, 16, std::move(outlines));
        world_->Writer->SetFont(TSXFont{"Box", -24, GlyphStyleBold});
    }

    TSXTextWriter& Writer() { return *world_->Writer; }
    TSXFontCache& Cache() { return world_->Writer->Cache(); }
    TBoxOutlines& Outlines() { return *world_->Outlines; }

    // A texture of Width x Height filled with Fill, in the writer's format.
    TDGTexture& Canvas(std::uint32_t Width, std::uint32_t Height, D3DCOLOR Fill) {
        auto& texture = world_->Textures.emplace_back(std::make_unique<TDGTexture>(
            world_->DG, std::vector<D3DFORMAT>{Writer().Format()}, 0, D3DPOOL_MANAGED, 1, "text"));
        texture->SetSize(Width, Height);
        texture->FillRect(RECT{0, 0, static_cast<LONG>(Width), static_cast<LONG>(Height)}, Fill,
                          false);
        return *texture;
    }

    // What the canvas holds after drawing Text at (X, Y), worked out from the boxes: Fill, and
    // each glyph's box over it wherever it falls inside.
    static std::vector<std::uint32_t> Expected(std::uint32_t Width, std::uint32_t Height,
                                               D3DCOLOR Fill, std::int32_t X, std::int32_t Y,
                                               std::u32string_view Text) {
        std::vector<std::uint32_t> texels(std::size_t{Width} * Height, Fill);
        std::int32_t pen = X;
        for (const char32_t c : Text) {
            if (c == U' ') {
                pen += 4;
                if (pen >= static_cast<std::int32_t>(Width)) {
                    break;
                }
                continue;
            }
            const auto w = static_cast<std::int32_t>(TBoxOutlines::BoxWidth(c));
            const auto h = static_cast<std::int32_t>(TBoxOutlines::BoxHeight(c));
            for (std::int32_t y = 0; y < h; ++y) {
                for (std::int32_t x = 0; x < w; ++x) {
                    const std::int32_t tx = pen + 1 + x;
                    const std::int32_t ty = Y + BoxAscent - 8 + y;
                    if (tx >= 0 && ty >= 0 && tx < static_cast<std::int32_t>(Width) &&
                        ty < static_cast<std::int32_t>(Height)) {
                        texels[static_cast<std::size_t>(ty) * Width +
                               static_cast<std::size_t>(tx)] =
                            WhiteTexel(TBoxOutlines::Level(c, static_cast<std::uint32_t>(x),
                                                           static_cast<std::uint32_t>(y)));
                    }
                }
            }
            pen += w + 1;
            if (pen >= static_cast<std::int32_t>(Width)) {
                break;
            }
        }
        return texels;
    }

    std::unique_ptr<TWorld> world_;
};

TEST(SXTextWriterBytes, ReadsOneCharacterAtATimeByItsLeadByte) {
    struct TCase {
        std::string Text;
        std::size_t Offset;
        std::int32_t Code;
        std::size_t Length;
    };
    const TCase cases[] = {
        {"A", 0, 0x41, 1},          {"\x83s", 0, 0x8373, 2},  // ピ
        {"\xE0\x40", 0, 0xE040, 2},                           // a lead byte from the upper range
        {"\xFF\x41", 0, 0xFF41, 2},                           // 0xFF leads too
        {"A\x82", 1, 0x82, 1},     // a lead byte that ends the text is one character
        {"\xB1\xB2", 0, 0xB1, 1},  // half-width katakana are single bytes
        {"\xA0\x41", 0, 0xA0, 1},  // so is 0xA0
        {"\x80\x41", 0, 0x80, 1},  // 0x80 leads nothing
    };
    for (const auto& c : cases) {
        const TSXCharCode code = ReadCharCode(c.Text, c.Offset);
        EXPECT_EQ(code.Code, c.Code) << c.Text;
        EXPECT_EQ(code.Length, c.Length) << c.Text;
    }
}

TEST(SXTextWriterClip, CutsABoxAtBothEndsOfAnAxis) {
    struct TCase {
        std::int32_t Pos, Len, Size;
        bool Inside;
        std::int32_t ClippedPos, ClippedLen, Skip;
    };
    const TCase cases[] = {
        {2, 5, 10, true, 2, 5, 0},     // wholly inside
        {-3, 5, 10, true, 0, 2, 3},    // cut at the start
        {8, 5, 10, true, 8, 2, 0},     // cut at the end
        {-3, 20, 10, true, 0, 10, 3},  // cut at both
        {10, 5, 10, false, 10, 5, 0},  // starts at the far end
        {-5, 5, 10, false, -5, 5, 0},  // ends at the near end
    };
    for (const auto& c : cases) {
        std::int32_t pos = c.Pos;
        std::int32_t len = c.Len;
        std::int32_t skip = -1;
        EXPECT_EQ(ClipSpan(pos, len, c.Size, skip), c.Inside) << c.Pos << "+" << c.Len;
        if (c.Inside) {
            EXPECT_EQ(pos, c.ClippedPos) << c.Pos << "+" << c.Len;
            EXPECT_EQ(len, c.ClippedLen) << c.Pos << "+" << c.Len;
        }
        EXPECT_EQ(skip, c.Skip) << c.Pos << "+" << c.Len;
    }
}

TEST_F(TSXTextWriterTest, TheWritersFontReachesTheOutlinesInUtf8) {
    Writer().SetFont(
        TSXFont{"\x82l\x82r \x82o\x83S\x83V\x83"
                "b\x83N",
                -24, GlyphStyleBold});
    ASSERT_FALSE(Outlines().Selected.empty());
    const TGlyphFont& selected = Outlines().Selected.back();
    EXPECT_EQ(selected.FaceName, "ＭＳ Ｐゴシック");
    EXPECT_EQ(selected.Height, -24);
    EXPECT_EQ(selected.Style, GlyphStyleBold);
}

TEST_F(TSXTextWriterTest, AGlyphIsMadeOnceAndServedFromTheCacheAfter) {
    TSXFontCacheData first;
    TSXFontCacheData second;
    Cache().GetGlyph(0x8373, Writer().Font(), first);  // ピ, U+30D4
    Cache().GetGlyph(0x8373, Writer().Font(), second);
    EXPECT_EQ(Outlines().Requests[U'\u30D4'], 1);
    EXPECT_EQ(Cache().Misses, 1);
    EXPECT_EQ(Cache().Hits, 1);
    EXPECT_EQ(Cache().Entries, 1);
    EXPECT_EQ(first.Bitmap, second.Bitmap) << "a hit shares the cached bitmap";
    EXPECT_EQ(Cache().Bytes, static_cast<std::int32_t>(first.Bitmap->size()));

    const char32_t c = U'\u30D4';
    EXPECT_EQ(second.Code, 0x8373);
    EXPECT_EQ(second.Width, static_cast<std::int32_t>(TBoxOutlines::BoxWidth(c)));
    EXPECT_EQ(second.Height, static_cast<std::int32_t>(TBoxOutlines::BoxHeight(c)));
    EXPECT_EQ(second.Pitch, ((4 * second.Width + 3) & ~3));
    EXPECT_EQ(second.OriginX, 1);
    EXPECT_EQ(second.OriginY, BoxAscent - 8);
    EXPECT_EQ(second.AdvanceX, second.Width + 1);
}

TEST_F(TSXTextWriterTest, FontsThatDifferInNameHeightOrStyleEachHaveTheirOwnGlyph) {
    const TSXFont base = Writer().Font();
    const TSXFont others[] = {
        {base.Name, base.Height, static_cast<std::uint8_t>(base.Style | GlyphStyleItalic)},
        {base.Name, base.Height - 1, base.Style},
        {base.Name + "2", base.Height, base.Style},
    };
    TSXFontCacheData data;
    Cache().GetGlyph('A', base, data);
    for (const auto& other : others) {
        Cache().GetGlyph('A', other, data);
        Cache().GetGlyph('A', base, data);
    }
    EXPECT_EQ(Cache().Misses, 4);
    EXPECT_EQ(Cache().Hits, 3);
    EXPECT_EQ(Cache().Bucket('A').size(), 4U);
}

TEST_F(TSXTextWriterTest, TheSeventeenthGlyphOfABucketReplacesTheLeastRecentlyUsed) {
    // Seventeen two-byte codes with the trail byte 0x40 all fall into bucket 0x40.
    std::vector<std::int32_t> codes;
    for (std::int32_t lead = 0x81; codes.size() < 17; ++lead) {
        codes.push_back(lead * 256 + 0x40);
    }
    TSXFontCacheData data;
    for (std::size_t i = 0; i < 16; ++i) {
        Cache().GetGlyph(codes[i], Writer().Font(), data);
    }
    // The oldest, asked for again, becomes the newest; the second oldest is now the least
    // recently used and is the one the seventeenth replaces.
    Cache().GetGlyph(codes[0], Writer().Font(), data);
    const TSXFontCacheData kept = Cache().Bucket(0x40)[15];
    ASSERT_EQ(kept.Code, codes[1]);
    Cache().GetGlyph(codes[16], Writer().Font(), data);

    const auto bucket = Cache().Bucket(0x40);
    ASSERT_EQ(bucket.size(), 16U);
    EXPECT_EQ(bucket[0].Code, codes[16]);
    EXPECT_EQ(bucket[1].Code, codes[0]);
    for (std::size_t k = 2; k < 16; ++k) {
        EXPECT_EQ(bucket[k].Code, codes[17 - k]) << k;
    }
    EXPECT_EQ(Cache().Entries, 16);
    EXPECT_EQ(Cache().Misses, 17);

    // The record handed out before stays whole; the cache counts only what it still holds.
    ASSERT_NE(kept.Bitmap, nullptr);
    EXPECT_EQ(kept.Bitmap->size(), static_cast<std::size_t>(kept.Pitch * kept.Height));
    std::int32_t held = 0;
    for (const auto& entry : bucket) {
        held += static_cast<std::int32_t>(entry.Bitmap->size());
    }
    EXPECT_EQ(Cache().Bytes, held);

    // The replaced glyph is made again when asked for.
    Cache().GetGlyph(codes[1], Writer().Font(), data);
    EXPECT_EQ(Cache().Misses, 18);
}

TEST_F(TSXTextWriterTest, SettingTheCapacityEmptiesTheCacheAndItsCounters) {
    TSXFontCacheData data;
    Cache().GetGlyph('A', Writer().Font(), data);
    Cache().GetGlyph('A', Writer().Font(), data);
    Cache().SetCapacity(2);
    EXPECT_EQ(Cache().Capacity(), 2);
    EXPECT_EQ(Cache().Hits + Cache().Misses + Cache().Bytes + Cache().Entries, 0);
    EXPECT_TRUE(Cache().Bucket('A').empty());
    ASSERT_NE(data.Bitmap, nullptr) << "a record handed out outlives the cache's entries";
}

TEST_F(TSXTextWriterTest, GreyLevelsBecomeAlphaWithSixtyFourAsOpaque) {
    Outlines().Rows[U'L'] = {0, 1, 32, 63, 64};
    TSXFontCacheData data;
    Cache().GetGlyph('L', Writer().Font(), data);
    ASSERT_NE(data.Bitmap, nullptr);
    const std::uint32_t expected[] = {0x00FFFFFF, 0x04FFFFFF, 0x80FFFFFF, 0xFCFFFFFF, 0xFFFFFFFF};
    for (std::size_t x = 0; x < 5; ++x) {
        EXPECT_EQ(ReadLittle32(data.Bitmap->data() + 4 * x), expected[x]) << x;
    }
}

TEST_F(TSXTextWriterTest, OneBitGlyphsAreReadMostSignificantBitFirst) {
    // Nine pixels, so the row spills into a second byte.
    Outlines().Rows[U'M'] = {64, 0, 0, 64, 64, 0, 0, 0, 64};
    Cache().Antialias = false;
    TSXFontCacheData data;
    Cache().GetGlyph('M', Writer().Font(), data);
    ASSERT_NE(data.Bitmap, nullptr);
    for (std::size_t x = 0; x < 9; ++x) {
        const std::uint32_t alpha = Outlines().Rows[U'M'][x] == 64 ? 0xFF : 0;
        EXPECT_EQ(ReadLittle32(data.Bitmap->data() + 4 * x), (alpha << 24) | 0xFFFFFF) << x;
    }
}

TEST_F(TSXTextWriterTest, GlyphsOfATwoBytePixelFormatHaveRowsPaddedToFourBytes) {
    world_->Writer.reset();
    MakeWriter(D3DFMT_A4R4G4B4);
    Outlines().Rows[U'L'] = {0, 32, 64};
    TSXFontCacheData data;
    Cache().GetGlyph('L', Writer().Font(), data);
    ASSERT_NE(data.Bitmap, nullptr);
    EXPECT_EQ(data.Pitch, 8);
    ASSERT_EQ(data.Bitmap->size(), 8U);
    EXPECT_EQ(ReadLittle16(data.Bitmap->data()), 0x0FFF);
    EXPECT_EQ(ReadLittle16(data.Bitmap->data() + 2), 0x8FFF);
    EXPECT_EQ(ReadLittle16(data.Bitmap->data() + 4), 0xFFFF);
}

TEST_F(TSXTextWriterTest, ASpaceAdvancesThePenWithoutPixels) {
    TSXFontCacheData data;
    Cache().GetGlyph(' ', Writer().Font(), data);
    EXPECT_EQ(data.Bitmap, nullptr);
    EXPECT_EQ(data.AdvanceX, 4);
    EXPECT_EQ(Cache().Bytes, 0);
}

TEST_F(TSXTextWriterTest, GlyphBoxesReplaceTheTextureWhereTheyFallAndAreCutAtItsEdges) {
    struct TCase {
        const char* Name;
        std::int32_t X, Y;
    };
    // The boxes of "AB C" are 2x4, 3x5, none and 4x6, each one pixel right of the pen and two
    // below the line's top; the canvas is 20 x 12, so these positions cut them at every edge.
    const TCase cases[] = {
        {"inside", 1, 0}, {"left", -5, 0}, {"right", 14, 0}, {"bottom", 0, 7}, {"top", 0, -4},
    };
    const D3DCOLOR fill = 0x80102030;
    for (const auto& c : cases) {
        TDGTexture& canvas = Canvas(20, 12, fill);
        Writer().DrawText(c.X, c.Y, "AB C", canvas);
        EXPECT_EQ(LevelTexels(canvas), Expected(20, 12, fill, c.X, c.Y, U"AB C")) << c.Name;
    }
}

TEST_F(TSXTextWriterTest, NothingIsDrawnFromTheTexturesRightOrBottomEdgeOn) {
    const D3DCOLOR fill = 0x80102030;
    TDGTexture& right = Canvas(20, 12, fill);
    TDGTexture& below = Canvas(20, 12, fill);
    Writer().DrawText(20, 0, "AB", right);
    Writer().DrawText(0, 12, "AB", below);
    EXPECT_EQ(LevelTexels(right), std::vector<std::uint32_t>(240, fill));
    EXPECT_EQ(LevelTexels(below), std::vector<std::uint32_t>(240, fill));
    EXPECT_EQ(Cache().Misses, 0) << "no glyph is even looked up";
}

TEST_F(TSXTextWriterTest, TheTextStopsOnceThePenPassesTheTexturesWidth) {
    TDGTexture& canvas = Canvas(7, 12, 0);
    Writer().DrawText(0, 0, "ABCDEF", canvas);  // A and B advance the pen to 3 + 4
    EXPECT_EQ(Outlines().Requests[U'C'], 0);
    EXPECT_EQ(Cache().Misses, 2);
}

TEST_F(TSXTextWriterTest, ALoneTrailingLeadByteIsDrawnAsACharacterOfItsOwn) {
    TDGTexture& canvas = Canvas(20, 12, 0);
    Writer().DrawText(0, 0, "A\x82", canvas);
    EXPECT_EQ(Cache().Bucket(0x82).size(), 1U);
    EXPECT_EQ(Cache().Bucket(0x82)[0].Code, 0x82);
    EXPECT_EQ(Outlines().Requests[U'\uFFFD'], 1) << "asked for as the character it is not";
}

TEST_F(TSXTextWriterTest, ATextureNotInTheWritersFormatIsRefusedUntouchedAndTheLogSaysWhy) {
    struct TCase {
        D3DFORMAT Writer, Texture;
        const char* Refusal;  // what the log says; null: drawn
    };
    // Two-byte textures would take four-byte glyph rows past their end; a four-byte format
    // without alpha has the size but not the layout.
    const TCase cases[] = {
        {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4,
         "テクスチャのフォーマット A4R4G4B4 には文字を書き込めません。A8R8G8B8 "
         "のテクスチャにして下さい"},
        {D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5,
         "テクスチャのフォーマット A1R5G5B5 には文字を書き込めません。A8R8G8B8 "
         "のテクスチャにして下さい"},
        {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8,
         "テクスチャのフォーマット X8R8G8B8 には文字を書き込めません。A8R8G8B8 "
         "のテクスチャにして下さい"},
        {D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8,
         "テクスチャのフォーマット A8R8G8B8 には文字を書き込めません。A4R4G4B4 "
         "のテクスチャにして下さい"},
        {D3DFMT_A4R4G4B4, D3DFMT_A4R4G4B4, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Writer << " into " << c.Texture);
        MakeWriter(c.Writer);
        Halts_ = 0;
        TDGTexture texture(world_->DG, {c.Texture}, 0, D3DPOOL_MANAGED, 1, "text");
        texture.SetSize(20, 12);
        ASSERT_EQ(texture.Format, c.Texture);
        const std::vector<std::uint32_t> before = LevelTexels(texture);

        Writer().DrawText(0, 0, "AB C", texture);
        if (c.Refusal == nullptr) {
            EXPECT_NE(LevelTexels(texture), before);
            EXPECT_EQ(Halts_, 0);
            continue;
        }
        EXPECT_EQ(LevelTexels(texture), before);
        EXPECT_EQ(Cache().Misses, 0) << "no glyph is even looked up";
        ASSERT_EQ(Halts_, 1) << "reported as a failure";
        ASSERT_FALSE(LinesAtHalt_.empty());
        EXPECT_NE(LinesAtHalt_.back().find(Cp932FromUtf8(c.Refusal) + "(Error Code = "),
                  std::string::npos)
            << Utf8FromCp932(LinesAtHalt_.back());
    }
}

TEST_F(TSXTextWriterTest, ALineDrawnInPiecesJoinsIntoTheWholeLineWhereverItIsCut) {
    // 'j' reaches three pixels left of its pen, over the glyph before it: wherever a cut falls
    // just left of such a pen, that glyph must still be drawn into the piece left of the cut.
    Outlines().OriginX[U'j'] = -3;
    const std::string text = "AjB jCj";
    const std::uint32_t width = static_cast<std::uint32_t>(Writer().TextWidth(text)) + 3;
    const std::uint32_t height = 14;
    const D3DCOLOR fill = 0x00000000;
    const auto canvas = [&](std::uint32_t Width) {
        auto texture = std::make_unique<TDGTexture>(
            world_->DG, std::vector<D3DFORMAT>{Writer().Format()}, 0, D3DPOOL_MANAGED, 1, "text");
        texture->SetSize(Width, height);
        texture->FillRect(RECT{0, 0, static_cast<LONG>(Width), static_cast<LONG>(height)}, fill,
                          false);
        return texture;
    };
    const auto whole = canvas(width);
    Writer().DrawText(0, 0, text, *whole);
    const std::vector<std::uint32_t> expected = LevelTexels(*whole);

    // The pieces PieceWidth wide joined, each drawn with the whole line from its own left on,
    // its pen stopping at the line's end or (as plain DrawText does) at the piece's.
    const auto joined = [&](std::uint32_t PieceWidth, bool StopAtTheLinesEnd) {
        std::vector<std::uint32_t> texels(std::size_t{width} * height);
        for (std::uint32_t left = 0; left < width; left += PieceWidth) {
            const std::uint32_t w = std::min(PieceWidth, width - left);
            const auto piece = canvas(w);
            const auto x = -static_cast<std::int32_t>(left);
            if (StopAtTheLinesEnd) {
                Writer().DrawText(x, 0, text, *piece, width - left);
            } else {
                Writer().DrawText(x, 0, text, *piece);
            }
            const std::vector<std::uint32_t> part = LevelTexels(*piece);
            for (std::uint32_t y = 0; y < height; ++y) {
                std::copy_n(part.begin() + y * w, w, texels.begin() + y * width + left);
            }
        }
        return texels;
    };
    int cutsThatNeedTheStop = 0;
    for (std::uint32_t pieceWidth = 1; pieceWidth <= width; ++pieceWidth) {
        EXPECT_EQ(joined(pieceWidth, true), expected) << "pieces " << pieceWidth << " wide";
        cutsThatNeedTheStop += joined(pieceWidth, false) != expected ? 1 : 0;
    }
    EXPECT_GT(cutsThatNeedTheStop, 0) << "no cut here falls where a glyph reaches back over it";
}

TEST_F(TSXTextWriterTest, AJapaneseLineInTheRealFontLiesWhereItsMeasurementsSay) {
    TSXTextWriter writer(world_->DG, D3DFMT_A8R8G8B8, 16);
    writer.SetFont(TSXFont{TextLineFace, -24, GlyphStyleBold});
    TDGTexture& canvas = Canvas(512, 40, 0);
    const TTextLineResult line = DrawAndCheckTextLine(writer, canvas);
    for (const auto& problem : line.Problems) {
        ADD_FAILURE() << problem;
    }
    const std::filesystem::path folder = PIKORA_TEST_ARTIFACTS;
    std::filesystem::create_directories(folder);
    WritePngFile(folder / "text_line_native.png", line.Width, line.Height, line.Picture);
}

TEST_F(TSXTextWriterTest, MeasurementsComeFromTheOutlinesInTheCurrentFont) {
    EXPECT_EQ(Writer().TextWidth("AB C"), (2 + 1) + (3 + 1) + 4 + (4 + 1));
    EXPECT_EQ(Writer().TextHeight("AB C"), 14);
}

}  // namespace
