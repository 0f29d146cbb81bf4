// Device life as Direct3D 9 has it: reference counts, Reset and what it keeps, device loss.

#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#include "soft_d3d9_fixture.h"

namespace {

using TSoftDeviceLifeTest = TSoftDeviceTest;

// What the device's own count is, read without changing it.
ULONG CountOf(IUnknown* Object) {
    // AddRef raises the count by one, and Release lowers it back and answers the count after. The
    // pair therefore reports the current count and leaves it unchanged. For a device held once,
    // AddRef gives 2 and Release gives 1, which is returned.
    Object->AddRef();
    return Object->Release();
}

// Each step below reads a count that the previous step left, so the order of the calls matters.
TEST_F(TSoftDeviceLifeTest, ReleaseAnswersTheCountThatRemains) {
    // Direct3DCreate9 hands back one reference. AddRef therefore answers 2, and Release answers 1.
    IDirect3D9* direct3D = NewDirect3D();
    EXPECT_EQ(direct3D->AddRef(), 2u);
    EXPECT_EQ(direct3D->Release(), 1u);

    // The device holds its Direct3D object.
    IDirect3DDevice9* device = NewDevice(direct3D, SoftWindowedParameters(64, 32, D3DFMT_D16));
    // The new device adds its own reference: 1 from the test and 1 from the device make 2.
    EXPECT_EQ(CountOf(direct3D), 2u);
    IDirect3D9* fromDevice = nullptr;
    ASSERT_EQ(device->GetDirect3D(&fromDevice), D3D_OK);
    EXPECT_EQ(fromDevice, direct3D);
    EXPECT_EQ(fromDevice->Release(), 2u);

    // The back buffer and depth buffer start at 0; handing one out counts on it and on the
    // device.
    IDirect3DSurface9* backBuffer = nullptr;
    // Handing out the back buffer raises its own count from 0 to 1 and the device's count from 1
    // to 2.
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    EXPECT_EQ(CountOf(device), 2u);
    EXPECT_EQ(backBuffer->AddRef(), 2u);
    EXPECT_EQ(backBuffer->Release(), 1u);
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
    // The device now counts 1 from the test, 1 for the back buffer and 1 for the depth buffer: 3.
    EXPECT_EQ(CountOf(device), 3u);
    IDirect3DSurface9* target = nullptr;
    // GetRenderTarget(0) answers the back buffer again with its count raised to 2. Releasing that
    // reference answers 1, because backBuffer still holds one.
    ASSERT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
    EXPECT_EQ(target, backBuffer);
    EXPECT_EQ(target->Release(), 1u);
    // Both swap-chain surfaces go back to 0 without being destroyed, and each release takes its
    // count off the device, which returns to 1.
    EXPECT_EQ(backBuffer->Release(), 0u);
    EXPECT_EQ(depth->Release(), 0u);
    EXPECT_EQ(CountOf(device), 1u);

    // So does every resource the device makes, for as long as the application holds it.
    IDirect3DTexture9* texture = nullptr;
    // A managed texture held by the application counts on the device, which goes to 2.
    ASSERT_EQ(
        device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3D_OK);
    EXPECT_EQ(CountOf(device), 2u);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    // GetSurfaceLevel raises the texture's count, so the level's Release answers 1, the texture's
    // remaining count.
    EXPECT_EQ(CountOf(texture), 2u);  // a level shares its texture's count
    EXPECT_EQ(level->Release(), 1u);
    IDirect3DDevice9* owner = nullptr;
    // GetDevice adds a reference to the device, bringing it to 3. Releasing that reference answers
    // 2: the test plus the texture.
    ASSERT_EQ(texture->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, device);
    EXPECT_EQ(owner->Release(), 2u);
    // The texture's last reference destroys it, and the live texture count returns to its value
    // before the test.
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(SoftLiveObjects().Textures, LiveBefore_.Textures);

    // Destroying the device also drops its hold on direct3D. That is why direct3D's own Release
    // then answers 0.
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(SoftLiveObjects().Devices, LiveBefore_.Devices);
    EXPECT_EQ(direct3D->Release(), 0u);
}

TEST_F(TSoftDeviceLifeTest, ADeviceOutlivesItsLastReferenceWhileAResourceHoldsIt) {
    IDirect3D9* direct3D = NewDirect3D();
    IDirect3DDevice9* device = NewDevice(direct3D, SoftWindowedParameters(16, 16));
    IDirect3DVertexBuffer9* buffer = nullptr;
    // The vertex buffer adds a reference to the device, which goes to 2.
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    // The device stays alive, as the live count on the next line shows, because the buffer still
    // holds it.
    EXPECT_EQ(device->Release(), 1u);  // reported: something still uses the device
    EXPECT_EQ(SoftLiveObjects().Devices, LiveBefore_.Devices + 1);
    IDirect3DDevice9* owner = nullptr;
    // GetDevice answers the same device, raising it to 2, and the Release answers 1: the buffer's
    // reference.
    ASSERT_EQ(buffer->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner->Release(), 1u);
    // The buffer's last release also drops its hold on the device, which is then destroyed.
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_EQ(SoftLiveObjects().Devices, LiveBefore_.Devices);
    EXPECT_EQ(direct3D->Release(), 0u);
}

TEST_F(TSoftDeviceLifeTest, ABoundResourceLivesOnAfterItsLastReleaseUntilUnbound) {
    MakeDevice(16, 16);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(
        Device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3D_OK);
    // Binding keeps the texture alive inside the device without adding to the count that AddRef
    // and Release report.
    ASSERT_EQ(Device_->SetTexture(0, texture), D3D_OK);
    // Binding does not show in the count the application sees.
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(SoftLiveObjects().Textures, LiveBefore_.Textures + 1);
    // The released texture no longer counts on the device; only Device_ remains.
    EXPECT_EQ(CountOf(Device_.Get()), 1u);

    IDirect3DBaseTexture9* bound = nullptr;
    // GetTexture hands the bound texture out with a reference. Its Release answers 0 again, the
    // count the application sees.
    ASSERT_EQ(Device_->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, texture);
    EXPECT_EQ(bound->Release(), 0u);

    // Unbinding drops the device's last hold, and only then is the texture destroyed.
    ASSERT_EQ(Device_->SetTexture(0, nullptr), D3D_OK);
    EXPECT_EQ(SoftLiveObjects().Textures, LiveBefore_.Textures);

    // Still bound when the device goes: it goes with the device.
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(Device_->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr),
              D3D_OK);
    // The index buffer is bound and then released by the application, so only the binding keeps it
    // alive.
    ASSERT_EQ(Device_->SetIndices(indices), D3D_OK);
    EXPECT_EQ(indices->Release(), 0u);
    EXPECT_EQ(SoftLiveObjects().IndexBuffers, LiveBefore_.IndexBuffers + 1);
    // Releasing the device destroys it, and the still-bound index buffer goes with it.
    EXPECT_EQ(Device_.Release(), 0u);
    EXPECT_EQ(SoftLiveObjects().IndexBuffers, LiveBefore_.IndexBuffers);
}

TEST_F(TSoftDeviceLifeTest, LiveObjectsAreCountedByKind) {
    MakeDevice(16, 16);
    // A snapshot after MakeDevice: one more Direct3D object and one more device than before the
    // test.
    const TSoftLiveObjectCounts start = SoftLiveObjects();
    EXPECT_EQ(start.Direct3D, LiveBefore_.Direct3D + 1);
    EXPECT_EQ(start.Devices, LiveBefore_.Devices + 1);
    {
        TRef<IDirect3DTexture9> texture;
        TRef<IDirect3DVertexBuffer9> vertices;
        TRef<IDirect3DIndexBuffer9> indices;
        TRef<IDirect3DSurface9> surface;
        // A level count of 0 asks for the full chain of levels, yet the texture adds one texture
        // and no surfaces. Only the off-screen surface raises Surfaces.
        ASSERT_EQ(
            Device_->CreateTexture(8, 8, 0, 0, D3DFMT_L8, D3DPOOL_MANAGED, texture.Out(), nullptr),
            D3D_OK);
        ASSERT_EQ(Device_->CreateVertexBuffer(32, 0, 0, D3DPOOL_SYSTEMMEM, vertices.Out(), nullptr),
                  D3D_OK);
        ASSERT_EQ(Device_->CreateIndexBuffer(32, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, indices.Out(),
                                             nullptr),
                  D3D_OK);
        ASSERT_EQ(Device_->CreateOffscreenPlainSurface(8, 8, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                       surface.Out(), nullptr),
                  D3D_OK);
        TSoftLiveObjectCounts expected = start;
        expected.Textures += 1;
        expected.VertexBuffers += 1;
        expected.IndexBuffers += 1;
        expected.Surfaces += 1;
        EXPECT_EQ(SoftLiveObjects(), expected);
    }
    // The TRef destructors at the block's end release all four objects, so the counts return to
    // the snapshot.
    EXPECT_EQ(SoftLiveObjects(), start);
}

// Each case holds one default-pool object or swap-chain surface while Reset is tried, then
// releases it and tries again.
TEST_F(TSoftDeviceLifeTest, ResetIsRefusedWhileTheApplicationHoldsADefaultPoolResource) {
    struct TCase {
        const char* Name;
        std::function<IUnknown*(IDirect3DDevice9*)> Hold;
    };
    const TCase cases[] = {
        {"default-pool texture",
         [](IDirect3DDevice9* D) -> IUnknown* {
             IDirect3DTexture9* t = nullptr;
             D->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t, nullptr);
             return t;
         }},
        {"default-pool vertex buffer",
         [](IDirect3DDevice9* D) -> IUnknown* {
             IDirect3DVertexBuffer9* b = nullptr;
             D->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &b, nullptr);
             return b;
         }},
        {"default-pool index buffer",
         [](IDirect3DDevice9* D) -> IUnknown* {
             IDirect3DIndexBuffer9* b = nullptr;
             D->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &b, nullptr);
             return b;
         }},
        {"default-pool off-screen surface",
         [](IDirect3DDevice9* D) -> IUnknown* {
             IDirect3DSurface9* s = nullptr;
             D->CreateOffscreenPlainSurface(8, 8, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &s, nullptr);
             return s;
         }},
        {"back buffer",
         [](IDirect3DDevice9* D) -> IUnknown* {
             IDirect3DSurface9* s = nullptr;
             D->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &s);
             return s;
         }},
        {"depth buffer",
         [](IDirect3DDevice9* D) -> IUnknown* {
             IDirect3DSurface9* s = nullptr;
             D->GetDepthStencilSurface(&s);
             return s;
         }},
    };
    // The device is made with the same parameters as p, so each successful Reset rebuilds a 64 x
    // 64 swap chain with a D24S8 depth buffer.
    MakeDevice(64, 64, D3DFMT_D24S8);
    D3DPRESENT_PARAMETERS p = SoftWindowedParameters(64, 64, D3DFMT_D24S8);
    for (const TCase& c : cases) {
        IUnknown* held = c.Hold(Device_.Get());
        ASSERT_NE(held, nullptr) << c.Name;
        // After a refused Reset the device answers D3DERR_DEVICENOTRESET until a Reset succeeds.
        EXPECT_EQ(Device_->Reset(&p), D3DERR_INVALIDCALL) << c.Name;
        EXPECT_EQ(Device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET) << c.Name;
        // Release answers 0 for the back buffer and depth buffer as well, because handed-out
        // swap-chain surfaces start at 0.
        EXPECT_EQ(held->Release(), 0u) << c.Name;
        // This successful Reset brings the device back to D3D_OK, so the next case starts from a
        // working device.
        EXPECT_EQ(Device_->Reset(&p), D3D_OK) << c.Name;
        EXPECT_EQ(Device_->TestCooperativeLevel(), D3D_OK) << c.Name;
    }

    // Resources outside the default pool do not stand in the way.
    TRef<IDirect3DTexture9> managed;
    TRef<IDirect3DTexture9> systemMemory;
    ASSERT_EQ(Device_->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, managed.Out(),
                                     nullptr),
              D3D_OK);
    ASSERT_EQ(Device_->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                     systemMemory.Out(), nullptr),
              D3D_OK);
    EXPECT_EQ(Device_->Reset(&p), D3D_OK);
}

TEST_F(TSoftDeviceLifeTest, ResetKeepsManagedTexturesAndStartsTheDeviceAfresh) {
    MakeDevice(64, 48);
    TRef<IDirect3DTexture9> texture;
    // A level count of 0 on a 4 x 4 texture gives 4 x 4, 2 x 2 and 1 x 1: the 3 levels checked
    // after the Reset.
    ASSERT_EQ(Device_->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out(),
                                     nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    // Level 1 is 2 x 2. The two texels written here form its first row.
    ASSERT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3D_OK);
    auto* texel = static_cast<std::uint32_t*>(locked.pBits);
    texel[0] = 0x12345678u;
    texel[1] = 0x9ABCDEF0u;
    ASSERT_EQ(texture->UnlockRect(1), D3D_OK);
    // A binding and two states are set here that the Reset must return to their defaults.
    ASSERT_EQ(Device_->SetTexture(0, texture.Get()), D3D_OK);
    ASSERT_EQ(Device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    ASSERT_EQ(Device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);

    // The new size differs and adds a D16 depth buffer, so the checks below can tell the new swap
    // chain from the old one.
    D3DPRESENT_PARAMETERS p = SoftWindowedParameters(32, 16, D3DFMT_D16);
    ASSERT_EQ(Device_->Reset(&p), D3D_OK);

    // The texture is the same object with the same levels and texels.
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    ASSERT_EQ(texture->LockRect(1, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    texel = static_cast<std::uint32_t*>(locked.pBits);
    EXPECT_EQ(texel[0], 0x12345678u);
    EXPECT_EQ(texel[1], 0x9ABCDEF0u);
    ASSERT_EQ(texture->UnlockRect(1), D3D_OK);

    // The swap chain is the new one; every state is back at its default, nothing is bound.
    TSoftSurfaceView view = BackBufferView();
    EXPECT_EQ(view.Width, 32u);
    EXPECT_EQ(view.Height, 16u);
    TRef<IDirect3DSurface9> depth;
    // D3D_OK shows that a depth buffer exists now, although the device was made without one.
    EXPECT_EQ(Device_->GetDepthStencilSurface(depth.Out()), D3D_OK);
    depth.Reset();
    DWORD value = 0;
    ASSERT_EQ(Device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &value), D3D_OK);
    EXPECT_EQ(value, FALSE);
    ASSERT_EQ(Device_->GetRenderState(D3DRS_ZENABLE, &value), D3D_OK);
    // Z stays on after the Reset because the new parameters ask for an automatic depth buffer.
    EXPECT_EQ(value, static_cast<DWORD>(D3DZB_TRUE));
    ASSERT_EQ(Device_->GetSamplerState(0, D3DSAMP_MAGFILTER, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
    TRef<IDirect3DBaseTexture9> bound;
    ASSERT_EQ(Device_->GetTexture(0, bound.Out()), D3D_OK);
    EXPECT_FALSE(bound);
    D3DVIEWPORT9 viewport;
    ASSERT_EQ(Device_->GetViewport(&viewport), D3D_OK);
    // The viewport follows the new back buffer, 32 x 16.
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 16u);
}

TEST_F(TSoftDeviceLifeTest, ALostDeviceGoesLostThenNotResetThenBackAfterReset) {
    MakeDevice(16, 16);
    TSoftMemoryFrameSink sink;
    // A sink set on this device counts the frames that Present delivers.
    SoftSetFrameSink(Device_.Get(), &sink);
    ASSERT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0), D3D_OK);

    // The calls below show the sequence that follows: lost, then not reset, then working only
    // after a Reset.
    SoftLoseDevice(Device_.Get(), 2);
    EXPECT_EQ(Device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(Device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Drawing while lost succeeds and changes nothing.
    EXPECT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0), D3D_OK);
    EXPECT_EQ(SoftPixel32(BackBufferView(), 3, 3), 0xFF102030u);
    D3DPRESENT_PARAMETERS p = SoftWindowedParameters(16, 16);
    // A Reset while the device is still lost is answered with D3DERR_DEVICELOST.
    EXPECT_EQ(Device_->Reset(&p), D3DERR_DEVICELOST);
    EXPECT_EQ(Device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // Once the loss ends, the device reports not-reset on every query until a Reset.
    EXPECT_EQ(Device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(Device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(Device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(sink.FrameCount(), 0u);

    ASSERT_EQ(Device_->Reset(&p), D3D_OK);
    EXPECT_EQ(Device_->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(Device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(sink.FrameCount(), 1u);
}

TEST_F(TSoftDeviceLifeTest, ALossWithoutEndStaysLostUntilEnded) {
    MakeDevice(16, 16);
    // With no count given, the loss does not end by itself, as the 50 queries show.
    SoftLoseDevice(Device_.Get());
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(Device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    }
    // Ending the loss does not make the device usable; it moves to not-reset, and a Reset is still
    // needed.
    SoftEndDeviceLoss(Device_.Get());
    EXPECT_EQ(Device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    D3DPRESENT_PARAMETERS p = SoftWindowedParameters(16, 16);
    EXPECT_EQ(Device_->Reset(&p), D3D_OK);
    EXPECT_EQ(Device_->TestCooperativeLevel(), D3D_OK);
}

TEST_F(TSoftDeviceLifeTest, AFailingResetLeavesTheDeviceWaitingForAnother) {
    // These settings are set before the device is made. Asking for one failing Reset makes the
    // first Reset answer ResetFailure. SetUp and TearDown restore the default host settings.
    SoftHost().Device.FailingResets = 1;
    SoftHost().Device.ResetFailure = D3DERR_DRIVERINTERNALERROR;
    MakeDevice(16, 16);
    D3DPRESENT_PARAMETERS p = SoftWindowedParameters(16, 16);
    EXPECT_EQ(Device_->Reset(&p), D3DERR_DRIVERINTERNALERROR);
    // A failed Reset leaves the device waiting for another: not-reset, and Present answers lost.
    EXPECT_EQ(Device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(Device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Only one failure was asked for, so the second Reset succeeds.
    EXPECT_EQ(Device_->Reset(&p), D3D_OK);
    EXPECT_EQ(Device_->TestCooperativeLevel(), D3D_OK);
}

TEST_F(TSoftDeviceLifeTest, PresentCopiesTheBackBufferToTheFrameSink) {
    TSoftMemoryFrameSink hostSink;
    // The host's sink is taken by the device made after it.
    SoftHost().FrameSink = &hostSink;
    MakeDevice(20, 10);
    ASSERT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    // Right and bottom are exclusive, so x 15 to 19 and y 5 to 9 turn green. The pixels at (14, 9)
    // and (15, 5) check both sides of the edge.
    const D3DRECT corner{15, 5, 20, 10};
    ASSERT_EQ(Device_->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(Device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(hostSink.FrameCount(), 1u);
    EXPECT_EQ(hostSink.Width(), 20u);
    EXPECT_EQ(hostSink.Height(), 10u);
    EXPECT_EQ(hostSink.Format(), D3DFMT_X8R8G8B8);
    EXPECT_EQ(hostSink.Pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(hostSink.Pixel(14, 9), 0xFF0000FFu);
    EXPECT_EQ(hostSink.Pixel(15, 5), 0xFF00FF00u);
    EXPECT_EQ(hostSink.Pixel(19, 9), 0xFF00FF00u);

    // Not inside a scene, and only a copying swap chain presents part of the picture.
    ASSERT_EQ(Device_->BeginScene(), D3D_OK);
    // Present inside a scene is refused and delivers no frame.
    EXPECT_EQ(Device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(Device_->EndScene(), D3D_OK);
    const RECT part{0, 0, 5, 5};
    // A source rectangle is refused because this device's swap chain discards instead of copying.
    EXPECT_EQ(Device_->Present(&part, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(hostSink.FrameCount(), 1u);

    // The device's sink can be changed; the host's stays for devices made later.
    TSoftMemoryFrameSink ownSink;
    // From here only ownSink receives frames; hostSink stays at one.
    SoftSetFrameSink(Device_.Get(), &ownSink);
    ASSERT_EQ(Device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(ownSink.FrameCount(), 1u);
    EXPECT_EQ(hostSink.FrameCount(), 1u);
}

// A region as Present takes it: the header, then the rectangles.
std::vector<std::uint8_t> DirtyRegion(const std::vector<RECT>& Rects) {
    // Header bytes up to Buffer, then the rectangles: with two rectangles, the header plus 2 *
    // sizeof(RECT) bytes.
    std::vector<std::uint8_t> bytes(offsetof(RGNDATA, Buffer) + Rects.size() * sizeof(RECT));
    RGNDATAHEADER header{};
    header.dwSize = sizeof(RGNDATAHEADER);
    header.iType = RDH_RECTANGLES;
    header.nCount = static_cast<DWORD>(Rects.size());
    header.nRgnSize = static_cast<DWORD>(Rects.size() * sizeof(RECT));
    std::memcpy(bytes.data(), &header, sizeof header);
    // With no rectangles, Rects.data() may be null, and memcpy must not be given a null pointer
    // even for zero bytes.
    if (!Rects.empty()) {
        std::memcpy(bytes.data() + offsetof(RGNDATA, Buffer), Rects.data(),
                    Rects.size() * sizeof(RECT));
    }
    return bytes;
}

// A copying swap chain presented with a dirty region hands the sink only the region, cut to the
// back buffer: a sink that keeps its picture shows the rest as it was. Without a copying swap
// chain, or with a region that is not a list of rectangles, the present is refused.
TEST_F(TSoftDeviceLifeTest, PresentWithADirtyRegionHandsOverOnlyTheRegion) {
    TSoftMemoryFrameSink sink;
    SoftHost().FrameSink = &sink;
    MakeDevice(20, 10);
    const std::vector<std::uint8_t> corner = DirtyRegion({RECT{0, 0, 4, 4}});
    const auto* region = reinterpret_cast<const RGNDATA*>(corner.data());
    // The device made with the default discarding swap chain refuses a dirty region.
    EXPECT_EQ(Device_->Present(nullptr, nullptr, nullptr, region), D3DERR_INVALIDCALL);

    D3DPRESENT_PARAMETERS copying = SoftWindowedParameters(20, 10);
    copying.SwapEffect = D3DSWAPEFFECT_COPY;
    // The device is remade with D3DSWAPEFFECT_COPY, the only swap effect that accepts a region
    // here.
    Device_.Reset();
    *Device_.Out() = NewDevice(Direct3D_.Get(), copying);
    ASSERT_TRUE(Device_);
    ASSERT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    // The first full present fills the sink with blue, so any pixel the region leaves out stays
    // blue.
    ASSERT_EQ(Device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), D3D_OK);
    // The first rectangle covers 2 pixels. The second is cut from (18, 8)-(25, 14) to (18, 8)-(20,
    // 10), which is 2 x 2 = 4 pixels.
    const std::vector<std::uint8_t> two = DirtyRegion({RECT{1, 1, 3, 2}, RECT{18, 8, 25, 14}});
    ASSERT_EQ(
        Device_->Present(nullptr, nullptr, nullptr, reinterpret_cast<const RGNDATA*>(two.data())),
        D3D_OK);
    EXPECT_EQ(sink.FrameCount(), 2u);
    // Six pixels and not 206 after the earlier full frame, so this count covers the latest present
    // only.
    EXPECT_EQ(sink.PixelsCopied(), 2u + 4u) << "the second rectangle cut to the back buffer";
    for (UINT y = 0; y < 10; ++y) {
        for (UINT x = 0; x < 20; ++x) {
            // True exactly for the pixels of the two rectangles after cutting: row 1 at x 1 and 2,
            // and the 2 x 2 corner from (18, 8).
            const bool changed = (y == 1 && x >= 1 && x < 3) || (y >= 8 && x >= 18);
            EXPECT_EQ(sink.Pixel(x, y), changed ? 0xFF00FF00u : 0xFF0000FFu) << x << "," << y;
        }
    }

    std::vector<std::uint8_t> notRectangles = DirtyRegion({RECT{0, 0, 4, 4}});
    // A type other than RDH_RECTANGLES makes the region something other than a list of rectangles.
    // Present must refuse it, and the frame count stays at 2.
    reinterpret_cast<RGNDATAHEADER*>(notRectangles.data())->iType = 2;
    EXPECT_EQ(Device_->Present(nullptr, nullptr, nullptr,
                               reinterpret_cast<const RGNDATA*>(notRectangles.data())),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(sink.FrameCount(), 2u);
}

}  // namespace
