// Compile-time checks of the Direct3D 9 header each build sees. In the Windows build every
// constant the native d3d9.h defines must equal the real header's, so code tested natively
// sees the numbers Direct3D 9 gives it on Windows; in both builds every structure must have
// the published size and member offsets.

#include <cstddef>
#include <type_traits>

#include "d3d9_api.h"

#define PIKORA_D3D9_RESULT(name, value) \
    static_assert(name == static_cast<HRESULT>(value##u), #name " differs from the real header");
#define PIKORA_D3D9_FORMAT(name, value)                         \
    static_assert(static_cast<unsigned long>(name) == value##u, \
                  #name " differs from the real header");
#define PIKORA_D3D9_FLAG(name, value)                           \
    static_assert(static_cast<unsigned long>(name) == value##u, \
                  #name " differs from the real header");
#define PIKORA_CHECK_ENUM(type, name, value)                                                  \
    static_assert(                                                                            \
        std::is_same_v<decltype(name), type> && static_cast<unsigned long>(name) == value##u, \
        #name " differs from the real header");
#define PIKORA_D3D9_D3DDEVTYPE(name, value) PIKORA_CHECK_ENUM(D3DDEVTYPE, name, value)
#define PIKORA_D3D9_D3DPOOL(name, value) PIKORA_CHECK_ENUM(D3DPOOL, name, value)
#define PIKORA_D3D9_D3DRESOURCETYPE(name, value) PIKORA_CHECK_ENUM(D3DRESOURCETYPE, name, value)
#define PIKORA_D3D9_D3DMULTISAMPLE_TYPE(name, value) \
    PIKORA_CHECK_ENUM(D3DMULTISAMPLE_TYPE, name, value)
#define PIKORA_D3D9_D3DSWAPEFFECT(name, value) PIKORA_CHECK_ENUM(D3DSWAPEFFECT, name, value)
#define PIKORA_D3D9_D3DBACKBUFFER_TYPE(name, value) \
    PIKORA_CHECK_ENUM(D3DBACKBUFFER_TYPE, name, value)
#define PIKORA_D3D9_D3DPRIMITIVETYPE(name, value) PIKORA_CHECK_ENUM(D3DPRIMITIVETYPE, name, value)
#define PIKORA_D3D9_D3DTRANSFORMSTATETYPE(name, value) \
    PIKORA_CHECK_ENUM(D3DTRANSFORMSTATETYPE, name, value)
#define PIKORA_D3D9_D3DRENDERSTATETYPE(name, value) \
    PIKORA_CHECK_ENUM(D3DRENDERSTATETYPE, name, value)
#define PIKORA_D3D9_D3DTEXTURESTAGESTATETYPE(name, value) \
    PIKORA_CHECK_ENUM(D3DTEXTURESTAGESTATETYPE, name, value)
#define PIKORA_D3D9_D3DSAMPLERSTATETYPE(name, value) \
    PIKORA_CHECK_ENUM(D3DSAMPLERSTATETYPE, name, value)
#define PIKORA_D3D9_D3DTEXTUREOP(name, value) PIKORA_CHECK_ENUM(D3DTEXTUREOP, name, value)
#define PIKORA_D3D9_D3DTEXTUREFILTERTYPE(name, value) \
    PIKORA_CHECK_ENUM(D3DTEXTUREFILTERTYPE, name, value)
#define PIKORA_D3D9_D3DTEXTUREADDRESS(name, value) PIKORA_CHECK_ENUM(D3DTEXTUREADDRESS, name, value)
#define PIKORA_D3D9_D3DBLEND(name, value) PIKORA_CHECK_ENUM(D3DBLEND, name, value)
#define PIKORA_D3D9_D3DBLENDOP(name, value) PIKORA_CHECK_ENUM(D3DBLENDOP, name, value)
#define PIKORA_D3D9_D3DCMPFUNC(name, value) PIKORA_CHECK_ENUM(D3DCMPFUNC, name, value)
#define PIKORA_D3D9_D3DCULL(name, value) PIKORA_CHECK_ENUM(D3DCULL, name, value)
#define PIKORA_D3D9_D3DFILLMODE(name, value) PIKORA_CHECK_ENUM(D3DFILLMODE, name, value)
#define PIKORA_D3D9_D3DSHADEMODE(name, value) PIKORA_CHECK_ENUM(D3DSHADEMODE, name, value)
#define PIKORA_D3D9_D3DZBUFFERTYPE(name, value) PIKORA_CHECK_ENUM(D3DZBUFFERTYPE, name, value)
#define PIKORA_D3D9_D3DSTENCILOP(name, value) PIKORA_CHECK_ENUM(D3DSTENCILOP, name, value)
#define PIKORA_D3D9_D3DFOGMODE(name, value) PIKORA_CHECK_ENUM(D3DFOGMODE, name, value)
#define PIKORA_D3D9_D3DMATERIALCOLORSOURCE(name, value) \
    PIKORA_CHECK_ENUM(D3DMATERIALCOLORSOURCE, name, value)
#define PIKORA_D3D9_D3DVERTEXBLENDFLAGS(name, value) \
    PIKORA_CHECK_ENUM(D3DVERTEXBLENDFLAGS, name, value)
#define PIKORA_D3D9_D3DDEGREETYPE(name, value) PIKORA_CHECK_ENUM(D3DDEGREETYPE, name, value)
#define PIKORA_D3D9_D3DPATCHEDGESTYLE(name, value) PIKORA_CHECK_ENUM(D3DPATCHEDGESTYLE, name, value)
#define PIKORA_D3D9_D3DTEXTURETRANSFORMFLAGS(name, value) \
    PIKORA_CHECK_ENUM(D3DTEXTURETRANSFORMFLAGS, name, value)
#include "d3d9_values.inc"
#undef PIKORA_D3D9_RESULT
#undef PIKORA_D3D9_FORMAT
#undef PIKORA_D3D9_FLAG
#undef PIKORA_D3D9_D3DDEVTYPE
#undef PIKORA_D3D9_D3DPOOL
#undef PIKORA_D3D9_D3DRESOURCETYPE
#undef PIKORA_D3D9_D3DMULTISAMPLE_TYPE
#undef PIKORA_D3D9_D3DSWAPEFFECT
#undef PIKORA_D3D9_D3DBACKBUFFER_TYPE
#undef PIKORA_D3D9_D3DPRIMITIVETYPE
#undef PIKORA_D3D9_D3DTRANSFORMSTATETYPE
#undef PIKORA_D3D9_D3DRENDERSTATETYPE
#undef PIKORA_D3D9_D3DTEXTURESTAGESTATETYPE
#undef PIKORA_D3D9_D3DSAMPLERSTATETYPE
#undef PIKORA_D3D9_D3DTEXTUREOP
#undef PIKORA_D3D9_D3DTEXTUREFILTERTYPE
#undef PIKORA_D3D9_D3DTEXTUREADDRESS
#undef PIKORA_D3D9_D3DBLEND
#undef PIKORA_D3D9_D3DBLENDOP
#undef PIKORA_D3D9_D3DCMPFUNC
#undef PIKORA_D3D9_D3DCULL
#undef PIKORA_D3D9_D3DFILLMODE
#undef PIKORA_D3D9_D3DSHADEMODE
#undef PIKORA_D3D9_D3DZBUFFERTYPE
#undef PIKORA_D3D9_D3DSTENCILOP
#undef PIKORA_D3D9_D3DFOGMODE
#undef PIKORA_D3D9_D3DMATERIALCOLORSOURCE
#undef PIKORA_D3D9_D3DVERTEXBLENDFLAGS
#undef PIKORA_D3D9_D3DDEGREETYPE
#undef PIKORA_D3D9_D3DPATCHEDGESTYLE
#undef PIKORA_D3D9_D3DTEXTURETRANSFORMFLAGS
#undef PIKORA_CHECK_ENUM

static_assert(sizeof(D3DCOLOR) == 4 && sizeof(HRESULT) == 4 && sizeof(DWORD) == 4);
static_assert(D3DFMT_DXT1 == MAKEFOURCC('D', 'X', 'T', '1'));
static_assert(D3DTS_WORLD == 256 && D3DTS_WORLDMATRIX(3) == 259);
static_assert(D3DCOLOR_ARGB(0x12, 0x34, 0x56, 0x78) == 0x12345678u);
static_assert(D3DCOLOR_XRGB(1, 2, 3) == 0xFF010203u);

// Layouts. D3DPRESENT_PARAMETERS is 56 bytes with 4-byte window handles; on 64-bit Windows the
// handle is 8 bytes and padded to offset 32, which the native header reproduces.
#define PIKORA_CHECK_OFFSET(type, member, offset32, offset64)                           \
    static_assert(offsetof(type, member) == (sizeof(void*) == 8 ? offset64 : offset32), \
                  #type "::" #member " is not where the real header has it");
static_assert(sizeof(D3DPRESENT_PARAMETERS) == (sizeof(void*) == 8 ? 64 : 56));
PIKORA_CHECK_OFFSET(D3DPRESENT_PARAMETERS, SwapEffect, 24, 24)
PIKORA_CHECK_OFFSET(D3DPRESENT_PARAMETERS, hDeviceWindow, 28, 32)
PIKORA_CHECK_OFFSET(D3DPRESENT_PARAMETERS, Windowed, 32, 40)
PIKORA_CHECK_OFFSET(D3DPRESENT_PARAMETERS, AutoDepthStencilFormat, 40, 48)
PIKORA_CHECK_OFFSET(D3DPRESENT_PARAMETERS, PresentationInterval, 52, 60)

static_assert(sizeof(D3DCAPS9) == 304);
PIKORA_CHECK_OFFSET(D3DCAPS9, DevCaps, 28, 28)
PIKORA_CHECK_OFFSET(D3DCAPS9, PrimitiveMiscCaps, 32, 32)
PIKORA_CHECK_OFFSET(D3DCAPS9, TextureCaps, 60, 60)
PIKORA_CHECK_OFFSET(D3DCAPS9, MaxTextureWidth, 88, 88)
PIKORA_CHECK_OFFSET(D3DCAPS9, MaxTextureHeight, 92, 92)
PIKORA_CHECK_OFFSET(D3DCAPS9, MaxPrimitiveCount, 180, 180)
PIKORA_CHECK_OFFSET(D3DCAPS9, VS20Caps, 248, 248)
PIKORA_CHECK_OFFSET(D3DCAPS9, MaxPixelShader30InstructionSlots, 300, 300)

static_assert(sizeof(D3DADAPTER_IDENTIFIER9) == 1104);
PIKORA_CHECK_OFFSET(D3DADAPTER_IDENTIFIER9, DeviceName, 1024, 1024)
PIKORA_CHECK_OFFSET(D3DADAPTER_IDENTIFIER9, DriverVersion, 1056, 1056)
PIKORA_CHECK_OFFSET(D3DADAPTER_IDENTIFIER9, VendorId, 1064, 1064)
PIKORA_CHECK_OFFSET(D3DADAPTER_IDENTIFIER9, DeviceIdentifier, 1080, 1080)
PIKORA_CHECK_OFFSET(D3DADAPTER_IDENTIFIER9, WHQLLevel, 1096, 1096)

static_assert(sizeof(D3DDISPLAYMODE) == 16);
static_assert(sizeof(D3DSURFACE_DESC) == 32);
PIKORA_CHECK_OFFSET(D3DSURFACE_DESC, Width, 24, 24)
static_assert(sizeof(D3DLOCKED_RECT) == (sizeof(void*) == 8 ? 16 : 8));
PIKORA_CHECK_OFFSET(D3DLOCKED_RECT, pBits, 4, 8)
static_assert(sizeof(D3DVIEWPORT9) == 24);
PIKORA_CHECK_OFFSET(D3DVIEWPORT9, MinZ, 16, 16)
static_assert(sizeof(D3DMATRIX) == 64);
PIKORA_CHECK_OFFSET(D3DMATRIX, _43, 56, 56)
static_assert(sizeof(D3DMATERIAL9) == 68);
PIKORA_CHECK_OFFSET(D3DMATERIAL9, Power, 64, 64)
static_assert(sizeof(D3DRECT) == 16);
static_assert(sizeof(D3DVERTEXBUFFER_DESC) == 24);
static_assert(sizeof(D3DINDEXBUFFER_DESC) == 20);
static_assert(sizeof(D3DDEVICE_CREATION_PARAMETERS) == (sizeof(void*) == 8 ? 24 : 16));
PIKORA_CHECK_OFFSET(D3DDEVICE_CREATION_PARAMETERS, BehaviorFlags, 12, 16)
#undef PIKORA_CHECK_OFFSET
