#pragma once
// The saver's pictures as textures: every picture's white is keyed out, so white pixels become
// clear and all others opaque, and a texture larger than its picture is clear white beyond it.

#include <filesystem>
#include <memory>

#include "d3d9_api.h"
#include "dg_carad.h"
#include "dg_texture.h"

constexpr D3DCOLOR KeyWhite = 0xFFFFFFFF;
// What a keyed picture is filled with wherever it has no picture.
constexpr D3DCOLOR ClearWhite = 0x00FFFFFF;

// A texture of the best alpha format the device offers, managed, not loaded yet.
std::unique_ptr<TDGTexture> NewPictureTexture(TDGCarad& DG);
// The whole texture's rectangle.
RECT WholePicture(const TDGTexture& Texture);
// Loads the archive's entry Entry into Texture, white keyed out.
void LoadKeyedPicture(TDGTexture& Texture, const char* Entry, const std::filesystem::path& Archive);
