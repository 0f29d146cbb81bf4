/*
 * Makes and loads the saver's keyed textures: the fill colour is set, the archive entry is loaded,
 * then white is keyed over the whole texture.
 */
#include "picture_texture.h"

#include <vector>

std::unique_ptr<TDGTexture> NewPictureTexture(TDGCarad& DG) {
    return std::make_unique<TDGTexture>(
        DG, std::vector<D3DFORMAT>(DGAlphaFormats.begin(), DGAlphaFormats.end()), 0,
        D3DPOOL_MANAGED, 0, "");
}

RECT WholePicture(const TDGTexture& Texture) {
    return RECT{0, 0, static_cast<LONG>(Texture.Width), static_cast<LONG>(Texture.Height)};
}

void LoadKeyedPicture(TDGTexture& Texture, const char* Entry,
                      const std::filesystem::path& Archive) {
    // Set before loading, so any part of the texture beyond the picture is clear white.
    Texture.FillColor = ClearWhite;
    Texture.LoadFromFile(Entry, Archive);
    // Keyed over the whole texture, not just the picture, so the filled margin is treated the same
    // way.
    Texture.SetColorKey(WholePicture(Texture), KeyWhite);
}
