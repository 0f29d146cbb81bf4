#pragma once
// The preview's still picture: the screen's snapshot scaled to the host's area, and the fly
// photograph scaled into a box at its top left, see-through where the photograph has the colour
// of its lower-left pixel. Both are reduced by averaging the area each new pixel covers, so a
// small preview is a clean reduction rather than every fifth pixel; the fly's edge blends into
// the snapshot by the share of fly in each pixel, so no fringe of the key colour is left.

#include <cstdint>
#include <vector>

#include "geometry.h"

// 0x00RRGGBB pixels, top row first. The top byte is ignored.
struct TPixelImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint32_t> Pixels;

    std::uint32_t At(std::int32_t X, std::int32_t Y) const {
        return Pixels[static_cast<std::size_t>(Y) * Width + X];
    }
};

constexpr std::int32_t PreviewFlyLeft = 20;
constexpr std::int32_t PreviewFlyTop = 20;
constexpr std::int32_t PreviewFlyDivisor = 5;

struct TPreviewLayout {
    TRect Image;  // the snapshot: the whole form
    TRect Fly;    // a fifth of the form's width and height (fractions dropped) at 20, 20
};

TPreviewLayout PreviewLayoutFor(std::int32_t FormWidth, std::int32_t FormHeight);

// Source scaled to Width x Height by area averaging; empty when either size is not positive or
// the source is empty.
TPixelImage ScalePicture(const TPixelImage& Source, std::int32_t Width, std::int32_t Height);

// The preview of Screen with Fly for a form of Width x Height.
TPixelImage ComposePreview(const TPixelImage& Screen, const TPixelImage& Fly, std::int32_t Width,
                           std::int32_t Height);
