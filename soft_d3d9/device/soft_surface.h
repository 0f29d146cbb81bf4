#pragma once
// A surface: a back buffer, the automatic depth buffer, a texture's level or a stand-alone
// off-screen surface. Its pixels live in memory, rows padded to whole words.

#include <cstdint>
#include <optional>
#include <vector>

#include "soft_device_child.h"
#include "soft_live_objects.h"
#include "soft_raster.h"

struct TSoftSurfaceInit {
    UINT Width = 0;
    UINT Height = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    bool Lockable = true;
    UINT Level = 0;  // within a texture
    // The interface lock calls are recorded under (a level's texture); null: the surface.
    const void* RecordedAs = nullptr;
};

class TSoftSurface final : public TSoftResource<IDirect3DSurface9> {
  public:
    // Container: the texture a level belongs to (Ownership Container), else null.
    TSoftSurface(TSoftDevice& Device, TSoftOwnership Ownership, TSoftDeviceChild* Container,
                 const TSoftSurfaceInit& Init);

    HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                                       DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect() override;

    // The memory, for drawing, clearing and copying.
    const TSoftSurfaceView& View() const { return View_; }
    const D3DSURFACE_DESC& Desc() const { return Desc_; }
    bool IsLocked() const { return Locked_; }

  private:
    D3DSURFACE_DESC Desc_;
    bool Lockable_;
    UINT Level_;
    const void* RecordedAs_;  // the object lock calls are recorded under
    std::vector<std::uint8_t> Bytes_;
    TSoftSurfaceView View_;
    bool Locked_ = false;
    std::optional<TSoftLiveObject> Live_;  // only stand-alone surfaces count on their own
};

// The surface behind an interface, when it is one of this device's kind.
TSoftSurface* SoftSurfaceOf(IDirect3DSurface9* Surface);
