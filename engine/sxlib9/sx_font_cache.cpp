/*
 * Hands out glyph bitmaps from 256 most-recently-used buckets, chosen by the code's low byte, and
 * makes them on a miss through the writer's glyph outlines. GetGlyph scans one bucket and rotates
 * a hit to the front. On a miss it claims a slot, moves it to the front, writes the key into it
 * and lets RasterizeGlyph fill its metrics and pixels. SetCapacity, which the constructor calls,
 * must size the buckets before any lookup. Hits, Misses, Bytes and Entries are kept up to date
 * along the way.
 */
#include "sx_font_cache.h"

#include <algorithm>
#include <string_view>

#include "byte_order.h"
#include "cp932.h"
#include "dg_pixel_format.h"
#include "sx_text_writer.h"

namespace {

// The character a code stands for; a lone lead byte or a pair that is no character gives the
// replacement character, which the font shows as it shows any character it lacks.
char32_t CodePointOf(std::int32_t Code) {
    // The high byte is the lead byte and the low byte is the trail byte; a code of 0xFF or less is
    // read as its low byte alone, so 0x41 reads one byte.
    const char bytes[2] = {static_cast<char>(Code >> 8), static_cast<char>(Code & 0xFF)};
    const std::string_view text =
        Code > 0xFF ? std::string_view(bytes, 2) : std::string_view(bytes + 1, 1);
    return ReadCp932Char(text, 0).CodePoint;
}

constexpr std::int32_t PadTo4(std::int32_t Bytes) {
    // Rounds up to a multiple of 4: 5 gives 8, 8 stays 8.
    return (Bytes + 3) & ~3;
}

}  // namespace

TSXFontCache::TSXFontCache(TSXTextWriter& Writer, std::int32_t Capacity) : Writer_(Writer) {
    SetCapacity(Capacity);
    Antialias = true;
}

void TSXFontCache::SetCapacity(std::int32_t N) {
    Hits = 0;
    Misses = 0;
    Bytes = 0;
    Entries = 0;
    // At least one slot, so a full bucket always has a slot to reuse: N = 0 gives 1.
    Capacity_ = std::max<std::int32_t>(N, 1);
    ClearEntries();
    for (auto& bucket : Buckets_) {
        bucket.resize(static_cast<std::size_t>(Capacity_));
    }
}

void TSXFontCache::ClearEntries() {
    for (auto& bucket : Buckets_) {
        // Swapping with an empty vector frees the storage and drops the records' references to
        // bitmaps, which clear() would keep allocated.
        std::vector<TSXFontCacheData>().swap(bucket);
    }
    Counts_.fill(0);
}

std::span<const TSXFontCacheData> TSXFontCache::Bucket(int Index) const {
    // Only the first Counts_ records of the bucket are in use; Index is not checked against
    // 0..255.
    return {Buckets_[static_cast<std::size_t>(Index)].data(),
            static_cast<std::size_t>(Counts_[static_cast<std::size_t>(Index)])};
}

void TSXFontCache::GetGlyph(std::int32_t Code, const TSXFont& Font, TSXFontCacheData& Data) {
    const int b = Code & 0xFF;
    auto& bucket = Buckets_[static_cast<std::size_t>(b)];
    std::int32_t& count = Counts_[static_cast<std::size_t>(b)];
    for (std::int32_t k = 0; k < count; ++k) {
        const TSXFontCacheData& entry = bucket[static_cast<std::size_t>(k)];
        if (entry.Code == Code && entry.FontHeight == Font.Height &&
            entry.FontStyle == Font.Style && *entry.FontName == Font.Name) {
            // Copying the record shares its bitmap and name, so Data outlives the slot's later
            // reuse.
            Data = entry;
            MoveToFront(b, k);
            ++Hits;
            return;
        }
    }
    // Full bucket: the last, least recently used slot is rotated to the front and overwritten.
    // Otherwise the first unused slot is taken; with capacity 4 and count 2, slot 2 moves to the
    // front.
    if (count == Capacity_) {
        MoveToFront(b, Capacity_ - 1);
    } else {
        MoveToFront(b, count);
        ++count;
        ++Entries;
    }
    TSXFontCacheData& entry = bucket.front();
    // The bytes of the bitmap being replaced leave the total; records already handed out keep
    // their own reference to it.
    if (entry.Bitmap != nullptr) {
        Bytes -= static_cast<std::int32_t>(entry.Bitmap->size());
    }
    entry.Bitmap.reset();
    entry.Code = Code;
    entry.FontName = SharedName(Font.Name);
    entry.FontHeight = Font.Height;
    entry.FontStyle = Font.Style;
    RasterizeGlyph(entry);
    Data = entry;
    ++Misses;
}

// The rotation moves Position to 0 and shifts the entries before it back by one: Position 2 in
// [A,B,C,D] gives [C,A,B,D].
void TSXFontCache::MoveToFront(int Bucket, std::int32_t Position) {
    if (Position > 0) {
        auto& bucket = Buckets_[static_cast<std::size_t>(Bucket)];
        std::rotate(bucket.begin(), bucket.begin() + Position, bucket.begin() + Position + 1);
    }
}

std::shared_ptr<const std::string> TSXFontCache::SharedName(const std::string& Name) {
    // Only the latest name is remembered, so a glyph in the same font reuses one string.
    if (LastName_ == nullptr || *LastName_ != Name) {
        LastName_ = std::make_shared<const std::string>(Name);
    }
    return LastName_;
}

void TSXFontCache::RasterizeGlyph(TSXFontCacheData& Entry) {
    IGlyphOutlines& outlines = Writer_.Outlines();
    const TGlyphBitmapKind kind = Antialias ? gbkGrey65 : gbkMono;
    const char32_t codePoint = CodePointOf(Entry.Code);
    TGlyphMetrics metrics;
    // This first call, with an empty buffer, yields the size and the metrics; the second call
    // fills the buffer.
    const std::uint32_t size = outlines.Outline(codePoint, kind, metrics, {});
    // Bytes per pixel: 32 bits give 4, 16 give 2.
    const auto bytesPerPixel = static_cast<std::int32_t>(FormatBits(Writer_.Format()) / 8);
    Entry.Width = static_cast<std::int32_t>(metrics.BlackBoxWidth);
    Entry.Height = static_cast<std::int32_t>(metrics.BlackBoxHeight);
    // Width 5 at 2 bytes per pixel gives 10, padded to 12.
    Entry.Pitch = PadTo4(bytesPerPixel * Entry.Width);
    Entry.OriginX = metrics.OriginX;
    // Turns the box top above the baseline into a distance below the line's top: ascent 14 and
    // OriginY 10 give 4.
    Entry.OriginY = outlines.Ascent() - metrics.OriginY;
    Entry.AdvanceX = metrics.CellIncX;
    Entry.AdvanceY = metrics.CellIncY;
    // Metrics are kept, but Bitmap stays null, so a space still advances the pen.
    if (size == 0 || Entry.Width <= 0 || Entry.Height <= 0) {
        return;
    }
    // Filled with zeros first: rows the outline call leaves short read as no coverage.
    Outline_.assign(size, 0);
    outlines.Outline(codePoint, kind, metrics, Outline_);

    auto bitmap = std::make_shared<std::vector<std::uint8_t>>(
        static_cast<std::size_t>(Entry.Pitch) * static_cast<std::size_t>(Entry.Height));
    const std::int32_t sourcePitch =
        kind == gbkGrey65 ? PadTo4(Entry.Width) : PadTo4((Entry.Width + 7) / 8);
    const D3DFORMAT format = Writer_.Format();
    // Every pixel is white, and the coverage goes into the alpha alone.
    const std::uint32_t opaque = PackARGB(255, 255, 255, 255, format);
    const std::uint32_t clear = PackARGB(0, 255, 255, 255, format);
    for (std::int32_t y = 0; y < Entry.Height; ++y) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * sourcePitch;
        std::uint8_t* to = bitmap->data() + static_cast<std::size_t>(y) * Entry.Pitch;
        for (std::int32_t x = 0; x < Entry.Width; ++x) {
            std::uint32_t pixel;
            if (kind == gbkGrey65) {
                const std::size_t at = rowStart + static_cast<std::size_t>(x);
                // Levels run from 0 to 64. Level 64 is mapped to full alpha because 64 × 4 would
                // be 256; level 32 gives alpha 128.
                const int level = at < size ? std::min<int>(Outline_[at], 64) : 0;
                pixel = level == 64
                            ? opaque
                            : PackARGB(static_cast<std::uint8_t>(level * 4), 255, 255, 255, format);
            } else {
                const std::size_t at = rowStart + static_cast<std::size_t>(x / 8);
                // The leftmost pixel is the high bit: x = 9 reads byte 1, bit 6.
                const bool set = at < size && ((Outline_[at] >> (7 - x % 8)) & 1) != 0;
                pixel = set ? opaque : clear;
            }
            WriteLittleN(to + static_cast<std::size_t>(x) * bytesPerPixel, pixel,
                         static_cast<unsigned>(bytesPerPixel));
        }
    }
    Bytes += static_cast<std::int32_t>(bitmap->size());
    Entry.Bitmap = std::move(bitmap);
}
