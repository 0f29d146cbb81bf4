#include "s_math_pack.h"

#include <cmath>

namespace {

// pi to the precision of long double, which on x86 is the 64-bit mantissa the tables are
// computed in, in both builds.
constexpr long double ExtendedPi = 3.141592653589793238462643383279502884L;

}  // namespace

const TAngleTables& AngleTables() {
    static const TAngleTables tables = [] {
        TAngleTables filled{};
        FillAngleTables(filled);
        return filled;
    }();
    return tables;
}

void FillAngleTables(TAngleTables& Tables) {
    for (std::size_t i = 0; i < AngleSteps; ++i) {
        const long double angle =
            static_cast<long double>(static_cast<float>(i)) / 2048.0L * ExtendedPi;
        const auto s = static_cast<float>(std::sin(angle));
        const auto c = static_cast<float>(std::cos(angle));
        Tables.SinTable[i] = s;
        Tables.CosTable[i] = c;
        Tables.SinCosTable[i] = TVector2{s, c};
        Tables.CosSinTable[i] = TVector2{c, s};
        Tables.CosNegSinTable[i] = TVector2{c, -s};
        Tables.NegSinCosTable[i] = TVector2{-s, c};
    }
}

void ProjectVector4(const TVector4& V, TVector4& R) {
    if (V.W == 0.0f || std::isnan(V.W)) {
        return;
    }
    R.W = 1.0f / V.W;
    R.X = V.X * R.W;
    R.Y = V.Y * R.W;
    R.Z = V.Z * R.W;
}

TVector4 TransformVector4(const TVector4& V, const TMatrix4& M) {
    TVector4 r;
    r.X = V.X * M.M[0][0] + V.Y * M.M[1][0] + V.Z * M.M[2][0] + V.W * M.M[3][0];
    r.Y = V.X * M.M[0][1] + V.Y * M.M[1][1] + V.Z * M.M[2][1] + V.W * M.M[3][1];
    r.Z = V.X * M.M[0][2] + V.Y * M.M[1][2] + V.Z * M.M[2][2] + V.W * M.M[3][2];
    r.W = V.X * M.M[0][3] + V.Y * M.M[1][3] + V.Z * M.M[2][3] + V.W * M.M[3][3];
    return r;
}

TVector3 TransformPoint3(const TVector3& V, const TMatrix4& M) {
    TVector3 r;
    r.X = V.X * M.M[0][0] + V.Y * M.M[1][0] + V.Z * M.M[2][0] + M.M[3][0];
    r.Y = V.X * M.M[0][1] + V.Y * M.M[1][1] + V.Z * M.M[2][1] + M.M[3][1];
    r.Z = V.X * M.M[0][2] + V.Y * M.M[1][2] + V.Z * M.M[2][2] + M.M[3][2];
    return r;
}

TMatrix4 MultiplyMatrix(const TMatrix4& A, const TMatrix4& B) {
    TMatrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.M[i][j] = A.M[i][0] * B.M[0][j] + A.M[i][1] * B.M[1][j] + A.M[i][2] * B.M[2][j] +
                        A.M[i][3] * B.M[3][j];
        }
    }
    return r;
}

TMatrix4 InvertRigidMatrix(const TMatrix4& M) {
    TMatrix4 r = IdentityMatrix;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.M[i][j] = M.M[j][i];
        }
    }
    // Row 3 is minus each row of the rotation dotted with the translation.
    for (int i = 0; i < 3; ++i) {
        r.M[3][i] = -(M.M[i][0] * M.M[3][0] + M.M[i][1] * M.M[3][1] + M.M[i][2] * M.M[3][2]);
    }
    return r;
}

TMatrix3 Matrix3FromMatrix4(const TMatrix4& M) {
    TMatrix3 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.M[i][j] = M.M[i][j];
        }
    }
    return r;
}

float DeterminantMatrix3(const TMatrix3& M) {
    const float(&m)[3][3] = M.M;
    return (m[1][1] * m[2][2] - m[2][1] * m[1][2]) * m[0][0] -
           (m[1][0] * m[2][2] - m[2][0] * m[1][2]) * m[0][1] +
           (m[1][0] * m[2][1] - m[2][0] * m[1][1]) * m[0][2];
}
