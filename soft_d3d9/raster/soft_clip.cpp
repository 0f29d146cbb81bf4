/*
 * Clips a triangle as a convex polygon by running Sutherland-Hodgman passes against half-spaces,
 * each given as a signed-distance lambda. ClipAll feeds each pass's output into the next through a
 * scratch array and stops clipping once fewer than three vertices remain. SoftClipToDepthRange
 * works on clip-space vertices against z >= 0, z <= w and w >= 1e-6, interpolating attributes
 * linearly. SoftClipToGuardBand works on screen vertices against the four guard-band lines. It
 * weights attributes by Rhw only when all three vertices have a positive, finite Rhw.
 */
#include "soft_clip.h"

#include <cmath>

namespace {

// One Sutherland-Hodgman pass: keeps the part of the polygon where Distance >= 0.
template <typename TVertex, typename TDistance, typename TLerp>
int ClipPass(const TVertex* In, int Count, TVertex* Out, TDistance Distance, TLerp Lerp) {
    int written = 0;
    for (int i = 0; i < Count; ++i) {
        const TVertex& a = In[i];
        const TVertex& b = In[(i + 1) % Count];
        const double da = Distance(a);
        const double db = Distance(b);
        if (da >= 0.0) {
            Out[written++] = a;
        }
        // When an edge crosses the plane, the intersection is added, at the T where the distance
        // is zero: da 2 and db -6 give T 0.25. Each pass adds at most one vertex net, so a
        // triangle stays at 7 or fewer after four passes, within SoftClipMaxVertices.
        if ((da >= 0.0) != (db >= 0.0)) {
            Out[written++] = Lerp(a, b, da / (da - db));
        }
    }
    return written;
}

template <typename TVertex, typename TLerp, typename... TDistances>
int ClipAll(TVertex (&Polygon)[SoftClipMaxVertices], int Count, TLerp Lerp,
            TDistances... Distances) {
    TVertex scratch[SoftClipMaxVertices];
    auto pass = [&](auto Distance) {
        // Below three vertices nothing is left, so the later passes are skipped and the short
        // count is returned.
        if (Count >= 3) {
            Count = ClipPass(Polygon, Count, scratch, Distance, Lerp);
            for (int i = 0; i < Count; ++i) {
                Polygon[i] = scratch[i];
            }
        }
    };
    (pass(Distances), ...);
    return Count;
}

float Mix(float A, float B, double T) {
    return static_cast<float>(A + (B - A) * T);
}

// Attributes at T between A and B, each weighted by its vertex's W factor.
void MixAttributes(const TSoftVertex& A, const TSoftVertex& B, double T, double WA, double WB,
                   TSoftVertex& Out) {
    // With WA and WB as weights, each attribute is a weighted mean. T 0.5, WA 1 and WB 3 give
    // weights 0.5 and 1.5, so B's value counts three times as much; weights of 1 give plain linear
    // interpolation.
    const double wa = WA * (1.0 - T);
    const double wb = WB * T;
    const double inv = 1.0 / (wa + wb);
    auto mix = [&](float VA, float VB) { return static_cast<float>((VA * wa + VB * wb) * inv); };
    for (int k = 0; k < 4; ++k) {
        Out.Diffuse[k] = mix(A.Diffuse[k], B.Diffuse[k]);
        Out.Specular[k] = mix(A.Specular[k], B.Specular[k]);
    }
    Out.U = mix(A.U, B.U);
    Out.V = mix(A.V, B.V);
}

}  // namespace

int SoftClipToDepthRange(const TSoftClipVertex (&In)[3],
                         TSoftClipVertex (&Out)[SoftClipMaxVertices]) {
    for (int i = 0; i < 3; ++i) {
        Out[i] = In[i];
    }
    // The last plane keeps w at least 1e-6, so every vertex that survives has a strictly positive
    // w.
    constexpr double MinW = 1e-6;
    auto lerp = [](const TSoftClipVertex& A, const TSoftClipVertex& B, double T) {
        TSoftClipVertex v;
        v.X = A.X + (B.X - A.X) * T;
        v.Y = A.Y + (B.Y - A.Y) * T;
        v.Z = A.Z + (B.Z - A.Z) * T;
        v.W = A.W + (B.W - A.W) * T;
        MixAttributes(A.Attributes, B.Attributes, T, 1.0, 1.0, v.Attributes);
        return v;
    };
    return ClipAll(
        Out, 3, lerp, [](const TSoftClipVertex& V) { return V.Z; },
        [](const TSoftClipVertex& V) { return V.W - V.Z; },
        [](const TSoftClipVertex& V) { return V.W - MinW; });
}

bool SoftInsideGuardBand(const TSoftVertex& Vertex) {
    return std::fabs(Vertex.X) <= SoftGuardBand && std::fabs(Vertex.Y) <= SoftGuardBand;
}

int SoftClipToGuardBand(const TSoftVertex (&In)[3], TSoftVertex (&Out)[SoftClipMaxVertices]) {
    for (int i = 0; i < 3; ++i) {
        Out[i] = In[i];
    }
    // Rhw weighting is used only when every vertex has a positive, finite Rhw. Otherwise the
    // weights are 1 and attributes mix linearly in screen space.
    const bool perspective = In[0].Rhw > 0.0f && In[1].Rhw > 0.0f && In[2].Rhw > 0.0f &&
                             std::isfinite(In[0].Rhw) && std::isfinite(In[1].Rhw) &&
                             std::isfinite(In[2].Rhw);
    auto lerp = [perspective](const TSoftVertex& A, const TSoftVertex& B, double T) {
        TSoftVertex v;
        v.X = Mix(A.X, B.X, T);
        v.Y = Mix(A.Y, B.Y, T);
        v.Z = Mix(A.Z, B.Z, T);
        v.Rhw = Mix(A.Rhw, B.Rhw, T);
        MixAttributes(A, B, T, perspective ? A.Rhw : 1.0, perspective ? B.Rhw : 1.0, v);
        return v;
    };
    const double g = SoftGuardBand;
    return ClipAll(
        Out, 3, lerp, [g](const TSoftVertex& V) { return V.X + g; },
        [g](const TSoftVertex& V) { return g - V.X; },
        [g](const TSoftVertex& V) { return V.Y + g; },
        [g](const TSoftVertex& V) { return g - V.Y; });
}
