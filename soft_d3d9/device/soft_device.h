#pragma once
// The software device: a windowed swap chain in memory, the state Direct3D 9 stores, the
// device's life (loss, reset, reference counts) and the draw calls, which it checks and hands
// to the rasterizer (soft_raster.h).

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "d3d9.h"
#include "soft_call_record.h"
#include "soft_com_object.h"
#include "soft_d3d9.h"
#include "soft_device_state.h"
#include "soft_live_objects.h"
#include "soft_surface.h"
#include "soft_switches.h"

class ISoftFrameSink;
class TSoftDirect3D;

enum TSoftCooperativeLevel : std::uint8_t { sclOperational, sclLost, sclNotReset };

class TSoftDevice final : public TSoftComObject<IDirect3DDevice9> {
  public:
    // Parameters have been checked and completed (SoftCompletePresentParameters).
    TSoftDevice(TSoftDirect3D& Direct3D, UINT Adapter, D3DDEVTYPE DeviceType, HWND FocusWindow,
                DWORD BehaviorFlags, const D3DPRESENT_PARAMETERS& Parameters);
    ~TSoftDevice() override;

    // IUnknown

    // Device life and queries (soft_device.cpp, soft_device_life.cpp)
    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override;
    UINT STDMETHODCALLTYPE GetAvailableTextureMem() override;
    HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D9** ppD3D9) override;
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS9* pCaps) override;
    HRESULT STDMETHODCALLTYPE GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) override;
    HRESULT STDMETHODCALLTYPE
    GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) override;
    HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT STDMETHODCALLTYPE Present(const RECT* pSourceRect, const RECT* pDestRect,
                                      HWND hDestWindowOverride,
                                      const RGNDATA* pDirtyRegion) override;
    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT iSwapChain, UINT iBackBuffer,
                                            D3DBACKBUFFER_TYPE Type,
                                            IDirect3DSurface9** ppBackBuffer) override;

    // Resources (soft_device_resources.cpp)
    HRESULT STDMETHODCALLTYPE CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage,
                                            D3DFORMAT Format, D3DPOOL Pool,
                                            IDirect3DTexture9** ppTexture,
                                            HANDLE* pSharedHandle) override;
    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                                 IDirect3DVertexBuffer9** ppVertexBuffer,
                                                 HANDLE* pSharedHandle) override;
    HRESULT STDMETHODCALLTYPE CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format,
                                                D3DPOOL Pool, IDirect3DIndexBuffer9** ppIndexBuffer,
                                                HANDLE* pSharedHandle) override;
    HRESULT STDMETHODCALLTYPE GetRenderTargetData(IDirect3DSurface9* pRenderTarget,
                                                  IDirect3DSurface9* pDestSurface) override;
    HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                                          D3DPOOL Pool,
                                                          IDirect3DSurface9** ppSurface,
                                                          HANDLE* pSharedHandle) override;
    HRESULT STDMETHODCALLTYPE GetRenderTarget(DWORD RenderTargetIndex,
                                              IDirect3DSurface9** ppRenderTarget) override;
    HRESULT STDMETHODCALLTYPE
    GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) override;

    // Drawing (soft_device_draw.cpp)
    HRESULT STDMETHODCALLTYPE BeginScene() override;
    HRESULT STDMETHODCALLTYPE EndScene() override;
    HRESULT STDMETHODCALLTYPE Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color,
                                    float Z, DWORD Stencil) override;
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType,
                                                   INT BaseVertexIndex, UINT MinVertexIndex,
                                                   UINT NumVertices, UINT startIndex,
                                                   UINT primCount) override;
    HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                              const void* pVertexStreamZeroData,
                                              UINT VertexStreamZeroStride) override;

    // Stored state (soft_device_states.cpp)
    HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE State,
                                           const D3DMATRIX* pMatrix) override;
    HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE State,
                                           D3DMATRIX* pMatrix) override;
    HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* pViewport) override;
    HRESULT STDMETHODCALLTYPE SetMaterial(const D3DMATERIAL9* pMaterial) override;
    HRESULT STDMETHODCALLTYPE GetMaterial(D3DMATERIAL9* pMaterial) override;
    HRESULT STDMETHODCALLTYPE SetScissorRect(const RECT* pRect) override;
    HRESULT STDMETHODCALLTYPE GetScissorRect(RECT* pRect) override;
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    HRESULT STDMETHODCALLTYPE GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                                   DWORD* pValue) override;
    HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                                   DWORD Value) override;
    HRESULT STDMETHODCALLTYPE GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type,
                                              DWORD* pValue) override;
    HRESULT STDMETHODCALLTYPE SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type,
                                              DWORD Value) override;
    HRESULT STDMETHODCALLTYPE SetFVF(DWORD FVF) override;
    HRESULT STDMETHODCALLTYPE GetFVF(DWORD* pFVF) override;
    HRESULT STDMETHODCALLTYPE SetStreamSource(UINT StreamNumber,
                                              IDirect3DVertexBuffer9* pStreamData,
                                              UINT OffsetInBytes, UINT Stride) override;
    HRESULT STDMETHODCALLTYPE GetStreamSource(UINT StreamNumber,
                                              IDirect3DVertexBuffer9** ppStreamData,
                                              UINT* pOffsetInBytes, UINT* pStride) override;
    HRESULT STDMETHODCALLTYPE SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
    HRESULT STDMETHODCALLTYPE GetIndices(IDirect3DIndexBuffer9** ppIndexData) override;

    // For the device's children (soft_device_child.h).
    void ChildInUse(const TSoftDeviceChild& Child, bool InUse);
    void TakeMemory(UINT Bytes) { UsedMemory_ += Bytes; }
    void GiveBackMemory(UINT Bytes) { UsedMemory_ -= Bytes; }
    // Bytes the default pool may still take.
    UINT FreeMemory() const {
        return UsedMemory_ < Switches_.TextureMemory ? Switches_.TextureMemory - UsedMemory_ : 0;
    }
    // The call record's one way in: while it records, keeps a call of Kind that answered
    // Result, with the arguments Details carries (written with designators, in member order).
    void Record(TSoftCallKind Kind, HRESULT Result, TSoftCall Details = {}) {
        if (!CallRecord_.IsRecording()) {
            return;
        }
        Details.Kind = Kind;
        Details.Result = Result;
        CallRecord_.Add(std::move(Details));
    }

    // For the host and tests (soft_d3d9.h).
    TSoftDeviceSwitches& Switches() { return Switches_; }
    TSoftCallRecord& CallRecord() { return CallRecord_; }
    void SetFrameSink(ISoftFrameSink* Sink) { FrameSink_ = Sink; }
    // The device is lost: TestCooperativeLevel answers D3DERR_DEVICELOST LostAnswers times,
    // then D3DERR_DEVICENOTRESET until a Reset succeeds.
    void Lose(UINT LostAnswers);
    // The loss is over: D3DERR_DEVICENOTRESET from now until a Reset succeeds.
    void EndLoss();
    TSoftCooperativeLevel CooperativeLevel() const { return Level_; }

  private:
    // Makes the swap chain and the automatic depth buffer for Parameters_, and sets every
    // state to its default.
    void BuildSwapChain();
    // What Reset answers before it touches the swap chain; Completed gets the parameters it
    // would build with (SoftCompletePresentParameters).
    HRESULT CheckReset(const D3DPRESENT_PARAMETERS* Wanted, D3DPRESENT_PARAMETERS& Completed);
    bool IsPure() const { return (Behavior_ & D3DCREATE_PUREDEVICE) != 0; }
    TSoftPipelineState PipelineState() const;
    // What the record keeps of every draw: its primitives and the state it draws with.
    TSoftDrawCall DrawRecord(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                             UINT Stride) const;
    const TSoftSurfaceView* DepthView() const;

    TSoftDirect3D& Direct3D_;
    UINT Adapter_;
    D3DDEVTYPE DeviceType_;
    HWND FocusWindow_;
    DWORD Behavior_;
    D3DPRESENT_PARAMETERS Parameters_;
    TSoftDeviceSwitches Switches_;
    ISoftFrameSink* FrameSink_;
    TSoftCallRecord CallRecord_;
    UINT UsedMemory_ = 0;
    UINT DefaultPoolInUse_ = 0;  // D3DPOOL_DEFAULT children the application holds
    TSoftCooperativeLevel Level_ = sclOperational;
    UINT LostAnswersLeft_ = 0;
    bool InScene_ = false;
    std::vector<std::unique_ptr<TSoftSurface>> BackBuffers_;
    std::unique_ptr<TSoftSurface> DepthStencil_;
    TSoftDeviceState Stored_;
    TSoftLiveObject Live_{sokDevice};
};

TSoftDevice* SoftDeviceOf(IDirect3DDevice9* Device);
