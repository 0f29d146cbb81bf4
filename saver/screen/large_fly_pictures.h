#pragma once
// The fly pictures drawn for twice the pixels, beside the 1x ones in the archive. A monitor above
// 100 % shows its flies from these, drawn at its scale; a 2x entry that is missing or damaged is
// replaced by its 1x picture, stretched, so that bad art costs sharpness and nothing else.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "fly.h"

// The archive entry of Image's 1x picture and of its 2x picture (null for fiNone).
const char* FlyPictureEntry(TFlyImage Image);
const char* LargeFlyPictureEntry(TFlyImage Image);

// Why the archive's entry Entry is no picture of Expected's size that a texture can be loaded
// from without a failure (missing, not a BMP, rows cut short, another size), or nothing when it
// is one.
std::optional<std::string> LargeFlyPictureProblem(const std::filesystem::path& Archive,
                                                  const char* Entry, TSize Expected);

// The DPI at which a fly is drawn from the 2x picture with point sampling: there its texels
// fall on its pixels as the 1x texels do at 96 DPI. Every other scale above 100 % filters.
constexpr std::int32_t LargeFlyPictureDpi = 2 * DefaultDpi;
