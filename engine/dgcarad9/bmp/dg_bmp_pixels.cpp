#include "dg_bmp_pixels.h"

#include <cstring>

#include "byte_order.h"
#include "dg_pixel_format.h"

namespace {

// Four 3-byte pixels (twelve bytes, three whole words) as 0x00RRGGBB: fewer, wider moves than
// byte by byte.
inline void LoadFour24(const std::uint8_t* Src, std::uint32_t (&Pixels)[4]) {
    const std::uint32_t w0 = ReadLittle32(Src);
    const std::uint32_t w1 = ReadLittle32(Src + 4);
    const std::uint32_t w2 = ReadLittle32(Src + 8);
    Pixels[0] = w0 & 0xFFFFFFu;
    Pixels[1] = ((w0 >> 24) | (w1 << 8)) & 0xFFFFFFu;
    Pixels[2] = ((w1 >> 16) | (w2 << 16)) & 0xFFFFFFu;
    Pixels[3] = w2 >> 8;
}

// 0x00RRGGBB cut to R5G6B5, as PackARGB does it.
inline std::uint32_t To565(std::uint32_t Pixel) {
    return ((Pixel >> 8) & 0xF800u) | ((Pixel >> 5) & 0x07E0u) | ((Pixel >> 3) & 0x001Fu);
}

// The palette road for a fixed pixel size, so the store is a single move.
template <unsigned Bytes>
void ConvertIndexed(const std::uint8_t* Src, std::uint8_t* Dst, std::size_t Count,
                    const std::array<std::uint32_t, 256>& Packed) {
    for (std::size_t i = 0; i < Count; ++i) {
        WriteLittleN(Dst + i * Bytes, Packed[Src[i]], Bytes);
    }
}

// The colour of a pixel of 2 to 4 bytes, as the rows of a BMP hold them.
D3DCOLOR DirectColor(const std::uint8_t* Pixel, unsigned SrcBytes) {
    switch (SrcBytes) {
        case 2:
            // 1-5-5-5 with its top bit as alpha is exactly how A1R5G5B5 unpacks.
            return UnpackColor(ReadLittle16(Pixel), D3DFMT_A1R5G5B5);
        case 3:
            return 0xFF000000u | ReadLittle24(Pixel);
        default:
            return ReadLittle32(Pixel);
    }
}

}  // namespace

D3DCOLOR BMPPaletteColor(const std::uint8_t* Entry) {
    // Blue, green, red and a reserved byte: the colour's own order, least significant first.
    return 0xFF000000u | ReadLittle24(Entry);
}

TBMPRowConverter::TBMPRowConverter(unsigned SrcBytes, D3DFORMAT Format, const TBMPPalette& Palette)
    : SrcBytes_(SrcBytes), DstBytes_(FormatBits(Format) / 8), Format_(Format) {
    const bool argb32 = Format == D3DFMT_A8R8G8B8 || Format == D3DFMT_Q8W8V8U8;
    const bool xrgb32 = Format == D3DFMT_X8R8G8B8 || Format == D3DFMT_X8L8V8U8;
    switch (SrcBytes) {
        case 1:
            Road_ = rdPalette;
            for (std::size_t i = 0; i < Palette.size(); ++i) {
                Palette_[i] = PackColor(Palette[i], Format);
            }
            break;
        case 2:
            // A 5-bit channel widened by ExpandBits and cut to 5 bits again is itself, and the
            // alpha bit comes back as it was: 1-5-5-5 is A1R5G5B5 unchanged.
            if (Format == D3DFMT_A1R5G5B5) {
                Road_ = rdCopy;
            } else if (Format == D3DFMT_X1R5G5B5) {
                Road_ = rdClear16Top;
            }
            break;
        case 3:
            if (argb32) {
                Road_ = rdOpaque24To32;
            } else if (xrgb32) {
                Road_ = rdZero24To32;
            } else if (Format == D3DFMT_R8G8B8) {
                Road_ = rdCopy;
            } else if (Format == D3DFMT_R5G6B5) {
                Road_ = rdPack24To565;
            }
            break;
        case 4:
            if (argb32) {
                Road_ = rdCopy;
            } else if (xrgb32) {
                Road_ = rdClear32Top;
            }
            break;
        default:
            break;
    }
}

void TBMPRowConverter::Convert(const std::uint8_t* Src, std::uint8_t* Dst,
                               std::size_t Count) const {
    switch (Road_) {
        case rdCopy:
            if (Count != 0) {
                std::memcpy(Dst, Src, Count * SrcBytes_);
            }
            return;
        case rdPalette:
            switch (DstBytes_) {
                case 1:
                    ConvertIndexed<1>(Src, Dst, Count, Palette_);
                    return;
                case 2:
                    ConvertIndexed<2>(Src, Dst, Count, Palette_);
                    return;
                case 3:
                    ConvertIndexed<3>(Src, Dst, Count, Palette_);
                    return;
                case 4:
                    ConvertIndexed<4>(Src, Dst, Count, Palette_);
                    return;
                default:
                    return;
            }
        case rdOpaque24To32:
        case rdZero24To32: {
            const std::uint32_t top = Road_ == rdOpaque24To32 ? 0xFF000000u : 0;
            std::size_t i = 0;
            for (; i + 4 <= Count; i += 4) {
                std::uint32_t pixels[4];
                LoadFour24(Src + 3 * i, pixels);
                for (unsigned k = 0; k < 4; ++k) {
                    WriteLittleN(Dst + 4 * (i + k), pixels[k] | top, 4);
                }
            }
            for (; i < Count; ++i) {
                WriteLittleN(Dst + 4 * i, ReadLittle24(Src + 3 * i) | top, 4);
            }
            return;
        }
        case rdClear32Top:
            for (std::size_t i = 0; i < Count; ++i) {
                WriteLittleN(Dst + 4 * i, ReadLittle32(Src + 4 * i) & 0x00FFFFFFu, 4);
            }
            return;
        case rdPack24To565: {
            std::size_t i = 0;
            for (; i + 4 <= Count; i += 4) {
                std::uint32_t pixels[4];
                LoadFour24(Src + 3 * i, pixels);
                for (unsigned k = 0; k < 4; ++k) {
                    WriteLittleN(Dst + 2 * (i + k), To565(pixels[k]), 2);
                }
            }
            for (; i < Count; ++i) {
                WriteLittleN(Dst + 2 * i, To565(ReadLittle24(Src + 3 * i)), 2);
            }
            return;
        }
        case rdClear16Top:
            for (std::size_t i = 0; i < Count; ++i) {
                WriteLittleN(Dst + 2 * i, ReadLittle16(Src + 2 * i) & 0x7FFFu, 2);
            }
            return;
        case rdPerPixel:
            break;
    }
    // 1-byte pixels always take the palette road, so these have 2 to 4 bytes.
    for (std::size_t i = 0; i < Count; ++i) {
        const D3DCOLOR color = DirectColor(Src + i * SrcBytes_, SrcBytes_);
        WriteLittleN(Dst + i * DstBytes_, PackColor(color, Format_), DstBytes_);
    }
}
