/*
 * Transforms object-space vertices for the rasterizer. The constructor multiplies World, View and
 * Projection once into one double-precision matrix. ToClip takes a position to clip space with
 * that matrix and keeps the vertex's other attributes alongside. ToScreen divides by w, maps the
 * result into the viewport and returns those attributes with the new position.
 */
#include "soft_transform.h"

namespace {

// Row vectors, as Direct3D uses them: a point maps to p * A * B, so World applies first, then
// View, then Projection.
void Multiply(const double (&A)[4][4], const D3DMATRIX& B, double (&Out)[4][4]) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += A[r][k] * B.m[k][c];
            }
            Out[r][c] = sum;
        }
    }
}

}  // namespace

TSoftTransform::TSoftTransform(const TSoftPipelineState& State) : Viewport_(State.Viewport) {
    double world[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            world[r][c] = State.World.m[r][c];
        }
    }
    double worldView[4][4];
    Multiply(world, State.View, worldView);
    Multiply(worldView, State.Projection, M_);
}

TSoftClipVertex TSoftTransform::ToClip(const TSoftVertex& Object) const {
    // A position is a point, so w is 1 and the matrix's fourth row adds the translation.
    const double p[4] = {Object.X, Object.Y, Object.Z, 1.0};
    double out[4];
    for (int c = 0; c < 4; ++c) {
        out[c] = p[0] * M_[0][c] + p[1] * M_[1][c] + p[2] * M_[2][c] + p[3] * M_[3][c];
    }
    return TSoftClipVertex{out[0], out[1], out[2], out[3], Object};
}

TSoftVertex TSoftTransform::ToScreen(const TSoftClipVertex& Clip) const {
    const double rhw = 1.0 / Clip.W;
    const double halfWidth = Viewport_.Width / 2.0;
    const double halfHeight = Viewport_.Height / 2.0;
    TSoftVertex v = Clip.Attributes;
    // Clip x/w from -1 to 1 spans the viewport left to right. Y is negated because screen rows run
    // downward: on a 640 x 480 viewport at the origin, x/w = 1 and y/w = 1 land at (640, 0).
    v.X = static_cast<float>(Viewport_.X + halfWidth + Clip.X * rhw * halfWidth);
    v.Y = static_cast<float>(Viewport_.Y + halfHeight - Clip.Y * rhw * halfHeight);
    v.Z = static_cast<float>(Viewport_.MinZ + Clip.Z * rhw * (Viewport_.MaxZ - Viewport_.MinZ));
    v.Rhw = static_cast<float>(rhw);
    return v;
}
