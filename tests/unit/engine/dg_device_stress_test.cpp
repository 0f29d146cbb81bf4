#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "d3d9_api.h"
#include "dg_bitmap.h"
#include "dg_carad.h"
#include "dg_device_test_support.h"
#include "dg_pixel_format.h"
#include "dg_saver_startup.h"
#include "dg_texture.h"
#include "soft_d3d9.h"

namespace {

using TDGDeviceStressTest = TDGSoftDeviceTest;

// The size of the one back buffer, as the component and the device itself tell it.
void ExpectBackBuffer(const TDGCarad& DG, UINT Width, UINT Height) {
    ASSERT_EQ(DG.BackBufferCount(), 1);
    ASSERT_NE(DG.BackBuffers(0), nullptr);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(DG.BackBuffers(0)->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, Width);
    EXPECT_EQ(desc.Height, Height);
    EXPECT_EQ(DG.BackBufferWidth(), Width);
    EXPECT_EQ(DG.BackBufferHeight(), Height);
}

// The desktop texture as the window's set-up leaves it: the capture with pure white keyed out
// and everything else opaque, and the fill colour beyond the picture. Checked on its own because
// set-up has rebuilt it once already when the pictures are first taken.
void ExpectDesktop(const TDGTexture& Texture, const TDGMemoryBitmap& Desktop) {
    std::vector<std::uint32_t> expected(std::size_t{Texture.TexWidth} * Texture.TexHeight,
                                        PackColor(0x00FFFFFF, Texture.Format));
    for (std::uint32_t y = 0; y < Desktop.Height(); ++y) {
        for (std::uint32_t x = 0; x < Desktop.Width(); ++x) {
            const D3DCOLOR colour = Desktop.Pixel(x, y) & 0x00FFFFFFu;
            expected[std::size_t{y} * Texture.TexWidth + x] =
                PackColor(colour == 0x00FFFFFFu ? colour : colour | 0xFF000000u, Texture.Format);
        }
    }
    EXPECT_TRUE(LevelTexels(Texture) == expected) << "the desktop picture as set up";
}

// The saver's nine textures and one more in the default pool, through many device losses and
// many changes of size: the pictures come through unchanged, nothing is reported, nothing leaks.
TEST_F(TDGDeviceStressTest, PicturesSurviveManyLossesAndSizeChanges) {
    // A device that wants power-of-two sizes gives each picture texels outside it, which every
    // rebuild must fill again.
    SoftHost().Adapter.TexturePow2 = true;
    // A smaller screen than the adapter's own: every reset makes the back buffer anew, and its
    // size plays no part in what is checked.
    SoftHost().Adapter.DisplayWidth = 640;
    SoftHost().Adapter.DisplayHeight = 480;
    const std::string archive = WriteFlyArchive(Scratch_.Path());
    {
        // Without progress lines: the log is opened for each line, and only failures matter.
        TSaverStartup saver(archive, TDGDebugOption{dgoHaltOnError, dgoDebugMessage});
        TDGCarad& dg = *saver.DG;
        const TDGMemoryBitmap desktop = DesktopPicture(256, 192);
        saver.FormCreate(desktop);
        ExpectDesktop(*saver.TexBack, desktop);
        const D3DDISPLAYMODE screen = dg.GetDisplayMode(0);
        TDGTexture target(dg, AlphaFormats(), 0, D3DPOOL_DEFAULT, 0, "default pool");
        target.SetSize(100, 60);

        const std::vector<TDGTexture*> managed = saver.Textures();
        std::vector<std::vector<std::uint32_t>> pictures;
        std::vector<IDirect3DTexture9*> objects;
        for (const TDGTexture* texture : managed) {
            pictures.push_back(LevelTexels(*texture));
            objects.push_back(texture->Texture);
        }
        const auto expectPictures = [&] {
            for (std::size_t i = 0; i < managed.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "texture ID " << managed[i]->ID);
                ASSERT_NE(managed[i]->Texture, nullptr);
                EXPECT_EQ(managed[i]->Backup, nullptr);
                EXPECT_TRUE(LevelTexels(*managed[i]) == pictures[i]) << "picture changed";
            }
            ASSERT_NE(target.Texture, nullptr);
            EXPECT_EQ(target.TexWidth, 128u);
            EXPECT_EQ(target.TexHeight, 64u);
        };

        for (int cycle = 0; cycle < 1000; ++cycle) {
            SoftLoseDevice(dg.Device());
            ASSERT_EQ(dg.Device()->TestCooperativeLevel(), D3DERR_DEVICELOST) << cycle;
            SoftEndDeviceLoss(dg.Device());
            ASSERT_EQ(dg.Device()->TestCooperativeLevel(), D3DERR_DEVICENOTRESET) << cycle;
            dg.ResetDevice();
            ASSERT_EQ(dg.Device()->TestCooperativeLevel(), D3D_OK) << cycle;
            // The device keeps managed textures through a reset; only the default pool's is
            // made again.
            for (std::size_t i = 0; i < managed.size(); ++i) {
                ASSERT_EQ(managed[i]->Texture, objects[i]) << cycle;
            }
            ASSERT_NE(target.Texture, nullptr) << cycle;
        }
        ExpectBackBuffer(dg, screen.Width, screen.Height);
        expectPictures();
        ASSERT_EQ(Halts_, 0);

        const UINT sizes[2][2] = {{400, 300}, {screen.Width, screen.Height}};
        for (int cycle = 0; cycle < 100; ++cycle) {
            const UINT width = sizes[cycle % 2][0];
            const UINT height = sizes[cycle % 2][1];
            dg.SetWindowMode(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                             {}, 0, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);
            SCOPED_TRACE(cycle);
            ExpectBackBuffer(dg, width, height);
            ASSERT_EQ(saver.Owner.ClientWidth(), static_cast<std::int32_t>(width));
            ASSERT_EQ(saver.Owner.ClientHeight(), static_cast<std::int32_t>(height));
        }
        // Ends at the screen's size, as it began.
        ExpectBackBuffer(dg, screen.Width, screen.Height);
        expectPictures();
        EXPECT_EQ(Halts_, 0);
    }
    EXPECT_EQ(SoftLiveObjects(), LiveBefore_) << "objects outlived the component";
    // No failure, and no line from the BMP reader either, which reports without halting.
    EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

}  // namespace
