#include "dg_names.h"

#include <cstdio>

namespace {

struct TCodeName {
    std::uint32_t Code;
    const char* Name;
};

// Byte for byte as the log has always shown them: ten names end with one blank.
constexpr TCodeName ErrorNames[] = {
    {0x00000000, "D3D_OK"},
    {0x8876017C, "D3DERR_OUTOFVIDEOMEMORY"},
    {0x88760818, "D3DERR_WRONGTEXTUREFORMAT"},
    {0x88760819, "D3DERR_UNSUPPORTEDCOLOROPERATION "},
    {0x8876081A, "D3DERR_UNSUPPORTEDCOLORARG "},
    {0x8876081B, "D3DERR_UNSUPPORTEDALPHAOPERATION "},
    {0x8876081C, "D3DERR_UNSUPPORTEDALPHAARG "},
    {0x8876081D, "D3DERR_TOOMANYOPERATIONS "},
    {0x8876081E, "D3DERR_CONFLICTINGTEXTUREFILTER"},
    {0x8876081F, "D3DERR_UNSUPPORTEDFACTORVALUE"},
    {0x88760821, "D3DERR_CONFLICTINGRENDERSTATE"},
    {0x88760822, "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
    {0x88760826, "D3DERR_CONFLICTINGTEXTUREPALETTE "},
    {0x88760827, "D3DERR_DRIVERINTERNALERROR "},
    {0x88760866, "D3DERR_NOTFOUND"},
    {0x88760867, "D3DERR_MOREDATA"},
    {0x88760868, "D3DERR_DEVICELOST"},
    {0x88760869, "D3DERR_DEVICENOTRESET"},
    {0x8876086A, "D3DERR_NOTAVAILABLE"},
    {0x8876086B, "D3DERR_INVALIDDEVICE "},
    {0x8876086C, "D3DERR_INVALIDCALL "},
    {0x8876086D, "D3DERR_DRIVERINVALIDCALL "},
};

struct TFormatName {
    D3DFORMAT Format;
    const char* Name;
};

constexpr TFormatName FormatNames[] = {
    {D3DFMT_R8G8B8, "R8G8B8"},
    {D3DFMT_A8R8G8B8, "A8R8G8B8"},
    {D3DFMT_X8R8G8B8, "X8R8G8B8"},
    {D3DFMT_R5G6B5, "R5G6B5"},
    {D3DFMT_X1R5G5B5, "X1R5G5B5"},
    {D3DFMT_A1R5G5B5, "A1R5G5B5"},
    {D3DFMT_A4R4G4B4, "A4R4G4B4"},
    {D3DFMT_R3G3B2, "R3G3B2"},
    {D3DFMT_A8, "A8"},
    {D3DFMT_A8R3G3B2, "A8R3G3B2"},
    {D3DFMT_X4R4G4B4, "X4R4G4B4"},
    {D3DFMT_A8P8, "A8P8"},
    {D3DFMT_P8, "P8"},
    {D3DFMT_L8, "L8"},
    {D3DFMT_A8L8, "A8L8"},
    {D3DFMT_A4L4, "A4L4"},
    {D3DFMT_V8U8, "V8U8"},
    {D3DFMT_L6V5U5, "L6V5U5"},
    {D3DFMT_X8L8V8U8, "X8L8V8U8"},
    {D3DFMT_Q8W8V8U8, "Q8W8V8U8"},
    {D3DFMT_V16U16, "V16U16"},
    {D3DFMT_D16_LOCKABLE, "D16_LOCKABLE"},
    {D3DFMT_D32, "D32"},
    {D3DFMT_D15S1, "D15S1"},
    {D3DFMT_D24S8, "D24S8"},
    {D3DFMT_D24X8, "D24X8"},
    {D3DFMT_D24X4S4, "D24X4S4"},
    {D3DFMT_D16, "D16"},
    {D3DFMT_VERTEXDATA, "VERTEXDATA"},
    {D3DFMT_INDEX16, "INDEX16"},
    {D3DFMT_INDEX32, "INDEX32"},
    {D3DFMT_DXT1, "DXT1"},
    {D3DFMT_DXT2, "DXT2"},
    {D3DFMT_DXT3, "DXT3"},
    {D3DFMT_DXT4, "DXT4"},
    {D3DFMT_DXT5, "DXT5"},
    {D3DFMT_YUY2, "YUY2"},
    {D3DFMT_UYVY, "UYVY"},
};

}  // namespace

std::string D3DErrorName(std::int32_t Code) {
    const auto bits = static_cast<std::uint32_t>(Code);
    for (const TCodeName& entry : ErrorNames) {
        if (entry.Code == bits) {
            return entry.Name;
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "UNKNOWN ERROR ... $%.8X", static_cast<unsigned>(bits));
    return text;
}

std::string D3DFormatName(D3DFORMAT Format) {
    for (const TFormatName& entry : FormatNames) {
        if (entry.Format == Format) {
            return entry.Name;
        }
    }
    return "UNKNOWN";
}
