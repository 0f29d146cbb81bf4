#pragma once
// Colours inside the rasterizer: four 8-bit channels held as ints, and the two rounding rules
// products of channels follow.
//
// Texture stage products (MODULATE and the like) are divided by 255 and rounded to the nearest
// integer. With x the product, (y + (y >> 8)) >> 8 with y = x + 128 is exactly round(x / 255)
// for every x up to 65662, which covers one full product (255 * 255). No tie can occur, as 255
// is odd.
//
// Blending takes the product of each channel with its factor on its own,
// M(x, y) = (x*y + ((x*y) >> 8) + 128) >> 8, then adds the two products and saturates at 255
// (or subtracts them and stops at 0). That is the arithmetic Wine's Direct3D 9 was measured to
// use (every channel of large blended pictures matched it), so a frame drawn here and one drawn
// there under Wine agree exactly. M is round(x*y / 255) but for the products x*y = 255k + 128
// with k >= 129, where it is one below (24 of the 65,536); and a sum of two of them can be one
// above the sum rounded once. Graphics cards round in their own ways and may differ by one.

#include <cstdint>

struct TSoftColor {
    int B = 0;
    int G = 0;
    int R = 0;
    int A = 0;

    friend bool operator==(const TSoftColor&, const TSoftColor&) = default;
};

// round(X / 255) for 0 <= X <= 65662.
constexpr int SoftDiv255(int X) {
    const int y = X + 128;
    return (y + (y >> 8)) >> 8;
}

// round(A * B / 255) for channels A and B.
constexpr int SoftMul255(int A, int B) {
    return SoftDiv255(A * B);
}

// M(A, B) of the blend: a channel times its blend factor, about A * B / 255.
constexpr int SoftBlendProduct(int A, int B) {
    const int x = A * B;
    return (x + (x >> 8) + 128) >> 8;
}

constexpr int SoftClamp255(int Value) {
    return Value < 0 ? 0 : (Value > 255 ? 255 : Value);
}

// A D3DCOLOR (0xAARRGGBB) and back.
constexpr TSoftColor SoftColorFromARGB(std::uint32_t Argb) {
    return TSoftColor{static_cast<int>(Argb & 0xFF), static_cast<int>((Argb >> 8) & 0xFF),
                      static_cast<int>((Argb >> 16) & 0xFF), static_cast<int>(Argb >> 24)};
}

constexpr std::uint32_t SoftColorToARGB(const TSoftColor& Color) {
    return static_cast<std::uint32_t>(Color.B) | (static_cast<std::uint32_t>(Color.G) << 8) |
           (static_cast<std::uint32_t>(Color.R) << 16) |
           (static_cast<std::uint32_t>(Color.A) << 24);
}

// A channel of Bits bits (1 to 8) widened to 0..255 by rounding Value * 255 / (2^Bits - 1),
// as a unit value converted to 8 bits would be.
constexpr int SoftWiden(std::uint32_t Value, unsigned Bits) {
    const int largest = (1 << Bits) - 1;
    return (static_cast<int>(Value) * 255 + largest / 2) / largest;
}

// An 8-bit channel narrowed to Bits bits, rounding to the nearest step.
constexpr std::uint32_t SoftNarrow(int Value, unsigned Bits) {
    const int largest = (1 << Bits) - 1;
    return static_cast<std::uint32_t>((Value * largest + 127) / 255);
}
