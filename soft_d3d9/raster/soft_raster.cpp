/*
 * Turns the device's draw calls into triangles for the rasterizer. Each entry point works out the
 * vertex layout from the FVF and stage 0's texture-coordinate index, and drops the draw when the
 * vertices cannot be read. It then builds one TSoftDraw for the whole call and walks the
 * primitives with ForEachTriangle, fetching three vertices per triangle. Pre-transformed vertices
 * take the screen-space path and the others the object-space path. The indexed entry checks every
 * index and vertex read against the buffer sizes and skips any triangle with a vertex out of
 * range.
 */
#include "soft_raster.h"

#include <cstring>

#include "soft_draw.h"
#include "soft_raster_options.h"
#include "soft_vertex_fetch.h"

namespace {

// Calls Draw(a, b, c) with the vertex numbers of each triangle, in Direct3D's order: every
// second triangle of a strip swaps its first two vertices so all keep the strip's winding.
// Point and line primitives draw nothing.
template <typename TDraw>
void ForEachTriangle(D3DPRIMITIVETYPE Type, UINT Count, TDraw Draw) {
    // Count counts triangles, not vertices. For a count of 2, a list reads vertices 0 to 5. A
    // strip draws (0, 1, 2) and (2, 1, 3). A fan draws (0, 1, 2) and (0, 2, 3).
    for (UINT p = 0; p < Count; ++p) {
        switch (Type) {
            case D3DPT_TRIANGLELIST:
                Draw(3 * p, 3 * p + 1, 3 * p + 2);
                break;
            case D3DPT_TRIANGLESTRIP:
                if (p % 2 == 0) {
                    Draw(p, p + 1, p + 2);
                } else {
                    Draw(p + 1, p, p + 2);
                }
                break;
            case D3DPT_TRIANGLEFAN:
                Draw(0, p + 1, p + 2);
                break;
            default:
                return;
        }
    }
}

// The layout's Transformed flag picks the path for each triangle: screen-space vertices go
// straight to DrawScreenTriangle, the others to DrawObjectTriangle.
void DrawTriangle(TSoftDraw& Draw, bool Transformed, const TSoftVertex& A, const TSoftVertex& B,
                  const TSoftVertex& C) {
    if (Transformed) {
        Draw.DrawScreenTriangle(A, B, C);
    } else {
        Draw.DrawObjectTriangle(A, B, C);
    }
}

}  // namespace

void SoftDrawPrimitiveUP(const TSoftPipelineState& State, const TSoftSurfaceView& Target,
                         const TSoftSurfaceView* Depth, D3DPRIMITIVETYPE PrimitiveType,
                         UINT PrimitiveCount, const void* Vertices, UINT Stride, DWORD FVF,
                         const TSoftRasterOptions& Options) {
    // Stage 0's D3DTSS_TEXCOORDINDEX is passed in with the FVF, and the layout's Size is the
    // number of bytes one vertex needs.
    const TSoftVertexLayout layout =
        SoftVertexLayoutOf(FVF, State.StageStates[D3DTSS_TEXCOORDINDEX]);
    // A stride below the layout size would read each vertex into the next one, so the draw is
    // dropped, as it is for a null buffer or an FVF the layout cannot describe.
    if (Vertices == nullptr || !layout.Valid || Stride < layout.Size) {
        return;
    }
    TSoftDraw draw(State, Target, Depth, Options);
    // CanDraw is checked once before any vertex is fetched, so the triangle loop never runs for a
    // draw that cannot proceed.
    if (!draw.CanDraw()) {
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(Vertices);
    const auto fetch = [&](UINT Index) {
        // Index is widened to size_t before the multiply, so Index * Stride cannot wrap in 32
        // bits; for example, index 70000 at stride 65536.
        return SoftFetchVertex(layout, bytes + std::size_t{Index} * Stride);
    };
    ForEachTriangle(PrimitiveType, PrimitiveCount, [&](UINT A, UINT B, UINT C) {
        DrawTriangle(draw, layout.Transformed, fetch(A), fetch(B), fetch(C));
    });
}

void SoftDrawPrimitiveUP(const TSoftPipelineState& State, const TSoftSurfaceView& Target,
                         const TSoftSurfaceView* Depth, D3DPRIMITIVETYPE PrimitiveType,
                         UINT PrimitiveCount, const void* Vertices, UINT Stride, DWORD FVF) {
    SoftDrawPrimitiveUP(State, Target, Depth, PrimitiveType, PrimitiveCount, Vertices, Stride, FVF,
                        TSoftRasterOptions{});
}

void SoftDrawIndexedPrimitive(const TSoftPipelineState& State, const TSoftSurfaceView& Target,
                              const TSoftSurfaceView* Depth, const TSoftIndexedStreams& Streams,
                              D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex,
                              UINT /*MinVertexIndex*/, UINT /*NumVertices*/, UINT StartIndex,
                              UINT PrimitiveCount, const TSoftRasterOptions& Options) {
    const TSoftVertexLayout layout =
        SoftVertexLayoutOf(Streams.FVF, State.StageStates[D3DTSS_TEXCOORDINDEX]);
    if (Streams.Vertices == nullptr || Streams.Indices == nullptr || !layout.Valid ||
        Streams.Stride < layout.Size) {
        return;
    }
    TSoftDraw draw(State, Target, Depth, Options);
    if (!draw.CanDraw()) {
        return;
    }
    // Any index format other than D3DFMT_INDEX32 is read as 16-bit.
    const std::uint64_t indexBytes = Streams.IndexFormat == D3DFMT_INDEX32 ? 4 : 2;
    // The vertex that draw index I names, or false when it lies outside the buffers.
    const auto fetch = [&](UINT I, TSoftVertex& Out) {
        const std::uint64_t at = (std::uint64_t{StartIndex} + I) * indexBytes;
        if (at + indexBytes > Streams.IndexBytes) {
            return false;
        }
        std::uint32_t index = 0;
        if (indexBytes == 4) {
            // memcpy reads the index whatever the buffer's alignment.
            std::memcpy(&index, Streams.Indices + at, 4);
        } else {
            std::uint16_t index16;
            std::memcpy(&index16, Streams.Indices + at, 2);
            index = index16;
        }
        // BaseVertexIndex may be negative, and adding it in 64 bits lets a result below zero be
        // caught instead of wrapping: base -5 with index 3 gives -2, which is skipped.
        const std::int64_t vertex = std::int64_t{BaseVertexIndex} + index;
        if (vertex < 0) {
            return false;
        }
        const std::uint64_t offset = static_cast<std::uint64_t>(vertex) * Streams.Stride;
        // The whole vertex of layout.Size bytes must fit, not only its first byte; with
        // VertexBytes 96 and stride and size both 32, vertices 0 to 2 are readable.
        if (offset + layout.Size > Streams.VertexBytes) {
            return false;
        }
        Out = SoftFetchVertex(layout, Streams.Vertices + offset);
        return true;
    };
    ForEachTriangle(PrimitiveType, PrimitiveCount, [&](UINT A, UINT B, UINT C) {
        TSoftVertex a;
        TSoftVertex b;
        TSoftVertex c;
        // The && stops at the first failed fetch, so one bad index drops only its own triangle and
        // the rest of the draw goes on.
        if (fetch(A, a) && fetch(B, b) && fetch(C, c)) {
            DrawTriangle(draw, layout.Transformed, a, b, c);
        }
    });
}

void SoftDrawIndexedPrimitive(const TSoftPipelineState& State, const TSoftSurfaceView& Target,
                              const TSoftSurfaceView* Depth, const TSoftIndexedStreams& Streams,
                              D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex,
                              UINT MinVertexIndex, UINT NumVertices, UINT StartIndex,
                              UINT PrimitiveCount) {
    // MinVertexIndex and NumVertices are passed on but the options overload ignores them; the byte
    // checks in its fetch bound the vertices instead.
    SoftDrawIndexedPrimitive(State, Target, Depth, Streams, PrimitiveType, BaseVertexIndex,
                             MinVertexIndex, NumVertices, StartIndex, PrimitiveCount,
                             TSoftRasterOptions{});
}
