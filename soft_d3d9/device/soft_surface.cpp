/*
 * Backs a surface with a byte vector sized pitch times height, with View_ pointing into it, so the
 * vector must never be resized after construction. Only application-owned default-pool surfaces
 * charge their bytes to the resource base, because a texture charges its whole chain itself.
 * LockRect and UnlockRect keep a single lock flag and record every call, failed or not, on the
 * device under RecordedAs_.
 */
#include "soft_surface.h"

#include "soft_device.h"
#include "soft_format_info.h"

namespace {

UINT SurfaceBytes(const TSoftSurfaceInit& Init) {
    return SoftPitch(Init.Format, Init.Width) * Init.Height;
}

// Edges are half-open, so right may equal Width, and an empty area passes. On a 64 by 32 surface
// {0,0,64,32} passes and {10,0,5,8} fails.
bool Inside(const RECT& Area, const D3DSURFACE_DESC& Desc) {
    return Area.left >= 0 && Area.top >= 0 && Area.left <= Area.right && Area.top <= Area.bottom &&
           Area.right <= static_cast<LONG>(Desc.Width) &&
           Area.bottom <= static_cast<LONG>(Desc.Height);
}

}  // namespace

// A null RecordedAs falls back to this surface as IDirect3DSurface9, the pointer applications
// hold.
TSoftSurface::TSoftSurface(TSoftDevice& Device, TSoftOwnership Ownership,
                           TSoftDeviceChild* Container, const TSoftSurfaceInit& Init)
    : TSoftResource(
          D3DRTYPE_SURFACE, Device, Init.Pool, Ownership, Container,
          Ownership == sowApplication && Init.Pool == D3DPOOL_DEFAULT ? SurfaceBytes(Init) : 0),
      Desc_{Init.Format, D3DRTYPE_SURFACE, Init.Usage, Init.Pool, D3DMULTISAMPLE_NONE,
            0,           Init.Width,       Init.Height},
      Lockable_(Init.Lockable),
      Level_(Init.Level),
      RecordedAs_(Init.RecordedAs != nullptr
                      ? Init.RecordedAs
                      : static_cast<const void*>(static_cast<IDirect3DSurface9*>(this))),
      Bytes_(SurfaceBytes(Init)) {
    View_.Bits = Bytes_.data();
    View_.Pitch = static_cast<std::int32_t>(SoftPitch(Init.Format, Init.Width));
    View_.Width = Init.Width;
    View_.Height = Init.Height;
    View_.Format = Init.Format;
    if (Ownership == sowApplication) {
        Live_.emplace(sokSurface);
    }
}

HRESULT STDMETHODCALLTYPE TSoftSurface::GetDesc(D3DSURFACE_DESC* pDesc) {
    if (pDesc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *pDesc = Desc_;
    return D3D_OK;
}

HRESULT STDMETHODCALLTYPE TSoftSurface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                                                 DWORD Flags) {
    // Discarding needs a dynamic resource, and contradicts reading.
    const bool discardRefused =
        (Flags & D3DLOCK_DISCARD) != 0 &&
        ((Flags & D3DLOCK_READONLY) != 0 || (Desc_.Usage & D3DUSAGE_DYNAMIC) == 0);
    // The lock is refused when a lock is already held, when the out pointer is null or when the
    // surface is unlockable. It is also refused for DISCARD combined with READONLY, or DISCARD on
    // a non-dynamic surface.
    const bool lockable = pLockedRect != nullptr && Lockable_ && !Locked_ && !discardRefused;
    // The record shows the area asked for once the surface itself could be locked.
    RECT area{0, 0, static_cast<LONG>(Desc_.Width), static_cast<LONG>(Desc_.Height)};
    if (lockable && pRect != nullptr) {
        area = *pRect;
    }
    const HRESULT result = lockable && Inside(area, Desc_) ? D3D_OK : D3DERR_INVALIDCALL;
    Device().Record(sckLockRect, result,
                    {.Index = Level_, .Value = Flags, .Object = RecordedAs_, .Area = area});
    if (result != D3D_OK) {
        // Cleared so that a failed lock hands back no stale pointer.
        if (pLockedRect != nullptr) {
            *pLockedRect = D3DLOCKED_RECT{};
        }
        return result;
    }
    Locked_ = true;
    pLockedRect->Pitch = View_.Pitch;
    // Pitch stays the full row pitch. With pitch 256, 4 bytes per pixel and an area at top 2, left
    // 3, the offset is 2*256+3*4 = 524.
    pLockedRect->pBits = Bytes_.data() + static_cast<std::ptrdiff_t>(area.top) * View_.Pitch +
                         static_cast<std::ptrdiff_t>(area.left) * SoftBytesPerPixel(Desc_.Format);
    return D3D_OK;
}

HRESULT STDMETHODCALLTYPE TSoftSurface::UnlockRect() {
    const HRESULT result = Locked_ ? D3D_OK : D3DERR_INVALIDCALL;
    Device().Record(sckUnlockRect, result, {.Index = Level_, .Object = RecordedAs_});
    Locked_ = false;
    return result;
}

// dynamic_cast answers null for other implementations and for null.
TSoftSurface* SoftSurfaceOf(IDirect3DSurface9* Surface) {
    return dynamic_cast<TSoftSurface*>(Surface);
}
