#pragma once
// One draw call's pipeline: the states compiled once, then triangles in screen or object space
// clipped, set up and filled span by span, through the fast span path where the states allow
// it and pixel by pixel otherwise.
//
// Not drawn: stencil, fog, point and wireframe fill (drawn solid), mip levels, and target
// formats other than X8R8G8B8, A8R8G8B8, R5G6B5, X1R5G5B5 and A1R5G5B5 (nothing is drawn).

#include "soft_blend.h"
#include "soft_fast_span.h"
#include "soft_pixel_io.h"
#include "soft_raster_options.h"
#include "soft_sampler.h"
#include "soft_stage.h"
#include "soft_transform.h"
#include "soft_triangle.h"

class TSoftDraw {
  public:
    TSoftDraw(const TSoftPipelineState& State, const TSoftSurfaceView& Target,
              const TSoftSurfaceView* Depth, const TSoftRasterOptions& Options);

    // False when nothing can be drawn (unknown target format, empty viewport).
    bool CanDraw() const { return CanDraw_; }

    // A triangle of pre-transformed vertices.
    void DrawScreenTriangle(const TSoftVertex& A, const TSoftVertex& B, const TSoftVertex& C);
    // A triangle of object-space vertices: transformed, clipped and drawn.
    void DrawObjectTriangle(const TSoftVertex& A, const TSoftVertex& B, const TSoftVertex& C);

  private:
    void DrawSetUp(const TSoftVertex& A, const TSoftVertex& B, const TSoftVertex& C);
    void Fill(const TSoftTriangle& Triangle);
    // Start: the row's first covered pixel without the clip, where the texels are stepped from.
    void GeneralSpan(const TSoftTriangle& Triangle, bool LinearFilter, int Y, int Start, int X0,
                     int X1);
    bool FastTriangle(const TSoftTriangle& Triangle, bool LinearFilter) const;

    TSoftSurfaceView Target_;
    TSoftTargetAccess Access_;
    TSoftSampler Sampler_;
    TSoftStage Stage_;
    TSoftBlendState Blend_;
    TSoftDepthTest Depth_;
    TSoftTransform Transform_;
    TSoftTriangleOptions Setup_;
    bool CanDraw_ = false;
    bool ReadsTexture_ = false;
    bool Flat_ = false;
    bool SpecularAdd_ = false;
    bool AlphaTest_ = false;
    DWORD AlphaFunc_ = D3DCMP_ALWAYS;
    std::uint32_t AlphaRef_ = 0;
    DWORD WriteMask_ = 0xF;
    bool FastStates_ = false;  // the draw's states fit the fast span path
    TSoftFastSpan Fast_;
};
