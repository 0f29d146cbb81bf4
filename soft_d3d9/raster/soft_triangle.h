#pragma once
// Triangle set-up and coverage as Direct3D 9 rasterizes: pixel centres on integer
// coordinates, a pixel drawn when its centre is inside the triangle, and the top-left rule for
// centres exactly on an edge. Vertex positions are snapped to 1/256 pixel first; coverage is
// then decided with exact integer edge functions, so two triangles sharing an edge cover each
// pixel along it exactly once.
//
// Attributes are planes over the snapped positions, evaluated at pixel centres. Texture
// coordinates are in texel units (u times the texture's width); when the three reciprocal Ws
// are equal (every sprite) they are interpolated linearly and stepped along a span in 32.32
// fixed point, the same steps for every way a span is drawn; otherwise each attribute is
// interpolated with perspective correction.

#include <cstdint>

#include "d3d9types.h"
#include "soft_color.h"
#include "soft_vertex.h"

// Texture coordinate in texel units, 32.32 fixed point: texel floor(s) is Coord >> 32.
using TSoftTexelCoord = std::int64_t;
inline constexpr int SoftTexelFractionBits = 32;

// Value at pixel centre (x, y): At0 + DX * (x - x0) + DY * (y - y0), (x0, y0) the triangle's
// first snapped vertex.
struct TSoftPlane {
    double At0 = 0.0;
    double DX = 0.0;
    double DY = 0.0;
};

struct TSoftTriangle {
    // Edge i covers pixel (x, y) when EdgeAt0[i] + EdgeDX[i] * x + EdgeDY[i] * y >= 0; the
    // top-left rule is folded into EdgeAt0.
    std::int64_t EdgeAt0[3] = {};
    std::int64_t EdgeDX[3] = {};
    std::int64_t EdgeDY[3] = {};
    int Top = 0;     // first row that may be covered
    int Bottom = 0;  // one past the last
    TSoftRect Clip;

    double X0 = 0.0;  // first vertex, snapped
    double Y0 = 0.0;
    bool Perspective = false;  // S, T and colours are divided by Rhw per pixel
    TSoftPlane S;              // texel units (times Rhw when Perspective)
    TSoftPlane T;
    TSoftPlane Rhw;
    TSoftPlane Z;  // linear in screen space
    TSoftPlane Diffuse[4];
    TSoftPlane Specular[4];
    bool ConstantDiffuse = false;  // FlatDiffuse everywhere; the planes are unused
    bool ConstantSpecular = false;
    TSoftColor FlatDiffuse;
    TSoftColor FlatSpecular;
    TSoftTexelCoord DSDX = 0;  // per pixel along a row; linear triangles only
    TSoftTexelCoord DTDX = 0;
    bool Minified = false;  // a pixel step covers more than one texel
};

struct TSoftTriangleOptions {
    TSoftRect Clip;
    DWORD CullMode = D3DCULL_CCW;
    double TexWidth = 1.0;  // texture coordinates are scaled to texels by these
    double TexHeight = 1.0;
};

// Sets up the triangle; false when it is culled, has no area, covers no row of Clip or has a
// position that is not a finite number. Positions must lie within SoftGuardBand.
bool SoftSetupTriangle(const TSoftVertex& A, const TSoftVertex& B, const TSoftVertex& C,
                       const TSoftTriangleOptions& Options, TSoftTriangle& Out);

// The spans of a triangle row after row from its Top. Each edge's bound on a row is a floor or
// a ceiling of the edge function divided by its x step; it is stepped from one row to the next
// rather than divided out anew.
class TSoftSpanWalk {
  public:
    explicit TSoftSpanWalk(const TSoftTriangle& Triangle);

    // The current row's covered pixels [X0, X1) inside the clip, and Start, its first covered
    // pixel were there no clip; false when none are inside. Then moves to the next row (from
    // Top, one row a call).
    bool Next(int& X0, int& X1, int& Start);

  private:
    // floor((A + B * y) / D), D > 0, at the current row, kept as a quotient and a rest
    // (0 <= Rest < D) and stepped by floor(B / D) and B mod D a row.
    struct TFloorSteps {
        std::int64_t Quotient = 0;
        std::int64_t Rest = 0;
        std::int64_t QuotientStep = 0;
        std::int64_t RestStep = 0;
        std::int64_t Divisor = 1;

        void Start(std::int64_t A, std::int64_t B, std::int64_t D);
        void Step() {
            Quotient += QuotientStep;
            Rest += RestStep;
            if (Rest >= Divisor) {
                Rest -= Divisor;
                ++Quotient;
            }
        }
    };

    TFloorSteps LeftBounds_[3];   // minus the first pixel right of each rising edge
    TFloorSteps RightBounds_[3];  // the last pixel left of each falling edge
    int LeftCount_ = 0;
    int RightCount_ = 0;
    std::int64_t Level_[3] = {};  // the value of each horizontal edge, the same along a row
    std::int64_t LevelStep_[3] = {};
    int LevelCount_ = 0;
    TSoftRect Clip_;
};

// The texture coordinates of pixel (X, Y) of a linear triangle, whose row's first covered pixel
// is Start: those of Start, plus DSDX and DTDX for every pixel after it, as span drawing steps
// from there. A span that a clip starts further right thus reads the texels it would read whole.
void SoftLinearTexel(const TSoftTriangle& Triangle, int Start, int X, int Y, TSoftTexelCoord& S,
                     TSoftTexelCoord& T);

// A coordinate in texel units as TSoftTexelCoord, clamped to +-2^24 texels.
TSoftTexelCoord SoftTexelCoord(double Texels);

// Screen positions beyond +-SoftGuardBand pixels are clipped before set-up, so that the edge
// functions stay inside 64 bits.
inline constexpr float SoftGuardBand = 524288.0f;
