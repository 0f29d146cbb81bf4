#pragma once
// The checks CreateDevice and Reset make on present parameters, and the values Direct3D 9
// fills in (a windowed back buffer of size 0 or format UNKNOWN takes the display's, a count of
// 0 becomes 1).

#include "d3d9.h"

class TSoftDirect3D;

// D3D_OK and Parameters completed, or D3DERR_INVALIDCALL and Parameters unchanged.
HRESULT SoftCompletePresentParameters(const TSoftDirect3D& Adapter,
                                      D3DPRESENT_PARAMETERS& Parameters);
