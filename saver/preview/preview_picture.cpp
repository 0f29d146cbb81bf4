#include "preview_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {
// Red, green, blue (each weighted by coverage) and coverage.
using TSample = std::array<float, 4>;

struct TTap {
    std::int32_t Source;
    float Weight;
};

// For each of Target pixels along one axis, the source pixels it covers and the share of each,
// the shares summing to 1.
std::vector<std::vector<TTap>> AreaTaps(std::int32_t Source, std::int32_t Target) {
    std::vector<std::vector<TTap>> taps(static_cast<std::size_t>(Target));
    const double scale = static_cast<double>(Source) / Target;
    for (std::int32_t t = 0; t < Target; ++t) {
        const double begin = t * scale;
        const double end = (t + 1) * scale;
        const auto first = static_cast<std::int32_t>(std::floor(begin));
        const std::int32_t last = std::min(Source, static_cast<std::int32_t>(std::ceil(end)));
        for (std::int32_t s = first; s < last; ++s) {
            const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            if (covered > 0) {
                taps[static_cast<std::size_t>(t)].push_back(
                    {s, static_cast<float>(covered / scale)});
            }
        }
    }
    return taps;
}

std::uint8_t Channel(std::uint32_t Pixel, int Shift) {
    return static_cast<std::uint8_t>(Pixel >> Shift);
}

std::uint32_t Pack(float Red, float Green, float Blue) {
    const auto byte = [](float Value) {
        return static_cast<std::uint32_t>(std::clamp(std::lround(Value), 0L, 255L));
    };
    return byte(Red) << 16 | byte(Green) << 8 | byte(Blue);
}

// Source scaled by area, as weighted samples; KeyColour, when given, counts as no coverage.
std::vector<TSample> ScaleSamples(const TPixelImage& Source, std::int32_t Width,
                                  std::int32_t Height, const std::uint32_t* KeyColour) {
    const auto columns = AreaTaps(Source.Width, Width);
    const auto rows = AreaTaps(Source.Height, Height);
    // Across first, then down: each source row is read once.
    std::vector<TSample> across(static_cast<std::size_t>(Width) * Source.Height);
    for (std::int32_t y = 0; y < Source.Height; ++y) {
        for (std::int32_t x = 0; x < Width; ++x) {
            TSample sum{};
            for (const TTap& tap : columns[static_cast<std::size_t>(x)]) {
                const std::uint32_t pixel = Source.At(tap.Source, y) & 0xFFFFFF;
                if (KeyColour && pixel == *KeyColour) {
                    continue;
                }
                sum[0] += tap.Weight * Channel(pixel, 16);
                sum[1] += tap.Weight * Channel(pixel, 8);
                sum[2] += tap.Weight * Channel(pixel, 0);
                sum[3] += tap.Weight;
            }
            across[static_cast<std::size_t>(y) * Width + x] = sum;
        }
    }
    std::vector<TSample> scaled(static_cast<std::size_t>(Width) * Height);
    for (std::int32_t y = 0; y < Height; ++y) {
        for (std::int32_t x = 0; x < Width; ++x) {
            TSample sum{};
            for (const TTap& tap : rows[static_cast<std::size_t>(y)]) {
                const TSample& sample = across[static_cast<std::size_t>(tap.Source) * Width + x];
                for (std::size_t c = 0; c < sum.size(); ++c) {
                    sum[c] += tap.Weight * sample[c];
                }
            }
            scaled[static_cast<std::size_t>(y) * Width + x] = sum;
        }
    }
    return scaled;
}

bool Drawable(const TPixelImage& Source, std::int32_t Width, std::int32_t Height) {
    return Width > 0 && Height > 0 && Source.Width > 0 && Source.Height > 0 &&
           Source.Pixels.size() == static_cast<std::size_t>(Source.Width) * Source.Height;
}
}  // namespace

TPreviewLayout PreviewLayoutFor(std::int32_t FormWidth, std::int32_t FormHeight) {
    TPreviewLayout layout;
    layout.Image = TRect{0, 0, FormWidth, FormHeight};
    layout.Fly =
        TRect{PreviewFlyLeft, PreviewFlyTop, PreviewFlyLeft + FormWidth / PreviewFlyDivisor,
              PreviewFlyTop + FormHeight / PreviewFlyDivisor};
    return layout;
}

TPixelImage ScalePicture(const TPixelImage& Source, std::int32_t Width, std::int32_t Height) {
    if (!Drawable(Source, Width, Height)) {
        return {};
    }
    TPixelImage scaled{Width, Height,
                       std::vector<std::uint32_t>(static_cast<std::size_t>(Width) * Height)};
    const std::vector<TSample> samples = ScaleSamples(Source, Width, Height, nullptr);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        scaled.Pixels[i] = Pack(samples[i][0], samples[i][1], samples[i][2]);
    }
    return scaled;
}

TPixelImage ComposePreview(const TPixelImage& Screen, const TPixelImage& Fly, std::int32_t Width,
                           std::int32_t Height) {
    TPixelImage preview = ScalePicture(Screen, Width, Height);
    if (preview.Pixels.empty()) {
        return preview;
    }
    const TRect box = PreviewLayoutFor(Width, Height).Fly;
    const std::int32_t boxWidth = std::min(box.Right, Width) - box.Left;
    const std::int32_t boxHeight = std::min(box.Bottom, Height) - box.Top;
    if (!Drawable(Fly, box.Right - box.Left, box.Bottom - box.Top) || boxWidth <= 0 ||
        boxHeight <= 0) {
        return preview;
    }
    const std::uint32_t key = Fly.At(0, Fly.Height - 1) & 0xFFFFFF;
    const std::int32_t flyWidth = box.Right - box.Left;
    const std::vector<TSample> fly = ScaleSamples(Fly, flyWidth, box.Bottom - box.Top, &key);
    for (std::int32_t y = 0; y < boxHeight; ++y) {
        for (std::int32_t x = 0; x < boxWidth; ++x) {
            const TSample& sample = fly[static_cast<std::size_t>(y) * flyWidth + x];
            const float coverage = std::min(sample[3], 1.0F);
            std::uint32_t& pixel =
                preview.Pixels[static_cast<std::size_t>(box.Top + y) * Width + box.Left + x];
            const float behind = 1.0F - coverage;
            pixel = Pack(sample[0] + behind * Channel(pixel, 16),
                         sample[1] + behind * Channel(pixel, 8),
                         sample[2] + behind * Channel(pixel, 0));
        }
    }
    return preview;
}
