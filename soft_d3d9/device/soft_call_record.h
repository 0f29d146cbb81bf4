#pragma once
// The calls a device received, in order, so a test can assert what the engine wrote to the
// device and when. Recording is off until a test (or the host) switches it on.

#include <cstdint>
#include <vector>

#include "d3d9.h"

enum TSoftCallKind : std::uint8_t {
    sckSetRenderState,        // State, Value
    sckSetTextureStageState,  // Index (stage), State, Value
    sckSetSamplerState,       // Index (sampler), State, Value
    sckSetTexture,            // Index (stage), Object (the texture or null)
    sckSetTransform,          // State, Matrix
    sckSetViewport,           // Viewport
    sckSetScissorRect,        // Area
    sckSetMaterial,           // Material
    sckSetFVF,                // Value
    sckSetStreamSource,       // Index (stream), Object, Value (offset), Stride
    sckSetIndices,            // Object
    sckClear,                 // Value (flags), Color, Z, Stencil, Index (rectangle count)
    sckBeginScene,
    sckEndScene,
    sckDrawPrimitiveUP,       // Draw, Vertices (a copy of the bytes drawn)
    sckDrawIndexedPrimitive,  // Draw
    sckPresent,
    sckLockRect,    // Object (texture or surface), Index (level), Area, Value (flags)
    sckUnlockRect,  // Object, Index (level)
    sckReset,
};

// The arguments of a draw, and the state it drew with.
struct TSoftDrawCall {
    D3DPRIMITIVETYPE PrimitiveType = D3DPT_TRIANGLELIST;
    UINT PrimitiveCount = 0;
    DWORD FVF = 0;
    UINT Stride = 0;
    const void* Texture0 = nullptr;  // bound to stage 0 at the time
    INT BaseVertexIndex = 0;
    UINT MinVertexIndex = 0;
    UINT NumVertices = 0;
    UINT StartIndex = 0;
};

// Every member has an initializer, so a call can be written with designators for just what it
// sets (the compiler warns of members left out that have none).
struct TSoftCall {
    TSoftCallKind Kind = sckSetRenderState;
    HRESULT Result = D3D_OK;  // what the device answered
    DWORD Index = 0;
    DWORD State = 0;
    DWORD Value = 0;
    const void* Object = nullptr;  // identity only; the object may be gone by now
    UINT Stride = 0;
    D3DCOLOR Color = 0;
    float Z = 0.0f;
    DWORD Stencil = 0;
    RECT Area = {};
    D3DMATRIX Matrix = {};
    D3DVIEWPORT9 Viewport = {};
    D3DMATERIAL9 Material = {};
    TSoftDrawCall Draw = {};
    std::vector<std::uint8_t> Vertices = {};
};

class TSoftCallRecord {
  public:
    void Start() { Recording_ = true; }
    void Stop() { Recording_ = false; }
    bool IsRecording() const { return Recording_; }
    void Clear() { Calls_.clear(); }

    // Keeps the call when recording.
    void Add(TSoftCall Call);

    const std::vector<TSoftCall>& All() const { return Calls_; }
    // The calls of one kind, in order.
    std::vector<TSoftCall> OfKind(TSoftCallKind Kind) const;
    // The value of the last SetRenderState of State, or Fallback when none was recorded.
    DWORD LastRenderState(D3DRENDERSTATETYPE State, DWORD Fallback) const;

  private:
    bool Recording_ = false;
    std::vector<TSoftCall> Calls_;
};
