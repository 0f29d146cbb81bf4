// The BMP file whose rows are made as they are read holds the same bytes as the file written out
// whole, however it is read: in pieces that split the header and the rows anywhere, after moves
// back and forth, and past its end.

#include "dg_bmp_row_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dg_bitmap.h"

namespace {

// Each pixel is a full 32-bit random value, so the alpha byte varies as well.
TDGMemoryBitmap RandomPicture(std::uint32_t Width, std::uint32_t Height, std::mt19937& Random) {
    TDGMemoryBitmap picture(Width, Height);
    for (std::uint32_t y = 0; y < Height; ++y) {
        for (std::uint32_t x = 0; x < Width; ++x) {
            picture.SetPixel(x, y, static_cast<D3DCOLOR>(Random()));
        }
    }
    return picture;
}

// The reference bytes are what SaveToStream writes for the picture.
std::vector<std::uint8_t> WrittenOut(const TDGMemoryBitmap& Picture) {
    TMemoryStream file;
    Picture.SaveToStream(file);
    return std::vector<std::uint8_t>(file.Bytes().begin(), file.Bytes().end());
}

// The lambda holds Picture and RowsMade by reference, so the returned stream must not outlive
// either of them.
TDGBMPRowStream RowsOf(const TDGMemoryBitmap& Picture, int& RowsMade) {
    return TDGBMPRowStream(Picture.Width(), Picture.Height(),
                           [&Picture, &RowsMade](std::uint32_t FileRow, std::uint8_t* Bytes) {
                               ++RowsMade;
                               // File row 0 is the picture's bottom row, since the file is stored
                               // bottom-up.
                               const std::uint32_t y = Picture.Height() - 1 - FileRow;
                               for (std::uint32_t x = 0; x < Picture.Width(); ++x) {
                                   const D3DCOLOR colour = Picture.Pixel(x, y);
                                   for (int i = 0; i < 4; ++i) {
                                       // Each pixel goes out low byte first in 4 bytes, the same
                                       // 32-bit layout the reference file has.
                                       Bytes[4 * x + i] =
                                           static_cast<std::uint8_t>(colour >> (8 * i));
                                   }
                               }
                           });
}

struct TSizeCase {
    std::uint32_t Width;
    std::uint32_t Height;
};

TEST(DGBMPRowStream, ReadInPiecesOfAnySizeGivesTheWrittenFile) {
    std::mt19937 random(7);
    for (const TSizeCase size :
         {TSizeCase{1, 1}, TSizeCase{5, 3}, TSizeCase{37, 4}, TSizeCase{0, 3}, TSizeCase{4, 0}}) {
        const TDGMemoryBitmap picture = RandomPicture(size.Width, size.Height, random);
        const std::vector<std::uint8_t> expected = WrittenOut(picture);
        const std::size_t row = std::size_t{size.Width} * 4;
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7},
                                        row == 0 ? 1 : row, row + 5, expected.size()}) {
            SCOPED_TRACE(testing::Message()
                         << size.Width << " x " << size.Height << " in pieces of " << piece);
            int rowsMade = 0;
            TDGBMPRowStream stream = RowsOf(picture, rowsMade);
            std::vector<std::uint8_t> got;
            std::vector<std::uint8_t> buffer(piece);
            for (;;) {
                const std::size_t n = stream.Read(buffer.data(), piece);
                got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<long>(n));
                // A short read marks the end; when the file size is a multiple of piece, the extra
                // read that gives 0 ends the loop.
                if (n < piece) {
                    break;
                }
            }
            EXPECT_EQ(got, expected);
            EXPECT_EQ(stream.Position(), expected.size());
            // Reading on at the end gives nothing.
            EXPECT_EQ(stream.Read(buffer.data(), piece), 0u);
        }
    }
}

TEST(DGBMPRowStream, ReadsFromAnyPositionAndMakesEachRowOncePerPassOverIt) {
    std::mt19937 random(11);
    const TDGMemoryBitmap picture = RandomPicture(9, 6, random);
    const std::vector<std::uint8_t> expected = WrittenOut(picture);
    int rowsMade = 0;
    TDGBMPRowStream stream = RowsOf(picture, rowsMade);
    // Positions reach 10 bytes past the end, so reads that start beyond the file are tried too.
    std::uniform_int_distribution<std::size_t> position(0, expected.size() + 10);
    std::uniform_int_distribution<std::size_t> length(0, 80);
    for (int i = 0; i < 300; ++i) {
        const std::size_t from = position(random);
        const std::size_t count = length(random);
        SCOPED_TRACE(testing::Message() << count << " bytes from " << from);
        stream.SetPosition(from);
        std::vector<std::uint8_t> got(count, 0xEE);
        const std::size_t n = stream.Read(got.data(), count);
        // When the read starts at or past the end, no bytes are available and Read must give 0.
        const std::size_t available = from < expected.size() ? expected.size() - from : 0;
        ASSERT_EQ(n, std::min(count, available));
        for (std::size_t k = 0; k < n; ++k) {
            ASSERT_EQ(got[k], expected[from + k]) << "byte " << from + k;
        }
        // The position moves by exactly the bytes given, so a read past the end leaves it where
        // SetPosition put it.
        EXPECT_EQ(stream.Position(), from + n);
    }
    // One pass in small pieces makes each of the six rows once, not once a piece.
    rowsMade = 0;
    TDGBMPRowStream pass = RowsOf(picture, rowsMade);
    std::uint8_t byte = 0;
    // Each one-byte Read inside a row must reuse the row already made; the loop ends at the first
    // Read that gives nothing.
    while (pass.Read(&byte, 1) == 1) {
    }
    EXPECT_EQ(rowsMade, 6);
}

}  // namespace
