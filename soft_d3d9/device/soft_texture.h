#pragma once
// A texture: a chain of level surfaces, largest first, sharing the texture's count.

#include <memory>
#include <vector>

#include "soft_device_child.h"
#include "soft_live_objects.h"
#include "soft_raster.h"
#include "soft_surface.h"

class TSoftTexture final : public TSoftResource<IDirect3DTexture9> {
  public:
    // Levels as CreateTexture takes them (0: the full chain); the device has checked the rest.
    TSoftTexture(TSoftDevice& Device, UINT Width, UINT Height, UINT Levels, DWORD Usage,
                 D3DFORMAT Format, D3DPOOL Pool);

    DWORD STDMETHODCALLTYPE GetLevelCount() override;
    HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT STDMETHODCALLTYPE GetSurfaceLevel(UINT Level,
                                              IDirect3DSurface9** ppSurfaceLevel) override;
    HRESULT STDMETHODCALLTYPE LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                                       DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect(UINT Level) override;

    // The levels' memory, for the rasterizer.
    const TSoftTextureView& View() const { return View_; }

    // Bytes of a texture of this size with Levels levels (0: the full chain).
    static UINT BytesFor(UINT Width, UINT Height, UINT Levels, D3DFORMAT Format);
    // Levels in the full chain of a texture of this size.
    static UINT FullChainLevels(UINT Width, UINT Height);

  private:
    std::vector<std::unique_ptr<TSoftSurface>> LevelSurfaces_;
    std::vector<TSoftSurfaceView> LevelViews_;
    TSoftTextureView View_;
    TSoftLiveObject Live_{sokTexture};
};

// The texture behind an interface, when it is one of this device's kind.
TSoftTexture* SoftTextureOf(IDirect3DBaseTexture9* Texture);
