#pragma once
// TSXRenderingQueue: the items of one kind of drawing between two renders, and their drawing.
// The scene has three: opaque items (drawn in submission order), blended items (far to near)
// and overlay items (in submission order, on top). Frames and billboards of the frame tree
// (sx_frame.h) take part in the same order: a queue holds them in two more lists, and the frame
// tree's library (pikora_sxlib9_frames) queues, keys and draws them.
//
// States are written to the device only when they change within one flush; the cache starts
// afresh with every flush. The lists grow by doubling and never shrink, so after the first
// frames queuing and flushing allocate nothing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "d3d9_api.h"
#include "s_math_pack.h"
#include "sx_vertex.h"

class TDGCarad;
class TDGTexture;
class TSXFrame;
class TSXRenderingQueue;
class TSXScene;

struct TSXSpriteEntry {
    bool Filter;  // linear filtering; point sampling when false
    std::int32_t BlendMode;
    TDGTexture* Texture;  // not owned; alive until the next render has returned
    float X, Y;
    float Z;  // 0 to 1; below 0 (or not a number) never drawn
    TSXSpriteVertex Vertices[4];
};

// A textured quad anchored at a point of a frame's space and drawn facing the screen.
struct TSXBillboardEntry {
    bool Scaled;  // the corners' offsets shrink with distance
    bool Filter;  // linear filtering; point sampling when false
    std::int32_t BlendMode;
    TSXFrame* Frame;  // not owned; null: Position is in world space
    // A homogeneous point; a sorted flush writes its transformed value back here.
    TVector4 Position;
    TDGTexture* Texture;          // not owned
    TSXSpriteVertex Vertices[4];  // offsets in pixels, triangle-strip order
};
// 112 bytes where a reference takes four; each of the two references adds what it takes more.
static_assert(sizeof(TSXBillboardEntry) == 104 + 2 * sizeof(void*));
static_assert(offsetof(TSXBillboardEntry, Frame) == 8 &&
              offsetof(TSXBillboardEntry, Position) == 8 + sizeof(void*) &&
              offsetof(TSXBillboardEntry, Vertices) == 24 + 2 * sizeof(void*));

// Orders Keys[L..R] from the largest to the smallest (far to near) and moves Order along: Hoare's
// quicksort, not stable (three equal keys come out reversed).
void SortByKey(std::span<float> Keys, std::span<std::int32_t> Order, std::int32_t L,
               std::int32_t R);

// The frame tree's part of a flush: the sort keys and the drawing of the frame and billboard
// entries. AddFrame and AddBillboard, which the frame tree's library defines, hand it to the queue
// with the entry, so a queue of sprites alone never calls it and links without that library.
class ISXFrameEntries {
  public:
    virtual ~ISXFrameEntries() = default;
    // Keys every frame, then every billboard in front of the eye, from slot 0 on.
    virtual void BuildKeys(TSXRenderingQueue& Queue) const = 0;
    // Draws entry M, a frame or a billboard.
    virtual void DrawEntry(TSXRenderingQueue& Queue, std::int32_t M, bool Sorted) const = 0;
};

class TSXRenderingQueue {
  public:
    static constexpr std::int32_t InitialCapacity = 32;

    TSXRenderingQueue(TDGCarad& Carad, TSXScene& Scene);
    TSXRenderingQueue(const TSXRenderingQueue&) = delete;
    TSXRenderingQueue& operator=(const TSXRenderingQueue&) = delete;

    // Vertices holds the first four corners, copied by value.
    void AddSprite(bool Filter, std::int32_t BlendMode, const TVector3& Position,
                   TDGTexture* Texture, std::span<const TSXSpriteVertex, 4> Vertices);
    // The frame must stay alive until the next flush has returned. This and AddBillboard are
    // the frame tree library's (sx_rendering_queue_3d.cpp).
    void AddFrame(TSXFrame& Frame);
    // Marks Frame's billboard pending until the billboard is drawn.
    void AddBillboard(bool Scaled, bool Filter, std::int32_t BlendMode, TSXFrame* Frame,
                      const TVector4& Position, TDGTexture* Texture,
                      std::span<const TSXSpriteVertex, 4> Vertices);

    void SetFrameCapacity(std::int32_t N);
    void SetBillboardCapacity(std::int32_t N);
    void SetSpriteCapacity(std::int32_t N);

    // Draws every entry, sorted far to near when Sort is set, and empties the lists.
    void Flush(bool Sort, const TMatrix4& View, const D3DVIEWPORT9& Viewport);

    std::int32_t FrameCapacity() const { return FrameCapacity_; }
    std::int32_t BillboardCapacity() const { return BillboardCapacity_; }
    std::int32_t SpriteCapacity() const { return SpriteCapacity_; }
    std::int32_t FrameCount() const { return FrameCount_; }
    std::int32_t BillboardCount() const { return BillboardCount_; }
    std::int32_t SpriteCount() const { return SpriteCount_; }
    const std::vector<TSXFrame*>& Frames() const { return Frames_; }
    const std::vector<TSXBillboardEntry>& Billboards() const { return Billboards_; }
    const std::vector<TSXSpriteEntry>& Sprites() const { return Sprites_; }
    const std::vector<std::int32_t>& Order() const { return Order_; }
    const std::vector<float>& Keys() const { return Keys_; }

  private:
    // The frame tree library's ISXFrameEntries, which calls the members defined with it.
    friend class TSXFrameEntries;

    // What the device holds within one flush, so that only changes are written.
    struct TFlushCache {
        IDirect3DBaseTexture9* Texture = nullptr;
        bool Specular = true;
        bool Lighting = true;
        DWORD FillMode = D3DFILL_SOLID;
        DWORD Wrap = 0;
        std::int32_t BlendMode = 0;
        DWORD AlphaTest = FALSE;
        bool Filter = false;
        bool FiltersSaved = false;
        DWORD SavedMagFilter = 0;
        DWORD SavedMinFilter = 0;
    };

    // The matrix that takes a billboard's Position to viewport pixels: its frame's World x T,
    // the frame brought up to date first, or T alone without a frame. Consecutive entries of one
    // frame reuse the matrix.
    struct TBillboardMatrix {
        const TSXFrame* Frame = nullptr;
        bool Known = false;
        TMatrix4 M = IdentityMatrix;
    };

    void ResizeOrderAndKeys();
    void BuildSortKeys();
    void DrawEntry(std::int32_t M, bool Sorted);
    void DrawSpriteEntry(const TSXSpriteEntry& Entry);
    // The frame and billboard entries' part, in sx_rendering_queue_3d.cpp.
    void BuildFrameKeys();
    float FrameSortKey(TSXFrame& Frame, const TMatrix4& T);
    const TMatrix4& BillboardMatrix(const TSXBillboardEntry& Entry, const TMatrix4& T,
                                    TBillboardMatrix& Last);
    void DrawFrameOrBillboardEntry(std::int32_t M, bool Sorted);
    void DrawFrameEntry(TSXFrame& Frame);
    void DrawBillboardEntry(TSXBillboardEntry& Entry, bool Sorted);
    void ApplyItemStates(std::int32_t BlendMode, TDGTexture* Texture, bool Specular, bool Lighting,
                         DWORD Wrap, DWORD FillMode);
    void ApplyBlendMode(std::int32_t Index);
    void SetSpriteFilter(bool Filter);
    void RestoreFilters();

    TDGCarad& Carad_;
    TSXScene& Scene_;
    const ISXFrameEntries* FrameEntries_ = nullptr;  // set with the first frame or billboard
    std::vector<TSXFrame*> Frames_;
    std::vector<TSXBillboardEntry> Billboards_;
    std::vector<TSXSpriteEntry> Sprites_;
    std::vector<std::int32_t> Order_;
    std::vector<float> Keys_;
    std::int32_t FrameCapacity_ = 0;
    std::int32_t BillboardCapacity_ = 0;
    std::int32_t SpriteCapacity_ = 0;
    std::int32_t FrameCount_ = 0;
    std::int32_t BillboardCount_ = 0;
    std::int32_t SpriteCount_ = 0;
    std::int32_t BillboardKeyCount_ = 0;
    std::int32_t SpriteKeyCount_ = 0;
    TFlushCache Cache_;
    // The flush's view x projection x screen matrix, and half the viewport's width.
    TMatrix4 FlushMatrix_ = IdentityMatrix;
    float HalfWidth_ = 0.0f;
    TBillboardMatrix DrawMatrix_;
};
