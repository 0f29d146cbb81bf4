#pragma once
// One frame drawn through the scene library, the same on every Direct3D 9 device, so that the
// software device can be held to what Wine's Direct3D 9 draws: a picture over the whole frame at
// one texel a pixel, a translucent panel modulated by a vertex colour, colour-keyed sprites
// (alpha tested, and blended by a translucent vertex colour), and strips in the additive,
// darkening and multiplying modes and in two modes of its own that subtract. Every sprite is placed
// half a pixel up and left, so that each pixel shows its own texel (Direct3D 9 samples at pixel
// centres). The pictures are computed with integers only, so both builds make the same texels.

#include <cstdint>
#include <memory>

#include "dg_bitmap.h"
#include "dg_texture.h"

class TDGCarad;

inline constexpr std::int32_t SceneFrameWidth = 320;
inline constexpr std::int32_t SceneFrameHeight = 240;

// Draws the frame on Carad's device, whose back buffer must be SceneFrameWidth x
// SceneFrameHeight, and reads the back buffer back through a system-memory surface. Alpha
// comes back as 0xFF (the back buffer keeps none). Throws std::runtime_error naming the
// Direct3D call that failed.
TDGMemoryBitmap DrawSceneFrame(TDGCarad& Carad);

// What the frames share: a texture holding Picture (throws std::runtime_error when none is made),
// and two pictures computed with integers.
std::unique_ptr<TDGTexture> MakeSceneTexture(TDGCarad& Carad, const TDGMemoryBitmap& Picture,
                                             const char* Name);
// Alpha from 0 to 255 across, colours that change in every direction.
TDGMemoryBitmap SceneGradientPicture(std::uint32_t Width, std::uint32_t Height);
// A 64 x 64 disc with rings on SceneKeyColour.
TDGMemoryBitmap SceneKeyedPicture();
inline constexpr D3DCOLOR SceneKeyColour = 0xFFFF00FF;
