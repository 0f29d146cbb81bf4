/*
 * Owns three rendering queues (opaque, blended and overlay) and the state they draw with: the
 * blend mode list, the projection, the viewport and its screen matrix, and whether the device
 * supports a blend operation. DrawSprite routes each sprite to a queue, and Render sets the view
 * transform and then flushes the queues in order, the overlay with depth testing off. The scene
 * registers with the device's resource list so that RestoreDeviceState can reapply the viewport,
 * projection and caps. It unregisters exactly once, whether DestroyOwner or the destructor runs
 * first.
 */
#include "sx_scene.h"

#include <algorithm>
#include <cmath>

#include "dg_carad.h"
#include "dg_texture.h"
#include "sx_d3d_matrix.h"

TSXScene::TSXScene(TDGCarad& Carad, const std::string& Name) : Carad_(Carad), Name_(Name) {
    OpaqueQueue_ = std::make_unique<TSXRenderingQueue>(Carad, *this);
    BlendedQueue_ = std::make_unique<TSXRenderingQueue>(Carad, *this);
    OverlayQueue_ = std::make_unique<TSXRenderingQueue>(Carad, *this);

    // The same RestoreDeviceState handler fills two of the callback slots.
    ResourceId_ = Carad.Resources().RegisterResource(
        *this, Name, nullptr, BindResourceProc(this, &TSXScene::RestoreDeviceState), nullptr,
        BindResourceProc(this, &TSXScene::RestoreDeviceState));
    Registered_ = true;

    // The default modes take indices 0 upward, which are the indices that blend mode arguments
    // refer to.
    for (const TSXBlendMode& mode : SXDefaultBlendModes) {
        AddBlendMode(mode);
    }
    const std::int32_t width = Carad.OwnerControl().ClientWidth();
    const std::int32_t height = Carad.OwnerControl().ClientHeight();
    SetViewport(0, 0, width, height);
    // A quarter turn of vertical field of view, in single precision.
    SetProjection(1.5707964f, static_cast<float>(height) / static_cast<float>(width), 0.01f,
                  10000.0f);
    ReadDeviceCaps();
}

TSXScene::~TSXScene() {
    // Does nothing if DestroyOwner has already run; the queues are freed only after the registry
    // entry is gone.
    Unregister();
    BlendedQueue_.reset();
    OpaqueQueue_.reset();
    OverlayQueue_.reset();
}

void TSXScene::DestroyOwner() {
    // The component goes first: the scene leaves its registry now, and its destruction later
    // finds nothing to undo there.
    Unregister();
}

void TSXScene::Unregister() {
    if (Registered_) {
        Registered_ = false;
        Carad_.Resources().UnregisterResource(ResourceId_);
    }
}

void TSXScene::Clear(DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) {
    Carad_.Device()->Clear(0, nullptr, Flags, Color, Z, Stencil);
}

bool TSXScene::DrawSprite(const TVector2& Position, std::span<const TSXSpriteVertex> Vertices,
                          TDGTexture* Texture, std::int32_t BlendMode, bool Filter, bool Overlay,
                          float Depth) {
    // Fewer than four vertices queue nothing and return false; vertices past the fourth are
    // ignored.
    if (Vertices.size() < 4) {
        return false;
    }
    const std::span<const TSXSpriteVertex, 4> corners = Vertices.first<4>();
    // Overlay sprites get Z 0 and ignore Depth; other sprites keep Depth as Z in the queue their
    // blend mode selects, and a Z below 0 is never drawn there.
    if (Overlay) {
        OverlayQueue_->AddSprite(Filter, BlendMode, Vector3(Position.X, Position.Y, 0.0f), Texture,
                                 corners);
    } else {
        QueueFor(BlendMode).AddSprite(Filter, BlendMode, Vector3(Position.X, Position.Y, Depth),
                                      Texture, corners);
    }
    return true;
}

TSXRenderingQueue& TSXScene::QueueFor(std::int32_t BlendMode) {
    // at() throws std::out_of_range for a mode index past the list.
    return BlendModes.at(static_cast<std::size_t>(BlendMode)).Sorted ? *BlendedQueue_
                                                                     : *OpaqueQueue_;
}

void TSXScene::Render() {
    const TMatrix4 view = ViewMatrix();
    SetViewTransform(view);
    FlushQueues(view);
}

void TSXScene::SetViewTransform(const TMatrix4& View) {
    const D3DMATRIX view = ToD3DMatrix(View);
    Carad_.Device()->SetTransform(D3DTS_VIEW, &view);
}

void TSXScene::FlushQueues(const TMatrix4& View) {
    IDirect3DDevice9* device = Carad_.Device();
    // Opaque items go in submission order, and blended items go far to near only when SortBlended
    // is set.
    OpaqueQueue_->Flush(false, View, Viewport_);
    BlendedQueue_->Flush(SortBlended, View, Viewport_);
    // Overlay items cover everything before them: the depth test passes always.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    OverlayQueue_->Flush(false, View, Viewport_);
    // The depth defaults are written back for the next render's items.
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetTexture(0, nullptr);
}

void TSXScene::SetProjection(float FieldOfView, float Aspect, float NearZ, float FarZ) {
    // With a quarter turn, half is pi/4 and cos/sin is 1, so yScale is 1 and xScale equals Aspect.
    // M[2][3] = 1 copies view z into W, and q with M[3][2] = -q*Near maps z = Near to 0 and z =
    // Far to 1 after the division by W.
    const double half = static_cast<double>(FieldOfView) / 2.0;
    const double q = static_cast<double>(FarZ) / (static_cast<double>(FarZ) - NearZ);
    const double yScale = std::cos(half) / std::sin(half);
    const double xScale = std::cos(half) * Aspect / std::sin(half);
    Projection_ = IdentityMatrix;
    Projection_.M[0][0] = static_cast<float>(xScale);
    Projection_.M[1][1] = static_cast<float>(yScale);
    Projection_.M[2][2] = static_cast<float>(q);
    Projection_.M[2][3] = 1.0f;
    Projection_.M[3][2] = static_cast<float>(-q * NearZ);
    Projection_.M[3][3] = 0.0f;
    const D3DMATRIX projection = ToD3DMatrix(Projection_);
    Carad_.Device()->SetTransform(D3DTS_PROJECTION, &projection);
    FarZ_ = FarZ;
    NearZ_ = NearZ;
    FieldOfView_ = FieldOfView;
    // atan(1/xScale): an xScale of 0.75 gives about 0.927 radians.
    HalfHorizontalFov_ = static_cast<float>(std::atan(1.0 / static_cast<float>(xScale)));
    Aspect_ = Aspect;
}

void TSXScene::SetViewport(std::int32_t Left, std::int32_t Top, std::int32_t Right,
                           std::int32_t Bottom) {
    Viewport_.X = static_cast<DWORD>(Left);
    Viewport_.Y = static_cast<DWORD>(Top);
    // Width and height are differences, so (0, 0, 800, 600) gives an 800 by 600 viewport.
    Viewport_.Width = static_cast<DWORD>(Right - Left);
    Viewport_.Height = static_cast<DWORD>(Bottom - Top);
    Viewport_.MinZ = 0.0f;
    Viewport_.MaxZ = 1.0f;
    const auto width = static_cast<float>(Viewport_.Width);
    const auto height = static_cast<float>(Viewport_.Height);
    // Maps x from -1..1 to X..X+Width and y from 1..-1 to Y..Y+Height, flipping y: for 800 by 600,
    // x of 0 gives 400 and y of 1 gives 0; z scales into MinZ..MaxZ.
    ScreenMatrix_ = IdentityMatrix;
    ScreenMatrix_.M[0][0] = width / 2.0f;
    ScreenMatrix_.M[1][1] = -height / 2.0f;
    ScreenMatrix_.M[2][2] = Viewport_.MaxZ - Viewport_.MinZ;
    ScreenMatrix_.M[3][0] = static_cast<float>(Viewport_.X) + width / 2.0f;
    ScreenMatrix_.M[3][1] = static_cast<float>(Viewport_.Y) + height / 2.0f;
    ScreenMatrix_.M[3][2] = Viewport_.MinZ;
    Carad_.Device()->SetViewport(&Viewport_);
}

std::int32_t TSXScene::AddBlendMode(const TSXBlendMode& Mode) {
    BlendModes.push_back(Mode);
    return static_cast<std::int32_t>(BlendModes.size()) - 1;
}

void TSXScene::RestoreDeviceState() {
    // Reapplies the scene's own viewport and projection, not the device's, and reads the caps
    // again.
    Carad_.Device()->SetViewport(&Viewport_);
    const D3DMATRIX projection = ToD3DMatrix(Projection_);
    Carad_.Device()->SetTransform(D3DTS_PROJECTION, &projection);
    ReadDeviceCaps();
}

void TSXScene::ReadDeviceCaps() {
    D3DCAPS9 caps{};
    Carad_.Direct3D()->GetDeviceCaps(Carad_.Adapter(), Carad_.DeviceType(), &caps);
    // ApplyBlendMode checks this before writing D3DRS_BLENDOP.
    BlendOpSupported = (caps.PrimitiveMiscCaps & D3DPMISCCAPS_BLENDOP) != 0;
}
