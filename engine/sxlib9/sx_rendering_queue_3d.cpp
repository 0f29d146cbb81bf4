// The frame tree's entries in a rendering queue: frames with their meshes, and billboards. Both
// are sorted by W after the flush's view x projection x screen matrix, which is the depth in
// view space.

#include <algorithm>
#include <cmath>

#include "dg_carad.h"
#include "dg_texture.h"
#include "sx_d3d_matrix.h"
#include "sx_frame.h"
#include "sx_mesh.h"
#include "sx_rendering_queue.h"
#include "sx_scene.h"

// What AddFrame and AddBillboard hand the queue: the members defined here, reached through the
// interface so that the scene library itself refers to none of them.
class TSXFrameEntries final : public ISXFrameEntries {
  public:
    // Both overrides forward to private members of the queue, which the friend declaration lets
    // this class reach.
    void BuildKeys(TSXRenderingQueue& Queue) const override { Queue.BuildFrameKeys(); }
    void DrawEntry(TSXRenderingQueue& Queue, std::int32_t M, bool Sorted) const override {
        Queue.DrawFrameOrBillboardEntry(M, Sorted);
    }
};

namespace {

// A single instance with no state, shared by every queue once that queue has received its first
// frame or billboard.
const TSXFrameEntries FrameEntries{};

}  // namespace

void TSXRenderingQueue::AddFrame(TSXFrame& Frame) {
    // Setting this is what lets Flush route frame and billboard indices here; the frame itself is
    // kept only by pointer.
    FrameEntries_ = &FrameEntries;
    if (FrameCount_ >= FrameCapacity_) {
        SetFrameCapacity(2 * FrameCapacity_);
    }
    Frames_[static_cast<std::size_t>(FrameCount_)] = &Frame;
    ++FrameCount_;
}

void TSXRenderingQueue::AddBillboard(bool Scaled, bool Filter, std::int32_t BlendMode,
                                     TSXFrame* Frame, const TVector4& Position, TDGTexture* Texture,
                                     std::span<const TSXSpriteVertex, 4> Vertices) {
    FrameEntries_ = &FrameEntries;
    if (BillboardCount_ >= BillboardCapacity_) {
        SetBillboardCapacity(2 * BillboardCapacity_);
    }
    TSXBillboardEntry& entry = Billboards_[static_cast<std::size_t>(BillboardCount_)];
    entry.Scaled = Scaled;
    entry.Filter = Filter;
    entry.BlendMode = BlendMode;
    entry.Frame = Frame;
    entry.Position = Position;
    entry.Texture = Texture;
    std::copy(Vertices.begin(), Vertices.end(), entry.Vertices);
    // A null frame means Position is already in world space; only a frame gets the pending flag,
    // which DrawBillboardEntry clears.
    if (Frame != nullptr) {
        Frame->BillboardPending = true;
    }
    ++BillboardCount_;
}

void TSXRenderingQueue::BuildFrameKeys() {
    for (std::int32_t k = 0; k < FrameCount_; ++k) {
        // Frames take slots 0 to FrameCount_-1 in submission order, each slot holding its own
        // index.
        Order_[static_cast<std::size_t>(k)] = k;
        Keys_[static_cast<std::size_t>(k)] =
            FrameSortKey(*Frames_[static_cast<std::size_t>(k)], FlushMatrix_);
    }
    // A fresh matrix cache for each key pass, so consecutive billboards of one frame share a
    // single multiply.
    TBillboardMatrix last;
    for (std::int32_t b = 0; b < BillboardCount_; ++b) {
        TSXBillboardEntry& entry = Billboards_[static_cast<std::size_t>(b)];
        // Position is replaced by its transformed value, which DrawBillboardEntry uses as is when
        // Sorted. A billboard left without a slot is never drawn in a sorted flush, so its frame's
        // BillboardPending stays set.
        entry.Position =
            TransformVector4(entry.Position, BillboardMatrix(entry, FlushMatrix_, last));
        // Behind the eye (or not a number): no slot, not drawn.
        if (entry.Position.W > 0.0f) {
            const std::size_t n = static_cast<std::size_t>(FrameCount_) +
                                  static_cast<std::size_t>(BillboardKeyCount_);
            Keys_[n] = entry.Position.W;
            // The global index stays FrameCount_+b even when earlier billboards got no slot: with
            // 2 frames and billboard 0 behind the eye, billboard 1 takes slot 2 and holds index 3.
            Order_[n] = FrameCount_ + b;
            ++BillboardKeyCount_;
        }
    }
}

float TSXRenderingQueue::FrameSortKey(TSXFrame& Frame, const TMatrix4& T) {
    // A frame's own OnSortKey takes precedence; without one, a frame with no mesh gets key 0.
    if (Frame.OnSortKey) {
        float key = 0.0f;
        Frame.OnSortKey(Frame, Scene_, Carad_, key);
        return key;
    }
    if (Frame.Mesh == nullptr) {
        return 0.0f;
    }
    // Frame.Final times the flush matrix, so the W of a mesh point is its view depth.
    const TMatrix4 m = MultiplyMatrix(Frame.Final, T);
    const auto depth = [&](const TVector3& P) { return TransformVector4(PointToVector4(P), m).W; };
    const TSXMesh& mesh = *Frame.Mesh;
    switch (Frame.SortKeyMode) {
        case skCenter:
            return depth(mesh.Center);
        case skFarSide:
            // Half the depth spread of the two extents moves the key toward the far or near side:
            // a centre at 10 with extents at 8 and 12 gives 12 for skFarSide and 8 for skNearSide.
            return depth(mesh.Center) + std::fabs(depth(mesh.ExtentA) - depth(mesh.ExtentB)) / 2.0f;
        case skNearSide:
            return depth(mesh.Center) - std::fabs(depth(mesh.ExtentA) - depth(mesh.ExtentB)) / 2.0f;
        default:
            return 0.0f;
    }
}

const TMatrix4& TSXRenderingQueue::BillboardMatrix(const TSXBillboardEntry& Entry,
                                                   const TMatrix4& T, TBillboardMatrix& Last) {
    // A billboard without a frame uses the flush matrix itself.
    if (Entry.Frame == nullptr) {
        return T;
    }
    // The matrix is recomputed only when the frame differs from the previous entry's; a frame not
    // yet Updated has its World built first.
    if (!Last.Known || Last.Frame != Entry.Frame) {
        if (!Entry.Frame->Updated) {
            EnsureWorldMatrix(*Entry.Frame);
        }
        Last.Frame = Entry.Frame;
        Last.M = MultiplyMatrix(Entry.Frame->World, T);
        Last.Known = true;
    }
    return Last.M;
}

// M counts frames first and billboards after them: with 3 frames, index 4 is billboard 1.
void TSXRenderingQueue::DrawFrameOrBillboardEntry(std::int32_t M, bool Sorted) {
    if (M < FrameCount_) {
        DrawFrameEntry(*Frames_[static_cast<std::size_t>(M)]);
    } else {
        DrawBillboardEntry(Billboards_[static_cast<std::size_t>(M - FrameCount_)], Sorted);
    }
}

void TSXRenderingQueue::DrawFrameEntry(TSXFrame& Frame) {
    // Meshes draw with the device's own filtering.
    if (Cache_.FiltersSaved) {
        // The saved filters are restored and FiltersSaved cleared, so the next sprite or billboard
        // saves the device's filters afresh.
        RestoreFilters();
        Cache_.FiltersSaved = false;
    }
    ApplyItemStates(Frame.BlendMode, Frame.Texture, Frame.Specular, Frame.Lighting, Frame.Wrap,
                    Frame.FillMode);
    IDirect3DDevice9* device = Carad_.Device();
    const D3DMATRIX world = ToD3DMatrix(Frame.Final);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetMaterial(&Frame.Material);
    // OnDraw replaces the mesh draw; the world transform and material are already set for it.
    if (Frame.OnDraw) {
        Frame.OnDraw(Frame, Scene_, Carad_);
        // The handler may have bound a texture of its own.
        device->SetTexture(0, Cache_.Texture);
    } else if (Frame.Mesh != nullptr) {
        DrawMesh(*Frame.Mesh);
    }
}

void TSXRenderingQueue::DrawBillboardEntry(TSXBillboardEntry& Entry, bool Sorted) {
    SetSpriteFilter(Entry.Filter);
    ApplyItemStates(Entry.BlendMode, Entry.Texture, false, false, 0, D3DFILL_SOLID);
    // A sorted flush has transformed the position already.
    const TVector4 p = Sorted ? Entry.Position
                              : TransformVector4(Entry.Position,
                                                 BillboardMatrix(Entry, FlushMatrix_, DrawMatrix_));
    // Behind the eye (W not above 0) nothing is drawn, but the states above have been applied and
    // the pending flag is still cleared below.
    if (p.W > 0.0f) {
        TVector4 q = p;
        ProjectVector4(p, q);
        // With a viewport 800 wide and q.W of 0.01 the scale is 400 × 0.01 = 4, so an 8-pixel
        // offset spans 32 pixels; unscaled offsets stay in pixels.
        const float scale = Entry.Scaled ? HalfWidth_ * q.W : 1.0f;
        TSXTLVertex vertices[4];
        for (int k = 0; k < 4; ++k) {
            const TSXSpriteVertex& c = Entry.Vertices[k];
            vertices[k] =
                TSXTLVertex{q.X + c.X * scale, q.Y + c.Y * scale, q.Z, q.W, c.Color, 0, c.U, c.V};
        }
        IDirect3DDevice9* device = Carad_.Device();
        device->SetFVF(SXTLVertexFVF);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(TSXTLVertex));
    }
    // Cleared whether or not the quad was drawn.
    if (Entry.Frame != nullptr) {
        Entry.Frame->BillboardPending = false;
    }
}
