#pragma once
// TSXFrame: one node of the scene's 3-D frame tree. A frame places itself relative to its parent
// (Local), may carry a mesh with its texture, material and blend mode, and is drawn by the frame
// scene's Render (sx_frame_scene.h) when it and its bounding sphere are in view. A frame owns its
// children; a mesh and a texture are only referred to.
//
// The matrices: World = Local x parent's World (the parent's World alone when NoTransform is
// set), Final = Offset x World when HasOffset is set, else World. Final is the device's world
// transform while the frame draws, and the mesh's bounding sphere is tested with it too, so an
// Offset that moves the mesh moves the sphere along (it does not enlarge it: like World, Offset
// is taken to be rigid).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "d3d9_api.h"
#include "s_math_pack.h"

class TDGCarad;
class TDGTexture;
class TSXFrame;
class TSXMesh;
class TSXScene;

// Values of Visibility: drawn with its children; skipped with its whole subtree; not drawn itself
// while its children are visited. Any other value is treated like the last.
enum TSXFrameVisibility : std::uint8_t { fvShown = 0, fvHidden = 1, fvChildrenOnly = 2 };

// Values of SortKeyMode: the depth of the mesh's centre, of its far side, of its near side. Any
// other value gives the key 0.
enum TSXSortKeyMode : std::uint8_t { skCenter = 0, skFarSide = 1, skNearSide = 2 };

// Draws the frame in place of its mesh.
using TSXFrameDrawEvent = std::function<void(TSXFrame& Frame, TSXScene& Scene, TDGCarad& Carad)>;
// Supplies the frame's sort key; Key starts at 0.
using TSXFrameSortKeyEvent =
    std::function<void(TSXFrame& Frame, TSXScene& Scene, TDGCarad& Carad, float& Key)>;
// Supplies the frame's Visibility for this render, in place of the field (and of the culling of
// its Bounds); Visibility starts as the field's value.
using TSXFrameVisibilityEvent = std::function<void(TSXFrame& Frame, TSXScene& Scene,
                                                   TDGCarad& Carad, std::uint8_t& Visibility)>;

class TSXFrame {
  public:
    // A frame without a parent: the root of a tree.
    TSXFrame() = default;
    // Children know their parent by address: a frame stays where it was made.
    TSXFrame(const TSXFrame&) = delete;
    TSXFrame& operator=(const TSXFrame&) = delete;

    // A new child, owned by this frame and last among its children.
    TSXFrame& AddChild();

    TSXFrame* Parent() const { return Parent_; }
    // The ancestors, root first, parent last; empty for a root.
    const std::vector<TSXFrame*>& Path() const { return Path_; }
    const std::vector<std::unique_ptr<TSXFrame>>& Children() const { return Children_; }

    TMatrix4 Local = IdentityMatrix;
    TMatrix4 Offset = IdentityMatrix;  // applied before World when HasOffset is set
    TDGTexture* Texture = nullptr;     // not owned
    std::uint8_t Visibility = fvShown;
    bool HasOffset = false;
    bool NoTransform = false;  // Local is taken as the identity
    bool Visited = false;      // set by the render's walk
    bool Updated = false;      // World and Final are current
    bool CullEnabled = false;  // the walk drops the subtree when Bounds is out of view
    bool BillboardPending = false;
    TMatrix4 World = IdentityMatrix;
    TMatrix4 Final = IdentityMatrix;
    TSXMesh* Mesh = nullptr;  // not owned
    D3DMATERIAL9 Material = {};
    std::int32_t BlendMode = 0;  // index into the scene's BlendModes
    bool Lighting = false;
    bool Specular = false;
    DWORD Wrap = 0;  // the value of D3DRS_WRAP0
    DWORD FillMode = D3DFILL_SOLID;
    TSXFrameDrawEvent OnDraw;
    TSXFrameSortKeyEvent OnSortKey;
    TSXFrameVisibilityEvent OnVisibility;
    // The sphere (centre X, Y, Z, radius W) around the frame and its subtree, in its own space.
    TVector4 Bounds = {0.0f, 0.0f, 0.0f, 0.0f};
    std::uint8_t SortKeyMode = skCenter;

  private:
    TSXFrame* Parent_ = nullptr;
    std::vector<TSXFrame*> Path_;
    std::vector<std::unique_ptr<TSXFrame>> Children_;
};

// The frame's world matrix from the Local matrices of the frame and its ancestors, leaving out
// those whose NoTransform is set and the root's: the root of a tree stands for the world itself,
// so its Local should stay the identity wherever a camera or a billboard's frame lies below it.
TMatrix4 ComputeWorldMatrix(const TSXFrame& Frame);

// World and Final from the parent's World (the identity for a root), honouring NoTransform as the
// render's walk does; Updated becomes true.
void UpdateFrameMatrix(TSXFrame& Frame);

// Brings World and Final up to date from the nearest ancestor that is current, root side first.
void EnsureWorldMatrix(TSXFrame& Frame);
