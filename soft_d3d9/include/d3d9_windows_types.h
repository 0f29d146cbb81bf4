#pragma once
// The handful of Windows base types the Direct3D 9 subset is declared with, sized as on
// Windows (LONG and DWORD are 32 bits there, unlike long on this platform).

#include <cstdint>

// The published tags are kept, though they begin with an underscore.
// NOLINTBEGIN(bugprone-reserved-identifier)

typedef std::int32_t LONG;
typedef std::uint32_t DWORD;
typedef std::uint16_t WORD;
typedef std::uint8_t BYTE;
typedef unsigned int UINT;
typedef std::uint32_t ULONG;
typedef int INT;
typedef float FLOAT;
typedef int BOOL;
typedef LONG HRESULT;
typedef void* HANDLE;

typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    std::int64_t QuadPart;
} LARGE_INTEGER;

typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID;
typedef GUID IID;
#define REFIID const IID&

// Calling conventions mean nothing on this platform.
#define WINAPI
#define STDMETHODCALLTYPE

// An opaque window handle; the native build never looks inside.
typedef struct HWND__* HWND;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT;

// A region as a list of rectangles (Present's dirty region): the header, then nCount RECTs from
// Buffer on, as the system lays it out.
#define RDH_RECTANGLES 1
typedef struct _RGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
} RGNDATAHEADER;
typedef struct _RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
} RGNDATA;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

#define MAKEFOURCC(ch0, ch1, ch2, ch3)                    \
    (static_cast<DWORD>(static_cast<BYTE>(ch0)) |         \
     (static_cast<DWORD>(static_cast<BYTE>(ch1)) << 8) |  \
     (static_cast<DWORD>(static_cast<BYTE>(ch2)) << 16) | \
     (static_cast<DWORD>(static_cast<BYTE>(ch3)) << 24))

// NOLINTEND(bugprone-reserved-identifier)
