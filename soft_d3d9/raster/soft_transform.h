#pragma once
// The transformed path: object-space positions through world x view x projection (row
// vectors, as Direct3D multiplies), clipping in clip space, then the divide by W and the
// viewport. Vertices are drawn unlit: their own diffuse and specular colours.

#include "soft_raster.h"
#include "soft_vertex.h"

// A vertex in clip space with the attributes it carries along.
struct TSoftClipVertex {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    double W = 1.0;
    TSoftVertex Attributes;
};

class TSoftTransform {
  public:
    explicit TSoftTransform(const TSoftPipelineState& State);

    TSoftClipVertex ToClip(const TSoftVertex& Object) const;
    // The viewport position of a clipped vertex (W > 0), with Rhw = 1 / W.
    TSoftVertex ToScreen(const TSoftClipVertex& Clip) const;

  private:
    double M_[4][4] = {};
    D3DVIEWPORT9 Viewport_ = {};
};
