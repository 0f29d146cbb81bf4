#pragma once
// TFlyTextures: the six fly pictures as textures, one for each TFlyImage, and for monitors above
// 100 % the same pictures drawn for twice the pixels. A 2x picture that is missing or damaged
// stays out (the log says why) and its 1x picture is stretched instead.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "dg_carad.h"
#include "dg_texture.h"
#include "fly.h"

class TFlyTextures {
  public:
    // Makes the six textures, then loads them from Archive, in TFlyImage's order; WithLarge
    // (some monitor above 100 %) loads the 2x pictures too.
    TFlyTextures(TDGCarad& DG, const std::filesystem::path& Archive, bool WithLarge);
    // Frees the 2x pictures, then the 1x ones, right-facing first.
    ~TFlyTextures();
    TFlyTextures(const TFlyTextures&) = delete;
    TFlyTextures& operator=(const TFlyTextures&) = delete;

    // Image's 1x picture (not fiNone).
    TDGTexture& Picture(TFlyImage Image) const { return *Pictures_[Image]; }
    // Image's 2x picture, or null when it is not loaded.
    const TDGTexture* Large(TFlyImage Image) const { return Large_[Image].get(); }
    // What a fly showing Image is drawn from at Dpi: above 100 % its 2x picture, when there is
    // one.
    TDGTexture& ForFly(TFlyImage Image, std::int32_t Dpi) const;
    // The pictures' sizes, as the flies see them.
    TFlyPictureSizes Sizes() const;

  private:
    void LoadLarge(TDGCarad& DG, const std::filesystem::path& Archive);

    // Indexed by TFlyImage; fiNone's stay null.
    std::array<std::unique_ptr<TDGTexture>, FlyImageCount> Pictures_;
    std::array<std::unique_ptr<TDGTexture>, FlyImageCount> Large_;
};
