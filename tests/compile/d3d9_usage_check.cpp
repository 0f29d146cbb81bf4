// Uses every Direct3D 9 declaration the engine uses, the way the engine uses it, so that both
// builds prove their header offers it: natively the subset in soft_d3d9, on Windows the real
// d3d9.h (linked with d3d9.dll's import library). Built, never run as a test.

#include <cstdio>

#include "d3d9_api.h"

namespace {

// The members follow SpriteFVF's order: XYZRHW 16 bytes, two D3DCOLORs 8 and one two-float set 8,
// which sums to the 32 the assert pins.
struct TSpriteVertex {
    float X, Y, Z, Rhw;
    D3DCOLOR Diffuse, Specular;
    float U, V;
};
static_assert(sizeof(TSpriteVertex) == 32);
constexpr DWORD SpriteFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
// The bits are XYZRHW 0x004, DIFFUSE 0x040, SPECULAR 0x080 and TEX1 0x100, which OR together to
// 0x1C4.
static_assert(SpriteFVF == 0x1C4);

// Fills Parameters for a windowed back buffer in the desktop mode and chooses software or hardware
// vertex processing. The result is the texture format check, and a failure stops UseDirect3D9
// before CreateDevice.
HRESULT UseAdapter(IDirect3D9* Direct3D, D3DPRESENT_PARAMETERS& Parameters, DWORD& Behavior) {
    D3DADAPTER_IDENTIFIER9 identifier;
    Direct3D->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier);
    std::printf("Driver : %s\nDescription : %s\n", identifier.Driver, identifier.Description);
    std::printf(
        "VendorID : %.8x, DeviceID : %.8x, SubSysID : %.8x, Revision : %.8x\n",
        static_cast<unsigned>(identifier.VendorId), static_cast<unsigned>(identifier.DeviceId),
        static_cast<unsigned>(identifier.SubSysId), static_cast<unsigned>(identifier.Revision));

    D3DDISPLAYMODE mode;
    Direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    Parameters = D3DPRESENT_PARAMETERS{};
    Parameters.BackBufferWidth = mode.Width;
    Parameters.BackBufferHeight = mode.Height;
    Parameters.BackBufferFormat = mode.Format;
    Parameters.BackBufferCount = 0;
    Parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    Parameters.MultiSampleQuality = 0;
    Parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    Parameters.hDeviceWindow = nullptr;
    Parameters.Windowed = TRUE;
    Parameters.EnableAutoDepthStencil = TRUE;
    Parameters.Flags = 0;
    Parameters.FullScreen_RefreshRateInHz = 0;
    Parameters.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

    // These are tried in order and the first one the adapter reports as matching is kept. If none
    // matches, the format stays D3DFMT_UNKNOWN.
    const D3DFORMAT depthFormats[] = {D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D32, D3DFMT_D16};
    Parameters.AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    for (D3DFORMAT format : depthFormats) {
        if (Direct3D->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format,
                                             mode.Format, format) == D3D_OK) {
            Parameters.AutoDepthStencilFormat = format;
            break;
        }
    }

    D3DCAPS9 caps;
    if (FAILED(Direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps))) {
        return E_FAIL;
    }
    // Hardware vertex processing is chosen only when the caps report hardware transform and
    // lighting.
    Behavior = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0
                   ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                   : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    const bool pow2 = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    const bool square = (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
    const bool blendOp = (caps.PrimitiveMiscCaps & D3DPMISCCAPS_BLENDOP) != 0;
    std::printf("%lu x %lu %d %d %d\n", static_cast<unsigned long>(caps.MaxTextureWidth),
                static_cast<unsigned long>(caps.MaxTextureHeight), pow2, square, blendOp);
    return Direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format, 0,
                                       D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8);
}

void UseTexture(IDirect3DDevice9* Device) {
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 asks for the full chain of levels down from 256 x 128.
    if (FAILED(Device->CreateTexture(256, 128, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                     nullptr))) {
        return;
    }
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    const RECT area{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(texture->LockRect(0, &locked, &area, 0))) {
        // Writes the pitch's low byte into the first texel; the lock is only there to touch pBits
        // and Pitch.
        static_cast<BYTE*>(locked.pBits)[0] = static_cast<BYTE>(locked.Pitch);
        texture->UnlockRect(0);
    }
    // A null rectangle locks the whole level; it is read-only and nothing is read.
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
        texture->UnlockRect(0);
    }
    std::printf("%lu levels, %u free\n", static_cast<unsigned long>(texture->GetLevelCount()),
                Device->GetAvailableTextureMem());

    // Stage 0 modulates the texture by the diffuse colour for both colour and alpha. The sampler
    // states are read before being overwritten, and the texture is unbound before its Release.
    Device->SetTexture(0, texture);
    Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    DWORD magFilter = 0;
    DWORD minFilter = 0;
    Device->GetSamplerState(0, D3DSAMP_MAGFILTER, &magFilter);
    Device->GetSamplerState(0, D3DSAMP_MINFILTER, &minFilter);
    Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    Device->SetTexture(0, nullptr);
    texture->Release();
}

void UseScene(IDirect3DDevice9* Device) {
    // A 640 x 480 viewport starting at the origin, with depth running from 0 to 1.
    D3DVIEWPORT9 viewport{0, 0, 640, 480, 0.0f, 1.0f};
    Device->SetViewport(&viewport);
    D3DMATRIX projection = {};
    projection._11 = projection._22 = projection._33 = projection._44 = 1.0f;
    // The identity plus -0.1 in row 3, column 2 is read back with GetTransform and then reused for
    // the view and world transforms.
    projection.m[3][2] = -0.1f;
    Device->SetTransform(D3DTS_PROJECTION, &projection);
    Device->GetTransform(D3DTS_PROJECTION, &projection);
    Device->SetTransform(D3DTS_VIEW, &projection);
    Device->SetTransform(D3DTS_WORLD, &projection);
    Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);

    // Each pair is a state and its value, applied in order. The z test is on but ZFUNC is ALWAYS
    // and writes are off, so depth never rejects or changes anything. Blending mixes by source
    // alpha.
    const DWORD states[][2] = {
        {D3DRS_ZENABLE, TRUE},
        {D3DRS_ZWRITEENABLE, FALSE},
        {D3DRS_ZFUNC, D3DCMP_ALWAYS},
        {D3DRS_SPECULARENABLE, TRUE},
        {D3DRS_LIGHTING, FALSE},
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_WRAP0, 0},
        {D3DRS_ALPHATESTENABLE, TRUE},
        {D3DRS_ALPHAFUNC, D3DCMP_GREATER},
        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    };
    for (const auto& state : states) {
        Device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state[0]), state[1]);
    }

    // The edges sit at -0.5 and 99.5. With pixel centres on integers, exactly pixels 0 to 99 are
    // covered on each axis, and u and v run from 0 to 1 across those 100 pixels.
    const TSpriteVertex quad[4] = {
        {-0.5f, -0.5f, 0.0f, 1.0f, 0xAAE6E63Cu, 0, 0.0f, 0.0f},
        {99.5f, -0.5f, 0.0f, 1.0f, 0xAAE6E63Cu, 0, 1.0f, 0.0f},
        {-0.5f, 99.5f, 0.0f, 1.0f, 0xAAE6E63Cu, 0, 0.0f, 1.0f},
        {99.5f, 99.5f, 0.0f, 1.0f, 0xAAE6E63Cu, 0, 1.0f, 1.0f},
    };
    Device->SetFVF(SpriteFVF);
    // Two strip triangles take four vertices at a 32-byte stride.
    Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TSpriteVertex));
}

void UseMesh(IDirect3DDevice9* Device) {
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    const DWORD meshFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    // Each mesh vertex is XYZ 12 + NORMAL 12 + TEX1 8 = 32 bytes, so 3 * 32 holds three vertices.
    // 3 * 2 bytes holds three 16-bit indices.
    if (SUCCEEDED(Device->CreateVertexBuffer(3 * 32, D3DUSAGE_WRITEONLY, meshFVF, D3DPOOL_MANAGED,
                                             &vertices, nullptr)) &&
        SUCCEEDED(Device->CreateIndexBuffer(3 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                            D3DPOOL_MANAGED, &indices, nullptr))) {
        void* data = nullptr;
        if (SUCCEEDED(vertices->Lock(0, 0, &data, 0))) {
            // Only the first float and the first index are written.
            static_cast<float*>(data)[0] = 0.0f;
            vertices->Unlock();
        }
        if (SUCCEEDED(indices->Lock(0, 0, &data, 0))) {
            static_cast<WORD*>(data)[0] = 0;
            indices->Unlock();
        }
        D3DMATERIAL9 material = {};
        material.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
        material.Power = 0.0f;
        Device->SetMaterial(&material);
        Device->SetFVF(meshFVF);
        Device->SetIndices(indices);
        Device->SetStreamSource(0, vertices, 0, 32);
        // Base vertex 0, minimum index 0, 3 vertices, start index 0, one triangle.
        Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1);
        // Stream and indices are unbound before the buffers are released below.
        Device->SetStreamSource(0, nullptr, 0, 0);
        Device->SetIndices(nullptr);
    }
    // Either buffer may exist when the other failed, so each is released on its own.
    if (indices != nullptr) {
        indices->Release();
    }
    if (vertices != nullptr) {
        vertices->Release();
    }
}

// The engine's frame: test the device, draw, present, reset when it asks.
HRESULT UseDevice(IDirect3DDevice9* Device, D3DPRESENT_PARAMETERS& Parameters) {
    IDirect3DSurface9* backBuffer = nullptr;
    Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    IDirect3DSurface9* depth = nullptr;
    // When there is no depth surface, depth stays null and the later releases skip it.
    if (FAILED(Device->GetDepthStencilSurface(&depth))) {
        depth = nullptr;
    }
    D3DSURFACE_DESC desc;
    backBuffer->GetDesc(&desc);

    // A lost device returns at once. A device waiting for a reset first drops the surfaces this
    // frame holds, then calls Reset with the same parameters.
    const HRESULT level = Device->TestCooperativeLevel();
    if (level == D3DERR_DEVICELOST) {
        return level;
    }
    if (level == D3DERR_DEVICENOTRESET) {
        backBuffer->Release();
        if (depth != nullptr) {
            depth->Release();
        }
        return Device->Reset(&Parameters);
    }
    UseTexture(Device);
    if (SUCCEEDED(Device->BeginScene())) {
        UseScene(Device);
        UseMesh(Device);
        Device->EndScene();
    }
    Device->Present(nullptr, nullptr, nullptr, nullptr);
    if (depth != nullptr) {
        depth->Release();
    }
    // Any references still held on the back buffer after this Release turn the frame into E_FAIL.
    return backBuffer->Release() == 0 ? D3D_OK : E_FAIL;
}

HRESULT UseDirect3D9() {
    IDirect3D9* direct3D = Direct3DCreate9(31);
    if (direct3D == nullptr) {
        return E_FAIL;
    }
    D3DPRESENT_PARAMETERS parameters;
    DWORD behavior = 0;
    HRESULT result = UseAdapter(direct3D, parameters, behavior);
    IDirect3DDevice9* device = nullptr;
    if (SUCCEEDED(result)) {
        result = direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, behavior,
                                        &parameters, &device);
    }
    if (SUCCEEDED(result)) {
        result = UseDevice(device, parameters);
        // The same count check is made on the device and on the Direct3D object: a nonzero count
        // marks the run as failed.
        if (device->Release() != 0) {
            result = E_FAIL;
        }
    }
    if (direct3D->Release() != 0) {
        result = E_FAIL;
    }
    return result;
}

}  // namespace

// Any extra argument runs the whole sequence; the exit code is 1 only when that run fails.
int main(int argc, char**) {
    // Only run on request: the point of this program is that it builds and links.
    return argc > 1 && FAILED(UseDirect3D9()) ? 1 : 0;
}
