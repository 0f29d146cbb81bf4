#pragma once
// Shared by the software device's tests: a fixture that starts every test from the default
// host settings and fails it when objects outlive it, and helpers to make devices.

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "d3d9.h"
#include "soft_d3d9.h"

inline void PrintTo(const TSoftLiveObjectCounts& Counts, std::ostream* Out) {
    *Out << "{Direct3D " << Counts.Direct3D << ", devices " << Counts.Devices << ", textures "
         << Counts.Textures << ", surfaces " << Counts.Surfaces << ", vertex buffers "
         << Counts.VertexBuffers << ", index buffers " << Counts.IndexBuffers << "}";
}

// Holds one reference and releases it at the end of the scope.
template <class T>
class TRef {
  public:
    TRef() = default;
    explicit TRef(T* Object) : Object_(Object) {}
    ~TRef() { Reset(); }
    TRef(const TRef&) = delete;
    TRef& operator=(const TRef&) = delete;

    T* Get() const { return Object_; }
    T* operator->() const { return Object_; }
    explicit operator bool() const { return Object_ != nullptr; }
    // For the out parameter of a Create or Get call.
    T** Out() {
        Reset();
        return &Object_;
    }
    // Gives the reference up, answering what Release answered.
    ULONG Release() {
        T* object = Object_;
        Object_ = nullptr;
        return object->Release();
    }
    void Reset() {
        if (Object_ != nullptr) {
            Release();
        }
    }

  private:
    T* Object_ = nullptr;
};

// A windowed device of Width x Height in X8R8G8B8, with a depth buffer when DepthFormat is
// not D3DFMT_UNKNOWN.
inline D3DPRESENT_PARAMETERS SoftWindowedParameters(UINT Width, UINT Height,
                                                    D3DFORMAT DepthFormat = D3DFMT_UNKNOWN) {
    D3DPRESENT_PARAMETERS p = {};
    p.BackBufferWidth = Width;
    p.BackBufferHeight = Height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = DepthFormat != D3DFMT_UNKNOWN ? TRUE : FALSE;
    p.AutoDepthStencilFormat = DepthFormat;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

// Member by member: the structure has padding on 64-bit platforms.
inline bool SoftSameParameters(const D3DPRESENT_PARAMETERS& A, const D3DPRESENT_PARAMETERS& B) {
    return A.BackBufferWidth == B.BackBufferWidth && A.BackBufferHeight == B.BackBufferHeight &&
           A.BackBufferFormat == B.BackBufferFormat && A.BackBufferCount == B.BackBufferCount &&
           A.MultiSampleType == B.MultiSampleType && A.MultiSampleQuality == B.MultiSampleQuality &&
           A.SwapEffect == B.SwapEffect && A.hDeviceWindow == B.hDeviceWindow &&
           A.Windowed == B.Windowed && A.EnableAutoDepthStencil == B.EnableAutoDepthStencil &&
           A.AutoDepthStencilFormat == B.AutoDepthStencilFormat && A.Flags == B.Flags &&
           A.FullScreen_RefreshRateInHz == B.FullScreen_RefreshRateInHz &&
           A.PresentationInterval == B.PresentationInterval;
}

class TSoftD3D9Test : public ::testing::Test {
  protected:
    void SetUp() override {
        SoftHost() = TSoftHostSettings{};
        LiveBefore_ = SoftLiveObjects();
    }

    void TearDown() override {
        SoftHost() = TSoftHostSettings{};
        EXPECT_EQ(SoftLiveObjects(), LiveBefore_) << "objects outlived the test";
    }

    // A Direct3D object made from the current host settings.
    static IDirect3D9* NewDirect3D() {
        IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        EXPECT_NE(direct3D, nullptr);
        return direct3D;
    }

    // A HAL device with software vertex processing; fails the test when creation fails.
    static IDirect3DDevice9* NewDevice(IDirect3D9* Direct3D, D3DPRESENT_PARAMETERS Parameters) {
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &Parameters, &device),
                  D3D_OK);
        return device;
    }

    TSoftLiveObjectCounts LiveBefore_;
};

// A Direct3D object and a device of Width x Height, released in the right order at the end.
class TSoftDeviceTest : public TSoftD3D9Test {
  protected:
    void MakeDevice(UINT Width, UINT Height, D3DFORMAT DepthFormat = D3DFMT_UNKNOWN) {
        Device_.Reset();
        if (!Direct3D_) {
            *Direct3D_.Out() = NewDirect3D();
        }
        *Device_.Out() =
            NewDevice(Direct3D_.Get(), SoftWindowedParameters(Width, Height, DepthFormat));
        ASSERT_TRUE(Device_);
    }

    void TearDown() override {
        Device_.Reset();
        Direct3D_.Reset();
        TSoftD3D9Test::TearDown();
    }

    // The back buffer's memory.
    TSoftSurfaceView BackBufferView() {
        TRef<IDirect3DSurface9> backBuffer;
        EXPECT_EQ(Device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Out()), D3D_OK);
        TSoftSurfaceView view;
        EXPECT_TRUE(SoftSurfaceViewOf(backBuffer.Get(), &view));
        return view;
    }

    TRef<IDirect3D9> Direct3D_;
    TRef<IDirect3DDevice9> Device_;
};

// The 32-bit pixel at (X, Y) of a view.
inline std::uint32_t SoftPixel32(const TSoftSurfaceView& View, UINT X, UINT Y) {
    std::uint32_t value;
    std::memcpy(&value, View.Bits + static_cast<std::ptrdiff_t>(Y) * View.Pitch + X * 4u, 4);
    return value;
}
