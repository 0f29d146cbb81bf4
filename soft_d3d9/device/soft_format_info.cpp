/*
 * Holds the per-format tables and pixel routines of the software device: which formats may serve
 * as texture, back buffer, display or depth, how many bytes a pixel takes, and how a Clear colour
 * or depth becomes raw pixel bits. SoftPackColor and SoftPackDepth produce a value, and
 * SoftFillPixels writes it over a rectangle under a mask, so a clear is a pack followed by a fill.
 * Formats outside the switch cases give 0 bytes and 0 packed values. SoftFvfVertexSize computes a
 * vertex stride from an FVF code.
 */
#include "soft_format_info.h"

#include <algorithm>
#include <cmath>
#include <cstring>

UINT SoftBytesPerPixel(D3DFORMAT Format) {
    switch (Format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
        case D3DFMT_D32:
            return 4;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_A8L8:
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE:
            return 2;
        case D3DFMT_A8:
        case D3DFMT_L8:
        case D3DFMT_P8:
            return 1;
        default:
            return 0;
    }
}

UINT SoftPitch(D3DFORMAT Format, UINT Width) {
    // Adding 3 and clearing the low two bits rounds up to a multiple of 4; e.g. R5G6B5 at width 3
    // is 6 bytes, and (6 + 3) & ~3 is 8.
    return (SoftBytesPerPixel(Format) * Width + 3u) & ~3u;
}

bool SoftIsTextureFormat(D3DFORMAT Format) {
    switch (Format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_A8L8:
        case D3DFMT_A8:
        case D3DFMT_L8:
        case D3DFMT_P8:
            return true;
        default:
            return false;
    }
}

bool SoftIsBackBufferFormat(D3DFORMAT Format) {
    switch (Format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
            return true;
        default:
            return false;
    }
}

// Only formats without alpha are display formats; A8R8G8B8 is a back-buffer format but not a
// display format.
bool SoftIsDisplayFormat(D3DFORMAT Format) {
    return Format == D3DFMT_X8R8G8B8 || Format == D3DFMT_R5G6B5 || Format == D3DFMT_X1R5G5B5;
}

bool SoftIsDepthFormat(D3DFORMAT Format) {
    switch (Format) {
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D24X8:
        case D3DFMT_D24S8:
        case D3DFMT_D32:
            return true;
        default:
            return false;
    }
}

bool SoftHasStencil(D3DFORMAT Format) {
    return Format == D3DFMT_D24S8;
}

bool SoftIsLockableDepthFormat(D3DFORMAT Format) {
    return Format == D3DFMT_D16_LOCKABLE;
}

namespace {

// Scales the 8-bit channel at Shift to Bits bits, rounding to nearest by adding 127 before
// dividing by 255; e.g. 0xFF to 5 bits gives (255*31 + 127)/255 = 31, and 0x80 gives (128*31 +
// 127)/255 = 16.
std::uint32_t Channel(D3DCOLOR Color, int Shift, unsigned Bits) {
    const std::uint32_t value = (Color >> Shift) & 0xFFu;
    const std::uint32_t largest = (1u << Bits) - 1u;
    return (value * largest + 127u) / 255u;
}

}  // namespace

std::uint32_t SoftPackColor(D3DCOLOR Color, D3DFORMAT Format) {
    switch (Format) {
        case D3DFMT_A8R8G8B8:
            return Color;
        case D3DFMT_X8R8G8B8:
            // The unused byte is forced to 0xFF, so the stored pixel reads the same as an opaque
            // A8R8G8B8 one.
            return Color | 0xFF000000u;
        case D3DFMT_R5G6B5:
            return (Channel(Color, 16, 5) << 11) | (Channel(Color, 8, 6) << 5) |
                   Channel(Color, 0, 5);
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: {
            // X1R5G5B5 always sets the top bit; A1R5G5B5 sets it only when alpha is at least 0x80,
            // i.e. alpha rounded to one bit.
            const std::uint32_t alpha =
                Format == D3DFMT_X1R5G5B5 || (Color >> 24) >= 0x80u ? 0x8000u : 0u;
            return alpha | (Channel(Color, 16, 5) << 10) | (Channel(Color, 8, 5) << 5) |
                   Channel(Color, 0, 5);
        }
        default:
            return 0;
    }
}

std::uint32_t SoftPackDepth(float Z, D3DFORMAT Format) {
    // Z is clamped to 0..1 and widened to double, so the D32 product is computed beyond float's
    // 24-bit precision.
    const double z = Z < 0.0f ? 0.0 : (Z > 1.0f ? 1.0 : static_cast<double>(Z));
    switch (Format) {
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE:
            return static_cast<std::uint32_t>(std::lround(z * 65535.0));
        case D3DFMT_D24X8:
        case D3DFMT_D24S8:
            // The 24 depth bits sit in the top three bytes, and the shift leaves the low byte,
            // which holds stencil or unused bits, zero; e.g. z = 1 gives 0xFFFFFF00.
            return static_cast<std::uint32_t>(std::lround(z * 16777215.0)) << 8;
        case D3DFMT_D32:
            // llround, because z * 4294967295 can exceed a 32-bit long.
            return static_cast<std::uint32_t>(std::llround(z * 4294967295.0));
        default:
            return 0;
    }
}

// An empty or inverted rectangle writes nothing. Pitch is signed and applied per row from Bits, so
// Bits must address row 0 of the surface.
void SoftFillPixels(std::uint8_t* Bits, std::int32_t Pitch, UINT BytesPerPixel, const RECT& Area,
                    std::uint32_t Value, std::uint32_t Mask) {
    if (Area.right <= Area.left || Area.bottom <= Area.top) {
        return;
    }
    const std::uint32_t allBits =
        BytesPerPixel >= 4 ? 0xFFFFFFFFu : (1u << (8 * BytesPerPixel)) - 1u;
    const auto rowBytes = static_cast<std::size_t>(Area.right - Area.left) * BytesPerPixel;
    const auto rowAt = [&](LONG Y) {
        return Bits + static_cast<std::ptrdiff_t>(Y) * Pitch +
               static_cast<std::ptrdiff_t>(Area.left) * BytesPerPixel;
    };
    // When Mask covers every bit of the pixel, the old contents do not matter, so rows are filled
    // by copying rather than merged.
    if ((Mask & allBits) == allBits) {
        // One row made by doubling what is written, then copied: a whole clear of the screen
        // costs about a copy of it, not a call a pixel.
        std::uint8_t* first = rowAt(Area.top);
        std::memcpy(first, &Value, BytesPerPixel);
        // Each step copies what is already filled, doubling it, clipped to the row's end; e.g. for
        // 10 pixels of 4 bytes (40 bytes), done goes 4, 8, 16, 32, 40.
        for (std::size_t done = BytesPerPixel; done < rowBytes;) {
            const std::size_t step = std::min(done, rowBytes - done);
            std::memcpy(first + done, first, step);
            done += step;
        }
        for (LONG y = Area.top + 1; y < Area.bottom; ++y) {
            std::memcpy(rowAt(y), first, rowBytes);
        }
        return;
    }
    for (LONG y = Area.top; y < Area.bottom; ++y) {
        std::uint8_t* pixel = rowAt(y);
        for (LONG x = Area.left; x < Area.right; ++x, pixel += BytesPerPixel) {
            std::uint32_t old = 0;
            // Copying BytesPerPixel bytes reads and writes the low bytes of the 32-bit values on a
            // little-endian host.
            std::memcpy(&old, pixel, BytesPerPixel);
            // Bits in Mask come from Value and the rest keep the old pixel; e.g. on D24S8, old
            // 0x12345678 with Value and Mask both 0xFFFFFF00 gives 0xFFFFFF78, so the stencil byte
            // survives.
            const std::uint32_t merged = (old & ~Mask) | (Value & Mask);
            std::memcpy(pixel, &merged, BytesPerPixel);
        }
    }
}

// The position decides the base size; any other position, such as XYZB1, gives 0 whatever other
// bits are set.
UINT SoftFvfVertexSize(DWORD FVF) {
    UINT size = 0;
    switch (FVF & D3DFVF_POSITION_MASK) {
        case D3DFVF_XYZ:
            size = 12;
            break;
        case D3DFVF_XYZRHW:
            size = 16;
            break;
        default:
            return 0;
    }
    if ((FVF & D3DFVF_NORMAL) != 0) {
        size += 12;
    }
    if ((FVF & D3DFVF_PSIZE) != 0) {
        size += 4;
    }
    if ((FVF & D3DFVF_DIFFUSE) != 0) {
        size += 4;
    }
    if ((FVF & D3DFVF_SPECULAR) != 0) {
        size += 4;
    }
    // Two-dimensional coordinates for every set.
    size += 8 * ((FVF & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    // E.g. XYZRHW | DIFFUSE | TEX1 gives 16 + 4 + 8 = 28.
    return size;
}
