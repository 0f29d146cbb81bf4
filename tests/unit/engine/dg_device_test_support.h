#pragma once
// What the tests of the device component and its textures share: a fresh log run on the software
// device that fails a test whose objects outlive it, the saver's format candidates, and a
// texture's texels as the device holds them.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "d3d9_api.h"
#include "dg_carad.h"
#include "dg_log_fixture.h"
#include "dg_pixel_format.h"
#include "dg_texture.h"
#include "soft_d3d9.h"
#include "soft_d3d9/soft_d3d9_fixture.h"

class TDGSoftDeviceTest : public TDGLogTest {
  protected:
    void SetUp() override {
        TDGLogTest::SetUp();
        SoftHost() = TSoftHostSettings{};
        LiveBefore = SoftLiveObjects();
    }
    void TearDown() override {
        SoftHost() = TSoftHostSettings{};
        EXPECT_EQ(SoftLiveObjects(), LiveBefore) << "objects outlived the component";
        TDGLogTest::TearDown();
    }

    TSoftLiveObjectCounts LiveBefore;
};

inline std::vector<D3DFORMAT> AlphaFormats() {
    return {DGAlphaFormats.begin(), DGAlphaFormats.end()};
}

// The texels of level 0 as the device holds them, read around the texture's own lock.
inline std::vector<std::uint32_t> LevelTexels(const TDGTexture& Texture) {
    std::vector<std::uint32_t> Texels;
    D3DSURFACE_DESC Desc{};
    EXPECT_EQ(Texture.Texture->GetLevelDesc(0, &Desc), D3D_OK);
    D3DLOCKED_RECT Lock{};
    EXPECT_EQ(Texture.Texture->LockRect(0, &Lock, nullptr, D3DLOCK_READONLY), D3D_OK);
    const unsigned Bytes = FormatBits(Desc.Format) / 8;
    for (UINT Y = 0; Y < Desc.Height; ++Y) {
        const auto* Row = static_cast<const std::uint8_t*>(Lock.pBits) +
                          static_cast<std::ptrdiff_t>(Y) * Lock.Pitch;
        for (UINT X = 0; X < Desc.Width; ++X) {
            std::uint32_t Value = 0;
            for (unsigned i = 0; i < Bytes; ++i) {
                Value |= std::uint32_t{Row[X * Bytes + i]} << (8 * i);
            }
            Texels.push_back(Value);
        }
    }
    EXPECT_EQ(Texture.Texture->UnlockRect(0), D3D_OK);
    return Texels;
}
