#pragma once
// Colours inside the rasterizer: four 8-bit channels held as ints, and the one rounding rule
// every product of two channels follows.
//
// Rounding: a product of two 8-bit values, or a sum of such products (a blend), is divided by
// 255 and rounded to the nearest integer. With x the product sum, (y + (y >> 8)) >> 8 with
// y = x + 128 is exactly round(x / 255) for every x up to 65662, which covers one full product
// (255 * 255) and every blend sum that does not saturate; larger sums are clamped to 255
// anyway. No tie can occur, as 255 is odd. Hardware rounds in its own way; results may differ
// from it by one.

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
