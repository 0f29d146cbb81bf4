#include "soft_triangle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int SubpixelBits = 8;
constexpr std::int64_t SubpixelScale = std::int64_t{1} << SubpixelBits;

// floor(N / D) and ceil(N / D) for D > 0.
std::int64_t FloorDiv(std::int64_t N, std::int64_t D) {
    return N >= 0 ? N / D : -((-N + D - 1) / D);
}

std::int64_t CeilDiv(std::int64_t N, std::int64_t D) {
    return N >= 0 ? (N + D - 1) / D : -((-N) / D);
}

std::int64_t Snap(float Value) {
    return static_cast<std::int64_t>(std::floor(static_cast<double>(Value) * SubpixelScale + 0.5));
}

bool Finite(const TSoftVertex& V) {
    return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z) && std::isfinite(V.U) &&
           std::isfinite(V.V);
}

// The plane through three values at the snapped positions (relative to the first). Dividing,
// not multiplying by a reciprocal, keeps whole steps whole: a picture drawn at its own size
// steps exactly one texel a pixel.
struct TPlaneSetup {
    double X1, Y1, X2, Y2, Det;

    TSoftPlane Fit(double V0, double V1, double V2) const {
        const double d1 = V1 - V0;
        const double d2 = V2 - V0;
        return TSoftPlane{V0, (d1 * Y2 - d2 * Y1) / Det, (d2 * X1 - d1 * X2) / Det};
    }
};

int RoundChannel(float Value) {
    return SoftClamp255(static_cast<int>(std::lround(Value)));
}

TSoftColor ColorOf(const float (&Channels)[4]) {
    return TSoftColor{RoundChannel(Channels[0]), RoundChannel(Channels[1]),
                      RoundChannel(Channels[2]), RoundChannel(Channels[3])};
}

bool SameChannels(const float (&A)[4], const float (&B)[4]) {
    return A[0] == B[0] && A[1] == B[1] && A[2] == B[2] && A[3] == B[3];
}

// Rhw must be a positive finite number for perspective interpolation; a triangle with any
// other value is interpolated linearly.
bool UsableRhw(float Rhw) {
    return std::isfinite(Rhw) && Rhw > 0.0f;
}

}  // namespace

TSoftTexelCoord SoftTexelCoord(double Texels) {
    constexpr double Limit = 16777216.0;  // 2^24: sums of a span's steps stay inside 64 bits
    if (!(Texels > -Limit)) {             // also catches NaN
        Texels = std::isnan(Texels) ? 0.0 : -Limit;
    }
    Texels = std::min(Texels, Limit);
    // To the nearest 2^-32 texel, halves upwards; scaling by a power of two is exact.
    constexpr auto Scale = static_cast<double>(TSoftTexelCoord{1} << SoftTexelFractionBits);
    const double scaled = Texels * Scale;
    const auto whole = static_cast<TSoftTexelCoord>(scaled);  // towards zero
    const double rest = scaled - static_cast<double>(whole);
    // Without branches: the fraction is as good as random from span to span.
    return whole + static_cast<TSoftTexelCoord>(rest >= 0.5) -
           static_cast<TSoftTexelCoord>(rest < -0.5);
}

bool SoftSetupTriangle(const TSoftVertex& A, const TSoftVertex& B, const TSoftVertex& C,
                       const TSoftTriangleOptions& Options, TSoftTriangle& Out) {
    if (!Finite(A) || !Finite(B) || !Finite(C)) {
        return false;
    }
    std::int64_t px[3] = {Snap(A.X), Snap(B.X), Snap(C.X)};
    std::int64_t py[3] = {Snap(A.Y), Snap(B.Y), Snap(C.Y)};
    const TSoftVertex* v[3] = {&A, &B, &C};

    // Positive area: clockwise on the screen (y grows downwards), Direct3D's front face.
    std::int64_t area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
    if (area == 0) {
        return false;
    }
    if ((Options.CullMode == D3DCULL_CCW && area < 0) ||
        (Options.CullMode == D3DCULL_CW && area > 0)) {
        return false;
    }
    if (area < 0) {
        std::swap(px[1], px[2]);
        std::swap(py[1], py[2]);
        std::swap(v[1], v[2]);
    }

    const TSoftRect& clip = Options.Clip;
    const std::int64_t minY = std::min({py[0], py[1], py[2]});
    const std::int64_t maxY = std::max({py[0], py[1], py[2]});
    Out.Top = static_cast<int>(std::max<std::int64_t>(clip.Top, CeilDiv(minY, SubpixelScale)));
    Out.Bottom =
        static_cast<int>(std::min<std::int64_t>(clip.Bottom, FloorDiv(maxY, SubpixelScale) + 1));
    if (Out.Top >= Out.Bottom || clip.Left >= clip.Right) {
        return false;
    }
    Out.Clip = clip;

    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const std::int64_t dx = px[j] - px[i];
        const std::int64_t dy = py[j] - py[i];
        // E(P) = dx * (Py - y_i) - dy * (Px - x_i), P the pixel centre in subpixels: positive
        // inside. An edge on which a centre counts as inside is a top edge (horizontal, the
        // triangle below it) or a left edge (the triangle to its right, so it runs upwards).
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        Out.EdgeDX[i] = -dy * SubpixelScale;
        Out.EdgeDY[i] = dx * SubpixelScale;
        Out.EdgeAt0[i] = dy * px[i] - dx * py[i] - (topLeft ? 0 : 1);
    }

    // Attribute planes over the snapped positions.
    Out.X0 = static_cast<double>(px[0]) / SubpixelScale;
    Out.Y0 = static_cast<double>(py[0]) / SubpixelScale;
    const double x1 = static_cast<double>(px[1] - px[0]) / SubpixelScale;
    const double y1 = static_cast<double>(py[1] - py[0]) / SubpixelScale;
    const double x2 = static_cast<double>(px[2] - px[0]) / SubpixelScale;
    const double y2 = static_cast<double>(py[2] - py[0]) / SubpixelScale;
    const TPlaneSetup plane{x1, y1, x2, y2, x1 * y2 - x2 * y1};

    const TSoftVertex& a = *v[0];
    const TSoftVertex& b = *v[1];
    const TSoftVertex& c = *v[2];
    const double tw = Options.TexWidth;
    const double th = Options.TexHeight;
    const double sa = a.U * tw, sb = b.U * tw, sc = c.U * tw;
    const double ta = a.V * th, tb = b.V * th, tc = c.V * th;

    Out.Z = plane.Fit(a.Z, b.Z, c.Z);
    Out.Perspective = UsableRhw(a.Rhw) && UsableRhw(b.Rhw) && UsableRhw(c.Rhw) &&
                      !(a.Rhw == b.Rhw && b.Rhw == c.Rhw);
    const double wa = Out.Perspective ? a.Rhw : 1.0;
    const double wb = Out.Perspective ? b.Rhw : 1.0;
    const double wc = Out.Perspective ? c.Rhw : 1.0;
    Out.Rhw = plane.Fit(wa, wb, wc);
    Out.S = plane.Fit(sa * wa, sb * wb, sc * wc);
    Out.T = plane.Fit(ta * wa, tb * wb, tc * wc);

    Out.ConstantDiffuse = SameChannels(a.Diffuse, b.Diffuse) && SameChannels(a.Diffuse, c.Diffuse);
    Out.ConstantSpecular =
        SameChannels(a.Specular, b.Specular) && SameChannels(a.Specular, c.Specular);
    Out.FlatDiffuse = ColorOf(a.Diffuse);
    Out.FlatSpecular = ColorOf(a.Specular);
    for (int k = 0; k < 4; ++k) {
        Out.Diffuse[k] = plane.Fit(a.Diffuse[k] * wa, b.Diffuse[k] * wb, c.Diffuse[k] * wc);
        Out.Specular[k] = plane.Fit(a.Specular[k] * wa, b.Specular[k] * wb, c.Specular[k] * wc);
    }

    // The filter choice: texels per pixel step, from the linear fit of the coordinates.
    const TSoftPlane s = plane.Fit(sa, sb, sc);
    const TSoftPlane t = plane.Fit(ta, tb, tc);
    const double alongX = s.DX * s.DX + t.DX * t.DX;
    const double alongY = s.DY * s.DY + t.DY * t.DY;
    Out.Minified = std::max(alongX, alongY) > 1.0;

    constexpr double StepLimit = 16384.0;  // 2^14 texels a pixel: a span's sum stays in range
    Out.DSDX = Out.Perspective ? 0 : SoftTexelCoord(std::clamp(s.DX, -StepLimit, StepLimit));
    Out.DTDX = Out.Perspective ? 0 : SoftTexelCoord(std::clamp(t.DX, -StepLimit, StepLimit));
    return true;
}

void TSoftSpanWalk::TFloorSteps::Start(std::int64_t A, std::int64_t B, std::int64_t D) {
    Divisor = D;
    Quotient = FloorDiv(A, D);
    Rest = A - Quotient * D;
    QuotientStep = FloorDiv(B, D);
    RestStep = B - QuotientStep * D;
}

TSoftSpanWalk::TSoftSpanWalk(const TSoftTriangle& Triangle) : Clip_(Triangle.Clip) {
    for (int i = 0; i < 3; ++i) {
        // The edge's value at the start of the first row, and its change a row.
        const std::int64_t at0 = Triangle.EdgeAt0[i] + Triangle.EdgeDY[i] * Triangle.Top;
        const std::int64_t step = Triangle.EdgeDY[i];
        const std::int64_t dx = Triangle.EdgeDX[i];
        if (dx > 0) {
            // ceil(-at0 / dx) = -floor(at0 / dx)
            LeftBounds_[LeftCount_++].Start(at0, step, dx);
        } else if (dx < 0) {
            RightBounds_[RightCount_++].Start(at0, step, -dx);
        } else {
            Level_[LevelCount_] = at0;
            LevelStep_[LevelCount_++] = step;
        }
    }
}

bool TSoftSpanWalk::Next(int& X0, int& X1, int& Start) {
    bool covered = true;
    for (int i = 0; i < LevelCount_; ++i) {
        covered = covered && Level_[i] >= 0;
        Level_[i] += LevelStep_[i];
    }
    // A row of a triangle of some area has a left edge, which the guard band keeps well within
    // an int; without one the clip's edge stands in for it.
    constexpr std::int64_t NoLeftEdge = std::numeric_limits<std::int64_t>::min();
    std::int64_t first = NoLeftEdge;
    std::int64_t right = Clip_.Right - 1;
    for (int i = 0; i < LeftCount_; ++i) {
        first = std::max(first, -LeftBounds_[i].Quotient);
        LeftBounds_[i].Step();
    }
    for (int i = 0; i < RightCount_; ++i) {
        right = std::min(right, RightBounds_[i].Quotient);
        RightBounds_[i].Step();
    }
    const std::int64_t left = std::max<std::int64_t>(first, Clip_.Left);
    if (!covered || left > right) {
        return false;
    }
    X0 = static_cast<int>(left);
    X1 = static_cast<int>(right) + 1;
    Start = first == NoLeftEdge ? X0 : static_cast<int>(first);
    return true;
}

void SoftLinearTexel(const TSoftTriangle& Triangle, int Start, int X, int Y, TSoftTexelCoord& S,
                     TSoftTexelCoord& T) {
    const double dx = Start - Triangle.X0;
    const double dy = Y - Triangle.Y0;
    const TSoftTexelCoord steps = TSoftTexelCoord{X} - Start;
    S = SoftTexelCoord(Triangle.S.At0 + Triangle.S.DX * dx + Triangle.S.DY * dy) +
        steps * Triangle.DSDX;
    T = SoftTexelCoord(Triangle.T.At0 + Triangle.T.DX * dx + Triangle.T.DY * dy) +
        steps * Triangle.DTDX;
}
