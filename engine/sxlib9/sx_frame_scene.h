#pragma once
// TSXFrameScene: a scene that also draws a 3-D frame tree (sx_frame.h) seen from a camera frame,
// and billboards. Its Render walks the tree below a root and queues the frames in view, so that
// they are drawn and sorted with the sprites and billboards of the same queues. It is the frame
// tree library's (pikora_sxlib9_frames); a scene of sprites needs only TSXScene.

#include <cstdint>
#include <memory>
#include <span>

#include "s_math_pack.h"
#include "sx_scene.h"
#include "sx_vertex.h"

class TDGTexture;
class TSXFrame;

// Flags of render states and of eight texture stages' states, with counts; kept for the frame
// tree, which is the only user.
struct TSXStateRestorer {
    static constexpr int StageCount = 8;
    bool RenderStates[256] = {};
    std::int32_t RenderStateCount = 0;
    bool StageStates[StageCount][256] = {};
    std::int32_t StageStateCounts[StageCount] = {};
};

class TSXFrameScene final : public TSXScene {
  public:
    using TSXScene::TSXScene;

    // Queues a billboard: Vertices' first four corners, offsets in pixels, around Position (a
    // point in Frame's space, or in world space without a frame), drawn facing the screen. With
    // Scaled the offsets are taken times half the viewport's width over the depth, so they shrink
    // with distance. It goes where a non-overlay sprite of its blend mode goes. Returns false,
    // queuing nothing, when Vertices holds fewer than four corners.
    bool DrawBillboard(TSXFrame* Frame, const TVector4& Position,
                       std::span<const TSXSpriteVertex> Vertices, TDGTexture* Texture,
                       std::int32_t BlendMode, bool Filter, bool Scaled);

    // With a root, first walks the frame tree below it and queues the frames in view; then draws
    // and empties the three queues. The frames must stay alive until it returns.
    void Render(TSXFrame* Root = nullptr);

    // The camera's view: the inverse of its world matrix, or the identity without a camera.
    TMatrix4 ViewMatrix() const override;
    // Whether a sphere (centre X, Y, Z, radius W) given in the space that M takes to world space
    // may be seen: in front of the eye, before FarZ and inside the four side planes of the view,
    // each with the radius to spare. A radius not above 0 is never visible.
    bool IsSphereVisible(const TMatrix4& M, const TVector4& Sphere, float FarZ) const;

    TSXFrame* Camera = nullptr;  // not owned; the frame tree sets it

  private:
    void TraverseFrame(TSXFrame& Frame, const TMatrix4& ParentWorld);

    std::unique_ptr<TSXStateRestorer> StateRestorer_ = std::make_unique<TSXStateRestorer>();
};
