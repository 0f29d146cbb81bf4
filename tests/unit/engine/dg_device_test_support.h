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
        LiveBefore_ = SoftLiveObjects();
    }
    void TearDown() override {
        SoftHost() = TSoftHostSettings{};
        EXPECT_EQ(SoftLiveObjects(), LiveBefore_) << "objects outlived the component";
        TDGLogTest::TearDown();
    }

    TSoftLiveObjectCounts LiveBefore_;
};

inline std::vector<D3DFORMAT> AlphaFormats() {
    return {DGAlphaFormats.begin(), DGAlphaFormats.end()};
}

// The texels of level 0 as the device holds them, read around the texture's own lock.
inline std::vector<std::uint32_t> LevelTexels(const TDGTexture& Texture) {
    std::vector<std::uint32_t> texels;
    D3DSURFACE_DESC desc{};
    EXPECT_EQ(Texture.Texture->GetLevelDesc(0, &desc), D3D_OK);
    D3DLOCKED_RECT lock{};
    EXPECT_EQ(Texture.Texture->LockRect(0, &lock, nullptr, D3DLOCK_READONLY), D3D_OK);
    const unsigned bytes = FormatBits(desc.Format) / 8;
    for (UINT y = 0; y < desc.Height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(lock.pBits) +
                          static_cast<std::ptrdiff_t>(y) * lock.Pitch;
        for (UINT x = 0; x < desc.Width; ++x) {
            std::uint32_t value = 0;
            for (unsigned i = 0; i < bytes; ++i) {
                value |= std::uint32_t{row[x * bytes + i]} << (8 * i);
            }
            texels.push_back(value);
        }
    }
    EXPECT_EQ(Texture.Texture->UnlockRect(0), D3D_OK);
    return texels;
}
