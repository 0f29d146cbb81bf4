#pragma once
// The math pack's matrix and Direct3D 9's hold the same sixteen numbers in the same order (row
// by row, row vectors on the left): moving between them is a copy.

#include <algorithm>

#include "d3d9_api.h"
#include "s_math_pack.h"

inline D3DMATRIX ToD3DMatrix(const TMatrix4& M) {
    D3DMATRIX matrix{};
    std::copy(&M.M[0][0], &M.M[0][0] + 16, &matrix.m[0][0]);
    return matrix;
}

inline TMatrix4 ToMatrix4(const D3DMATRIX& M) {
    TMatrix4 matrix{};
    std::copy(&M.m[0][0], &M.m[0][0] + 16, &matrix.M[0][0]);
    return matrix;
}
