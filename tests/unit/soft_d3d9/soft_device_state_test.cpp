// What the device stores and gives back, what it records, and how Clear and the draw calls
// check their arguments.

#include <algorithm>
#include <bit>
#include <iterator>
#include <vector>

#include "soft_d3d9_fixture.h"
#include "soft_device_state.h"
#include "soft_state_defaults.h"

namespace {

using TSoftStateTest = TSoftDeviceTest;

// Fills the matrix row by row with element (r, c) set to Base + 4r + c, so Matrix(100.0f) runs
// from _11 = 100 to _44 = 115. No result is the identity, since _12 is always _11 + 1, and
// different bases never match each other.
D3DMATRIX Matrix(float Base) {
    D3DMATRIX m;
    for (int i = 0; i < 16; ++i) {
        m.m[i / 4][i % 4] = Base + static_cast<float>(i);
    }
    return m;
}

// Compares all sixteen elements with exact float equality. That is enough here because stored
// matrices are expected to come back bit for bit.
bool SameMatrix(const D3DMATRIX& A, const D3DMATRIX& B) {
    for (int i = 0; i < 16; ++i) {
        if (A.m[i / 4][i % 4] != B.m[i / 4][i % 4]) {
            return false;
        }
    }
    return true;
}

// Compares all six fields, so a device that kept the rectangle but dropped MinZ or MaxZ still
// fails.
bool SameViewport(const D3DVIEWPORT9& A, const D3DVIEWPORT9& B) {
    return A.X == B.X && A.Y == B.Y && A.Width == B.Width && A.Height == B.Height &&
           A.MinZ == B.MinZ && A.MaxZ == B.MaxZ;
}

bool SameColor(const D3DCOLORVALUE& A, const D3DCOLORVALUE& B) {
    return A.r == B.r && A.g == B.g && A.b == B.b && A.a == B.a;
}

// Power is checked along with all four colours, so a material that is only partly copied is
// caught.
bool SameMaterial(const D3DMATERIAL9& A, const D3DMATERIAL9& B) {
    return SameColor(A.Diffuse, B.Diffuse) && SameColor(A.Ambient, B.Ambient) &&
           SameColor(A.Specular, B.Specular) && SameColor(A.Emissive, B.Emissive) &&
           A.Power == B.Power;
}

// Four floats, two DWORDs and two floats make 32 bytes, laid out in the order SpriteFVF names
// them. Every stride of 32 in these tests is this size.
struct TSpriteVertex {
    float X, Y, Z, Rhw;
    D3DCOLOR Diffuse, Specular;
    float U, V;
};
// Position with RHW, then diffuse, specular and one texture coordinate set, in the field order of
// TSpriteVertex.
constexpr DWORD SpriteFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// Managed buffers for one quad: four sprite vertices and the six indices of its two triangles.
void MakeQuadBuffers(IDirect3DDevice9* Device, TRef<IDirect3DVertexBuffer9>& Vertices,
                     TRef<IDirect3DIndexBuffer9>& Indices) {
    // 4 * 32 bytes holds four 32-byte vertices, and 6 * 2 bytes holds six 16-bit indices. A
    // failing ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test.
    ASSERT_EQ(
        Device->CreateVertexBuffer(4 * 32, 0, SpriteFVF, D3DPOOL_MANAGED, Vertices.Out(), nullptr),
        D3D_OK);
    ASSERT_EQ(Device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, Indices.Out(),
                                        nullptr),
              D3D_OK);
}

TEST_F(TSoftStateTest, StatesStartAtDirect3D9Defaults) {
    // No depth format is passed, so the device has no automatic depth buffer and D3DRS_ZENABLE is
    // expected to be D3DZB_FALSE.
    MakeDevice(40, 30);
    struct TCase {
        D3DRENDERSTATETYPE State;
        DWORD Value;
    };
    // The ones the engine relies on without setting them.
    const TCase renderStates[] = {
        {D3DRS_ZENABLE, D3DZB_FALSE},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_ALPHAREF, 0},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_COLORWRITEENABLE, 0x0000000F},
        {D3DRS_WRAP0, 0},
    };
    for (const TCase& c : renderStates) {
        // A sentinel that none of the expected defaults equals, so a GetRenderState that returns
        // D3D_OK without writing still fails the check.
        DWORD value = 0xDEADBEEF;
        ASSERT_EQ(Device_->GetRenderState(c.State, &value), D3D_OK);
        EXPECT_EQ(value, c.Value) << "render state " << c.State;
    }
    // One variable is reused for every Get below; each call must overwrite it for the next
    // expectation to mean anything.
    DWORD value = 0;
    ASSERT_EQ(Device_->GetTextureStageState(0, D3DTSS_COLOROP, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
    ASSERT_EQ(Device_->GetTextureStageState(0, D3DTSS_COLORARG1, &value), D3D_OK);
    EXPECT_EQ(value, D3DTA_TEXTURE);
    ASSERT_EQ(Device_->GetTextureStageState(0, D3DTSS_COLORARG2, &value), D3D_OK);
    EXPECT_EQ(value, D3DTA_CURRENT);
    ASSERT_EQ(Device_->GetTextureStageState(0, D3DTSS_ALPHAOP, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_SELECTARG1));
    // Only stage 0 modulates by default; stage 1 starts disabled, which ends the texture stage
    // cascade after stage 0.
    ASSERT_EQ(Device_->GetTextureStageState(1, D3DTSS_COLOROP, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_DISABLE));
    for (D3DSAMPLERSTATETYPE filter : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER}) {
        ASSERT_EQ(Device_->GetSamplerState(0, filter, &value), D3D_OK);
        EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
    }
    ASSERT_EQ(Device_->GetSamplerState(0, D3DSAMP_ADDRESSU, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_WRAP));

    // Zero-initialised first, so only the diagonal is 1 and every other element is 0.
    D3DMATRIX identity = {};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    for (D3DTRANSFORMSTATETYPE state : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) {
        D3DMATRIX m;
        ASSERT_EQ(Device_->GetTransform(state, &m), D3D_OK);
        EXPECT_TRUE(SameMatrix(m, identity)) << state;
    }
    D3DVIEWPORT9 viewport;
    ASSERT_EQ(Device_->GetViewport(&viewport), D3D_OK);
    // The default viewport covers the whole 40 by 30 back buffer with depths 0 to 1.
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Width, 40u);
    EXPECT_EQ(viewport.Height, 30u);
    EXPECT_EQ(viewport.MinZ, 0.0f);
    EXPECT_EQ(viewport.MaxZ, 1.0f);

    // With an automatic depth buffer the depth test starts on.
    MakeDevice(40, 30, D3DFMT_D16);
    // The second MakeDevice replaces the first device. Asking for D3DFMT_D16 turns the depth test
    // on from the start.
    ASSERT_EQ(Device_->GetRenderState(D3DRS_ZENABLE, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DZB_TRUE));
}

// The rasterizer's own tests and benchmark draw on SoftDefaultPipelineState: a new device must
// hand its rasterizer exactly that, with and without a depth buffer.
TEST(DeviceStateDefaults, ANewDeviceDrawsWithTheRasterizersDefaults) {
    // Runs both the depth-buffer and no-depth-buffer cases, because the ZENABLE default differs
    // between them.
    for (const bool autoDepthStencil : {false, true}) {
        // Builds the stored state directly, with no device, and then converts it the same way a
        // device would before handing it to the rasterizer.
        TSoftDeviceState stored;
        SoftResetDeviceState(stored, 40, 30, autoDepthStencil);
        const TSoftPipelineState device = SoftPipelineStateOf(stored);
        const TSoftPipelineState defaults = SoftDefaultPipelineState(40, 30, autoDepthStencil);
        // Both sides are TSoftPipelineState, so the arrays have the same length and begin() of the
        // defaults is a valid end for the comparison.
        EXPECT_TRUE(std::equal(std::begin(device.RenderStates), std::end(device.RenderStates),
                               std::begin(defaults.RenderStates)))
            << "depth buffer " << autoDepthStencil;
        EXPECT_TRUE(std::equal(std::begin(device.StageStates), std::end(device.StageStates),
                               std::begin(defaults.StageStates)));
        EXPECT_TRUE(std::equal(std::begin(device.SamplerStates), std::end(device.SamplerStates),
                               std::begin(defaults.SamplerStates)));
        // Texture slot 0 starts empty on both sides; comparing the pointers to each other alone
        // would also pass if both held the same texture.
        EXPECT_EQ(device.Texture0, nullptr);
        EXPECT_EQ(defaults.Texture0, nullptr);
        EXPECT_TRUE(SameViewport(device.Viewport, defaults.Viewport));
        EXPECT_TRUE(SameMatrix(device.World, defaults.World));
        EXPECT_TRUE(SameMatrix(device.View, defaults.View));
        EXPECT_TRUE(SameMatrix(device.Projection, defaults.Projection));
        EXPECT_TRUE(SameMaterial(device.Material, defaults.Material));
    }
}

// Every value set here differs from its default, so reading it back proves the Set was stored
// rather than the default being returned.
TEST_F(TSoftStateTest, WhatIsSetIsReadBackAndOutOfRangeIsRefused) {
    MakeDevice(40, 30);
    ASSERT_EQ(Device_->SetRenderState(D3DRS_ALPHAREF, 0x80), D3D_OK);
    ASSERT_EQ(Device_->SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_MAX), D3D_OK);
    // Stage 3 and sampler 15 lie inside the accepted range; stage 8 and sampler 16 are refused
    // further down.
    ASSERT_EQ(Device_->SetTextureStageState(3, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE), D3D_OK);
    ASSERT_EQ(Device_->SetSamplerState(15, D3DSAMP_MINFILTER, D3DTEXF_LINEAR), D3D_OK);
    const D3DMATRIX world1 = Matrix(100.0f);
    const D3DMATRIX view = Matrix(200.0f);
    const D3DMATRIX texture7 = Matrix(300.0f);
    // World matrix 1 is kept apart from D3DTS_WORLD, which the EXPECT_FALSE on D3DTS_WORLD below
    // confirms.
    ASSERT_EQ(Device_->SetTransform(D3DTS_WORLDMATRIX(1), &world1), D3D_OK);
    ASSERT_EQ(Device_->SetTransform(D3DTS_VIEW, &view), D3D_OK);
    ASSERT_EQ(Device_->SetTransform(D3DTS_TEXTURE7, &texture7), D3D_OK);
    // 10 + 30 = 40 and 5 + 25 = 30, so this viewport reaches exactly the right and bottom edges of
    // the back buffer and is still accepted.
    const D3DVIEWPORT9 viewport{10, 5, 30, 25, 0.25f, 0.75f};
    ASSERT_EQ(Device_->SetViewport(&viewport), D3D_OK);
    D3DMATERIAL9 material = {};
    material.Diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
    material.Power = 8.0f;
    ASSERT_EQ(Device_->SetMaterial(&material), D3D_OK);
    ASSERT_EQ(Device_->SetFVF(SpriteFVF), D3D_OK);
    TRef<IDirect3DVertexBuffer9> vertices;
    TRef<IDirect3DIndexBuffer9> indices;
    // 320 bytes hold ten 32-byte vertices and 60 bytes hold thirty 16-bit indices, enough for the
    // offset of 64 bytes (two vertices) used below.
    ASSERT_EQ(
        Device_->CreateVertexBuffer(320, 0, SpriteFVF, D3DPOOL_MANAGED, vertices.Out(), nullptr),
        D3D_OK);
    ASSERT_EQ(
        Device_->CreateIndexBuffer(60, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, indices.Out(), nullptr),
        D3D_OK);
    ASSERT_EQ(Device_->SetStreamSource(0, vertices.Get(), 64, 32), D3D_OK);
    ASSERT_EQ(Device_->SetIndices(indices.Get()), D3D_OK);

    DWORD value = 0;
    ASSERT_EQ(Device_->GetRenderState(D3DRS_ALPHAREF, &value), D3D_OK);
    EXPECT_EQ(value, 0x80u);
    ASSERT_EQ(Device_->GetRenderState(D3DRS_BLENDOPALPHA, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DBLENDOP_MAX));
    ASSERT_EQ(Device_->GetTextureStageState(3, D3DTSS_ALPHAARG2, &value), D3D_OK);
    EXPECT_EQ(value, D3DTA_DIFFUSE);
    ASSERT_EQ(Device_->GetSamplerState(15, D3DSAMP_MINFILTER, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_LINEAR));
    // Sampler 0 keeps its point filter after sampler 15 changed, which shows that each sampler
    // stores its own state.
    ASSERT_EQ(Device_->GetSamplerState(0, D3DSAMP_MINFILTER, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
    D3DMATRIX m;
    ASSERT_EQ(Device_->GetTransform(D3DTS_WORLDMATRIX(1), &m), D3D_OK);
    EXPECT_TRUE(SameMatrix(m, world1));
    ASSERT_EQ(Device_->GetTransform(D3DTS_WORLD, &m), D3D_OK);
    EXPECT_FALSE(SameMatrix(m, world1));
    ASSERT_EQ(Device_->GetTransform(D3DTS_VIEW, &m), D3D_OK);
    EXPECT_TRUE(SameMatrix(m, view));
    ASSERT_EQ(Device_->GetTransform(D3DTS_TEXTURE7, &m), D3D_OK);
    EXPECT_TRUE(SameMatrix(m, texture7));
    D3DVIEWPORT9 v;
    ASSERT_EQ(Device_->GetViewport(&v), D3D_OK);
    EXPECT_TRUE(SameViewport(v, viewport));
    D3DMATERIAL9 mat;
    ASSERT_EQ(Device_->GetMaterial(&mat), D3D_OK);
    EXPECT_TRUE(SameMaterial(mat, material));
    ASSERT_EQ(Device_->GetFVF(&value), D3D_OK);
    EXPECT_EQ(value, SpriteFVF);
    // GetStreamSource hands back the bound buffer through Out(), so TRef takes the returned
    // reference and the pointer is compared with the original.
    TRef<IDirect3DVertexBuffer9> stream;
    UINT offset = 0;
    UINT stride = 0;
    ASSERT_EQ(Device_->GetStreamSource(0, stream.Out(), &offset, &stride), D3D_OK);
    EXPECT_EQ(stream.Get(), vertices.Get());
    EXPECT_EQ(offset, 64u);
    EXPECT_EQ(stride, 32u);
    TRef<IDirect3DIndexBuffer9> boundIndices;
    ASSERT_EQ(Device_->GetIndices(boundIndices.Out()), D3D_OK);
    EXPECT_EQ(boundIndices.Get(), indices.Get());

    // Out of range: nothing stored.
    EXPECT_EQ(Device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(256), 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device_->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_DISABLE), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device_->SetSamplerState(16, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3DERR_INVALIDCALL);
    // Transform state 4 falls between D3DTS_PROJECTION and the texture transforms and is refused.
    EXPECT_EQ(Device_->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(4), &view),
              D3DERR_INVALIDCALL);
    // Only stream 0 is accepted here; stream 1 is refused even with a valid buffer and stride.
    EXPECT_EQ(Device_->SetStreamSource(1, vertices.Get(), 0, 32), D3DERR_INVALIDCALL);
    // X 20 plus Width 21 gives 41, one pixel past the 40-pixel back buffer.
    const D3DVIEWPORT9 tooWide{20, 0, 21, 10, 0.0f, 1.0f};
    EXPECT_EQ(Device_->SetViewport(&tooWide), D3DERR_INVALIDCALL);
    // The width is still 30 from the earlier viewport, so the refused call left the stored
    // viewport unchanged.
    ASSERT_EQ(Device_->GetViewport(&v), D3D_OK);
    EXPECT_EQ(v.Width, viewport.Width);
}

TEST_F(TSoftStateTest, APureDeviceGivesNoStateBack) {
    *Direct3D_.Out() = NewDirect3D();
    D3DPRESENT_PARAMETERS p = SoftWindowedParameters(16, 16);
    ASSERT_EQ(Direct3D_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE,
                                      &p, Device_.Out()),
              D3D_OK);
    // Setting still works on a pure device; only reading state back is refused.
    ASSERT_EQ(Device_->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    DWORD value = 0;
    EXPECT_EQ(Device_->GetRenderState(D3DRS_LIGHTING, &value), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device_->GetSamplerState(0, D3DSAMP_MAGFILTER, &value), D3DERR_INVALIDCALL);
    D3DMATRIX m;
    EXPECT_EQ(Device_->GetTransform(D3DTS_PROJECTION, &m), D3DERR_INVALIDCALL);
}

TEST_F(TSoftStateTest, TheCallRecordKeepsCallsInOrderOnlyWhileRecording) {
    MakeDevice(64, 64);
    // The record belongs to the device; calls are added to it only between Start and Stop.
    TSoftCallRecord& record = *SoftCallRecordOf(Device_.Get());
    // This Set happens before Start, so the record stays empty.
    ASSERT_EQ(Device_->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    EXPECT_TRUE(record.All().empty());

    record.Start();
    TRef<IDirect3DTexture9> texture;
    // Creating the texture is not one of the recorded kinds, so it does not appear among the
    // expected calls.
    ASSERT_EQ(Device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Out(),
                                     nullptr),
              D3D_OK);
    const D3DMATRIX projection = Matrix(1.0f);
    ASSERT_EQ(Device_->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    ASSERT_EQ(Device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    ASSERT_EQ(Device_->SetTexture(0, texture.Get()), D3D_OK);
    ASSERT_EQ(Device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE), D3D_OK);
    ASSERT_EQ(Device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);
    ASSERT_EQ(Device_->BeginScene(), D3D_OK);
    ASSERT_EQ(Device_->SetFVF(SpriteFVF), D3D_OK);
    // Corners at -0.5 and 3.5 cover a 4 by 4 pixel area, with texture coordinates going from 0 to
    // 1 across it.
    const TSpriteVertex quad[4] = {
        {-0.5f, -0.5f, 0.0f, 1.0f, 0xFFFFFFFFu, 0, 0.0f, 0.0f},
        {3.5f, -0.5f, 0.0f, 1.0f, 0xFFFFFFFFu, 0, 1.0f, 0.0f},
        {-0.5f, 3.5f, 0.0f, 1.0f, 0xFFFFFFFFu, 0, 0.0f, 1.0f},
        {3.5f, 3.5f, 0.0f, 1.0f, 0xFFFFFFFFu, 0, 1.0f, 1.0f},
    };
    ASSERT_EQ(Device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TSpriteVertex)),
              D3D_OK);
    ASSERT_EQ(Device_->EndScene(), D3D_OK);
    // A refused call is recorded with its answer.
    EXPECT_EQ(Device_->SetSamplerState(99, D3DSAMP_MAGFILTER, 0), D3DERR_INVALIDCALL);
    record.Stop();
    // This call comes after Stop and is not recorded, which is why LastRenderState for ZENABLE
    // later falls back to its second argument.
    ASSERT_EQ(Device_->SetRenderState(D3DRS_ZENABLE, FALSE), D3D_OK);

    // Ten entries, in the order the calls were made, with no creation calls and nothing from
    // before Start or after Stop.
    const std::vector<TSoftCallKind> expected = {
        sckSetTransform,    sckSetRenderState,  sckSetTexture, sckSetTextureStageState,
        sckSetSamplerState, sckBeginScene,      sckSetFVF,     sckDrawPrimitiveUP,
        sckEndScene,        sckSetSamplerState,
    };
    const std::vector<TSoftCall>& calls = record.All();
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].Kind, expected[i]) << "call " << i;
    }
    // SetTransform keeps the transform type in State and a copy of the matrix in Matrix.
    EXPECT_EQ(calls[0].State, static_cast<DWORD>(D3DTS_PROJECTION));
    EXPECT_TRUE(SameMatrix(calls[0].Matrix, projection));
    EXPECT_EQ(calls[1].State, static_cast<DWORD>(D3DRS_ALPHABLENDENABLE));
    EXPECT_EQ(calls[1].Value, static_cast<DWORD>(TRUE));
    EXPECT_EQ(calls[2].Object, texture.Get());
    // SetSamplerState keeps the sampler number in Index, the sampler state type in State and the
    // new value in Value.
    EXPECT_EQ(calls[4].Index, 0u);
    EXPECT_EQ(calls[4].State, static_cast<DWORD>(D3DSAMP_MAGFILTER));
    EXPECT_EQ(calls[4].Value, static_cast<DWORD>(D3DTEXF_LINEAR));
    const TSoftCall& draw = calls[7];
    EXPECT_EQ(draw.Draw.PrimitiveType, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draw.Draw.PrimitiveCount, 2u);
    EXPECT_EQ(draw.Draw.FVF, SpriteFVF);
    EXPECT_EQ(draw.Draw.Stride, sizeof(TSpriteVertex));
    // The draw record captures the texture bound to stage 0 at the moment of the draw.
    EXPECT_EQ(draw.Draw.Texture0, texture.Get());
    // DrawPrimitiveUP copies the caller's vertex bytes: 4 vertices * 32 bytes = 128 bytes,
    // compared byte for byte.
    ASSERT_EQ(draw.Vertices.size(), sizeof quad);
    EXPECT_EQ(std::memcmp(draw.Vertices.data(), quad, sizeof quad), 0);
    EXPECT_EQ(calls[9].Result, D3DERR_INVALIDCALL);
    // LastRenderState returns the last recorded value for that state, or its second argument when
    // no call for that state was recorded.
    EXPECT_EQ(record.LastRenderState(D3DRS_ALPHABLENDENABLE, FALSE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(record.LastRenderState(D3DRS_ZENABLE, 7), 7u);
}

TEST_F(TSoftStateTest, EachRecordedCallKeepsItsArguments) {
    // D24S8 gives the device a stencil, so the Clear with D3DCLEAR_STENCIL below is accepted.
    MakeDevice(16, 16, D3DFMT_D24S8);
    TSoftCallRecord& record = *SoftCallRecordOf(Device_.Get());
    TRef<IDirect3DVertexBuffer9> vertices;
    TRef<IDirect3DIndexBuffer9> indices;
    ASSERT_NO_FATAL_FAILURE(MakeQuadBuffers(Device_.Get(), vertices, indices));
    // The viewport spans x 1 to 8 and y 2 to 10, inside the 16 by 16 back buffer.
    const D3DVIEWPORT9 viewport{1, 2, 8, 9, 0.25f, 0.75f};
    D3DMATERIAL9 material = {};
    material.Ambient = {0.125f, 0.25f, 0.5f, 1.0f};
    material.Power = 3.0f;
    const D3DRECT corner{0, 0, 4, 4};
    const DWORD clearFlags = D3DCLEAR_TARGET | D3DCLEAR_STENCIL;

    record.Start();
    ASSERT_EQ(Device_->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_ADD), D3D_OK);
    ASSERT_EQ(Device_->SetViewport(&viewport), D3D_OK);
    ASSERT_EQ(Device_->SetMaterial(&material), D3D_OK);
    ASSERT_EQ(Device_->SetFVF(SpriteFVF), D3D_OK);
    // An offset of 32 starts the stream one vertex into the four-vertex buffer.
    ASSERT_EQ(Device_->SetStreamSource(0, vertices.Get(), 32, 32), D3D_OK);
    ASSERT_EQ(Device_->SetIndices(indices.Get()), D3D_OK);
    // Clear records its rectangle count in Index, its flags in Value, and colour, Z and stencil in
    // their own fields.
    ASSERT_EQ(Device_->Clear(1, &corner, clearFlags, 0xFF102030u, 0.5f, 7), D3D_OK);
    ASSERT_EQ(Device_->BeginScene(), D3D_OK);
    // Uses base vertex 1, min index 0, 3 vertices, start index 2 and 1 triangle; indices 2 to 4
    // fit inside the six-index buffer.
    ASSERT_EQ(Device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 3, 2, 1), D3D_OK);
    ASSERT_EQ(Device_->EndScene(), D3D_OK);
    ASSERT_EQ(Device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Reset with a null parameter block is refused and recorded with that result.
    EXPECT_EQ(Device_->Reset(nullptr), D3DERR_INVALIDCALL);
    record.Stop();

    // What every call keeps in the common fields; the structures are checked below.
    struct TExpected {
        TSoftCallKind Kind;
        HRESULT Result;
        DWORD Index;
        DWORD State;
        DWORD Value;
        UINT Stride;
        const void* Object;
    };
    // SetStreamSource stores its offset in Value and its stride in Stride, and Clear stores its
    // rectangle count in Index.
    const TExpected expected[] = {
        {sckSetTextureStageState, D3D_OK, 1, D3DTSS_ALPHAOP, D3DTOP_ADD, 0, nullptr},
        {sckSetViewport, D3D_OK, 0, 0, 0, 0, nullptr},
        {sckSetMaterial, D3D_OK, 0, 0, 0, 0, nullptr},
        {sckSetFVF, D3D_OK, 0, 0, SpriteFVF, 0, nullptr},
        {sckSetStreamSource, D3D_OK, 0, 0, 32, 32, vertices.Get()},
        {sckSetIndices, D3D_OK, 0, 0, 0, 0, indices.Get()},
        {sckClear, D3D_OK, 1, 0, clearFlags, 0, nullptr},
        {sckBeginScene, D3D_OK, 0, 0, 0, 0, nullptr},
        {sckDrawIndexedPrimitive, D3D_OK, 0, 0, 0, 0, nullptr},
        {sckEndScene, D3D_OK, 0, 0, 0, 0, nullptr},
        {sckPresent, D3D_OK, 0, 0, 0, 0, nullptr},
        {sckReset, D3DERR_INVALIDCALL, 0, 0, 0, 0, nullptr},
    };
    const std::vector<TSoftCall>& calls = record.All();
    ASSERT_EQ(calls.size(), std::size(expected));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const TSoftCall& call = calls[i];
        const TExpected& e = expected[i];
        EXPECT_EQ(call.Kind, e.Kind) << "call " << i;
        EXPECT_EQ(call.Result, e.Result) << "call " << i;
        EXPECT_EQ(call.Index, e.Index) << "call " << i;
        EXPECT_EQ(call.State, e.State) << "call " << i;
        EXPECT_EQ(call.Value, e.Value) << "call " << i;
        EXPECT_EQ(call.Object, e.Object) << "call " << i;
        EXPECT_EQ(call.Stride, e.Stride) << "call " << i;
        // None of these calls draws from user memory, so none of them copies vertex bytes.
        EXPECT_TRUE(call.Vertices.empty()) << "call " << i;
    }
    EXPECT_TRUE(SameViewport(calls[1].Viewport, viewport));
    EXPECT_TRUE(SameMaterial(calls[2].Material, material));
    EXPECT_EQ(calls[6].Color, 0xFF102030u);
    EXPECT_EQ(calls[6].Z, 0.5f);
    EXPECT_EQ(calls[6].Stencil, 7u);
    const TSoftDrawCall& draw = calls[8].Draw;
    EXPECT_EQ(draw.PrimitiveType, D3DPT_TRIANGLELIST);
    EXPECT_EQ(draw.PrimitiveCount, 1u);
    EXPECT_EQ(draw.FVF, SpriteFVF);
    EXPECT_EQ(draw.Stride, 32u);
    EXPECT_EQ(draw.Texture0, nullptr);
    // BaseVertexIndex is signed, so it is compared with a plain int.
    EXPECT_EQ(draw.BaseVertexIndex, 1);
    EXPECT_EQ(draw.MinVertexIndex, 0u);
    EXPECT_EQ(draw.NumVertices, 3u);
    EXPECT_EQ(draw.StartIndex, 2u);
}

TEST_F(TSoftStateTest, DrawCallsAreCheckedBeforeTheyReachTheRasterizer) {
    MakeDevice(16, 16);
    // The vertex contents do not matter; every draw here is judged only on its arguments and the
    // device state.
    const TSpriteVertex quad[4] = {};
    // Outside a scene.
    ASSERT_EQ(Device_->SetFVF(SpriteFVF), D3D_OK);
    // Drawing before BeginScene is refused even though the FVF and data are valid.
    EXPECT_EQ(Device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 32), D3DERR_INVALIDCALL);
    ASSERT_EQ(Device_->BeginScene(), D3D_OK);
    // A second BeginScene inside an open scene is refused.
    EXPECT_EQ(Device_->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, nullptr, 32), D3DERR_INVALIDCALL);
    // A stride of 28 does not match the 32 bytes SpriteFVF describes.
    EXPECT_EQ(Device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 28), D3DERR_INVALIDCALL);
    // Setting FVF 0 succeeds, but drawing from user memory with it is refused.
    ASSERT_EQ(Device_->SetFVF(0), D3D_OK);
    EXPECT_EQ(Device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 32), D3DERR_INVALIDCALL);

    // Indexed draws need indices, a stream, and indices enough in the buffer.
    TRef<IDirect3DVertexBuffer9> vertices;
    TRef<IDirect3DIndexBuffer9> indices;
    ASSERT_NO_FATAL_FAILURE(MakeQuadBuffers(Device_.Get(), vertices, indices));
    ASSERT_EQ(Device_->SetFVF(SpriteFVF), D3D_OK);
    // Neither the stream nor the indices are bound yet, so this draw is refused.
    EXPECT_EQ(Device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    ASSERT_EQ(Device_->SetStreamSource(0, vertices.Get(), 0, 32), D3D_OK);
    // The stream is now bound, but there are still no indices.
    EXPECT_EQ(Device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    ASSERT_EQ(Device_->SetIndices(indices.Get()), D3D_OK);
    // A triangle list of 2 needs 6 indices; starting at index 1 needs index 6, past the end of the
    // six-index buffer.
    EXPECT_EQ(Device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 1, 2), D3DERR_INVALIDCALL);
    // 3 triangles need 9 indices, more than the buffer's 6.
    EXPECT_EQ(Device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 3), D3DERR_INVALIDCALL);
    // Start 0 with 2 triangles uses exactly the 6 indices, so this draw is accepted.
    EXPECT_EQ(Device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);

    // Drawing from memory leaves stream 0 unset.
    EXPECT_EQ(Device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 32), D3D_OK);
    TRef<IDirect3DVertexBuffer9> stream;
    // Set to 1 so the test can tell whether GetStreamSource wrote its outputs.
    UINT offset = 1;
    UINT stride = 1;
    ASSERT_EQ(Device_->GetStreamSource(0, stream.Out(), &offset, &stride), D3D_OK);
    // After the draw from memory, stream 0 holds no buffer and its stride reads back as 0.
    EXPECT_FALSE(stream);
    EXPECT_EQ(stride, 0u);
    ASSERT_EQ(Device_->EndScene(), D3D_OK);
    // EndScene with no open scene is refused.
    EXPECT_EQ(Device_->EndScene(), D3DERR_INVALIDCALL);
}

TEST_F(TSoftStateTest, ClearFillsTheViewportAndTheRectanglesInsideIt) {
    MakeDevice(16, 12);
    // With the default viewport covering the whole 16 by 12 buffer, this first clear fills every
    // pixel.
    ASSERT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00112233u, 1.0f, 0), D3D_OK);
    const D3DVIEWPORT9 viewport{4, 2, 8, 6, 0.0f, 1.0f};
    ASSERT_EQ(Device_->SetViewport(&viewport), D3D_OK);
    // Once the viewport is set, a clear with no rectangles fills only x 4 to 11 and y 2 to 7.
    ASSERT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFAABBCCu, 1.0f, 0), D3D_OK);
    // A rectangle reaching out of the viewport is cut to it.
    const D3DRECT rects[] = {{0, 0, 6, 4}, {10, 6, 30, 30}};
    ASSERT_EQ(Device_->Clear(2, rects, D3DCLEAR_TARGET, 0xFF010203u, 1.0f, 0), D3D_OK);
    const TSoftSurfaceView view = BackBufferView();
    for (UINT y = 0; y < 12; ++y) {
        for (UINT x = 0; x < 16; ++x) {
            const bool inViewport = x >= 4 && x < 12 && y >= 2 && y < 8;
            // inRect is only used inside the viewport, so it gives the clipped rectangles
            // described above.
            const bool inRect = (x < 6 && y < 4) || (x >= 10 && y >= 6);
            // X8R8G8B8 keeps its unused byte set.
            const std::uint32_t expected =
                !inViewport ? 0xFF112233u : (inRect ? 0xFF010203u : 0xFFAABBCCu);
            EXPECT_EQ(SoftPixel32(view, x, y), expected) << x << "," << y;
        }
    }
    // A count of 1 with no rectangle array is refused.
    EXPECT_EQ(Device_->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    // Clearing with no flags is refused.
    EXPECT_EQ(Device_->Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    // This device has no depth buffer, so a depth clear is refused.
    EXPECT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

TEST_F(TSoftStateTest, ClearPacksTheColourIntoSixteenBitBackBuffers) {
    struct TCase {
        D3DFORMAT Format;
        D3DCOLOR Color;
        std::uint16_t Expected;
    };
    // Full red in R5G6B5 is 0x1F << 11 = 0xF800, and full green is 0x3F << 5 = 0x07E0. X1R5G5B5
    // red is 0x7C00 with the unused top bit set, giving 0xFC00. A1R5G5B5 takes its top bit from
    // the alpha, so alpha 0 gives 0x7FFF for white and alpha 0x80 gives 0x8000.
    const TCase cases[] = {
        {D3DFMT_R5G6B5, 0xFFFF0000u, 0xF800},   {D3DFMT_R5G6B5, 0xFF00FF00u, 0x07E0},
        {D3DFMT_R5G6B5, 0x000000FFu, 0x001F},   {D3DFMT_X1R5G5B5, 0x00FF0000u, 0xFC00},
        {D3DFMT_A1R5G5B5, 0x00FFFFFFu, 0x7FFF}, {D3DFMT_A1R5G5B5, 0x80000000u, 0x8000},
    };
    *Direct3D_.Out() = NewDirect3D();
    for (const TCase& c : cases) {
        D3DPRESENT_PARAMETERS p = SoftWindowedParameters(4, 4);
        p.BackBufferFormat = c.Format;
        *Device_.Out() = NewDevice(Direct3D_.Get(), p);
        ASSERT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_TARGET, c.Color, 1.0f, 0), D3D_OK);
        const TSoftSurfaceView view = BackBufferView();
        std::uint16_t pixel;
        // Reads pixel (3, 3), the last pixel of the 4 by 4 buffer, at Pitch * 3 + 3 * 2 bytes, so
        // the clear must reach the far corner.
        std::memcpy(&pixel, view.Bits + view.Pitch * 3 + 3 * 2, 2);
        EXPECT_EQ(pixel, c.Expected) << c.Format << " " << std::hex << c.Color;
    }
}

TEST_F(TSoftStateTest, ClearWritesDepthAndStencilSeparately) {
    struct TCase {
        D3DFORMAT Format;
        DWORD Flags;
        float Z;
        DWORD Stencil;
        std::uint32_t Before;
        std::uint32_t Expected;
    };
    // D16 gives 0x8000 for 0.5 and 0xFFFF for 1.0, so 1.0 maps to the largest value. D24X8 keeps
    // depth in the top 24 bits with the X byte zero. For D24S8 the stencil 0x1A5 keeps only its
    // low byte 0xA5, and each flag alone leaves the other part untouched: 0x77 survives a depth
    // clear, and FFFFFF survives a stencil clear.
    const TCase cases[] = {
        {D3DFMT_D16, D3DCLEAR_ZBUFFER, 0.5f, 0, 0, 0x8000},
        {D3DFMT_D16, D3DCLEAR_ZBUFFER, 1.0f, 0, 0, 0xFFFF},
        {D3DFMT_D32, D3DCLEAR_ZBUFFER, 1.0f, 0, 0, 0xFFFFFFFFu},
        {D3DFMT_D24X8, D3DCLEAR_ZBUFFER, 1.0f, 0, 0, 0xFFFFFF00u},
        {D3DFMT_D24S8, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0.0f, 0x1A5, 0xFFFFFFFFu, 0x000000A5u},
        {D3DFMT_D24S8, D3DCLEAR_ZBUFFER, 0.0f, 0x33, 0xFFFFFF77u, 0x00000077u},
        {D3DFMT_D24S8, D3DCLEAR_STENCIL, 0.0f, 0x33, 0xFFFFFF77u, 0xFFFFFF33u},
    };
    *Direct3D_.Out() = NewDirect3D();
    for (const TCase& c : cases) {
        *Device_.Out() = NewDevice(Direct3D_.Get(), SoftWindowedParameters(8, 8, c.Format));
        TRef<IDirect3DSurface9> depth;
        ASSERT_EQ(Device_->GetDepthStencilSurface(depth.Out()), D3D_OK);
        TSoftSurfaceView view;
        ASSERT_TRUE(SoftSurfaceViewOf(depth.Get(), &view));
        // Every format except D16 stores four bytes per pixel.
        const bool wide = c.Format != D3DFMT_D16;
        for (UINT y = 0; y < 8; ++y) {
            for (UINT x = 0; x < 8; ++x) {
                // Fills each pixel with the Before pattern, so the test can see which bits Clear
                // touched and which it left alone.
                std::memcpy(view.Bits + y * view.Pitch + x * (wide ? 4 : 2), &c.Before,
                            wide ? 4 : 2);
            }
        }
        const D3DRECT corner{0, 0, 2, 2};
        // The rectangle covers pixels 0 to 1 in both directions.
        ASSERT_EQ(Device_->Clear(1, &corner, c.Flags, 0, c.Z, c.Stencil), D3D_OK);
        std::uint32_t inside = 0;
        std::uint32_t outside = 0;
        // inside reads pixel (1, 1), the last pixel in the rectangle, and outside reads pixel (2,
        // 2), the first pixel past it.
        std::memcpy(&inside, view.Bits + view.Pitch + (wide ? 4 : 2), wide ? 4 : 2);
        std::memcpy(&outside, view.Bits + 2 * view.Pitch + 2 * (wide ? 4 : 2), wide ? 4 : 2);
        EXPECT_EQ(inside, c.Expected) << c.Format << " flags " << c.Flags;
        // Only the low two bytes of Before were written into a D16 buffer, so only those are
        // expected back.
        EXPECT_EQ(outside, wide ? c.Before : (c.Before & 0xFFFF)) << c.Format;
    }
    // A stencil only where the format has one, and depths only from 0 to 1.
    *Device_.Out() = NewDevice(Direct3D_.Get(), SoftWindowedParameters(8, 8, D3DFMT_D24X8));
    // D24X8 has no stencil, so a stencil clear is refused.
    EXPECT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 1), D3DERR_INVALIDCALL);
    // Depths outside 0 to 1 are refused in both directions.
    EXPECT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.5f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, -0.1f, 0), D3DERR_INVALIDCALL);
}

TEST_F(TSoftStateTest, RenderTargetDataCopiesTheBackBufferIntoSystemMemory) {
    MakeDevice(8, 4);
    ASSERT_EQ(Device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF445566u, 1.0f, 0), D3D_OK);
    TRef<IDirect3DSurface9> backBuffer;
    ASSERT_EQ(Device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Out()), D3D_OK);
    TRef<IDirect3DSurface9> copy;
    ASSERT_EQ(Device_->CreateOffscreenPlainSurface(8, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                   copy.Out(), nullptr),
              D3D_OK);
    ASSERT_EQ(Device_->GetRenderTargetData(backBuffer.Get(), copy.Get()), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::uint32_t pixel;
    // Reads pixel (7, 3), the last pixel of the 8 by 4 copy, at 3 * Pitch + 7 * 4 bytes.
    std::memcpy(&pixel, static_cast<std::uint8_t*>(locked.pBits) + 3 * locked.Pitch + 7 * 4, 4);
    EXPECT_EQ(pixel, 0xFF445566u);
    ASSERT_EQ(copy->UnlockRect(), D3D_OK);

    TRef<IDirect3DSurface9> wrongSize;
    ASSERT_EQ(Device_->CreateOffscreenPlainSurface(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                   wrongSize.Out(), nullptr),
              D3D_OK);
    // A destination that does not match the back buffer's size is refused.
    EXPECT_EQ(Device_->GetRenderTargetData(backBuffer.Get(), wrongSize.Get()), D3DERR_INVALIDCALL);
    TRef<IDirect3DSurface9> videoMemory;
    ASSERT_EQ(Device_->CreateOffscreenPlainSurface(8, 4, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                                   videoMemory.Out(), nullptr),
              D3D_OK);
    // A destination in D3DPOOL_DEFAULT is refused, even with the right size and format.
    EXPECT_EQ(Device_->GetRenderTargetData(backBuffer.Get(), videoMemory.Get()),
              D3DERR_INVALIDCALL);
}

}  // namespace
