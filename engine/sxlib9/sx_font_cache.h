#pragma once
// TSXFontCache: converted glyph bitmaps, keyed by character code and font, in 256 buckets chosen
// by the code's low byte (for a double-byte character, its trail byte). Inside a bucket entry 0
// is the most recently used; a miss in a full bucket reuses the least recently used slot.
// Buckets are allocated to their capacity up front and records share their bitmap and font
// name by reference, so a hit allocates nothing and a record handed out stays valid after its
// entry is replaced.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "d3d9_api.h"

class TSXTextWriter;

// A font as the writer is given one: the face's name in code page 932, the height in pixels
// (negative: the em height, as the form's fonts are set), and the style bits of glyph_outlines.h.
struct TSXFont {
    std::string Name;
    std::int32_t Height = 0;
    std::uint8_t Style = 0;
};

// One cached glyph: its pixels in the writer's format, Height rows of Pitch bytes (null when the
// glyph has no pixels), the key it was made for, its black box and where it sits.
struct TSXFontCacheData {
    std::shared_ptr<const std::vector<std::uint8_t>> Bitmap;
    std::int32_t Code = 0;
    std::shared_ptr<const std::string> FontName;
    std::int32_t FontHeight = 0;
    std::uint8_t FontStyle = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Pitch = 0;    // bytes per row, a multiple of 4
    std::int32_t OriginX = 0;  // the box's left edge right of the pen
    std::int32_t OriginY = 0;  // the box's top edge below the line's top
    std::int32_t AdvanceX = 0;
    std::int32_t AdvanceY = 0;  // kept, not used
};

class TSXFontCache {
  public:
    static constexpr int BucketCount = 256;

    TSXFontCache(TSXTextWriter& Writer, std::int32_t Capacity);

    // Data receives the glyph of Code in Font, made on a miss.
    void GetGlyph(std::int32_t Code, const TSXFont& Font, TSXFontCacheData& Data);

    // Empties the cache, zeroes the counters and gives each bucket N empty slots.
    void SetCapacity(std::int32_t N);
    void ClearEntries();

    // The entries of a bucket in use, most recently used first.
    std::span<const TSXFontCacheData> Bucket(int Index) const;
    std::int32_t Capacity() const { return Capacity_; }

    // Glyphs are taken with 65 grey levels; false takes them as 1-bit pictures.
    bool Antialias = true;

    // Statistics, read by tests and benchmarks only.
    std::int32_t Hits = 0;
    std::int32_t Misses = 0;
    std::int32_t Bytes = 0;    // the bitmaps held
    std::int32_t Entries = 0;  // slots taken into use

  private:
    void MoveToFront(int Bucket, std::int32_t Position);
    void RasterizeGlyph(TSXFontCacheData& Entry);
    std::shared_ptr<const std::string> SharedName(const std::string& Name);

    TSXTextWriter& Writer_;
    std::array<std::int32_t, BucketCount> Counts_{};
    std::array<std::vector<TSXFontCacheData>, BucketCount> Buckets_;
    std::int32_t Capacity_ = 0;
    std::shared_ptr<const std::string> LastName_;  // so every glyph of one font shares its name
    std::vector<std::uint8_t> Outline_;            // the outline call's buffer, reused
};
