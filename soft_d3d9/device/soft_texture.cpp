/*
 * Builds a texture as a chain of level surfaces, each halving width and height down to 1, and
 * forwards level-indexed calls to the matching level after a bounds check. The texture charges the
 * whole chain's bytes to default-pool memory once, so its levels are created container-owned and
 * charge nothing themselves. LevelViews_ holds copies of each level's view for View_ to point at,
 * so neither vector may grow after construction.
 */
#include "soft_texture.h"

#include <algorithm>

#include "soft_format_info.h"

namespace {

// Halves Size Level times, never below 1: 256 at level 3 gives 32, and 64 at level 8 gives 1.
UINT LevelSize(UINT Size, UINT Level) {
    return std::max(1u, Size >> Level);
}

UINT ChainLength(UINT Width, UINT Height, UINT Levels) {
    return Levels == 0 ? TSoftTexture::FullChainLevels(Width, Height) : Levels;
}

}  // namespace

// Counts halvings of the larger side until it reaches 1, plus one for the top level. A 256 by 64
// texture gives 9, and a 1 by 1 or 0 by 0 texture gives 1.
UINT TSoftTexture::FullChainLevels(UINT Width, UINT Height) {
    UINT levels = 1;
    for (UINT size = std::max(Width, Height); size > 1; size >>= 1) {
        ++levels;
    }
    return levels;
}

// Sums each level's padded pitch times its height, the same sizes the level surfaces allocate.
UINT TSoftTexture::BytesFor(UINT Width, UINT Height, UINT Levels, D3DFORMAT Format) {
    UINT bytes = 0;
    for (UINT level = 0; level < ChainLength(Width, Height, Levels); ++level) {
        bytes += SoftPitch(Format, LevelSize(Width, level)) * LevelSize(Height, level);
    }
    return bytes;
}

TSoftTexture::TSoftTexture(TSoftDevice& Device, UINT Width, UINT Height, UINT Levels, DWORD Usage,
                           D3DFORMAT Format, D3DPOOL Pool)
    : TSoftResource(D3DRTYPE_TEXTURE, Device, Pool, sowApplication, nullptr,
                    Pool == D3DPOOL_DEFAULT ? BytesFor(Width, Height, Levels, Format) : 0) {
    // Default-pool textures are video memory: only dynamic ones can be locked.
    const bool lockable = Pool != D3DPOOL_DEFAULT || (Usage & D3DUSAGE_DYNAMIC) != 0;
    const UINT count = ChainLength(Width, Height, Levels);
    for (UINT level = 0; level < count; ++level) {
        TSoftSurfaceInit init;
        init.Width = LevelSize(Width, level);
        init.Height = LevelSize(Height, level);
        init.Format = Format;
        init.Usage = Usage;
        init.Pool = Pool;
        init.Lockable = lockable;
        init.Level = level;
        // Locks through a level are recorded under the texture interface rather than the level's.
        init.RecordedAs = static_cast<IDirect3DTexture9*>(this);
        LevelSurfaces_.push_back(std::make_unique<TSoftSurface>(Device, sowContainer, this, init));
        LevelViews_.push_back(LevelSurfaces_.back()->View());
    }
    // Set only after the loop, because push_back may move LevelViews_'s storage.
    View_.Levels = LevelViews_.data();
    View_.LevelCount = static_cast<std::uint32_t>(LevelViews_.size());
}

DWORD STDMETHODCALLTYPE TSoftTexture::GetLevelCount() {
    return static_cast<DWORD>(LevelSurfaces_.size());
}

HRESULT STDMETHODCALLTYPE TSoftTexture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
    if (Level >= LevelSurfaces_.size()) {
        return D3DERR_INVALIDCALL;
    }
    return LevelSurfaces_[Level]->GetDesc(pDesc);
}

HRESULT STDMETHODCALLTYPE TSoftTexture::GetSurfaceLevel(UINT Level,
                                                        IDirect3DSurface9** ppSurfaceLevel) {
    if (ppSurfaceLevel == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // A null out pointer is refused without a write; an out-of-range Level writes null before
    // failing.
    if (Level >= LevelSurfaces_.size()) {
        *ppSurfaceLevel = nullptr;
        return D3DERR_INVALIDCALL;
    }
    *ppSurfaceLevel = LevelSurfaces_[Level].get();
    (*ppSurfaceLevel)->AddRef();
    return D3D_OK;
}

HRESULT STDMETHODCALLTYPE TSoftTexture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect,
                                                 const RECT* pRect, DWORD Flags) {
    if (Level >= LevelSurfaces_.size()) {
        return D3DERR_INVALIDCALL;
    }
    return LevelSurfaces_[Level]->LockRect(pLockedRect, pRect, Flags);
}

HRESULT STDMETHODCALLTYPE TSoftTexture::UnlockRect(UINT Level) {
    if (Level >= LevelSurfaces_.size()) {
        return D3DERR_INVALIDCALL;
    }
    return LevelSurfaces_[Level]->UnlockRect();
}

TSoftTexture* SoftTextureOf(IDirect3DBaseTexture9* Texture) {
    return dynamic_cast<TSoftTexture*>(Texture);
}
