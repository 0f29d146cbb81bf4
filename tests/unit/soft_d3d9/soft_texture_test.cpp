// Textures: sizes the caps allow, mip chains, locking, formats and texture memory.

#include <vector>

#include "soft_d3d9_fixture.h"

namespace {

using TSoftTextureTest = TSoftDeviceTest;

// The formats textures are made in, with their published bits per pixel.
struct TFormatCase {
    D3DFORMAT Format;
    UINT BytesPerPixel;
};
const TFormatCase TextureFormats[] = {
    {D3DFMT_A8R8G8B8, 4}, {D3DFMT_X8R8G8B8, 4}, {D3DFMT_A4R4G4B4, 2},
    {D3DFMT_A1R5G5B5, 2}, {D3DFMT_R5G6B5, 2},   {D3DFMT_X1R5G5B5, 2},
    {D3DFMT_A8, 1},       {D3DFMT_L8, 1},       {D3DFMT_P8, 1},
};

TEST_F(TSoftTextureTest, MipChainsHaveTheLevelsAsked) {
    MakeDevice(16, 16);
    struct TCase {
        UINT Width, Height, Levels;
        UINT ExpectedLevels;
    };
    const TCase cases[] = {
        {256, 64, 0, 9}, {100, 30, 0, 7}, {1, 1, 0, 1}, {64, 64, 3, 3}, {5, 1, 0, 3},
    };
    for (const TCase& c : cases) {
        TRef<IDirect3DTexture9> texture;
        ASSERT_EQ(Device_->CreateTexture(c.Width, c.Height, c.Levels, 0, D3DFMT_A8R8G8B8,
                                         D3DPOOL_MANAGED, texture.Out(), nullptr),
                  D3D_OK);
        ASSERT_EQ(texture->GetLevelCount(), c.ExpectedLevels) << c.Width << "x" << c.Height;
        UINT width = c.Width;
        UINT height = c.Height;
        for (UINT level = 0; level < c.ExpectedLevels; ++level) {
            D3DSURFACE_DESC desc;
            ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
            EXPECT_EQ(desc.Width, width) << "level " << level;
            EXPECT_EQ(desc.Height, height) << "level " << level;
            EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
            EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
            EXPECT_EQ(desc.Type, D3DRTYPE_SURFACE);
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
        D3DSURFACE_DESC desc;
        EXPECT_EQ(texture->GetLevelDesc(c.ExpectedLevels, &desc), D3DERR_INVALIDCALL);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(c.ExpectedLevels, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    }
    // More levels than the full chain has, and a chain made by the device, which shows one.
    TRef<IDirect3DTexture9> texture;
    EXPECT_EQ(Device_->CreateTexture(64, 64, 8, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out(),
                                     nullptr),
              D3DERR_INVALIDCALL);
    ASSERT_EQ(Device_->CreateTexture(64, 64, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8,
                                     D3DPOOL_MANAGED, texture.Out(), nullptr),
              D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
}

TEST_F(TSoftTextureTest, EveryFormatHoldsItsRowsApartAndKeepsWhatIsWritten) {
    MakeDevice(16, 16);
    const UINT width = 13;
    const UINT height = 7;
    for (const TFormatCase& c : TextureFormats) {
        TRef<IDirect3DTexture9> texture;
        ASSERT_EQ(Device_->CreateTexture(width, height, 1, 0, c.Format, D3DPOOL_MANAGED,
                                         texture.Out(), nullptr),
                  D3D_OK)
            << c.Format;
        D3DSURFACE_DESC desc;
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Format, c.Format);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        const UINT rowBytes = width * c.BytesPerPixel;
        ASSERT_GE(static_cast<UINT>(locked.Pitch), rowBytes) << c.Format;
        auto* bits = static_cast<std::uint8_t*>(locked.pBits);
        for (UINT y = 0; y < height; ++y) {
            for (UINT i = 0; i < rowBytes; ++i) {
                bits[y * locked.Pitch + i] = static_cast<std::uint8_t>(y * 31 + i);
            }
        }
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        bits = static_cast<std::uint8_t*>(locked.pBits);
        std::vector<std::uint8_t> differences;
        for (UINT y = 0; y < height; ++y) {
            for (UINT i = 0; i < rowBytes; ++i) {
                if (bits[y * locked.Pitch + i] != static_cast<std::uint8_t>(y * 31 + i)) {
                    differences.push_back(static_cast<std::uint8_t>(y));
                }
            }
        }
        EXPECT_TRUE(differences.empty()) << c.Format;
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

        // The rasterizer sees the same memory with the same pitch.
        TRef<IDirect3DSurface9> level;
        ASSERT_EQ(texture->GetSurfaceLevel(0, level.Out()), D3D_OK);
        TSoftSurfaceView view;
        ASSERT_TRUE(SoftSurfaceViewOf(level.Get(), &view));
        EXPECT_EQ(view.Bits, bits);
        EXPECT_EQ(view.Pitch, locked.Pitch);
        EXPECT_EQ(view.Format, c.Format);
    }
}

TEST_F(TSoftTextureTest, DefaultPoolTexturesTakeTheirSizeFromTextureMemory) {
    SoftHost().Device.TextureMemory = 64u << 20;
    MakeDevice(16, 16);
    EXPECT_EQ(Device_->GetAvailableTextureMem(), 64u << 20);
    for (const TFormatCase& c : TextureFormats) {
        TRef<IDirect3DTexture9> texture;
        ASSERT_EQ(Device_->CreateTexture(1024, 1024, 1, 0, c.Format, D3DPOOL_DEFAULT, texture.Out(),
                                         nullptr),
                  D3D_OK);
        EXPECT_EQ(Device_->GetAvailableTextureMem(), (64u - c.BytesPerPixel) << 20) << c.Format;
    }
    EXPECT_EQ(Device_->GetAvailableTextureMem(), 64u << 20);

    // Managed textures live in system memory.
    TRef<IDirect3DTexture9> managed;
    ASSERT_EQ(Device_->CreateTexture(1024, 1024, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                     managed.Out(), nullptr),
              D3D_OK);
    EXPECT_EQ(Device_->GetAvailableTextureMem(), 64u << 20);

    // What does not fit is refused.
    TRef<IDirect3DTexture9> first;
    TRef<IDirect3DTexture9> second;
    ASSERT_EQ(Device_->CreateTexture(4096, 2048, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     first.Out(), nullptr),
              D3D_OK);
    EXPECT_EQ(Device_->GetAvailableTextureMem(), 32u << 20);
    EXPECT_EQ(Device_->CreateTexture(4096, 4096, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     second.Out(), nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_FALSE(second);
}

TEST_F(TSoftTextureTest, TextureCreationFailsAsOftenAsTheSwitchSays) {
    SoftHost().Device.FailingTextureCreations = 2;
    MakeDevice(16, 16);
    TRef<IDirect3DTexture9> texture;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                         texture.Out(), nullptr),
                  D3DERR_OUTOFVIDEOMEMORY);
        EXPECT_FALSE(texture);
    }
    EXPECT_EQ(Device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out(),
                                     nullptr),
              D3D_OK);
}

TEST_F(TSoftTextureTest, SizesAreCheckedAgainstTheCaps) {
    struct TCase {
        const char* Name;
        bool Pow2, SquareOnly;
        DWORD MaxWidth, MaxHeight;
        UINT Width, Height;
        HRESULT Expected;
    };
    const TCase cases[] = {
        {"any size", false, false, 4096, 4096, 100, 30, D3D_OK},
        {"largest", false, false, 4096, 4096, 4096, 4096, D3D_OK},
        {"too wide", false, false, 4096, 4096, 4097, 16, D3DERR_INVALIDCALL},
        {"too high for a small maximum", false, false, 512, 256, 256, 512, D3DERR_INVALIDCALL},
        {"power of two", true, false, 4096, 4096, 128, 32, D3D_OK},
        {"not a power of two", true, false, 4096, 4096, 100, 32, D3DERR_INVALIDCALL},
        {"square", false, true, 4096, 4096, 100, 100, D3D_OK},
        {"not square", false, true, 4096, 4096, 128, 64, D3DERR_INVALIDCALL},
        {"empty", false, false, 4096, 4096, 0, 16, D3DERR_INVALIDCALL},
    };
    MakeDevice(16, 16);
    TSoftAdapterSwitches& switches = SoftSettingsOf(Direct3D_.Get())->Adapter;
    for (const TCase& c : cases) {
        switches.TexturePow2 = c.Pow2;
        switches.TextureSquareOnly = c.SquareOnly;
        switches.MaxTextureWidth = c.MaxWidth;
        switches.MaxTextureHeight = c.MaxHeight;
        TRef<IDirect3DTexture9> texture;
        EXPECT_EQ(Device_->CreateTexture(c.Width, c.Height, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED,
                                         texture.Out(), nullptr),
                  c.Expected)
            << c.Name;
        EXPECT_EQ(static_cast<bool>(texture), c.Expected == D3D_OK) << c.Name;
    }
}

TEST_F(TSoftTextureTest, ARectangleLockPointsIntoTheWholeLevel) {
    MakeDevice(16, 16);
    TRef<IDirect3DTexture9> texture;
    ASSERT_EQ(Device_->CreateTexture(32, 16, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, texture.Out(),
                                     nullptr),
              D3D_OK);
    D3DLOCKED_RECT whole;
    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, 0), D3D_OK);
    std::memset(whole.pBits, 0, static_cast<std::size_t>(whole.Pitch) * 16);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    const RECT area{3, 2, 7, 5};
    D3DLOCKED_RECT part;
    ASSERT_EQ(texture->LockRect(0, &part, &area, 0), D3D_OK);
    EXPECT_EQ(part.Pitch, whole.Pitch);
    EXPECT_EQ(part.pBits, static_cast<std::uint8_t*>(whole.pBits) + 2 * whole.Pitch + 3 * 2);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const auto value = static_cast<std::uint16_t>(0x1000 + y * 16 + x);
            std::memcpy(static_cast<std::uint8_t*>(part.pBits) + y * part.Pitch + x * 2, &value, 2);
        }
    }
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            std::uint16_t value;
            std::memcpy(&value, static_cast<std::uint8_t*>(whole.pBits) + y * whole.Pitch + x * 2,
                        2);
            const bool inside = x >= 3 && x < 7 && y >= 2 && y < 5;
            EXPECT_EQ(value, inside ? 0x1000 + (y - 2) * 16 + (x - 3) : 0) << x << "," << y;
        }
    }
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
}

TEST_F(TSoftTextureTest, LocksAreRefusedWhereDirect3D9RefusesThem) {
    MakeDevice(16, 16);
    TRef<IDirect3DTexture9> managed;
    ASSERT_EQ(Device_->CreateTexture(16, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, managed.Out(),
                                     nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    const RECT outside[] = {
        {0, 0, 17, 8}, {0, 0, 16, 9}, {-1, 0, 4, 4}, {5, 0, 4, 4}, {0, 5, 4, 4}};
    for (const RECT& r : outside) {
        EXPECT_EQ(managed->LockRect(0, &locked, &r, 0), D3DERR_INVALIDCALL)
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    EXPECT_EQ(managed->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3DERR_INVALIDCALL);
    EXPECT_EQ(managed->UnlockRect(0), D3DERR_INVALIDCALL);

    // A level is locked once at a time; other levels are locked on their own.
    ASSERT_EQ(managed->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(managed->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(managed->LockRect(1, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(managed->UnlockRect(1), D3D_OK);
    EXPECT_EQ(managed->UnlockRect(0), D3D_OK);

    // Video-memory textures lock only when dynamic; system memory always.
    struct TPoolCase {
        D3DPOOL Pool;
        DWORD Usage;
        HRESULT Expected;
    };
    const TPoolCase pools[] = {
        {D3DPOOL_DEFAULT, 0, D3DERR_INVALIDCALL},
        {D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC, D3D_OK},
        {D3DPOOL_SYSTEMMEM, 0, D3D_OK},
    };
    for (const TPoolCase& c : pools) {
        TRef<IDirect3DTexture9> texture;
        ASSERT_EQ(Device_->CreateTexture(8, 8, 1, c.Usage, D3DFMT_A8R8G8B8, c.Pool, texture.Out(),
                                         nullptr),
                  D3D_OK);
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), c.Expected) << c.Pool;
        if (c.Expected == D3D_OK) {
            EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        }
    }
    TRef<IDirect3DTexture9> dynamicManaged;
    EXPECT_EQ(Device_->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                     dynamicManaged.Out(), nullptr),
              D3DERR_INVALIDCALL);
}

TEST_F(TSoftTextureTest, TheCallRecordTellsReadOnlyLocksFromWritingOnes) {
    SoftHost().RecordCalls = true;
    MakeDevice(16, 16);
    TRef<IDirect3DTexture9> texture;
    ASSERT_EQ(Device_->CreateTexture(8, 8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out(),
                                     nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    const RECT area{1, 2, 3, 4};
    ASSERT_EQ(texture->LockRect(1, &locked, &area, D3DLOCK_READONLY), D3D_OK);
    ASSERT_EQ(texture->UnlockRect(1), D3D_OK);
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    const std::vector<TSoftCall> locks = SoftCallRecordOf(Device_.Get())->OfKind(sckLockRect);
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_EQ(locks[0].Object, texture.Get());
    EXPECT_EQ(locks[0].Index, 1u);
    EXPECT_EQ(locks[0].Value, D3DLOCK_READONLY);
    EXPECT_EQ(locks[0].Area.left, 1);
    EXPECT_EQ(locks[0].Area.bottom, 4);
    EXPECT_EQ(locks[1].Index, 0u);
    EXPECT_EQ(locks[1].Value, 0u);
    EXPECT_EQ(locks[1].Area.right, 8);  // the whole level
    EXPECT_EQ(SoftCallRecordOf(Device_.Get())->OfKind(sckUnlockRect).size(), 2u);
}

}  // namespace
