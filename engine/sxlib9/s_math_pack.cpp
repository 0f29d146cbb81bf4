#include "s_math_pack.h"

#include <cmath>
#include <cstdint>

namespace {

// The tables must come out bit for bit the same in both builds, and the platforms' long double
// sine does not: one reduces its argument with a pi of only 66 bits, which is far off for the
// angles next to a multiple of a quarter turn, where the true value is about 1e-20. So the
// reduction is done here in integers, and only a short polynomial runs in floating point, in
// double precision, which both builds compute the same way.

__extension__ typedef unsigned __int128 TUInt128;

// pi rounded to the 64-bit mantissa of extended precision: 0xC90FDAA22168C235 x 2^-62.
constexpr std::uint64_t ExtendedPiMantissa = 0xC90FDAA22168C235u;
constexpr int ExtendedPiExponent = -62;
// pi / 2 with 124 fractional bits, to reduce against.
constexpr int ReductionBits = 124;
constexpr TUInt128 HalfPiFixed =
    (TUInt128{0x1921FB54442D1846u} << 64) | TUInt128{0x9898CC51701B839Au};

// Step i as an extended-precision angle: (i / 2048) x pi rounded to a 64-bit mantissa, half to
// even, returned exactly as a fixed-point number with ReductionBits fractional bits.
TUInt128 ExtendedAngle(std::uint32_t Step) {
    // i x mantissa x 2^(-62 - 11): at most 76 significant bits, cut to 64.
    TUInt128 product = TUInt128{Step} * ExtendedPiMantissa;
    int exponent = ExtendedPiExponent - 11;
    int bits = 0;
    for (TUInt128 rest = product; rest != 0; rest >>= 1) {
        ++bits;
    }
    if (bits > 64) {
        const int drop = bits - 64;
        const TUInt128 half = TUInt128{1} << (drop - 1);
        const TUInt128 remainder = product & ((TUInt128{1} << drop) - 1);
        product >>= drop;
        if (remainder > half || (remainder == half && (product & 1) != 0)) {
            ++product;  // may carry into a 65th bit; the value stays exact
        }
        exponent += drop;
    }
    // From 2^exponent to 2^-ReductionBits: the angle is below 8, so it fits.
    return product << (ReductionBits + exponent);
}

// The series' coefficients, (-1)^n / (2n + 1)! for sine and (-1)^n / (2n)! for cosine, up to the
// 25th and 24th powers; the next terms are far below double precision for |R| <= pi / 4.
struct TSeries {
    double Sin[13];
    double Cos[13];
};

constexpr TSeries MakeSeries() {
    TSeries series{};
    double sinTerm = 1.0;
    double cosTerm = 1.0;
    for (int n = 0; n < 13; ++n) {
        series.Sin[n] = sinTerm;
        series.Cos[n] = cosTerm;
        sinTerm = -sinTerm / ((2.0 * n + 2.0) * (2.0 * n + 3.0));
        cosTerm = -cosTerm / ((2.0 * n + 1.0) * (2.0 * n + 2.0));
    }
    return series;
}

constexpr TSeries Series = MakeSeries();

// sin and cos of |R| <= pi / 4 + a little, by their series, in Horner's form.
void SinCosSmall(double R, double& Sin, double& Cos) {
    const double r2 = R * R;
    double s = 0.0;
    double c = 0.0;
    for (int n = 12; n >= 0; --n) {
        s = s * r2 + Series.Sin[n];
        c = c * r2 + Series.Cos[n];
    }
    Sin = s * R;
    Cos = c;
}

// sin and cos of step i's extended-precision angle, rounded to single precision.
void StepSinCos(std::uint32_t Step, float& Sin, float& Cos) {
    const TUInt128 angle = ExtendedAngle(Step);
    // The nearest quarter turn, then the signed distance to it, exactly up to pi's 124 bits.
    const double approximate = static_cast<double>(angle) / static_cast<double>(HalfPiFixed);
    const auto quarter = static_cast<std::uint32_t>(approximate + 0.5);
    const TUInt128 nearest = HalfPiFixed * quarter;
    const bool below = angle < nearest;
    const TUInt128 distance = below ? nearest - angle : angle - nearest;
    const double r = std::ldexp(static_cast<double>(distance), -ReductionBits) * (below ? -1 : 1);
    double s = 0.0;
    double c = 0.0;
    SinCosSmall(r, s, c);
    switch (quarter % 4) {
        case 0:
            Sin = static_cast<float>(s);
            Cos = static_cast<float>(c);
            break;
        case 1:
            Sin = static_cast<float>(c);
            Cos = static_cast<float>(-s);
            break;
        case 2:
            Sin = static_cast<float>(-s);
            Cos = static_cast<float>(-c);
            break;
        default:
            Sin = static_cast<float>(-c);
            Cos = static_cast<float>(s);
            break;
    }
}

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
        float s = 0.0f;
        float c = 0.0f;
        StepSinCos(static_cast<std::uint32_t>(i), s, c);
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
