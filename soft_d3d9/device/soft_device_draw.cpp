// Scenes, Clear and the draw calls: checked and recorded here, drawn by the rasterizer.

#include <algorithm>
#include <cstring>

#include "soft_device.h"
#include "soft_format_info.h"

namespace {

// Vertices (or indices) a draw of Count primitives of Type reads; 0 for an unknown type.
UINT VerticesFor(D3DPRIMITIVETYPE Type, UINT Count) {
    // For example, 4 triangles in a list read 12 vertices, 4 in a strip or fan read 6, and 4
    // line-strip segments read 5. A count of 0 in a strip or fan still gives 2, which is why the
    // callers test the count rather than this result before drawing.
    switch (Type) {
        case D3DPT_POINTLIST:
            return Count;
        case D3DPT_LINELIST:
            return Count * 2;
        case D3DPT_LINESTRIP:
            return Count + 1;
        case D3DPT_TRIANGLELIST:
            return Count * 3;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN:
            return Count + 2;
        default:
            return 0;
    }
}

// An empty overlap keeps its left and top and gets zero width or height instead of turning inside
// out: {0,0,100,100} with {150,0,200,100} gives {150,0,150,100}.
RECT Intersect(const RECT& A, const RECT& B) {
    RECT r{std::max(A.left, B.left), std::max(A.top, B.top), std::min(A.right, B.right),
           std::min(A.bottom, B.bottom)};
    if (r.right < r.left) {
        r.right = r.left;
    }
    if (r.bottom < r.top) {
        r.bottom = r.top;
    }
    return r;
}

// Whether Clear may run: known flags, the rectangles it counts, a depth buffer to clear depth or
// stencil in, a stencil to clear, and a depth from 0 to 1.
bool ValidClear(DWORD Count, const D3DRECT* Rects, DWORD Flags, float Z,
                const TSoftSurface* DepthStencil) {
    const DWORD known = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    // Rejects rectangles that are counted but not given, a call with no known flag, and any
    // unknown flag bit.
    if ((Count != 0 && Rects == nullptr) || (Flags & known) == 0 || (Flags & ~known) != 0) {
        return false;
    }
    if ((Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && DepthStencil == nullptr) {
        return false;
    }
    // DepthStencil is not null here, because the check above returned for any depth or stencil
    // flag without a depth buffer.
    if ((Flags & D3DCLEAR_STENCIL) != 0 && !SoftHasStencil(DepthStencil->Desc().Format)) {
        return false;
    }
    // Z has to be in range only when depth is cleared.
    return (Flags & D3DCLEAR_ZBUFFER) == 0 || (Z >= 0.0f && Z <= 1.0f);
}

}  // namespace

HRESULT STDMETHODCALLTYPE TSoftDevice::BeginScene() {
    // A second BeginScene fails but the scene stays open, and the failure is recorded with its
    // result.
    const HRESULT result = InScene_ ? D3DERR_INVALIDCALL : D3D_OK;
    Record(sckBeginScene, result);
    InScene_ = true;
    return result;
}

HRESULT STDMETHODCALLTYPE TSoftDevice::EndScene() {
    const HRESULT result = InScene_ ? D3D_OK : D3DERR_INVALIDCALL;
    Record(sckEndScene, result);
    // The scene is closed whether or not one was open.
    InScene_ = false;
    return result;
}

HRESULT STDMETHODCALLTYPE TSoftDevice::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags,
                                             D3DCOLOR Color, float Z, DWORD Stencil) {
    const HRESULT result =
        ValidClear(Count, pRects, Flags, Z, DepthStencil_.get()) ? D3D_OK : D3DERR_INVALIDCALL;
    Record(sckClear, result,
           {.Index = Count, .Value = Flags, .Color = Color, .Z = Z, .Stencil = Stencil});
    // The call is checked and recorded even while the device is lost or not reset; it then answers
    // D3D_OK and clears nothing.
    if (result != D3D_OK || Level_ != sclOperational) {
        return result;
    }

    const D3DVIEWPORT9& v = Stored_.Viewport;
    // The viewport as a rectangle with exclusive right and bottom: X 10 and Width 100 give left 10
    // and right 110.
    RECT viewport{static_cast<LONG>(v.X), static_cast<LONG>(v.Y), static_cast<LONG>(v.X + v.Width),
                  static_cast<LONG>(v.Y + v.Height)};
    // The scissor test limits a clear as it limits a draw.
    if (Stored_.RenderStates[D3DRS_SCISSORTESTENABLE] != FALSE) {
        viewport = Intersect(viewport, Stored_.Scissor);
    }
    // Only the first back buffer is cleared.
    const TSoftSurfaceView& target = BackBuffers_.front()->View();
    const auto clearArea = [&](const RECT& Area) {
        if ((Flags & D3DCLEAR_TARGET) != 0) {
            SoftFillPixels(target.Bits, target.Pitch, SoftBytesPerPixel(target.Format), Area,
                           SoftPackColor(Color, target.Format), 0xFFFFFFFFu);
        }
        if ((Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0) {
            const TSoftSurfaceView& depth = DepthStencil_->View();
            const bool stencil = SoftHasStencil(depth.Format);
            DWORD mask = 0;
            if ((Flags & D3DCLEAR_ZBUFFER) != 0) {
                // With a stencil format, depth is written through 0xFFFFFF00 and stencil through
                // 0x000000FF, so clearing only depth leaves the low byte of each pixel as it was.
                mask |= stencil ? 0xFFFFFF00u : 0xFFFFFFFFu;
            }
            if ((Flags & D3DCLEAR_STENCIL) != 0) {
                mask |= 0x000000FFu;
            }
            // Stencil is cut to 8 bits and ORed in whenever the format has stencil; the mask keeps
            // it out when only depth is cleared.
            const DWORD value = SoftPackDepth(Z, depth.Format) | (stencil ? (Stencil & 0xFFu) : 0u);
            SoftFillPixels(depth.Bits, depth.Pitch, SoftBytesPerPixel(depth.Format), Area, value,
                           mask);
        }
    };
    // No rectangles: the whole viewport. A clear every frame allocates nothing.
    if (Count == 0) {
        clearArea(viewport);
    }
    // Each rectangle is cut to the viewport, which is already cut to the scissor rectangle when
    // scissoring is on, so parts outside are not cleared.
    for (DWORD i = 0; i < Count; ++i) {
        clearArea(
            Intersect(viewport, RECT{pRects[i].x1, pRects[i].y1, pRects[i].x2, pRects[i].y2}));
    }
    return D3D_OK;
}

TSoftPipelineState TSoftDevice::PipelineState() const {
    return SoftPipelineStateOf(Stored_);
}

TSoftDrawCall TSoftDevice::DrawRecord(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                      UINT Stride) const {
    // Fills only the fields every draw shares; DrawIndexedPrimitive adds its index arguments.
    // Texture0 is stored as the stage-0 texture's IDirect3DBaseTexture9 address, for comparing
    // identity only.
    return TSoftDrawCall{
        .PrimitiveType = PrimitiveType,
        .PrimitiveCount = PrimitiveCount,
        .FVF = Stored_.FVF,
        .Stride = Stride,
        .Texture0 = static_cast<IDirect3DBaseTexture9*>(Stored_.Textures[0].Get())};
}

const TSoftSurfaceView* TSoftDevice::DepthView() const {
    return DepthStencil_ != nullptr ? &DepthStencil_->View() : nullptr;
}

HRESULT STDMETHODCALLTYPE TSoftDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType,
                                                       UINT PrimitiveCount,
                                                       const void* pVertexStreamZeroData,
                                                       UINT VertexStreamZeroStride) {
    const UINT vertices = VerticesFor(PrimitiveType, PrimitiveCount);
    const UINT vertexSize = SoftFvfVertexSize(Stored_.FVF);
    HRESULT result = D3D_OK;
    // Fails outside a scene, without data, with an FVF whose vertex size is 0, with a stride
    // smaller than one vertex, or with an unknown primitive type and a nonzero count.
    if (!InScene_ || pVertexStreamZeroData == nullptr || vertexSize == 0 ||
        VertexStreamZeroStride < vertexSize || (PrimitiveCount != 0 && vertices == 0)) {
        result = D3DERR_INVALIDCALL;
    }
    // The bytes drawn are copied only for a record that keeps them.
    std::vector<std::uint8_t> drawn;
    if (result == D3D_OK && CallRecord_.IsRecording()) {
        const auto* bytes = static_cast<const std::uint8_t*>(pVertexStreamZeroData);
        // Copies every vertex the draw reads at the caller's stride: 2 triangles in a list at
        // stride 24 copy 6 × 24 = 144 bytes.
        drawn.assign(bytes, bytes + static_cast<std::size_t>(vertices) * VertexStreamZeroStride);
    }
    Record(sckDrawPrimitiveUP, result,
           {.Draw = DrawRecord(PrimitiveType, PrimitiveCount, VertexStreamZeroStride),
            .Vertices = std::move(drawn)});
    if (result != D3D_OK) {
        return result;
    }
    // Drawing from memory leaves stream 0 unset.
    Stored_.Stream0.Set(nullptr);
    Stored_.Stream0Offset = 0;
    Stored_.Stream0Stride = 0;
    // Zero primitives succeed without reaching the rasterizer.
    if (PrimitiveCount != 0 && Level_ == sclOperational) {
        SoftDrawPrimitiveUP(PipelineState(), BackBuffers_.front()->View(), DepthView(),
                            PrimitiveType, PrimitiveCount, pVertexStreamZeroData,
                            VertexStreamZeroStride, Stored_.FVF);
    }
    return D3D_OK;
}

HRESULT STDMETHODCALLTYPE TSoftDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType,
                                                            INT BaseVertexIndex,
                                                            UINT MinVertexIndex, UINT NumVertices,
                                                            UINT startIndex, UINT primCount) {
    const TSoftVertexBuffer* vertices = Stored_.Stream0.Get();
    const TSoftIndexBuffer* indices = Stored_.Indices.Get();
    const UINT indexCount = VerticesFor(PrimitiveType, primCount);
    const UINT vertexSize = SoftFvfVertexSize(Stored_.FVF);
    HRESULT result = D3D_OK;
    // Needs an open scene, bound vertex and index buffers, an FVF with a size, a stream stride
    // large enough for one vertex, and a known primitive type when the count is nonzero.
    if (!InScene_ || vertices == nullptr || indices == nullptr || vertexSize == 0 ||
        Stored_.Stream0Stride < vertexSize || (primCount != 0 && indexCount == 0)) {
        result = D3DERR_INVALIDCALL;
    } else {
        const UINT indexSize = indices->Format() == D3DFMT_INDEX32 ? 4 : 2;
        const UINT available = indices->Bytes().Size() / indexSize;
        // The first test keeps available - startIndex from wrapping: with 100 indices, startIndex
        // 95 and 6 indices to read, 6 > 5 and the call fails.
        if (startIndex > available || indexCount > available - startIndex) {
            result = D3DERR_INVALIDCALL;
        }
    }
    // Recorded with the stride set on stream 0, whatever the outcome.
    TSoftDrawCall draw = DrawRecord(PrimitiveType, primCount, Stored_.Stream0Stride);
    draw.BaseVertexIndex = BaseVertexIndex;
    draw.MinVertexIndex = MinVertexIndex;
    draw.NumVertices = NumVertices;
    draw.StartIndex = startIndex;
    Record(sckDrawIndexedPrimitive, result, {.Draw = draw});
    if (result != D3D_OK) {
        return result;
    }
    if (primCount != 0 && Level_ == sclOperational) {
        TSoftIndexedStreams streams;
        // The rasterizer gets the vertex bytes from the stream offset on, and the count of bytes
        // after that offset.
        streams.Vertices = vertices->Bytes().Data() + Stored_.Stream0Offset;
        streams.VertexBytes = vertices->Bytes().Size() - Stored_.Stream0Offset;
        streams.Stride = Stored_.Stream0Stride;
        streams.FVF = Stored_.FVF;
        streams.Indices = indices->Bytes().Data();
        streams.IndexBytes = indices->Bytes().Size();
        streams.IndexFormat = indices->Format();
        SoftDrawIndexedPrimitive(PipelineState(), BackBuffers_.front()->View(), DepthView(),
                                 streams, PrimitiveType, BaseVertexIndex, MinVertexIndex,
                                 NumVertices, startIndex, primCount);
    }
    return D3D_OK;
}
