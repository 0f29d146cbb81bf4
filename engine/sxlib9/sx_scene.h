#pragma once
// TSXScene: the drawing front end of one device component. Each frame: Clear, any number of
// DrawSprite calls, then Render, which draws the opaque queue, the blended queue (far to near)
// and the overlay queue (in submission order, on top) and empties them. The scene owns the
// projection and viewport of the device and is enrolled in the component's registry, so both
// come back by themselves after the device is made again or reset. The frame tree's scene
// (sx_frame_scene.h, in its own library) adds a camera, billboards and the walk of a frame tree.
//
// Two rules of our own: a sprite needs four corners, and DrawSprite refuses fewer without
// touching the queues; and alpha testing is on only while a mode that asks for it is in force
// (a flush starts with it off, and a mode without it turns it off again).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "d3d9_api.h"
#include "dg_resource_registry.h"
#include "s_math_pack.h"
#include "sx_blend_mode.h"
#include "sx_rendering_queue.h"
#include "sx_vertex.h"

class TDGCarad;
class TDGTexture;

class TSXScene : public IDGResourceOwner {
  public:
    // The component must have a device, and its owner's client size is the drawing size.
    TSXScene(TDGCarad& Carad, const std::string& Name);
    ~TSXScene() override;
    TSXScene(const TSXScene&) = delete;
    TSXScene& operator=(const TSXScene&) = delete;

    // One clear of the whole viewport; the result is not checked.
    void Clear(DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil);

    // Queues one quad, top-left, top-right, bottom-left, bottom-right, as offsets from Position.
    // An overlay sprite gets depth 0 whatever Depth says. Returns false, queuing nothing, when
    // Vertices holds fewer than four corners.
    bool DrawSprite(const TVector2& Position, std::span<const TSXSpriteVertex> Vertices,
                    TDGTexture* Texture, std::int32_t BlendMode, bool Filter, bool Overlay,
                    float Depth);

    // Draws and empties the three queues, seen through ViewMatrix.
    void Render();

    // The view the device is given while the queues draw: the identity here; the frame tree's
    // scene gives its camera's.
    virtual TMatrix4 ViewMatrix() const { return IdentityMatrix; }

    void SetProjection(float FieldOfView, float Aspect, float NearZ, float FarZ);
    void SetViewport(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom);
    std::int32_t AddBlendMode(const TSXBlendMode& Mode);

    // The registry's rebuild and after-reset handler: the stored viewport and projection again,
    // and the device's capabilities read anew.
    void RestoreDeviceState();
    void ReadDeviceCaps();

    // IDGResourceOwner
    std::string ClassName() const override { return "TSXScene"; }
    void DestroyOwner() override;

    bool SortBlended = true;
    bool BlendOpSupported = false;
    std::vector<TSXBlendMode> BlendModes;

    TDGCarad& Carad() const { return Carad_; }
    const TMatrix4& Projection() const { return Projection_; }
    const TMatrix4& ScreenMatrix() const { return ScreenMatrix_; }
    const D3DVIEWPORT9& Viewport() const { return Viewport_; }
    float FieldOfView() const { return FieldOfView_; }
    float HalfHorizontalFov() const { return HalfHorizontalFov_; }
    float Aspect() const { return Aspect_; }
    float NearZ() const { return NearZ_; }
    float FarZ() const { return FarZ_; }
    TSXRenderingQueue& OverlayQueue() { return *OverlayQueue_; }
    TSXRenderingQueue& OpaqueQueue() { return *OpaqueQueue_; }
    TSXRenderingQueue& BlendedQueue() { return *BlendedQueue_; }

  protected:
    // Render's two halves, between which the frame tree's scene walks its tree: View goes to the
    // device, then the queues are drawn with it and emptied.
    void SetViewTransform(const TMatrix4& View);
    void FlushQueues(const TMatrix4& View);
    // The queue of a non-overlay item of this blend mode.
    TSXRenderingQueue& QueueFor(std::int32_t BlendMode);

  private:
    void Unregister();

    TDGCarad& Carad_;
    std::int32_t ResourceId_ = -1;
    bool Registered_ = false;
    std::string Name_;
    TMatrix4 Projection_ = IdentityMatrix;
    TMatrix4 ScreenMatrix_ = IdentityMatrix;
    D3DVIEWPORT9 Viewport_{};
    float FieldOfView_ = 0.0f;
    float HalfHorizontalFov_ = 0.0f;
    float Aspect_ = 0.0f;
    float NearZ_ = 0.0f;
    float FarZ_ = 0.0f;
    std::unique_ptr<TSXRenderingQueue> OverlayQueue_;
    std::unique_ptr<TSXRenderingQueue> OpaqueQueue_;
    std::unique_ptr<TSXRenderingQueue> BlendedQueue_;
};
