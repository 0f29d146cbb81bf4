// The frame scene: its billboards, its camera's view, and its walk of a frame tree: each frame's
// matrices, the culling of what lies out of view, and the queuing of what is to be drawn.

#include "sx_frame_scene.h"

#include <cmath>

#include "dg_carad.h"
#include "sx_frame.h"
#include "sx_mesh.h"

bool TSXFrameScene::DrawBillboard(TSXFrame* Frame, const TVector4& Position,
                                  std::span<const TSXSpriteVertex> Vertices, TDGTexture* Texture,
                                  std::int32_t BlendMode, bool Filter, bool Scaled) {
    if (Vertices.size() < 4) {
        return false;
    }
    QueueFor(BlendMode).AddBillboard(Scaled, Filter, BlendMode, Frame, Position, Texture,
                                     Vertices.first<4>());
    return true;
}

void TSXFrameScene::Render(TSXFrame* Root) {
    const TMatrix4 view = ViewMatrix();
    SetViewTransform(view);
    if (Root != nullptr) {
        const TMatrix4 parentWorld =
            Root->Parent() != nullptr ? ComputeWorldMatrix(*Root->Parent()) : IdentityMatrix;
        TraverseFrame(*Root, parentWorld);
    }
    FlushQueues(view);
}

TMatrix4 TSXFrameScene::ViewMatrix() const {
    return Camera != nullptr ? InvertRigidMatrix(ComputeWorldMatrix(*Camera)) : IdentityMatrix;
}

bool TSXFrameScene::IsSphereVisible(const TMatrix4& M, const TVector4& Sphere, float FarZ) const {
    const float r = Sphere.W;
    // Not a number is not above 0 either.
    if (!(r > 0.0f)) {
        return false;
    }
    const TVector3 c =
        TransformPoint3(Vector3(Sphere.X, Sphere.Y, Sphere.Z), MultiplyMatrix(M, ViewMatrix()));
    if (c.Z < -r || c.Z > FarZ + r) {
        return false;
    }
    // Each side plane passes through the eye at its half-angle from the view direction; a
    // centre's distance from it, positive inside, is the sum below.
    const double vertical = FieldOfView() / 2.0;
    const auto sv = static_cast<float>(std::sin(vertical));
    const auto cv = static_cast<float>(std::cos(vertical));
    if (c.Y * cv + c.Z * sv < -r || -c.Y * cv + c.Z * sv < -r) {
        return false;
    }
    const auto sh = static_cast<float>(std::sin(static_cast<double>(HalfHorizontalFov())));
    const auto ch = static_cast<float>(std::cos(static_cast<double>(HalfHorizontalFov())));
    return c.X * ch + c.Z * sh >= -r && -c.X * ch + c.Z * sh >= -r;
}

void TSXFrameScene::TraverseFrame(TSXFrame& Frame, const TMatrix4& ParentWorld) {
    Frame.Visited = false;
    Frame.Updated = false;
    std::uint8_t visibility = Frame.Visibility;
    if (Frame.OnVisibility) {
        Frame.OnVisibility(Frame, *this, Carad(), visibility);
    } else if (visibility != fvHidden && Frame.CullEnabled &&
               !IsSphereVisible(MultiplyMatrix(Frame.Local, ParentWorld), Frame.Bounds, FarZ())) {
        visibility = fvHidden;
    }
    if (visibility == fvHidden) {
        return;
    }
    // A leaf with nothing to draw needs no matrices.
    if (Frame.Children().empty() &&
        ((Frame.Mesh == nullptr && !Frame.OnDraw) || visibility == fvChildrenOnly)) {
        return;
    }
    Frame.World = Frame.NoTransform ? ParentWorld : MultiplyMatrix(Frame.Local, ParentWorld);
    Frame.Final = Frame.HasOffset ? MultiplyMatrix(Frame.Offset, Frame.World) : Frame.World;
    Frame.Updated = true;

    if (visibility == fvShown) {
        if (Frame.Mesh != nullptr && !Frame.OnVisibility) {
            // The mesh's sphere goes where the mesh is drawn: Offset moves it along.
            const TSXMesh& mesh = *Frame.Mesh;
            const TVector4 sphere{mesh.Center.X, mesh.Center.Y, mesh.Center.Z, mesh.Radius};
            if (IsSphereVisible(Frame.Final, sphere, FarZ())) {
                QueueFor(Frame.BlendMode).AddFrame(Frame);
            }
            Frame.Visited = true;
        } else if (Frame.Mesh != nullptr || (Frame.OnDraw && Frame.OnSortKey)) {
            // A mesh frame let through by its OnVisibility is drawn, with or without OnDraw: the
            // handler stands in for the sphere test.
            QueueFor(Frame.BlendMode).AddFrame(Frame);
            Frame.Visited = true;
        }
    }
    for (const std::unique_ptr<TSXFrame>& child : Frame.Children()) {
        TraverseFrame(*child, Frame.World);
    }
}
