/*
 * Builds a mesh from caller data. It copies whole vertices, drops triangles that name missing
 * vertices, and takes a bounding box and sphere from the positions. It registers release and
 * rebuild handlers with the device component and then makes the buffers. Finish runs once, from
 * DestroyOwner or from the destructor, and a null Carad marks it done. DrawMesh draws the index
 * buffer in batches no larger than MaxPrimitives.
 */
#include "sx_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dg_carad.h"

TSXMesh::TSXMesh(TDGCarad& Carad, DWORD FVF, UINT Stride, std::span<const std::uint8_t> Vertices,
                 std::span<const std::uint16_t> Indices)
    : Carad(&Carad) {
    VertexBuffer.FVF = FVF;
    VertexBuffer.Stride = Stride;
    // A position needs three floats; a vertex shorter than that holds none.
    VertexBuffer.VertexCount =
        Stride >= 3 * sizeof(float) ? static_cast<UINT>(Vertices.size() / Stride) : 0;
    Vertices_.assign(Vertices.begin(),
                     Vertices.begin() + std::size_t{VertexBuffer.VertexCount} * Stride);
    // What a device does with an index past the last vertex is not defined: a triangle naming
    // one is left out.
    const auto names = [&](std::uint16_t Index) { return Index < VertexBuffer.VertexCount; };
    // A final group of one or two indices is kept when its indices are in range; DrawMesh's loop
    // leaves such a tail undrawn.
    for (std::size_t i = 0; i < Indices.size(); i += 3) {
        const std::span<const std::uint16_t> triangle =
            Indices.subspan(i, std::min<std::size_t>(3, Indices.size() - i));
        if (std::all_of(triangle.begin(), triangle.end(), names)) {
            Indices_.insert(Indices_.end(), triangle.begin(), triangle.end());
        }
    }
    IndexBuffer.IndexCount = static_cast<UINT>(Indices_.size());
    ComputeBounds();
    // The caps start zeroed, so without Direct3D MaxPrimitives is 0 and DrawMesh draws nothing.
    D3DCAPS9 caps{};
    if (Carad.Direct3D() != nullptr) {
        Carad.Direct3D()->GetDeviceCaps(Carad.Adapter(), Carad.DeviceType(), &caps);
    }
    MaxPrimitives = caps.MaxPrimitiveCount;
    ResourceId_ = Carad.Resources().RegisterResource(
        *this, "mesh", BindResourceProc(this, &TSXMesh::ReleaseBuffers),
        BindResourceProc(this, &TSXMesh::RebuildBuffers), nullptr, nullptr);
    // The handlers are registered first, then the buffers are built for the current device.
    RebuildBuffers();
}

TSXMesh::~TSXMesh() {
    // A null Carad means DestroyOwner already ran Finish, so it is not run twice.
    if (Carad != nullptr) {
        Finish();
    }
}

void TSXMesh::DestroyOwner() {
    Finish();
}

void TSXMesh::Finish() {
    ReleaseBuffers();
    // The component is held before Carad is cleared, since unregistering needs it.
    TDGCarad& owner = *Carad;
    Carad = nullptr;
    owner.Resources().UnregisterResource(ResourceId_);
}

void TSXMesh::ComputeBounds() {
    const UINT count = VertexBuffer.VertexCount;
    // With no vertices, the bounds keep their zero defaults.
    if (count == 0) {
        return;
    }
    const auto position = [&](UINT I) {
        float p[3];
        // memcpy reads the first three floats of each vertex whatever the stride's alignment.
        std::memcpy(p, Vertices_.data() + std::size_t{I} * VertexBuffer.Stride, sizeof(p));
        return Vector3(p[0], p[1], p[2]);
    };
    TVector3 low = position(0);
    TVector3 high = low;
    for (UINT i = 1; i < count; ++i) {
        const TVector3 p = position(i);
        low = Vector3(std::min(low.X, p.X), std::min(low.Y, p.Y), std::min(low.Z, p.Z));
        high = Vector3(std::max(high.X, p.X), std::max(high.Y, p.Y), std::max(high.Z, p.Z));
    }
    ExtentA = low;
    ExtentB = high;
    // The centre is the box's middle, not the average position; the radius is the farthest
    // position from it. Positions (0,0,0) and (2,0,0) give centre (1,0,0) and radius 1.
    Center = Vector3((low.X + high.X) / 2.0f, (low.Y + high.Y) / 2.0f, (low.Z + high.Z) / 2.0f);
    float radius = 0.0f;
    for (UINT i = 0; i < count; ++i) {
        const TVector3 p = position(i);
        const float dx = p.X - Center.X;
        const float dy = p.Y - Center.Y;
        const float dz = p.Z - Center.Z;
        radius = std::max(radius, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    Radius = radius;
}

void TSXMesh::ReleaseBuffers() {
    if (VertexBuffer.Buffer != nullptr) {
        VertexBuffer.Buffer->Release();
        VertexBuffer.Buffer = nullptr;
    }
    if (IndexBuffer.Buffer != nullptr) {
        IndexBuffer.Buffer->Release();
        IndexBuffer.Buffer = nullptr;
    }
}

void TSXMesh::RebuildBuffers() {
    ReleaseBuffers();
    IDirect3DDevice9* device = Carad->Device();
    // A mesh with no device or nothing to draw gets no buffers, and DrawMesh then skips it.
    if (device == nullptr || Vertices_.empty() || Indices_.empty()) {
        return;
    }
    const auto vertexBytes = static_cast<UINT>(Vertices_.size());
    const auto indexBytes = static_cast<UINT>(Indices_.size() * sizeof(std::uint16_t));
    void* bits = nullptr;
    if (device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, VertexBuffer.FVF,
                                   D3DPOOL_MANAGED, &VertexBuffer.Buffer, nullptr) == D3D_OK &&
        VertexBuffer.Buffer->Lock(0, 0, &bits, 0) == D3D_OK) {
        std::memcpy(bits, Vertices_.data(), vertexBytes);
        VertexBuffer.Buffer->Unlock();
    }
    if (device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                  &IndexBuffer.Buffer, nullptr) == D3D_OK &&
        IndexBuffer.Buffer->Lock(0, 0, &bits, 0) == D3D_OK) {
        std::memcpy(bits, Indices_.data(), indexBytes);
        IndexBuffer.Buffer->Unlock();
    }
}

void DrawMesh(const TSXMesh& Mesh) {
    if (Mesh.Carad == nullptr || Mesh.VertexBuffer.Buffer == nullptr ||
        Mesh.IndexBuffer.Buffer == nullptr) {
        return;
    }
    IDirect3DDevice9* device = Mesh.Carad->Device();
    device->SetFVF(Mesh.VertexBuffer.FVF);
    device->SetIndices(Mesh.IndexBuffer.Buffer);
    device->SetStreamSource(0, Mesh.VertexBuffer.Buffer, 0, Mesh.VertexBuffer.Stride);
    const UINT count = Mesh.IndexBuffer.IndexCount;
    UINT start = 0;
    // Since start grows by whole triangles not exceeding the rest, count - start never wraps below
    // 0.
    while (count - start >= 3) {
        // For 9 indices with MaxPrimitives 2: the first call draws 2 triangles (start 0 to 6), the
        // second draws 1 (6 to 9), and the loop stops.
        const UINT primitives = std::min<UINT>((count - start) / 3, Mesh.MaxPrimitives);
        // A limit of 0 would never move on.
        if (primitives == 0) {
            return;
        }
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, Mesh.VertexBuffer.VertexCount, start,
                                     primitives);
        start += 3 * primitives;
    }
}
