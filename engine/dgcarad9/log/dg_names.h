#pragma once
// Readable names of Direct3D result codes and surface formats, for the diagnostics log.

#include <cstdint>
#include <string>

#include "d3d9_api.h"

// The published name of a result code; every code without one (success codes other than 0
// too) gives "UNKNOWN ERROR ... $" and the code as eight upper-case hexadecimal digits.
std::string D3DErrorName(std::int32_t Code);

// The format identifier without its D3DFMT_ prefix; "UNKNOWN" for every other value.
std::string D3DFormatName(D3DFORMAT Format);
