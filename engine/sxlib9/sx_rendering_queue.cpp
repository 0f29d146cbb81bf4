/*
 * Collects sprites, and the frame and billboard entries that the frame tree's library queues,
 * between two renders, then draws them all in one Flush. Each Add call fills the next slot of a
 * list that doubles when full. Every capacity change resizes Order_ and Keys_ to the sum of the
 * three capacities, so a sort has one slot per possible entry. Flush writes a baseline of device
 * states and then draws the entries, either in index order (frames, billboards, sprites) or in the
 * order SortByKey leaves in Order_. States go through the per-flush cache, and at the end Flush
 * puts back the sampler filters and empties the counts.
 */
#include "sx_rendering_queue.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dg_carad.h"
#include "dg_texture.h"
#include "sx_d3d_matrix.h"
#include "sx_scene.h"

namespace {

// RHW of a sprite's vertices: the pipeline reads no perspective from it.
constexpr float SpriteRHW = 0.5f;

// Both a sorted flush (which gives such a sprite no slot) and DrawSpriteEntry skip a sprite whose
// Z fails this test.
bool Drawable(float Z) {
    // A comparison with NaN is false: not a number is never drawn.
    return Z >= 0.0f;
}

}  // namespace

TSXRenderingQueue::TSXRenderingQueue(TDGCarad& Carad, TSXScene& Scene)
    : Carad_(Carad), Scene_(Scene) {
    // Each setter resizes Order_ and Keys_ to the running sum, so after the third call they hold
    // 96 slots, 32 for each kind.
    SetBillboardCapacity(InitialCapacity);
    SetFrameCapacity(InitialCapacity);
    SetSpriteCapacity(InitialCapacity);
}

void TSXRenderingQueue::AddSprite(bool Filter, std::int32_t BlendMode, const TVector3& Position,
                                  TDGTexture* Texture,
                                  std::span<const TSXSpriteVertex, 4> Vertices) {
    // The list doubles when full: the 33rd sprite raises the capacity from 32 to 64.
    if (SpriteCount_ >= SpriteCapacity_) {
        SetSpriteCapacity(2 * SpriteCapacity_);
    }
    TSXSpriteEntry& entry = Sprites_[static_cast<std::size_t>(SpriteCount_)];
    entry.Filter = Filter;
    entry.BlendMode = BlendMode;
    entry.Texture = Texture;
    entry.X = Position.X;
    entry.Y = Position.Y;
    entry.Z = Position.Z;
    // The corners are copied into the entry, so the caller's span need not outlive the call.
    std::copy(Vertices.begin(), Vertices.end(), entry.Vertices);
    ++SpriteCount_;
}

void TSXRenderingQueue::SetFrameCapacity(std::int32_t N) {
    FrameCapacity_ = N;
    Frames_.resize(static_cast<std::size_t>(N));
    ResizeOrderAndKeys();
}

void TSXRenderingQueue::SetBillboardCapacity(std::int32_t N) {
    BillboardCapacity_ = N;
    Billboards_.resize(static_cast<std::size_t>(N));
    ResizeOrderAndKeys();
}

void TSXRenderingQueue::SetSpriteCapacity(std::int32_t N) {
    SpriteCapacity_ = N;
    Sprites_.resize(static_cast<std::size_t>(N));
    ResizeOrderAndKeys();
}

// There is one key and one order slot for every entry of any kind: capacities 64, 32 and 32 give
// 128.
void TSXRenderingQueue::ResizeOrderAndKeys() {
    const auto total =
        static_cast<std::size_t>(FrameCapacity_ + BillboardCapacity_ + SpriteCapacity_);
    Order_.resize(total);
    Keys_.resize(total);
}

void TSXRenderingQueue::Flush(bool Sort, const TMatrix4& View, const D3DVIEWPORT9& Viewport) {
    IDirect3DDevice9* device = Carad_.Device();
    // The projection as the device holds it (the scene's own where the device gives none back):
    // the 3-D entries project with it to viewport pixels; sprites are in pixels already.
    D3DMATRIX projection = ToD3DMatrix(Scene_.Projection());
    device->GetTransform(D3DTS_PROJECTION, &projection);
    // With the scene's projection, whose last column copies view z into W, this matrix leaves a
    // point's view depth in W; frames and billboards sort by that value.
    FlushMatrix_ =
        MultiplyMatrix(MultiplyMatrix(View, ToMatrix4(projection)), Scene_.ScreenMatrix());
    // DrawBillboardEntry multiplies the offsets of Scaled billboards by this value.
    HalfWidth_ = static_cast<float>(Viewport.Width) / 2.0f;
    // Reset so that an unsorted flush does not reuse a frame matrix from the previous flush, whose
    // World may since have changed.
    DrawMatrix_ = TBillboardMatrix{};

    // The baseline, and the cache that remembers it.
    Cache_ = TFlushCache{};
    // The baseline is written unconditionally and matches the cache defaults just set (no texture,
    // specular and lighting on, solid fill, wrap 0, blend mode 0), so the first ApplyItemStates
    // writes only what differs.
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_WRAP0, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // Blend mode 0 and every other mode but one expect alpha testing off.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    // Stage 0 multiplies the texture by the diffuse colour for both colour and alpha; nothing
    // later in the flush changes these states.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);

    // Entries are numbered frames first, then billboards, then sprites.
    if (!Sort) {
        // Every entry is drawn here, including sprites with negative Z; DrawSpriteEntry rejects
        // those only after writing their states.
        const std::int32_t all = FrameCount_ + BillboardCount_ + SpriteCount_;
        for (std::int32_t m = 0; m < all; ++m) {
            DrawEntry(m, false);
        }
    } else {
        BuildSortKeys();
        // Only keyed entries are drawn. With 2 frames, 3 billboards of which one is behind the
        // eye, and 4 sprites of which one has Z of -1, this draws 2 + 2 + 3 = 7 entries.
        const std::int32_t drawn = FrameCount_ + BillboardKeyCount_ + SpriteKeyCount_;
        for (std::int32_t i = 0; i < drawn; ++i) {
            DrawEntry(Order_[static_cast<std::size_t>(i)], true);
        }
    }

    // The filters are put back only when a sprite or billboard overwrote them in this flush and no
    // later frame entry has restored them already.
    if (Cache_.FiltersSaved) {
        RestoreFilters();
    }
    // The counts go back to zero while the slots and capacities stay, so the next frame's Add
    // calls reuse the same memory.
    FrameCount_ = 0;
    BillboardCount_ = 0;
    SpriteCount_ = 0;
}

void TSXRenderingQueue::DrawEntry(std::int32_t M, bool Sorted) {
    // Indices below this sum exist only after AddFrame or AddBillboard, and both of those set
    // FrameEntries_.
    if (M < FrameCount_ + BillboardCount_) {
        FrameEntries_->DrawEntry(*this, M, Sorted);
    } else {
        // With 2 frames and 3 billboards, index 7 is sprite 2.
        DrawSpriteEntry(Sprites_[static_cast<std::size_t>(M - FrameCount_ - BillboardCount_)]);
    }
}

void TSXRenderingQueue::BuildSortKeys() {
    BillboardKeyCount_ = 0;
    // The frame library fills slots 0 to FrameCount_-1 and then the next BillboardKeyCount_ slots;
    // sprites follow directly after them, so the keyed slots stay packed from 0.
    if (FrameEntries_ != nullptr) {
        FrameEntries_->BuildKeys(*this);
    }
    SpriteKeyCount_ = 0;
    for (std::int32_t s = 0; s < SpriteCount_; ++s) {
        const float z = Sprites_[static_cast<std::size_t>(s)].Z;
        if (!Drawable(z)) {
            continue;
        }
        const auto n = static_cast<std::size_t>(FrameCount_ + BillboardKeyCount_ + SpriteKeyCount_);
        Keys_[n] = z;
        // Order_ holds the entry's global index, not its slot: with 2 frames and 3 billboards,
        // sprite s is entry 5+s whatever slot it takes.
        Order_[n] = FrameCount_ + BillboardCount_ + s;
        ++SpriteKeyCount_;
    }
    // With nothing keyed, R is -1 and SortByKey returns at once.
    SortByKey(Keys_, Order_, 0, FrameCount_ + BillboardKeyCount_ + SpriteKeyCount_ - 1);
}

// Traced on the keys [1,3,2]: the pivot is 3, i stops at 0 and j at 1, and the swap gives [3,1,2].
// Next i stops at 1 and j at 0, so the loop breaks. Recursing on (0,0) and (1,2) swaps the last
// two, which gives [3,2,1].
void SortByKey(std::span<float> Keys, std::span<std::int32_t> Order, std::int32_t L,
               std::int32_t R) {
    if (L >= R) {
        return;
    }
    const float pivot = Keys[static_cast<std::size_t>((L + R) / 2)];
    std::int32_t i = L - 1;
    std::int32_t j = R + 1;
    for (;;) {
        do {
            ++i;
        } while (Keys[static_cast<std::size_t>(i)] > pivot);
        do {
            --j;
        } while (Keys[static_cast<std::size_t>(j)] < pivot);
        if (j <= i) {
            break;
        }
        std::swap(Keys[static_cast<std::size_t>(i)], Keys[static_cast<std::size_t>(j)]);
        std::swap(Order[static_cast<std::size_t>(i)], Order[static_cast<std::size_t>(j)]);
    }
    SortByKey(Keys, Order, L, i - 1);
    SortByKey(Keys, Order, j + 1, R);
}

void TSXRenderingQueue::DrawSpriteEntry(const TSXSpriteEntry& Entry) {
    // States go through the cache before the Z test, so even a sprite that is not drawn leaves
    // them set on the device and recorded in the cache.
    SetSpriteFilter(Entry.Filter);
    ApplyItemStates(Entry.BlendMode, Entry.Texture, false, false, 0, D3DFILL_SOLID);
    if (!Drawable(Entry.Z)) {
        return;
    }
    // Corners are pixel offsets from the entry's position: an entry at (100, 50) with a corner at
    // (-8, -8) gives (92, 42). All four corners share Z and the constant RHW, and strip order
    // makes two triangles.
    TSXTLVertex vertices[4];
    for (int k = 0; k < 4; ++k) {
        const TSXSpriteVertex& c = Entry.Vertices[k];
        vertices[k] =
            TSXTLVertex{Entry.X + c.X, Entry.Y + c.Y, Entry.Z, SpriteRHW, c.Color, 0, c.U, c.V};
    }
    IDirect3DDevice9* device = Carad_.Device();
    device->SetFVF(SXTLVertexFVF);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(TSXTLVertex));
}

void TSXRenderingQueue::ApplyItemStates(std::int32_t BlendMode, TDGTexture* Texture, bool Specular,
                                        bool Lighting, DWORD Wrap, DWORD FillMode) {
    IDirect3DDevice9* device = Carad_.Device();
    ApplyBlendMode(BlendMode);
    // A null TDGTexture binds no texture; the device is called only when the pointer differs from
    // the one cached.
    IDirect3DBaseTexture9* texture = Texture != nullptr ? Texture->Texture : nullptr;
    if (texture != Cache_.Texture) {
        device->SetTexture(0, texture);
        Cache_.Texture = texture;
    }
    if (Specular != Cache_.Specular) {
        device->SetRenderState(D3DRS_SPECULARENABLE, Specular ? TRUE : FALSE);
        Cache_.Specular = Specular;
    }
    if (Lighting != Cache_.Lighting) {
        device->SetRenderState(D3DRS_LIGHTING, Lighting ? TRUE : FALSE);
        Cache_.Lighting = Lighting;
    }
    if (Wrap != Cache_.Wrap) {
        device->SetRenderState(D3DRS_WRAP0, Wrap);
        Cache_.Wrap = Wrap;
    }
    if (FillMode != Cache_.FillMode) {
        device->SetRenderState(D3DRS_FILLMODE, FillMode);
        Cache_.FillMode = FillMode;
    }
}

void TSXRenderingQueue::ApplyBlendMode(std::int32_t Index) {
    // Cache_.BlendMode starts at 0, so a first item of mode 0 writes nothing and relies on the
    // baseline set in Flush.
    if (Index == Cache_.BlendMode) {
        return;
    }
    IDirect3DDevice9* device = Carad_.Device();
    // at() throws std::out_of_range for an index past the scene's list.
    const TSXBlendMode& mode = Scene_.BlendModes.at(static_cast<std::size_t>(Index));
    if (mode.BlendEnable) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // Depth writes are off while blending, so items drawn later behind a blended one still
        // pass the depth test.
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        device->SetRenderState(D3DRS_SRCBLEND, mode.SrcBlend);
        device->SetRenderState(D3DRS_DESTBLEND, mode.DestBlend);
        // D3DRS_BLENDOP is written only where the device reports support; otherwise the device
        // keeps whatever operation it has.
        if (Scene_.BlendOpSupported) {
            device->SetRenderState(D3DRS_BLENDOP, mode.BlendOp);
        }
    } else {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    }
    if (mode.AlphaTest != 0) {
        // AlphaTest is written as given, so any nonzero value goes straight into
        // D3DRS_ALPHATESTENABLE.
        device->SetRenderState(D3DRS_ALPHATESTENABLE, mode.AlphaTest);
        device->SetRenderState(D3DRS_ALPHAFUNC, mode.AlphaFunc);
        Cache_.AlphaTest = mode.AlphaTest;
    } else if (Cache_.AlphaTest != FALSE) {
        // A mode without alpha testing after one with it: off again.
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        Cache_.AlphaTest = FALSE;
    }
    Cache_.BlendMode = Index;
}

void TSXRenderingQueue::SetSpriteFilter(bool Filter) {
    IDirect3DDevice9* device = Carad_.Device();
    // The first call of a flush saves the device's filters and always writes, because
    // Cache_.Filter's default need not match the device. Later calls write only on a change. After
    // DrawFrameEntry clears FiltersSaved, the next call saves the filters again.
    if (!Cache_.FiltersSaved) {
        device->GetSamplerState(0, D3DSAMP_MAGFILTER, &Cache_.SavedMagFilter);
        device->GetSamplerState(0, D3DSAMP_MINFILTER, &Cache_.SavedMinFilter);
        Cache_.FiltersSaved = true;
    } else if (Filter == Cache_.Filter) {
        return;
    }
    const DWORD filter = Filter ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    Cache_.Filter = Filter;
}

// Writes the saved pair back without clearing FiltersSaved; DrawFrameEntry clears it itself.
void TSXRenderingQueue::RestoreFilters() {
    IDirect3DDevice9* device = Carad_.Device();
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, Cache_.SavedMagFilter);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, Cache_.SavedMinFilter);
}
