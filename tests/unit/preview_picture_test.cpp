#include "preview_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dg_bmp_header.h"
#include "dg_bmp_rows.h"
#include "dg_stream.h"
#include "memory_stream.h"
#include "png_file.h"

namespace {

TPixelImage Filled(std::int32_t Width, std::int32_t Height, std::uint32_t Colour) {
    return {Width, Height,
            std::vector<std::uint32_t>(static_cast<std::size_t>(Width) * Height, Colour)};
}

// A fly photograph in miniature: white, with a black body in the middle third.
TPixelImage FlyOnWhite(std::int32_t Width, std::int32_t Height) {
    TPixelImage fly = Filled(Width, Height, 0xFFFFFF);
    for (std::int32_t y = Height / 3; y < 2 * Height / 3; ++y) {
        for (std::int32_t x = Width / 3; x < 2 * Width / 3; ++x) {
            fly.Pixels[static_cast<std::size_t>(y) * Width + x] = 0x000000;
        }
    }
    return fly;
}

// A BMP file read as the engine reads pictures, into 32-bit pixels.
TPixelImage ReadPicture(const std::filesystem::path& File) {
    std::ifstream in(File, std::ios::binary);
    TMemoryStream stream(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                                   std::istreambuf_iterator<char>()));
    TDGStreamRef<TMemoryStream> reader(stream);
    TDGBMPHeader header;
    if (ReadBMPHeader(reader, header) != bhRead || header.Type != BMPFileType) {
        ADD_FAILURE() << File << " is no BMP file";
        return {};
    }
    TPixelImage image{header.Width, static_cast<std::int32_t>(header.Rows()), {}};
    image.Pixels.resize(static_cast<std::size_t>(image.Width) * image.Height);
    stream.SetPosition(0);
    ReadBMPRows(TDGLockedRows{image.Width * 4, image.Pixels.data()},
                RECT{0, 0, image.Width, image.Height},
                TDGSurfaceDesc{D3DFMT_X8R8G8B8, static_cast<std::uint32_t>(image.Width),
                               static_cast<std::uint32_t>(image.Height)},
                reader);
    return image;
}

TEST(PreviewPicture, LayoutFollowsTheFormSize) {
    const struct {
        std::int32_t Width, Height;
        TRect Fly;
    } rows[] = {
        {152, 112, {20, 20, 50, 42}},  // the host's usual area
        {300, 200, {20, 20, 80, 60}},  // a second size recomputes the box
        {4, 4, {20, 20, 20, 20}},      // narrower than 5: no fly at all
        {570, 328, {20, 20, 134, 85}},
    };
    for (const auto& row : rows) {
        const TPreviewLayout layout = PreviewLayoutFor(row.Width, row.Height);
        EXPECT_EQ(layout.Image.Right, row.Width);
        EXPECT_EQ(layout.Image.Bottom, row.Height);
        EXPECT_EQ(layout.Fly.Left, row.Fly.Left);
        EXPECT_EQ(layout.Fly.Top, row.Fly.Top);
        EXPECT_EQ(layout.Fly.Right, row.Fly.Right) << row.Width;
        EXPECT_EQ(layout.Fly.Bottom, row.Fly.Bottom) << row.Height;
    }
}

TEST(PreviewPicture, ScalingAveragesTheAreaEachPixelCovers) {
    // Three pixels into two: each new pixel covers one and a half old ones.
    const TPixelImage row{3, 1, {0x000000, 0x5A5A5A, 0xB4B4B4}};  // 0, 90, 180
    const TPixelImage two = ScalePicture(row, 2, 1);
    EXPECT_EQ(two.Pixels, (std::vector<std::uint32_t>{0x1E1E1E, 0x969696}));  // 30, 150

    const TPixelImage checker{2, 2, {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000}};
    EXPECT_EQ(ScalePicture(checker, 1, 1).Pixels, (std::vector<std::uint32_t>{0x808080}));

    const TPixelImage colours{2, 1, {0x102030, 0x405060}};
    EXPECT_EQ(ScalePicture(colours, 2, 1).Pixels, colours.Pixels);  // 1:1 is a copy
    EXPECT_EQ(ScalePicture(colours, 4, 1).Pixels,
              (std::vector<std::uint32_t>{0x102030, 0x102030, 0x405060, 0x405060}));

    EXPECT_TRUE(ScalePicture(colours, 0, 5).Pixels.empty());
    EXPECT_TRUE(ScalePicture(TPixelImage{}, 5, 5).Pixels.empty());
}

TEST(PreviewPicture, FlyIsDrawnInItsBoxWithoutTheKeyColour) {
    const std::uint32_t grey = 0x808080;
    const TPixelImage preview =
        ComposePreview(Filled(1024, 768, grey), FlyOnWhite(357, 261), 152, 112);
    ASSERT_EQ(preview.Width, 152);
    ASSERT_EQ(preview.Height, 112);
    std::int32_t left = 152, top = 112, right = 0, bottom = 0;
    for (std::int32_t y = 0; y < 112; ++y) {
        for (std::int32_t x = 0; x < 152; ++x) {
            const std::uint32_t pixel = preview.At(x, y);
            // The white background never shows: nothing is lighter than the snapshot.
            ASSERT_LE(pixel & 0xFF, 0x80u) << x << "," << y;
            if (pixel != grey) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    // The body is the middle third of a 30 x 22 box at 20, 20.
    EXPECT_EQ(left, 20 + 10);  // columns 119 to 237 of 357, at 11.9 a pixel
    EXPECT_EQ(top, 20 + 7);    // rows 87 to 173 of 261, partly in row 7
    EXPECT_EQ(right, 20 + 20);
    EXPECT_EQ(bottom, 20 + 15);
    EXPECT_EQ(preview.At(35, 31), 0x000000u);
}

// The real pictures: the virtual display's desktop and the fly photograph the program carries.
// The preview is kept as a PNG to look at (the README shows it).
TEST(PreviewPicture, TheFlyOfTheProgramSitsInItsBoxOverTheDesktop) {
    const std::filesystem::path assets = PIKORA_ASSETS_DIR;
    const TPixelImage desktop = ReadPicture(assets / "wallpaper.bmp");
    const TPixelImage fly = ReadPicture(assets / "preview_fly.bmp");
    ASSERT_EQ(fly.Width, 357);
    ASSERT_EQ(fly.Height, 261);
    const TPixelImage preview = ComposePreview(desktop, fly, 152, 112);
    ASSERT_EQ(preview.Pixels.size(), 152u * 112u);
    const TPixelImage plain = ScalePicture(desktop, 152, 112);
    // Changed pixels lie in the fly's box and fill much of it: the white around the fly is gone.
    int changed = 0;
    for (std::int32_t y = 0; y < 112; ++y) {
        for (std::int32_t x = 0; x < 152; ++x) {
            if (preview.At(x, y) != plain.At(x, y)) {
                ASSERT_TRUE(x >= 20 && x < 50 && y >= 20 && y < 42) << x << "," << y;
                ++changed;
            }
        }
    }
    EXPECT_GT(changed, 30 * 22 / 3);
    EXPECT_LT(changed, 30 * 22);

    const std::filesystem::path folder = PIKORA_TEST_ARTIFACTS;
    std::filesystem::create_directories(folder);
    std::vector<std::uint32_t> opaque = preview.Pixels;
    for (std::uint32_t& pixel : opaque) {
        pixel |= 0xFF000000u;
    }
    WritePngFile(folder / "preview_152x112.png", 152, 112, opaque);
}

TEST(PreviewPicture, TinyAreasDrawNoFlyAndReadNothingOutside) {
    const TPixelImage fly = FlyOnWhite(357, 261);
    for (const auto& [width, height] : {std::pair{4, 4}, std::pair{30, 10}, std::pair{1, 200}}) {
        const TPixelImage preview = ComposePreview(Filled(64, 48, 0x123456), fly, width, height);
        ASSERT_EQ(preview.Pixels.size(), static_cast<std::size_t>(width) * height);
        EXPECT_TRUE(std::all_of(preview.Pixels.begin(), preview.Pixels.end(),
                                [](std::uint32_t Pixel) { return Pixel == 0x123456; }))
            << width << "x" << height;
    }
    // The box reaching past the form's edge is cut there.
    const TPixelImage cut = ComposePreview(Filled(64, 48, 0x123456), fly, 200, 24);
    EXPECT_EQ(cut.Pixels.size(), 200u * 24u);
}

}  // namespace
