/*
 * Builds the data side of the Direct3D 9 API from one value list: d3d9_values.inc is included
 * again and again, each time with a different PIKORA_D3D9_* macro defined, so that the entries of
 * one kind become HRESULT constants, DWORD flag constants or the members of one enum. Result codes
 * and flags become inline constexpr variables, not macros, so they have a type and obey scope.
 * Some enums get one more member after the list. The structures after the enums keep the real
 * header's member order and types, so code written against either header sees the same fields at
 * the same offsets.
 */
#pragma once
// The plain part of the native build's Direct3D 9: result codes, flags, enumerations and
// structures, with the published values (listed once in d3d9_values.inc, which the Windows
// build checks against the real header) and layouts. No interfaces: the rasterizer draws
// with these alone, and d3d9.h adds the COM side on top.

#include "d3d9_windows_types.h"

// The published names are kept: the real headers' tags begin with an underscore, and an
// enumerator's name cannot be put in parentheses.
// NOLINTBEGIN(bugprone-reserved-identifier, bugprone-macro-parentheses)

typedef DWORD D3DCOLOR;

// Each argument is masked to its low 8 bits before it is shifted, so a channel out of range cannot
// spill into its neighbour: D3DCOLOR_ARGB(0xFF, 0x80, 0x40, 0x20) is 0xFF804020, and a red of
// 0x180 adds only 0x80.
#define D3DCOLOR_ARGB(a, r, g, b)                                                           \
    (static_cast<D3DCOLOR>(                                                                 \
        ((static_cast<DWORD>(a) & 0xFFu) << 24) | ((static_cast<DWORD>(r) & 0xFFu) << 16) | \
        ((static_cast<DWORD>(g) & 0xFFu) << 8) | (static_cast<DWORD>(b) & 0xFFu)))
// The same packing with the parameters in RGBA order; the result is still laid out as 0xAARRGGBB.
#define D3DCOLOR_RGBA(r, g, b, a) D3DCOLOR_ARGB(a, r, g, b)
// Alpha is fixed at 0xFF, so D3DCOLOR_XRGB(1, 2, 3) is 0xFF010203.
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xFF, r, g, b)

// Result codes are HRESULTs; the published unsigned values wrap to negative ones.
#define PIKORA_D3D9_RESULT(name, value) \
    inline constexpr HRESULT name = static_cast<HRESULT>(value##u);
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_RESULT

// What the real header defines as macros: flags, caps bits, version numbers.
#define PIKORA_D3D9_FLAG(name, value) inline constexpr DWORD name = value##u;
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_FLAG

// Each enum is built the same way: the macro defined just before the include turns each entry of
// its kind into "name = value,", and C++ accepts the trailing comma before the closing brace.
typedef enum _D3DFORMAT {
#define PIKORA_D3D9_FORMAT(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_FORMAT
} D3DFORMAT;

// FORCE_DWORD is 0x7fffffff, so the enum's underlying type must hold values up to that number,
// which needs at least 32 bits. The type's size then matches the DWORD fields and states that
// carry these values.
typedef enum _D3DDEVTYPE {
#define PIKORA_D3D9_D3DDEVTYPE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DDEVTYPE
    // Published, though not in every header, so not in the checked list.
    D3DDEVTYPE_FORCE_DWORD = 0x7fffffff
} D3DDEVTYPE;

typedef enum _D3DPOOL {
#define PIKORA_D3D9_D3DPOOL(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DPOOL
} D3DPOOL;

typedef enum _D3DRESOURCETYPE {
#define PIKORA_D3D9_D3DRESOURCETYPE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DRESOURCETYPE
} D3DRESOURCETYPE;

typedef enum _D3DMULTISAMPLE_TYPE {
#define PIKORA_D3D9_D3DMULTISAMPLE_TYPE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DMULTISAMPLE_TYPE
} D3DMULTISAMPLE_TYPE;

typedef enum _D3DSWAPEFFECT {
#define PIKORA_D3D9_D3DSWAPEFFECT(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DSWAPEFFECT
    // Published, though not in every header, so not in the checked list.
    D3DSWAPEFFECT_FORCE_DWORD = 0x7fffffff
} D3DSWAPEFFECT;

typedef enum _D3DBACKBUFFER_TYPE {
#define PIKORA_D3D9_D3DBACKBUFFER_TYPE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DBACKBUFFER_TYPE
} D3DBACKBUFFER_TYPE;

typedef enum _D3DPRIMITIVETYPE {
#define PIKORA_D3D9_D3DPRIMITIVETYPE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DPRIMITIVETYPE
} D3DPRIMITIVETYPE;

typedef enum _D3DTRANSFORMSTATETYPE {
#define PIKORA_D3D9_D3DTRANSFORMSTATETYPE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DTRANSFORMSTATETYPE
} D3DTRANSFORMSTATETYPE;

// The rasterizer uses these values directly as indices into the pipeline state's RenderStates
// array (rs[D3DRS_ZENABLE] and the like), so they must keep the published numbers.
typedef enum _D3DRENDERSTATETYPE {
#define PIKORA_D3D9_D3DRENDERSTATETYPE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DRENDERSTATETYPE
} D3DRENDERSTATETYPE;

typedef enum _D3DTEXTURESTAGESTATETYPE {
#define PIKORA_D3D9_D3DTEXTURESTAGESTATETYPE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DTEXTURESTAGESTATETYPE
} D3DTEXTURESTAGESTATETYPE;

typedef enum _D3DSAMPLERSTATETYPE {
#define PIKORA_D3D9_D3DSAMPLERSTATETYPE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DSAMPLERSTATETYPE
} D3DSAMPLERSTATETYPE;

typedef enum _D3DTEXTUREOP {
#define PIKORA_D3D9_D3DTEXTUREOP(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DTEXTUREOP
} D3DTEXTUREOP;

typedef enum _D3DTEXTUREFILTERTYPE {
#define PIKORA_D3D9_D3DTEXTUREFILTERTYPE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DTEXTUREFILTERTYPE
} D3DTEXTUREFILTERTYPE;

typedef enum _D3DTEXTUREADDRESS {
#define PIKORA_D3D9_D3DTEXTUREADDRESS(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DTEXTUREADDRESS
} D3DTEXTUREADDRESS;

// SoftBlend's factor switch and ResolveBoth choose their case from these values; in the factor
// switch, an unknown value gives a zero factor.
typedef enum _D3DBLEND {
#define PIKORA_D3D9_D3DBLEND(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DBLEND
} D3DBLEND;

typedef enum _D3DBLENDOP {
#define PIKORA_D3D9_D3DBLENDOP(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DBLENDOP
} D3DBLENDOP;

// SoftCompare reads these as "Value op Reference" for both the alpha test and the depth test; a
// value it does not know acts as ALWAYS.
typedef enum _D3DCMPFUNC {
#define PIKORA_D3D9_D3DCMPFUNC(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DCMPFUNC
} D3DCMPFUNC;

typedef enum _D3DCULL {
#define PIKORA_D3D9_D3DCULL(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DCULL
} D3DCULL;

typedef enum _D3DFILLMODE {
#define PIKORA_D3D9_D3DFILLMODE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DFILLMODE
} D3DFILLMODE;

typedef enum _D3DSHADEMODE {
#define PIKORA_D3D9_D3DSHADEMODE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DSHADEMODE
} D3DSHADEMODE;

// D3DRS_ZENABLE holds one of these values. The depth test is left off only for D3DZB_FALSE; any
// other value turns it on.
typedef enum _D3DZBUFFERTYPE {
#define PIKORA_D3D9_D3DZBUFFERTYPE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DZBUFFERTYPE
} D3DZBUFFERTYPE;

typedef enum _D3DSTENCILOP {
#define PIKORA_D3D9_D3DSTENCILOP(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DSTENCILOP
} D3DSTENCILOP;

typedef enum _D3DFOGMODE {
#define PIKORA_D3D9_D3DFOGMODE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DFOGMODE
} D3DFOGMODE;

typedef enum _D3DMATERIALCOLORSOURCE {
#define PIKORA_D3D9_D3DMATERIALCOLORSOURCE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DMATERIALCOLORSOURCE
} D3DMATERIALCOLORSOURCE;

typedef enum _D3DVERTEXBLENDFLAGS {
#define PIKORA_D3D9_D3DVERTEXBLENDFLAGS(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DVERTEXBLENDFLAGS
    // Published, though not in every header, so not in the checked list.
    D3DVBF_FORCE_DWORD = 0x7fffffff
} D3DVERTEXBLENDFLAGS;

typedef enum _D3DDEGREETYPE {
#define PIKORA_D3D9_D3DDEGREETYPE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DDEGREETYPE
} D3DDEGREETYPE;

typedef enum _D3DPATCHEDGESTYLE {
#define PIKORA_D3D9_D3DPATCHEDGESTYLE(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DPATCHEDGESTYLE
} D3DPATCHEDGESTYLE;

typedef enum _D3DTEXTURETRANSFORMFLAGS {
#define PIKORA_D3D9_D3DTEXTURETRANSFORMFLAGS(name, value) name = value,
#include "../values/d3d9_values.inc"
#undef PIKORA_D3D9_D3DTEXTURETRANSFORMFLAGS
} D3DTEXTURETRANSFORMFLAGS;

// The world matrices follow the fixed transform states at 256.
#define D3DTS_WORLDMATRIX(index) static_cast<D3DTRANSFORMSTATETYPE>((index) + 256)
// World matrix 0, so state 256; by the same rule D3DTS_WORLDMATRIX(3) is 259.
#define D3DTS_WORLD D3DTS_WORLDMATRIX(0)

// Structures, with the real header's members in its order.

typedef struct _D3DMATRIX {
    // The union lets the same 16 floats be read by name or by row and column: _RC is m[R-1][C-1],
    // so _23 and m[1][2] are the same float.
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
} D3DMATRIX;

// X, Y, Width and Height are in pixels of the target and are unsigned. The draw code adds X +
// Width in 64 bits, so the sum cannot wrap. MinZ and MaxZ bound the depth range.
typedef struct _D3DVIEWPORT9 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
} D3DVIEWPORT9;

// Float channels, nominally 0 to 1, unlike the packed 8-bit channels of a D3DCOLOR.
typedef struct _D3DCOLORVALUE {
    float r;
    float g;
    float b;
    float a;
} D3DCOLORVALUE;

// Four colours and Power, the exponent of the specular highlight.
typedef struct _D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
} D3DMATERIAL9;

// The corners are signed LONGs, so a rectangle may begin left of or above the surface.
typedef struct _D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
} D3DRECT;

typedef struct _D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
} D3DDISPLAYMODE;

// 56 bytes where pointers are 4 bytes; with 8-byte window handles (64-bit Windows, and this
// header on 64-bit Linux) the natural layout pads hDeviceWindow to offset 32: 64 bytes.
typedef struct _D3DPRESENT_PARAMETERS_ {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
} D3DPRESENT_PARAMETERS;

typedef struct _D3DDEVICE_CREATION_PARAMETERS {
    UINT AdapterOrdinal;
    D3DDEVTYPE DeviceType;
    HWND hFocusWindow;
    DWORD BehaviorFlags;
} D3DDEVICE_CREATION_PARAMETERS;

typedef struct _D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
} D3DSURFACE_DESC;

// Pitch is the signed byte distance between rows. Row y starts at pBits + y * Pitch, the same row
// arithmetic the rasterizer uses with its surface views.
typedef struct _D3DLOCKED_RECT {
    INT Pitch;
    void* pBits;
} D3DLOCKED_RECT;

// Size is in bytes. FVF holds the flexible vertex format flags of the buffer's vertices.
typedef struct _D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    DWORD FVF;
} D3DVERTEXBUFFER_DESC;

typedef struct _D3DINDEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
} D3DINDEXBUFFER_DESC;

// The fixed length of the Driver and Description arrays; DeviceName has its own length of 32.
#define MAX_DEVICE_IDENTIFIER_STRING 512

// The strings are fixed char arrays rather than pointers, so the whole structure is one block that
// can be copied by value.
typedef struct _D3DADAPTER_IDENTIFIER9 {
    char Driver[MAX_DEVICE_IDENTIFIER_STRING];
    char Description[MAX_DEVICE_IDENTIFIER_STRING];
    char DeviceName[32];
    LARGE_INTEGER DriverVersion;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
    GUID DeviceIdentifier;
    DWORD WHQLLevel;
} D3DADAPTER_IDENTIFIER9;

// NOLINTEND(bugprone-reserved-identifier, bugprone-macro-parentheses)
