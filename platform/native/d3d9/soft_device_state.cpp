#include "soft_device_state.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace {

DWORD FloatBits(float Value) {
    return std::bit_cast<DWORD>(Value);
}

D3DMATRIX Identity() {
    D3DMATRIX m = {};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

void SetRenderStateDefaults(DWORD (&States)[SoftRenderStateCount], bool AutoDepthStencil) {
    struct TDefault {
        D3DRENDERSTATETYPE State;
        DWORD Value;
    };
    const TDefault defaults[] = {
        {D3DRS_ZENABLE, AutoDepthStencil ? DWORD{D3DZB_TRUE} : DWORD{D3DZB_FALSE}},
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_LASTPIXEL, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
        {D3DRS_FOGEND, FloatBits(1.0f)},
        {D3DRS_FOGDENSITY, FloatBits(1.0f)},
        {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILMASK, 0xFFFFFFFFu},
        {D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu},
        {D3DRS_CLIPPING, TRUE},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_LOCALVIEWER, TRUE},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_POINTSIZE, FloatBits(1.0f)},
        {D3DRS_POINTSIZE_MIN, FloatBits(1.0f)},
        {D3DRS_POINTSCALE_A, FloatBits(1.0f)},
        {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
        {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFFu},
        {D3DRS_POINTSIZE_MAX, FloatBits(1.0f)},
        {D3DRS_COLORWRITEENABLE, 0x0000000Fu},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_POSITIONDEGREE, D3DDEGREE_CUBIC},
        {D3DRS_NORMALDEGREE, D3DDEGREE_LINEAR},
        {D3DRS_MINTESSELLATIONLEVEL, FloatBits(1.0f)},
        {D3DRS_MAXTESSELLATIONLEVEL, FloatBits(1.0f)},
        {D3DRS_ADAPTIVETESS_Z, FloatBits(1.0f)},
        {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_COLORWRITEENABLE1, 0x0000000Fu},
        {D3DRS_COLORWRITEENABLE2, 0x0000000Fu},
        {D3DRS_COLORWRITEENABLE3, 0x0000000Fu},
        {D3DRS_BLENDFACTOR, 0xFFFFFFFFu},
        {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
        {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO},
        {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
    };
    std::fill(std::begin(States), std::end(States), 0u);
    for (const TDefault& d : defaults) {
        States[d.State] = d.Value;
    }
}

void SetStageDefaults(DWORD (&States)[SoftStageStateCount], DWORD Stage) {
    std::fill(std::begin(States), std::end(States), 0u);
    // Stage 0 modulates the texture with the diffuse colour; the others start disabled.
    States[D3DTSS_COLOROP] = Stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    States[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    States[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    States[D3DTSS_ALPHAOP] = Stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    States[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    States[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    States[D3DTSS_TEXCOORDINDEX] = Stage;
    States[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
    States[D3DTSS_COLORARG0] = D3DTA_CURRENT;
    States[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
    States[D3DTSS_RESULTARG] = D3DTA_CURRENT;
}

void SetSamplerDefaults(DWORD (&States)[SoftSamplerStateCount]) {
    std::fill(std::begin(States), std::end(States), 0u);
    States[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
    States[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
    States[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    States[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    States[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    States[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    States[D3DSAMP_MAXANISOTROPY] = 1;
}

}  // namespace

void SoftResetDeviceState(TSoftDeviceState& State, UINT TargetWidth, UINT TargetHeight,
                          bool AutoDepthStencil) {
    SetRenderStateDefaults(State.RenderStates, AutoDepthStencil);
    for (DWORD stage = 0; stage < SoftTextureStages; ++stage) {
        SetStageDefaults(State.StageStates[stage], stage);
    }
    for (auto& sampler : State.SamplerStates) {
        SetSamplerDefaults(sampler);
    }
    for (D3DMATRIX& m : State.Transforms) {
        m = Identity();
    }
    State.Viewport = D3DVIEWPORT9{0, 0, TargetWidth, TargetHeight, 0.0f, 1.0f};
    State.Material = D3DMATERIAL9{};
    State.FVF = 0;
    for (auto& texture : State.Textures) {
        texture.Set(nullptr);
    }
    State.Stream0.Set(nullptr);
    State.Stream0Offset = 0;
    State.Stream0Stride = 0;
    State.Indices.Set(nullptr);
}

TSoftPipelineState SoftPipelineStateOf(const TSoftDeviceState& State) {
    TSoftPipelineState state;
    std::copy(std::begin(State.RenderStates), std::end(State.RenderStates), state.RenderStates);
    std::copy(std::begin(State.StageStates[0]), std::end(State.StageStates[0]), state.StageStates);
    std::copy(std::begin(State.SamplerStates[0]), std::end(State.SamplerStates[0]),
              state.SamplerStates);
    const TSoftTexture* texture = State.Textures[0].Get();
    state.Texture0 = texture != nullptr ? &texture->View() : nullptr;
    state.Viewport = State.Viewport;
    state.World = State.Transforms[D3DTS_WORLD];
    state.View = State.Transforms[D3DTS_VIEW];
    state.Projection = State.Transforms[D3DTS_PROJECTION];
    state.Material = State.Material;
    return state;
}

bool SoftIsTransformState(D3DTRANSFORMSTATETYPE State) {
    const DWORD s = static_cast<DWORD>(State);
    return s == D3DTS_VIEW || s == D3DTS_PROJECTION ||
           (s >= D3DTS_TEXTURE0 && s <= D3DTS_TEXTURE7) ||
           (s >= static_cast<DWORD>(D3DTS_WORLD) && s < SoftTransformStates);
}
