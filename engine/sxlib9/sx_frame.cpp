/*
 * Builds the frame tree and computes a frame's World and Final. ComputeWorldMatrix works from
 * scratch along the ancestor path. EnsureWorldMatrix works from already current ancestors.
 */
#include "sx_frame.h"

TSXFrame& TSXFrame::AddChild() {
    auto child = std::make_unique<TSXFrame>();
    child->Parent_ = this;
    child->Path_ = Path_;
    // A child's path is its parent's path plus the parent itself.
    child->Path_.push_back(this);
    Children_.push_back(std::move(child));
    return *Children_.back();
}

TMatrix4 ComputeWorldMatrix(const TSXFrame& Frame) {
    TMatrix4 world = Frame.NoTransform ? IdentityMatrix : Frame.Local;
    const std::vector<TSXFrame*>& path = Frame.Path();
    // Walks from the parent toward the root, stopping before index 0, so the root's Local is left
    // out.
    for (std::size_t k = path.size(); k-- > 1;) {
        if (!path[k]->NoTransform) {
            world = MultiplyMatrix(world, path[k]->Local);
        }
    }
    return world;
}

void UpdateFrameMatrix(TSXFrame& Frame) {
    const TMatrix4& parentWorld =
        Frame.Parent() != nullptr ? Frame.Parent()->World : IdentityMatrix;
    Frame.World = Frame.NoTransform ? parentWorld : MultiplyMatrix(Frame.Local, parentWorld);
    Frame.Final = Frame.HasOffset ? MultiplyMatrix(Frame.Offset, Frame.World) : Frame.World;
    Frame.Updated = true;
}

void EnsureWorldMatrix(TSXFrame& Frame) {
    const std::vector<TSXFrame*>& path = Frame.Path();
    // The root's World is taken as it stands when no ancestor is current.
    std::size_t start = 1;
    // The scan starts at the root and stops at the first current ancestor; each ancestor after it
    // is recomputed from its parent's World.
    for (std::size_t k = 0; k < path.size(); ++k) {
        if (path[k]->Updated) {
            start = k + 1;
            break;
        }
    }
    for (std::size_t k = start; k < path.size(); ++k) {
        UpdateFrameMatrix(*path[k]);
    }
    UpdateFrameMatrix(Frame);
}
