#pragma once
// TSXMesh: triangles in a vertex buffer and a 16-bit index buffer, for frames to draw. The mesh
// keeps a copy of its vertices and indices and is enrolled in the device component's registry,
// so its buffers are made again on a new device; they live in the managed pool, which a reset
// keeps. Like the rest of the scene library it reports nothing: a buffer the device refuses
// stays missing, and a mesh without buffers draws nothing.

#include <cstdint>
#include <span>
#include <vector>

#include "d3d9_api.h"
#include "dg_resource_registry.h"
#include "s_math_pack.h"

class TDGCarad;

struct TSXVertexBuffer {
    DWORD FVF = 0;
    IDirect3DVertexBuffer9* Buffer = nullptr;
    UINT Stride = 0;  // bytes
    UINT VertexCount = 0;
};

struct TSXIndexBuffer {
    IDirect3DIndexBuffer9* Buffer = nullptr;  // D3DFMT_INDEX16
    UINT IndexCount = 0;
};

class TSXMesh final : public IDGResourceOwner {
  public:
    // Vertices holds whole vertices of Stride bytes laid out as FVF says, position (three
    // floats) first; a trailing part vertex is dropped. Indices come three to a triangle; a
    // triangle that names a vertex past the last is left out. The
    // bounds (Center, Radius, ExtentA, ExtentB) are taken from the positions, MaxPrimitives from
    // the device's capabilities; a caller may change any of them afterwards.
    TSXMesh(TDGCarad& Carad, DWORD FVF, UINT Stride, std::span<const std::uint8_t> Vertices,
            std::span<const std::uint16_t> Indices);
    ~TSXMesh() override;
    TSXMesh(const TSXMesh&) = delete;
    TSXMesh& operator=(const TSXMesh&) = delete;

    // IDGResourceOwner
    std::string ClassName() const override { return "TSXMesh"; }
    void DestroyOwner() override;

    // The registry's handlers: the buffers go with the device and are made again on a new one.
    void ReleaseBuffers();
    void RebuildBuffers();

    TDGCarad* Carad;  // not owned; null once the mesh has left the component
    TSXVertexBuffer VertexBuffer;
    TSXIndexBuffer IndexBuffer;
    // Two points whose depths measure the mesh's extent along the view: the corners of the box
    // around its positions.
    TVector3 ExtentA = {0.0f, 0.0f, 0.0f};
    TVector3 ExtentB = {0.0f, 0.0f, 0.0f};
    TVector3 Center = {0.0f, 0.0f, 0.0f};
    float Radius = 0.0f;
    // The most triangles one draw call takes.
    std::uint32_t MaxPrimitives = 0;

  private:
    void ComputeBounds();
    void Finish();

    std::vector<std::uint8_t> Vertices_;
    std::vector<std::uint16_t> Indices_;
    std::int32_t ResourceId_ = -1;
};

// The mesh's triangles in calls of at most MaxPrimitives each, with the device's current world
// transform; nothing for a mesh without buffers, with fewer than three indices or with
// MaxPrimitives 0.
void DrawMesh(const TSXMesh& Mesh);
