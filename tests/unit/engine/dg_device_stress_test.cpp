#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "d3d9_api.h"
#include "dg_carad.h"
#include "dg_device_test_support.h"
#include "dg_bitmap.h"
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
    D3DSURFACE_DESC Desc{};
    ASSERT_EQ(DG.BackBuffers(0)->GetDesc(&Desc), D3D_OK);
    EXPECT_EQ(Desc.Width, Width);
    EXPECT_EQ(Desc.Height, Height);
    EXPECT_EQ(DG.BackBufferWidth(), Width);
    EXPECT_EQ(DG.BackBufferHeight(), Height);
}

// The desktop texture as the window's set-up leaves it: the capture with pure white keyed out
// and everything else opaque, and the fill colour beyond the picture. Checked on its own because
// set-up has rebuilt it once already when the pictures are first taken.
void ExpectDesktop(const TDGTexture& Texture, const TDGMemoryBitmap& Desktop) {
    std::vector<std::uint32_t> Expected(std::size_t{Texture.TexWidth} * Texture.TexHeight,
                                        PackColor(0x00FFFFFF, Texture.Format));
    for (std::uint32_t Y = 0; Y < Desktop.Height(); ++Y) {
        for (std::uint32_t X = 0; X < Desktop.Width(); ++X) {
            const D3DCOLOR Colour = Desktop.Pixel(X, Y) & 0x00FFFFFFu;
            Expected[std::size_t{Y} * Texture.TexWidth + X] =
                PackColor(Colour == 0x00FFFFFFu ? Colour : Colour | 0xFF000000u, Texture.Format);
        }
    }
    EXPECT_TRUE(LevelTexels(Texture) == Expected) << "the desktop picture as set up";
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
    const std::string Archive = WriteFlyArchive(Scratch.Path());
    {
        // Without progress lines: the log is opened for each line, and only failures matter.
        TSaverStartup Saver(Archive, TDGDebugOption{dgoHaltOnError, dgoDebugMessage});
        TDGCarad& DG = *Saver.DG;
        const TDGMemoryBitmap Desktop = DesktopPicture(256, 192);
        Saver.FormCreate(Desktop);
        ExpectDesktop(*Saver.TexBack, Desktop);
        const D3DDISPLAYMODE Screen = DG.GetDisplayMode(0);
        TDGTexture Target(DG, AlphaFormats(), 0, D3DPOOL_DEFAULT, 0, "default pool");
        Target.SetSize(100, 60);

        const std::vector<TDGTexture*> Managed = Saver.Textures();
        std::vector<std::vector<std::uint32_t>> Pictures;
        std::vector<IDirect3DTexture9*> Objects;
        for (const TDGTexture* Texture : Managed) {
            Pictures.push_back(LevelTexels(*Texture));
            Objects.push_back(Texture->Texture);
        }
        const auto ExpectPictures = [&] {
            for (std::size_t i = 0; i < Managed.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "texture ID " << Managed[i]->ID);
                ASSERT_NE(Managed[i]->Texture, nullptr);
                EXPECT_EQ(Managed[i]->Backup, nullptr);
                EXPECT_TRUE(LevelTexels(*Managed[i]) == Pictures[i]) << "picture changed";
            }
            ASSERT_NE(Target.Texture, nullptr);
            EXPECT_EQ(Target.TexWidth, 128u);
            EXPECT_EQ(Target.TexHeight, 64u);
        };

        for (int Cycle = 0; Cycle < 1000; ++Cycle) {
            SoftLoseDevice(DG.Device());
            ASSERT_EQ(DG.Device()->TestCooperativeLevel(), D3DERR_DEVICELOST) << Cycle;
            SoftEndDeviceLoss(DG.Device());
            ASSERT_EQ(DG.Device()->TestCooperativeLevel(), D3DERR_DEVICENOTRESET) << Cycle;
            DG.ResetDevice();
            ASSERT_EQ(DG.Device()->TestCooperativeLevel(), D3D_OK) << Cycle;
            // The device keeps managed textures through a reset; only the default pool's is
            // made again.
            for (std::size_t i = 0; i < Managed.size(); ++i) {
                ASSERT_EQ(Managed[i]->Texture, Objects[i]) << Cycle;
            }
            ASSERT_NE(Target.Texture, nullptr) << Cycle;
        }
        ExpectBackBuffer(DG, Screen.Width, Screen.Height);
        ExpectPictures();
        ASSERT_EQ(Halts, 0);

        const UINT Sizes[2][2] = {{400, 300}, {Screen.Width, Screen.Height}};
        for (int Cycle = 0; Cycle < 100; ++Cycle) {
            const UINT Width = Sizes[Cycle % 2][0];
            const UINT Height = Sizes[Cycle % 2][1];
            DG.SetWindowMode(static_cast<std::int32_t>(Width), static_cast<std::int32_t>(Height),
                             {}, 0, D3DSWAPEFFECT_DISCARD, D3DMULTISAMPLE_NONE, 0);
            SCOPED_TRACE(Cycle);
            ExpectBackBuffer(DG, Width, Height);
            ASSERT_EQ(Saver.Owner.ClientWidth(), static_cast<std::int32_t>(Width));
            ASSERT_EQ(Saver.Owner.ClientHeight(), static_cast<std::int32_t>(Height));
        }
        // Ends at the screen's size, as it began.
        ExpectBackBuffer(DG, Screen.Width, Screen.Height);
        ExpectPictures();
        EXPECT_EQ(Halts, 0);
    }
    EXPECT_EQ(SoftLiveObjects(), LiveBefore) << "objects outlived the component";
    // No failure, and no line from the BMP reader either, which reports without halting.
    EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

}  // namespace
