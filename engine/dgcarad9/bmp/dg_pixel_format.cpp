#include "dg_pixel_format.h"

namespace {

// Bits First to First + Width - 1 of a pixel value.
constexpr std::uint32_t Field(std::uint32_t Pixel, unsigned First, unsigned Width) {
    return (Pixel >> First) & ((1u << Width) - 1);
}

constexpr D3DCOLOR MakeColor(std::uint32_t A, std::uint32_t R, std::uint32_t G, std::uint32_t B) {
    return (A << 24) | (R << 16) | (G << 8) | B;
}

}  // namespace

unsigned FormatBits(D3DFORMAT Format) {
    switch (Format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_X8L8V8U8:
        case D3DFMT_Q8W8V8U8:
        case D3DFMT_V16U16:
        case D3DFMT_D32:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
        case D3DFMT_D24X4S4:
            return 32;
        case D3DFMT_R8G8B8:
            return 24;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_A8R3G3B2:
        case D3DFMT_X4R4G4B4:
        case D3DFMT_A8P8:
        case D3DFMT_A8L8:
        case D3DFMT_V8U8:
        case D3DFMT_L6V5U5:
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D15S1:
        case D3DFMT_D16:
            return 16;
        case D3DFMT_R3G3B2:
        case D3DFMT_A8:
        case D3DFMT_P8:
        case D3DFMT_L8:
        case D3DFMT_A4L4:
            return 8;
        default:
            return 0;
    }
}

std::uint32_t PackARGB(std::uint8_t A, std::uint8_t R, std::uint8_t G, std::uint8_t B,
                       D3DFORMAT Format) {
    const std::uint32_t a = A;
    const std::uint32_t r = R;
    const std::uint32_t g = G;
    const std::uint32_t b = B;
    switch (Format) {
        case D3DFMT_R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_X8L8V8U8:
            return (r << 16) | (g << 8) | b;
        case D3DFMT_A8R8G8B8:
        case D3DFMT_Q8W8V8U8:
            return (a << 24) | (r << 16) | (g << 8) | b;
        case D3DFMT_R5G6B5:
            return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        case D3DFMT_X1R5G5B5:
            return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        case D3DFMT_A1R5G5B5:
            return ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        case D3DFMT_A4R4G4B4:
            return ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
        case D3DFMT_X4R4G4B4:
            return ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
        case D3DFMT_R3G3B2:
            return ((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6);
        case D3DFMT_A8R3G3B2:
            return (a << 8) | ((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6);
        case D3DFMT_A8:
            return a;
        case D3DFMT_L8:
            return r;
        case D3DFMT_A8L8:
            return (a << 8) | r;
        case D3DFMT_A4L4:
            return ((a >> 4) << 4) | (r >> 4);
        case D3DFMT_V8U8:
            return (g << 8) | b;
        case D3DFMT_L6V5U5:
            return ((r >> 2) << 10) | ((g >> 3) << 5) | (b >> 3);
        case D3DFMT_V16U16:
            return (g << 24) | (b << 8);
        default:
            return 0;
    }
}

std::uint32_t PackColor(D3DCOLOR Color, D3DFORMAT Format) {
    return PackARGB(static_cast<std::uint8_t>(Color >> 24), static_cast<std::uint8_t>(Color >> 16),
                    static_cast<std::uint8_t>(Color >> 8), static_cast<std::uint8_t>(Color),
                    Format);
}

D3DCOLOR UnpackColor(std::uint32_t Pixel, D3DFORMAT Format) {
    const std::uint32_t p = Pixel;
    switch (Format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_V8U8:
        case D3DFMT_X8L8V8U8:
        case D3DFMT_Q8W8V8U8:
            return p;
        case D3DFMT_R8G8B8:
        case D3DFMT_X8R8G8B8:
            return p | 0xFF000000u;
        case D3DFMT_R5G6B5:
            return MakeColor(255, ExpandBits(Field(p, 11, 5), 5), ExpandBits(Field(p, 5, 6), 6),
                             ExpandBits(Field(p, 0, 5), 5));
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: {
            const std::uint32_t a = Format == D3DFMT_X1R5G5B5 || Field(p, 15, 1) != 0 ? 255 : 0;
            return MakeColor(a, ExpandBits(Field(p, 10, 5), 5), ExpandBits(Field(p, 5, 5), 5),
                             ExpandBits(Field(p, 0, 5), 5));
        }
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4: {
            const std::uint32_t a =
                Format == D3DFMT_X4R4G4B4 ? 255 : ExpandBits(Field(p, 12, 4), 4);
            return MakeColor(a, ExpandBits(Field(p, 8, 4), 4), ExpandBits(Field(p, 4, 4), 4),
                             ExpandBits(Field(p, 0, 4), 4));
        }
        case D3DFMT_R3G3B2:
        case D3DFMT_A8R3G3B2: {
            const std::uint32_t a = Format == D3DFMT_R3G3B2 ? 255 : Field(p, 8, 8);
            return MakeColor(a, ExpandBits(Field(p, 5, 3), 3), ExpandBits(Field(p, 2, 3), 3),
                             ExpandBits(Field(p, 0, 2), 2));
        }
        case D3DFMT_A8:
            return p << 24;
        case D3DFMT_L8:
        case D3DFMT_A8L8:
            return p << 16;
        case D3DFMT_A4L4:
            return MakeColor(ExpandBits(Field(p, 4, 4), 4), ExpandBits(Field(p, 0, 4), 4), 0, 0);
        case D3DFMT_L6V5U5:
            return MakeColor(0, Field(p, 10, 6) * 4, Field(p, 5, 5) * 8, Field(p, 0, 5) * 8);
        case D3DFMT_V16U16:
            // The top byte of each component, where PackARGB put green and blue: packing the
            // colour again gives the pixel with the low bytes of V and U cleared.
            return MakeColor(0, 0, Field(p, 24, 8), Field(p, 8, 8));
        default:
            return 0;
    }
}
