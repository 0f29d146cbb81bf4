#pragma once
// Where engine code gets Direct3D 9 from. Engine sources include this, never <d3d9.h>
// directly: on Windows the include path gives the real header, in the native build the
// subset of soft_d3d9 (through the pikora_native_d3d9 target).

#include <d3d9.h>

#if !defined(_WIN32) && !defined(PIKORA_NATIVE_D3D9)
#error "the native build must see soft_d3d9/include/d3d9.h, not another d3d9.h"
#endif
