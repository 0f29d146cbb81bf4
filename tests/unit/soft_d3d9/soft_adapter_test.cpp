// The adapter: display mode, caps and their switches, format checks, device creation.

#include <functional>

#include "soft_d3d9_fixture.h"

namespace {

using TSoftAdapterTest = TSoftD3D9Test;

TEST_F(TSoftAdapterTest, Direct3DCreate9TakesTheSdkVersionsOfThisInterface) {
    // Versions 31 and 32 are accepted, as is 32 with bit 31 set. Release returning 0 shows that
    // each object was created holding one reference.
    for (UINT version : {31u, 32u, 0x80000020u}) {
        IDirect3D9* direct3D = Direct3DCreate9(version);
        ASSERT_NE(direct3D, nullptr) << version;
        EXPECT_EQ(direct3D->Release(), 0u);
    }
    // SDK versions 0, 30 and 33 give no object at all.
    for (UINT version : {0u, 30u, 33u}) {
        EXPECT_EQ(Direct3DCreate9(version), nullptr) << version;
    }
}

TEST_F(TSoftAdapterTest, DisplayModeIsTheHostScreenAndFillsAWindowedBackBuffer) {
    // The host display size is set before the Direct3D object is made. The object reports that
    // size as an X8R8G8B8 mode, and adapter 1 is refused as an invalid call.
    SoftHost().Adapter.DisplayWidth = 800;
    SoftHost().Adapter.DisplayHeight = 600;
    TRef<IDirect3D9> direct3D(NewDirect3D());
    D3DDISPLAYMODE mode;
    ASSERT_EQ(direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 800u);
    EXPECT_EQ(mode.Height, 600u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(direct3D->GetAdapterDisplayMode(1, &mode), D3DERR_INVALIDCALL);

    // Size 0, format UNKNOWN and count 0 are completed in the caller's parameters.
    D3DPRESENT_PARAMETERS p = SoftWindowedParameters(0, 0);
    p.BackBufferFormat = D3DFMT_UNKNOWN;
    TRef<IDirect3DDevice9> device;
    ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, device.Out()),
              D3D_OK);
    EXPECT_EQ(p.BackBufferWidth, 800u);
    EXPECT_EQ(p.BackBufferHeight, 600u);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(p.BackBufferCount, 1u);

    // The back buffer made from those completed values is a render-target surface with the
    // display's size and format.
    TRef<IDirect3DSurface9> backBuffer;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Out()), D3D_OK);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 800u);
    EXPECT_EQ(desc.Height, 600u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Type, D3DRTYPE_SURFACE);
    EXPECT_NE(desc.Usage & D3DUSAGE_RENDERTARGET, 0u);
    EXPECT_EQ(device->GetDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 800u);
}

TEST_F(TSoftAdapterTest, CapsFollowTheSwitches) {
    // Each case pairs a setter for one adapter switch with a pointer to the D3DCAPS9 field it
    // drives and the bit inside that field.
    struct TCase {
        const char* Name;
        std::function<void(TSoftAdapterSwitches&, bool)> Set;
        DWORD D3DCAPS9::*Field;
        DWORD Bit;
    };
    const TCase cases[] = {
        {"POW2", [](TSoftAdapterSwitches& S, bool On) { S.TexturePow2 = On; },
         &D3DCAPS9::TextureCaps, D3DPTEXTURECAPS_POW2},
        {"SQUAREONLY", [](TSoftAdapterSwitches& S, bool On) { S.TextureSquareOnly = On; },
         &D3DCAPS9::TextureCaps, D3DPTEXTURECAPS_SQUAREONLY},
        {"HWTRANSFORMANDLIGHT",
         [](TSoftAdapterSwitches& S, bool On) { S.HardwareTransformAndLight = On; },
         &D3DCAPS9::DevCaps, D3DDEVCAPS_HWTRANSFORMANDLIGHT},
        {"BLENDOP", [](TSoftAdapterSwitches& S, bool On) { S.BlendOp = On; },
         &D3DCAPS9::PrimitiveMiscCaps, D3DPMISCCAPS_BLENDOP},
    };
    TRef<IDirect3D9> direct3D(NewDirect3D());
    // The switches belong to the live object, so each GetDeviceCaps call reads their current
    // values.
    TSoftAdapterSwitches& switches = SoftSettingsOf(direct3D.Get())->Adapter;
    // Each switch is tried off and then on, for both HAL and REF, and its bit must follow it while
    // DeviceType echoes the type asked for. Earlier switches stay on during later cases, which
    // does not matter because each case checks only its own bit.
    for (const TCase& c : cases) {
        for (bool on : {false, true}) {
            c.Set(switches, on);
            for (D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF}) {
                D3DCAPS9 caps;
                ASSERT_EQ(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, type, &caps), D3D_OK);
                EXPECT_EQ((caps.*c.Field & c.Bit) != 0, on) << c.Name << " type " << type;
                EXPECT_EQ(caps.DeviceType, type);
            }
        }
    }
    // The texture size limits are reported in caps just as they are set.
    switches.MaxTextureWidth = 512;
    switches.MaxTextureHeight = 256;
    D3DCAPS9 caps;
    ASSERT_EQ(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.MaxTextureWidth, 512u);
    EXPECT_EQ(caps.MaxTextureHeight, 256u);
}

TEST_F(TSoftAdapterTest, DefaultCapsAreThoseOfTheMachinesTheSaverRunsOn) {
    TRef<IDirect3D9> direct3D(NewDirect3D());
    D3DCAPS9 caps;
    ASSERT_EQ(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
    // With no switch touched, the caps report no power-of-two or square-only texture limit, and
    // they do report hardware transform and lighting and blend operations.
    EXPECT_EQ(caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY), 0u);
    EXPECT_NE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
    EXPECT_NE(caps.PrimitiveMiscCaps & D3DPMISCCAPS_BLENDOP, 0u);
}

TEST_F(TSoftAdapterTest, AMissingHalLeavesTheReferenceDevice) {
    // With HalMissing set on the host, every HAL query and every HAL device creation gives
    // D3DERR_NOTAVAILABLE, and device stays empty.
    SoftHost().Adapter.HalMissing = true;
    TRef<IDirect3D9> direct3D(NewDirect3D());
    D3DCAPS9 caps;
    EXPECT_EQ(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(direct3D->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                               D3DFMT_X8R8G8B8, D3DFMT_D16),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0,
                                          D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
              D3DERR_NOTAVAILABLE);
    D3DPRESENT_PARAMETERS p = SoftWindowedParameters(64, 64);
    TRef<IDirect3DDevice9> device;
    EXPECT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, device.Out()),
              D3DERR_NOTAVAILABLE);
    EXPECT_FALSE(device);

    // REF still works: its caps, device creation, and a device that reports REF with the behaviour
    // flags it was made with.
    EXPECT_EQ(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, &caps), D3D_OK);
    ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, nullptr,
                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, device.Out()),
              D3D_OK);
    D3DDEVICE_CREATION_PARAMETERS creation;
    ASSERT_EQ(device->GetCreationParameters(&creation), D3D_OK);
    EXPECT_EQ(creation.DeviceType, D3DDEVTYPE_REF);
    EXPECT_EQ(creation.BehaviorFlags, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_REF);
}

TEST_F(TSoftAdapterTest, CreateDeviceFailureSwitchLeavesNoDeviceBehind) {
    TRef<IDirect3D9> direct3D(NewDirect3D());
    SoftSettingsOf(direct3D.Get())->Adapter.CreateDeviceResult = D3DERR_NOTAVAILABLE;
    D3DPRESENT_PARAMETERS p = SoftWindowedParameters(64, 64);
    // device starts out pointing at p rather than at null, so the check below shows that a failed
    // CreateDevice writes null instead of leaving the pointer as it was.
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(&p);
    EXPECT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    // LiveBefore_ holds the live object counts from the start of the test, so an equal device
    // count means no device object was left alive.
    EXPECT_EQ(SoftLiveObjects().Devices, LiveBefore_.Devices);
    // No reference to the Direct3D object was left behind.
    EXPECT_EQ(direct3D->AddRef(), 2u);
    EXPECT_EQ(direct3D->Release(), 1u);
}

TEST_F(TSoftAdapterTest, VertexProcessingMustBeOneKindThatTheCapsOffer) {
    TRef<IDirect3D9> direct3D(NewDirect3D());
    struct TCase {
        bool HardwareTransformAndLight;
        DWORD Behavior;
        HRESULT Expected;
    };
    // Exactly one vertex processing flag must be given. Hardware and mixed processing need the
    // HardwareTransformAndLight switch, software processing works either way, and no flag or two
    // flags are refused.
    const TCase cases[] = {
        {true, D3DCREATE_HARDWARE_VERTEXPROCESSING, D3D_OK},
        {true, D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3D_OK},
        {true, D3DCREATE_MIXED_VERTEXPROCESSING, D3D_OK},
        {false, D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3D_OK},
        {false, D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DERR_INVALIDCALL},
        {true, 0, D3DERR_INVALIDCALL},
        {true, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING,
         D3DERR_INVALIDCALL},
    };
    for (const TCase& c : cases) {
        // The switch is read when CreateDevice is called, so changing it on the same Direct3D
        // object between cases is enough.
        SoftSettingsOf(direct3D.Get())->Adapter.HardwareTransformAndLight =
            c.HardwareTransformAndLight;
        D3DPRESENT_PARAMETERS p = SoftWindowedParameters(32, 32);
        TRef<IDirect3DDevice9> device;
        EXPECT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, c.Behavior,
                                         &p, device.Out()),
                  c.Expected)
            << "behaviour " << c.Behavior << " T&L " << c.HardwareTransformAndLight;
        // A created device must report its behaviour flags exactly as they were passed.
        if (device) {
            D3DDEVICE_CREATION_PARAMETERS creation;
            ASSERT_EQ(device->GetCreationParameters(&creation), D3D_OK);
            EXPECT_EQ(creation.BehaviorFlags, c.Behavior);
        }
    }
}

TEST_F(TSoftAdapterTest, CheckDeviceFormatOffersTheTextureFormatsUnlessRefused) {
    // These nine formats are offered for textures, while the compressed DXT1 and the depth format
    // D16 are not.
    const D3DFORMAT textureFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A4R4G4B4,
                                        D3DFMT_A1R5G5B5, D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5,
                                        D3DFMT_A8,       D3DFMT_L8,       D3DFMT_P8};
    TRef<IDirect3D9> direct3D(NewDirect3D());
    auto check = [&](D3DFORMAT Format) {
        return direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0,
                                           D3DRTYPE_TEXTURE, Format);
    };
    for (D3DFORMAT format : textureFormats) {
        EXPECT_EQ(check(format), D3D_OK) << format;
    }
    EXPECT_EQ(check(D3DFMT_DXT1), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(check(D3DFMT_D16), D3DERR_NOTAVAILABLE);

    // A refused format is refused everywhere: by the check and by texture creation.
    SoftSettingsOf(direct3D.Get())->Adapter.RefusedFormats = {D3DFMT_A4R4G4B4};
    EXPECT_EQ(check(D3DFMT_A4R4G4B4), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(check(D3DFMT_A8R8G8B8), D3D_OK);
    // The device is made after the refusal is set. Creating a texture in the refused format fails
    // with D3DERR_INVALIDCALL and leaves no texture, while A8R8G8B8 still works.
    TRef<IDirect3DDevice9> device(NewDevice(direct3D.Get(), SoftWindowedParameters(32, 32)));
    TRef<IDirect3DTexture9> texture;
    EXPECT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, texture.Out(),
                                    nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_FALSE(texture);
    EXPECT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out(),
                                    nullptr),
              D3D_OK);
}

TEST_F(TSoftAdapterTest, DepthFormatsMatchUnlessRefused) {
    const D3DFORMAT depthFormats[] = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32};
    TRef<IDirect3D9> direct3D(NewDirect3D());
    auto match = [&](D3DFORMAT Format) {
        return direct3D->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                D3DFMT_X8R8G8B8, Format);
    };
    // Each depth format must match the X8R8G8B8 target and pass CheckDeviceFormat as a
    // depth-stencil surface. It must also become the device's depth surface, with that format, the
    // back buffer width and depth-stencil usage.
    for (D3DFORMAT format : depthFormats) {
        EXPECT_EQ(match(format), D3D_OK) << format;
        EXPECT_EQ(direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                              D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format),
                  D3D_OK)
            << format;
        TRef<IDirect3DDevice9> device(
            NewDevice(direct3D.Get(), SoftWindowedParameters(16, 16, format)));
        TRef<IDirect3DSurface9> depth;
        ASSERT_EQ(device->GetDepthStencilSurface(depth.Out()), D3D_OK);
        D3DSURFACE_DESC desc;
        ASSERT_EQ(depth->GetDesc(&desc), D3D_OK);
        EXPECT_EQ(desc.Format, format);
        EXPECT_EQ(desc.Width, 16u);
        EXPECT_NE(desc.Usage & D3DUSAGE_DEPTHSTENCIL, 0u);
    }
    // A colour format is never accepted as a depth format.
    EXPECT_EQ(match(D3DFMT_A8R8G8B8), D3DERR_NOTAVAILABLE);

    // Refusing D24S8 and D32 turns only those matches into D3DERR_NOTAVAILABLE. A device that asks
    // for D24S8 as its automatic depth format is then refused with D3DERR_INVALIDCALL.
    SoftSettingsOf(direct3D.Get())->Adapter.RefusedDepthStencilFormats = {D3DFMT_D24S8, D3DFMT_D32};
    EXPECT_EQ(match(D3DFMT_D24S8), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(match(D3DFMT_D32), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(match(D3DFMT_D16), D3D_OK);
    D3DPRESENT_PARAMETERS p = SoftWindowedParameters(16, 16, D3DFMT_D24S8);
    TRef<IDirect3DDevice9> device;
    EXPECT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, device.Out()),
              D3DERR_INVALIDCALL);
}

TEST_F(TSoftAdapterTest, ADeviceWithoutDepthBufferHasNoDepthSurface) {
    TRef<IDirect3D9> direct3D(NewDirect3D());
    TRef<IDirect3DDevice9> device(NewDevice(direct3D.Get(), SoftWindowedParameters(16, 16)));
    // depth is made non-null first, so the check below shows that the call writes null along with
    // returning D3DERR_NOTFOUND.
    IDirect3DSurface9* depth = reinterpret_cast<IDirect3DSurface9*>(device.Get());
    EXPECT_EQ(device->GetDepthStencilSurface(&depth), D3DERR_NOTFOUND);
    EXPECT_EQ(depth, nullptr);
}

TEST_F(TSoftAdapterTest, UnusablePresentParametersAreRefusedAndLeftAsTheyWere) {
    struct TCase {
        const char* Name;
        std::function<void(D3DPRESENT_PARAMETERS&)> Spoil;
    };
    // Each case spoils one field of otherwise usable 100 x 50 windowed parameters. The last case
    // turns them into full screen at a size other than the display's.
    const TCase cases[] = {
        {"automatic depth of format UNKNOWN",
         [](D3DPRESENT_PARAMETERS& P) {
             P.EnableAutoDepthStencil = TRUE;
             P.AutoDepthStencilFormat = D3DFMT_UNKNOWN;
         }},
        {"multisampling",
         [](D3DPRESENT_PARAMETERS& P) { P.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES; }},
        {"four back buffers", [](D3DPRESENT_PARAMETERS& P) { P.BackBufferCount = 4; }},
        {"copying two back buffers",
         [](D3DPRESENT_PARAMETERS& P) {
             P.SwapEffect = D3DSWAPEFFECT_COPY;
             P.BackBufferCount = 2;
         }},
        {"unknown swap effect",
         [](D3DPRESENT_PARAMETERS& P) { P.SwapEffect = static_cast<D3DSWAPEFFECT>(9); }},
        {"refresh rate in a window",
         [](D3DPRESENT_PARAMETERS& P) { P.FullScreen_RefreshRateInHz = 60; }},
        {"texture-only back buffer format",
         [](D3DPRESENT_PARAMETERS& P) { P.BackBufferFormat = D3DFMT_L8; }},
        {"full screen at another mode", [](D3DPRESENT_PARAMETERS& P) { P.Windowed = FALSE; }},
    };
    TRef<IDirect3D9> direct3D(NewDirect3D());
    for (const TCase& c : cases) {
        D3DPRESENT_PARAMETERS p = SoftWindowedParameters(100, 50);
        c.Spoil(p);
        // Copied after spoiling, so SoftSameParameters shows that a refused CreateDevice wrote
        // nothing back, unlike a successful call that fills in size, format and count.
        const D3DPRESENT_PARAMETERS before = p;
        TRef<IDirect3DDevice9> device;
        EXPECT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, device.Out()),
                  D3DERR_INVALIDCALL)
            << c.Name;
        EXPECT_FALSE(device) << c.Name;
        EXPECT_TRUE(SoftSameParameters(p, before)) << c.Name;
    }
    // Full screen works at the display's own mode.
    D3DPRESENT_PARAMETERS p = SoftWindowedParameters(1024, 768);
    p.Windowed = FALSE;
    TRef<IDirect3DDevice9> device;
    EXPECT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, device.Out()),
              D3D_OK);
}

}  // namespace
