// The math pack and the vertex records: the angle tables as they are filled, the vector and
// matrix rules, and the sprite vertex helper's argument order.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "angle_tables_fingerprint.h"
#include "s_math_pack.h"
#include "sx_vertex.h"

namespace {

std::uint32_t Bits(float Value) {
    return std::bit_cast<std::uint32_t>(Value);
}

void ExpectMatrixEq(const TMatrix4& A, const TMatrix4& B) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(A.M[i][j], B.M[i][j]) << "[" << i << "][" << j << "]";
        }
    }
}

TEST(AngleTables, HoldTheTurnInExtendedPrecisionRoundedToSingle) {
    const TAngleTables& t = AngleTables();
    EXPECT_EQ(Bits(t.SinTable[0]), Bits(0.0f));
    EXPECT_EQ(t.CosTable[0], 1.0f);
    EXPECT_EQ(t.SinTable[1024], 1.0f);
    EXPECT_EQ(t.CosTable[2048], -1.0f);
    EXPECT_EQ(t.NegSinCosTable[1024].X, -1.0f);
    // A quarter turn of pi in extended precision leaves the distance between that pi and the true
    // one: in double precision it would be 6.1e-17, in single precision -4.4e-8.
    EXPECT_EQ(t.CosTable[1024], -2.5082787806334166e-20f);
    EXPECT_EQ(t.SinTable[2048], -5.0165575612668332e-20f);
    // Entry 512 is an eighth of a turn.
    EXPECT_EQ(t.SinTable[512], static_cast<float>(std::sqrt(0.5L)));

    // The pairs reuse the rounded values, bit for bit.
    for (std::size_t i = 0; i < AngleSteps; ++i) {
        const std::uint32_t s = Bits(t.SinTable[i]);
        const std::uint32_t c = Bits(t.CosTable[i]);
        ASSERT_TRUE(Bits(t.SinCosTable[i].X) == s && Bits(t.SinCosTable[i].Y) == c) << i;
        ASSERT_TRUE(Bits(t.CosSinTable[i].X) == c && Bits(t.CosSinTable[i].Y) == s) << i;
        ASSERT_TRUE(Bits(t.CosNegSinTable[i].X) == c &&
                    Bits(t.CosNegSinTable[i].Y) == Bits(-t.SinTable[i]))
            << i;
        ASSERT_TRUE(Bits(t.NegSinCosTable[i].X) == Bits(-t.SinTable[i]) &&
                    Bits(t.NegSinCosTable[i].Y) == c)
            << i;
    }
    // Filled once: every call gives the same tables.
    EXPECT_EQ(&AngleTables(), &t);
}

// The tables are computed without the platform's long double sine, which differs between the
// builds; here, where the C library's one reduces exactly, every entry must be what it gives.
TEST(AngleTables, AgreeWithTheCLibrarysExtendedPrecisionEverywhere) {
    const TAngleTables& t = AngleTables();
#if defined(__GLIBC__)
    constexpr long double pi = 3.141592653589793238462643383279502884L;
    for (std::size_t i = 0; i < AngleSteps; ++i) {
        const long double angle = static_cast<long double>(static_cast<float>(i)) / 2048.0L * pi;
        ASSERT_EQ(Bits(t.SinTable[i]), Bits(static_cast<float>(std::sin(angle)))) << i;
        ASSERT_EQ(Bits(t.CosTable[i]), Bits(static_cast<float>(std::cos(angle)))) << i;
    }
#endif
    // And so the Windows build, which checks only this, has the same tables.
    EXPECT_EQ(AngleTablesFingerprintOf(t), AngleTablesFingerprint);
}

TEST(ProjectVector4, DividesByWAndKeepsTheReciprocal) {
    TVector4 r{7.0f, 7.0f, 7.0f, 7.0f};
    ProjectVector4(TVector4{2.0f, 4.0f, 6.0f, 2.0f}, r);
    EXPECT_EQ(r.X, 1.0f);
    EXPECT_EQ(r.Y, 2.0f);
    EXPECT_EQ(r.Z, 3.0f);
    EXPECT_EQ(r.W, 0.5f);

    // No W to divide by: the output stays exactly as it was.
    for (const float w : {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        TVector4 untouched{7.0f, 8.0f, 9.0f, 10.0f};
        ProjectVector4(TVector4{1.0f, 2.0f, 3.0f, w}, untouched);
        EXPECT_EQ(untouched.X, 7.0f);
        EXPECT_EQ(untouched.Y, 8.0f);
        EXPECT_EQ(untouched.Z, 9.0f);
        EXPECT_EQ(untouched.W, 10.0f);
    }
}

TEST(Matrices, RowVectorsOnTheLeftAndProductsApplyTheLeftFirst) {
    // A rotation by a quarter turn about Z (x goes to y), then a translation.
    TMatrix4 rotate = IdentityMatrix;
    rotate.M[0][0] = 0.0f;
    rotate.M[0][1] = 1.0f;
    rotate.M[1][0] = -1.0f;
    rotate.M[1][1] = 0.0f;
    TMatrix4 move = IdentityMatrix;
    move.M[3][0] = 10.0f;
    move.M[3][1] = 20.0f;
    move.M[3][2] = 30.0f;

    const TMatrix4 both = MultiplyMatrix(rotate, move);
    const TVector3 p = TransformPoint3(Vector3(1.0f, 0.0f, 0.0f), both);
    EXPECT_EQ(p.X, 10.0f);
    EXPECT_EQ(p.Y, 21.0f);
    EXPECT_EQ(p.Z, 30.0f);
    const TVector4 q = TransformVector4(PointToVector4(Vector3(1.0f, 0.0f, 0.0f)), both);
    EXPECT_EQ(q.X, 10.0f);
    EXPECT_EQ(q.Y, 21.0f);
    EXPECT_EQ(q.W, 1.0f);
    // A direction (W = 0) is not moved.
    const TVector4 d = TransformVector4(TVector4{1.0f, 0.0f, 0.0f, 0.0f}, both);
    EXPECT_EQ(d.X, 0.0f);
    EXPECT_EQ(d.Y, 1.0f);
    EXPECT_EQ(d.Z, 0.0f);

    ExpectMatrixEq(MultiplyMatrix(both, IdentityMatrix), both);
    ExpectMatrixEq(MultiplyMatrix(IdentityMatrix, both), both);

    // The rigid inverse undoes both: back where it started.
    const TVector3 back = TransformPoint3(p, InvertRigidMatrix(both));
    EXPECT_EQ(back.X, 1.0f);
    EXPECT_EQ(back.Y, 0.0f);
    EXPECT_EQ(back.Z, 0.0f);
    ExpectMatrixEq(MultiplyMatrix(both, InvertRigidMatrix(both)), IdentityMatrix);

    // Of a pure translation, the translation the other way.
    TMatrix4 expected = IdentityMatrix;
    expected.M[3][0] = -10.0f;
    expected.M[3][1] = -20.0f;
    expected.M[3][2] = -30.0f;
    ExpectMatrixEq(InvertRigidMatrix(move), expected);

    const TVector3 sum = AddVector3(Vector3(1.0f, 2.0f, 3.0f), Vector3(10.0f, 20.0f, 30.0f));
    EXPECT_TRUE(sum.X == 11.0f && sum.Y == 22.0f && sum.Z == 33.0f);
}

TEST(Matrices, TheDeterminantOfTheUpperLeftThreeByThree) {
    TMatrix4 m = IdentityMatrix;
    const float rows[3][3] = {{2.0f, 0.0f, 1.0f}, {1.0f, 3.0f, 0.0f}, {0.0f, 1.0f, 4.0f}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m.M[i][j] = rows[i][j];
        }
    }
    m.M[3][0] = 99.0f;  // the translation is not part of it
    const TMatrix3 three = Matrix3FromMatrix4(m);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(three.M[i][j], rows[i][j]);
        }
    }
    // 2 * (12 - 0) - 0 + 1 * (1 - 0)
    EXPECT_EQ(DeterminantMatrix3(three), 25.0f);
    // A mirror turns the sign.
    m.M[0][0] = -2.0f;
    EXPECT_EQ(DeterminantMatrix3(Matrix3FromMatrix4(m)), -23.0f);
}

TEST(SpriteVertex, TakesTheColourFirstAndStoresItAfterThePosition) {
    const TSXSpriteVertex v = MakeSpriteVertex(0xAAFFFFFF, 10.0f, 20.0f, 0.25f, 0.5f);
    EXPECT_EQ(v.X, 10.0f);
    EXPECT_EQ(v.Y, 20.0f);
    EXPECT_EQ(v.Color, 0xAAFFFFFFu);
    EXPECT_EQ(v.U, 0.25f);
    EXPECT_EQ(v.V, 0.5f);
}

}  // namespace
