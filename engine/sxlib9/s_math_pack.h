#pragma once
// The scene library's small linear-algebra kit: vectors, row-major matrices with row vectors on
// the left (v x M, as Direct3D 9 has it, so a chain reads world x view x projection x screen),
// the identity, and the angle tables. Plain single-precision value arithmetic: nothing here
// allocates and nothing fails.

#include <array>
#include <cstddef>

struct TVector2 {
    float X, Y;
};

struct TVector3 {
    float X, Y, Z;
};

struct TVector4 {
    float X, Y, Z, W;
};

// Element [row][column]; row 3 holds the translation.
struct TMatrix4 {
    float M[4][4];
};

struct TMatrix3 {
    float M[3][3];
};

static_assert(sizeof(TVector2) == 8 && sizeof(TVector3) == 12 && sizeof(TVector4) == 16);
static_assert(sizeof(TMatrix4) == 64 && sizeof(TMatrix3) == 36);

inline constexpr TMatrix4 IdentityMatrix{{{1.0f, 0.0f, 0.0f, 0.0f},
                                          {0.0f, 1.0f, 0.0f, 0.0f},
                                          {0.0f, 0.0f, 1.0f, 0.0f},
                                          {0.0f, 0.0f, 0.0f, 1.0f}}};

// The full turn in steps: entry i of a table belongs to the angle i x pi / 2048.
inline constexpr std::size_t AngleSteps = 4096;

// sin and cos of each step, and the four pairs built from them. The pairs reuse the rounded
// values, so SinCosTable[i].X equals SinTable[i] bit for bit.
struct TAngleTables {
    std::array<float, AngleSteps> SinTable;
    std::array<float, AngleSteps> CosTable;
    std::array<TVector2, AngleSteps> SinCosTable;  // (sin, cos)
    std::array<TVector2, AngleSteps> CosSinTable;  // (cos, sin)
    std::array<TVector2, AngleSteps>
        CosNegSinTable;  // (cos, -sin): rows of a rotation, row vectors
    std::array<TVector2, AngleSteps> NegSinCosTable;  // (-sin, cos)
};

// The tables, filled on the first call and kept for the whole run. The program calls it once at
// start-up, before any form exists, so no frame ever pays for the filling.
const TAngleTables& AngleTables();

// The rule of one entry: sine and cosine of the extended-precision angle (i / 2048) x pi, each
// rounded to single precision, as an exact extended-precision computation gives them. The same
// bits in both builds, whatever the platform's own sine does.
void FillAngleTables(TAngleTables& Tables);

constexpr TVector2 Vector2(float X, float Y) {
    return TVector2{X, Y};
}

constexpr TVector3 Vector3(float X, float Y, float Z) {
    return TVector3{X, Y, Z};
}

constexpr TVector4 PointToVector4(const TVector3& V) {
    return TVector4{V.X, V.Y, V.Z, 1.0f};
}

constexpr TVector3 AddVector3(const TVector3& A, const TVector3& B) {
    return TVector3{A.X + B.X, A.Y + B.Y, A.Z + B.Z};
}

// R.W becomes 1 / V.W and X, Y and Z are scaled by it: callers use R.W directly as RHW. A W of
// zero, or one that is not a number, leaves R untouched.
void ProjectVector4(const TVector4& V, TVector4& R);

TVector4 TransformVector4(const TVector4& V, const TMatrix4& M);

// V as a point (W = 1), without the division by W.
TVector3 TransformPoint3(const TVector3& V, const TMatrix4& M);

// A first, then B.
TMatrix4 MultiplyMatrix(const TMatrix4& A, const TMatrix4& B);

// The inverse of a pure rotation (upper-left 3 x 3) followed by a translation (row 3). Scale or
// shear in M is not undone.
TMatrix4 InvertRigidMatrix(const TMatrix4& M);

TMatrix3 Matrix3FromMatrix4(const TMatrix4& M);

float DeterminantMatrix3(const TMatrix3& M);
