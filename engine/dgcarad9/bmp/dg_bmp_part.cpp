/*
 * Cuts a rectangle out of a BMP held in memory into a new memory stream. The headers are read and
 * checked from byte 0, and the source position is restored before any check can return. Everything
 * before the pixels is copied unchanged, then the four size fields are patched. The rectangle's
 * bytes follow row by row in the picture's own stored order, each row padded to 4 bytes.
 */
#include "dg_bmp_part.h"

#include <cstring>

#include "dg_bmp_header.h"
#include "dg_stream.h"

namespace {

// Where the headers keep what a part changes, from the file's first byte.
constexpr std::size_t FileSizeAt = 2;
// The information header starts at byte 14, so width, height and image size are its fields at 4, 8
// and 20.
constexpr std::size_t WidthAt = 18;
constexpr std::size_t HeightAt = 22;
constexpr std::size_t ImageSizeAt = 34;

std::uint64_t RowBytes(std::uint64_t Width, std::uint16_t BitCount) {
    // Rows are padded to whole 32-bit words: width 5 at 24 bits is 120 bits, rounded to 4 words,
    // 16 bytes.
    return (Width * BitCount + 31) / 32 * 4;
}

void Put32(TMemoryStream& S, std::size_t At, std::uint32_t Value) {
    S.SetPosition(At);
    WriteLittleEndian(S, Value, 4);
}

}  // namespace

std::optional<TMemoryStream> BMPPart(TMemoryStream& Picture, const RECT& Part) {
    const std::size_t position = Picture.Position();
    Picture.SetPosition(0);
    TDGStreamRef<TMemoryStream> stream(Picture);
    TDGBMPHeader header;
    const TDGBMPHeaderResult read = ReadBMPHeader(stream, header);
    Picture.SetPosition(position);
    // Whole-byte pixels let columns be cut by byte offsets. A pixel offset of at least 54 keeps
    // every patched field inside the copied prefix. BMPPixelsEnd within the size keeps every
    // source row read below inside Picture.
    if (read != bhRead || header.Type != BMPFileType || header.Width <= 0 ||
        header.BitCount % 8 != 0 || header.BitCount == 0 || header.BitCount > 32 ||
        header.PixelOffset < DGBMP32HeaderSize || BMPPixelsEnd(header) > Picture.Size()) {
        return std::nullopt;
    }
    const std::int64_t rows = header.Rows();
    if (Part.left < 0 || Part.top < 0 || Part.left >= Part.right || Part.top >= Part.bottom ||
        Part.right > header.Width || Part.bottom > rows) {
        return std::nullopt;
    }

    const auto width = static_cast<std::uint32_t>(Part.right - Part.left);
    const auto height = static_cast<std::uint32_t>(Part.bottom - Part.top);
    const std::uint64_t sourceRow =
        RowBytes(static_cast<std::uint64_t>(header.Width), header.BitCount);
    const std::uint64_t partRow = RowBytes(width, header.BitCount);
    const std::size_t pixelBytes = header.BitCount / 8;

    // The headers, palette and masks as they are; then the sizes that change.
    TMemoryStream part(
        std::vector<std::uint8_t>(Picture.Data(), Picture.Data() + header.PixelOffset));
    const std::uint64_t imageSize = partRow * height;
    Put32(part, FileSizeAt, static_cast<std::uint32_t>(header.PixelOffset + imageSize));
    Put32(part, WidthAt, width);
    // A top-down picture keeps a negative height, so its part stays top-down.
    Put32(part, HeightAt,
          header.BottomUp() ? height
                            : static_cast<std::uint32_t>(-static_cast<std::int64_t>(height)));
    Put32(part, ImageSizeAt, static_cast<std::uint32_t>(imageSize));
    part.SetPosition(header.PixelOffset);

    // Stored rows in the picture's own order: the part's first stored row is its bottom row
    // when the picture is stored bottom-up.
    const std::vector<std::uint8_t> padding(partRow - width * pixelBytes, 0);
    for (std::uint32_t i = 0; i < height; ++i) {
        // Bottom-up, 10 rows, Part rows 2 to 5: i = 0 takes picture row 4, which is stored row 10
        // - 1 - 4 = 5.
        const std::int64_t pictureRow =
            header.BottomUp() ? Part.bottom - 1 - i : Part.top + static_cast<std::int64_t>(i);
        const std::int64_t storedRow = header.BottomUp() ? rows - 1 - pictureRow : pictureRow;
        const std::uint8_t* from = Picture.Data() + header.PixelOffset +
                                   static_cast<std::uint64_t>(storedRow) * sourceRow +
                                   static_cast<std::uint64_t>(Part.left) * pixelBytes;
        part.Write(from, width * pixelBytes);
        part.Write(padding.data(), padding.size());
    }
    // The part is returned rewound, ready to be read as a file from its first byte.
    part.SetPosition(0);
    return part;
}
