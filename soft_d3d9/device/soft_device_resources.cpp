// What a device creates and hands out: textures, buffers, surfaces.

#include <algorithm>
#include <cstring>
#include <new>

#include "soft_buffers.h"
#include "soft_device.h"
#include "soft_direct3d.h"
#include "soft_format_info.h"
#include "soft_texture.h"

namespace {

// Value & (Value - 1) clears the lowest set bit, so only a single set bit leaves zero. For
// example, 8 & 7 is 0 but 6 & 5 is 4. Zero must be excluded separately, since 0 & (0 - 1) is also
// zero.
bool IsPowerOfTwo(UINT Value) {
    return Value != 0 && (Value & (Value - 1)) == 0;
}

// Accepts only the four pools Direct3D 9 defines and refuses any other value.
bool ValidPool(D3DPOOL Pool) {
    return Pool == D3DPOOL_DEFAULT || Pool == D3DPOOL_MANAGED || Pool == D3DPOOL_SYSTEMMEM ||
           Pool == D3DPOOL_SCRATCH;
}

}  // namespace

// Validates before allocating. It refuses shared handles, zero or over-maximum sizes,
// non-power-of-two or non-square sizes when the caps demand them, dynamic managed textures,
// render-target or depth usage, and more levels than a full chain holds. Levels of zero passes
// these checks unchanged. After that it may fail on purpose through Switches_, refuses
// default-pool textures larger than FreeMemory(), and builds the texture.
HRESULT STDMETHODCALLTYPE TSoftDevice::CreateTexture(UINT Width, UINT Height, UINT Levels,
                                                     DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                                     IDirect3DTexture9** ppTexture,
                                                     HANDLE* pSharedHandle) {
    if (ppTexture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppTexture = nullptr;
    D3DCAPS9 caps;
    GetDeviceCaps(&caps);
    const bool dynamic = (Usage & D3DUSAGE_DYNAMIC) != 0;
    if (pSharedHandle != nullptr || Width == 0 || Height == 0 || !ValidPool(Pool) ||
        !SoftIsTextureFormat(Format) || !Direct3D_.Offers(Format) || Width > caps.MaxTextureWidth ||
        Height > caps.MaxTextureHeight ||
        ((caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0 &&
         (!IsPowerOfTwo(Width) || !IsPowerOfTwo(Height))) ||
        ((caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0 && Width != Height) ||
        (dynamic && Pool == D3DPOOL_MANAGED) ||
        ((Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0) ||
        Levels > TSoftTexture::FullChainLevels(Width, Height)) {
        return D3DERR_INVALIDCALL;
    }
    // An automatically generated chain shows one level.
    const UINT levels = (Usage & D3DUSAGE_AUTOGENMIPMAP) != 0 ? 1 : Levels;
    // A forced failure is taken only after validation, so an invalid call does not use one up.
    if (Switches_.FailingTextureCreations > 0) {
        --Switches_.FailingTextureCreations;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    // Only the default pool is charged against FreeMemory(). Managed, system-memory and scratch
    // textures are not refused for size here.
    if (Pool == D3DPOOL_DEFAULT &&
        TSoftTexture::BytesFor(Width, Height, levels, Format) > FreeMemory()) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    // A failed allocation returns E_OUTOFMEMORY, unlike the D3DERR_OUTOFVIDEOMEMORY used for the
    // default-pool limit.
    try {
        *ppTexture = new TSoftTexture(*this, Width, Height, levels, Usage, Format, Pool);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

// Length must be nonzero. When an FVF is given, Length must also hold at least one vertex of that
// layout; an FVF of zero skips that size check. Default-pool buffers are charged against
// FreeMemory() like textures.
HRESULT STDMETHODCALLTYPE TSoftDevice::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF,
                                                          D3DPOOL Pool,
                                                          IDirect3DVertexBuffer9** ppVertexBuffer,
                                                          HANDLE* pSharedHandle) {
    if (ppVertexBuffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppVertexBuffer = nullptr;
    if (pSharedHandle != nullptr || Length == 0 || !ValidPool(Pool) ||
        (FVF != 0 && Length < SoftFvfVertexSize(FVF))) {
        return D3DERR_INVALIDCALL;
    }
    if (Pool == D3DPOOL_DEFAULT && Length > FreeMemory()) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    try {
        *ppVertexBuffer = new TSoftVertexBuffer(*this, Length, Usage, FVF, Pool);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

// Index buffers accept only D3DFMT_INDEX16 or D3DFMT_INDEX32. Default-pool buffers are charged
// against FreeMemory().
HRESULT STDMETHODCALLTYPE TSoftDevice::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format,
                                                         D3DPOOL Pool,
                                                         IDirect3DIndexBuffer9** ppIndexBuffer,
                                                         HANDLE* pSharedHandle) {
    if (ppIndexBuffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppIndexBuffer = nullptr;
    if (pSharedHandle != nullptr || Length == 0 || !ValidPool(Pool) ||
        (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32)) {
        return D3DERR_INVALIDCALL;
    }
    if (Pool == D3DPOOL_DEFAULT && Length > FreeMemory()) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    try {
        *ppIndexBuffer = new TSoftIndexBuffer(*this, Length, Usage, Format, Pool);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

// Accepts any offered texture or back-buffer format and any valid pool except managed. The
// explicit managed test refuses that one valid pool before ValidPool rejects unknown pools. The
// surface is made with sowApplication, while the swap chain's surfaces use sowDevice.
HRESULT STDMETHODCALLTYPE TSoftDevice::CreateOffscreenPlainSurface(UINT Width, UINT Height,
                                                                   D3DFORMAT Format, D3DPOOL Pool,
                                                                   IDirect3DSurface9** ppSurface,
                                                                   HANDLE* pSharedHandle) {
    if (ppSurface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppSurface = nullptr;
    if (pSharedHandle != nullptr || Width == 0 || Height == 0 || Pool == D3DPOOL_MANAGED ||
        !ValidPool(Pool) || !(SoftIsTextureFormat(Format) || SoftIsBackBufferFormat(Format)) ||
        !Direct3D_.Offers(Format)) {
        return D3DERR_INVALIDCALL;
    }
    TSoftSurfaceInit init;
    init.Width = Width;
    init.Height = Height;
    init.Format = Format;
    init.Pool = Pool;
    try {
        *ppSurface = new TSoftSurface(*this, sowApplication, nullptr, init);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

// Copies a render target into a system-memory surface of the same width, height and format. A null
// result from SoftSurfaceOf for either side, a source without render-target usage, or a locked
// destination fails the call as invalid.
HRESULT STDMETHODCALLTYPE TSoftDevice::GetRenderTargetData(IDirect3DSurface9* pRenderTarget,
                                                           IDirect3DSurface9* pDestSurface) {
    TSoftSurface* source = SoftSurfaceOf(pRenderTarget);
    TSoftSurface* destination = SoftSurfaceOf(pDestSurface);
    if (source == nullptr || destination == nullptr ||
        (source->Desc().Usage & D3DUSAGE_RENDERTARGET) == 0 ||
        destination->Desc().Pool != D3DPOOL_SYSTEMMEM ||
        source->Desc().Width != destination->Desc().Width ||
        source->Desc().Height != destination->Desc().Height ||
        source->Desc().Format != destination->Desc().Format || destination->IsLocked()) {
        return D3DERR_INVALIDCALL;
    }
    const TSoftSurfaceView& from = source->View();
    const TSoftSurfaceView& to = destination->View();
    // Rows are copied one at a time because the two pitches can differ, and only the pixel bytes
    // of each row are copied. Example: 100 pixels of a 4-byte format copy 400 bytes per row, even
    // when a pitch is 512.
    const UINT rowBytes = SoftBytesPerPixel(from.Format) * from.Width;
    for (UINT y = 0; y < from.Height; ++y) {
        std::memcpy(to.Bits + static_cast<std::ptrdiff_t>(y) * to.Pitch,
                    from.Bits + static_cast<std::ptrdiff_t>(y) * from.Pitch, rowBytes);
    }
    return D3D_OK;
}

// Only index 0 exists, and it is back buffer 0. Any other index clears the out pointer and returns
// D3DERR_NOTFOUND.
HRESULT STDMETHODCALLTYPE TSoftDevice::GetRenderTarget(DWORD RenderTargetIndex,
                                                       IDirect3DSurface9** ppRenderTarget) {
    if (ppRenderTarget == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppRenderTarget = nullptr;
    if (RenderTargetIndex != 0) {
        return D3DERR_NOTFOUND;
    }
    *ppRenderTarget = BackBuffers_.front().get();
    (*ppRenderTarget)->AddRef();
    return D3D_OK;
}

// Writes the depth surface, or null together with D3DERR_NOTFOUND when the swap chain has none. A
// reference is added only when a surface is returned.
HRESULT STDMETHODCALLTYPE
TSoftDevice::GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) {
    if (ppZStencilSurface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppZStencilSurface = DepthStencil_.get();
    if (DepthStencil_ == nullptr) {
        return D3DERR_NOTFOUND;
    }
    DepthStencil_->AddRef();
    return D3D_OK;
}
