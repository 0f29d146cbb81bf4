/*
 * Fills the pipeline's state tables with Direct3D 9's defaults. Each table is zeroed first and
 * then given its non-zero defaults, so any state not named here starts at 0.
 * SoftDefaultPipelineState combines the three tables for stage 0 and sampler 0 with identity
 * transforms, a viewport and scissor over the whole target, an empty material and no texture.
 * Float render states are stored as the bit patterns of their floats in the DWORD entries.
 */
#include "soft_state_defaults.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace {

DWORD FloatBits(float Value) {
    // bit_cast copies the float's bits with no conversion, so 1.0f is stored as its IEEE pattern,
    // not as the integer 1.
    return std::bit_cast<DWORD>(Value);
}

}  // namespace

void SoftRenderStateDefaults(DWORD (&States)[SoftRenderStateCount], bool AutoDepthStencil) {
    struct TDefault {
        D3DRENDERSTATETYPE State;
        DWORD Value;
    };
    // Only non-zero defaults are listed, and every enumerator here must stay below
    // SoftRenderStateCount (256), because States[d.State] is written without a bounds check.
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
    // Zeroing first gives every unlisted state, and every slot no enumerator uses, the value 0.
    std::fill(std::begin(States), std::end(States), 0u);
    for (const TDefault& d : defaults) {
        States[d.State] = d.Value;
    }
}

void SoftStageStateDefaults(DWORD (&States)[SoftStageStateCount], DWORD Stage) {
    std::fill(std::begin(States), std::end(States), 0u);
    States[D3DTSS_COLOROP] = Stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    // Every stage gets the same arguments, texture and current; only the two operations differ
    // between stage 0 and the other stages.
    States[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    States[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    States[D3DTSS_ALPHAOP] = Stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    States[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    States[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage defaults to the coordinate set with its own number, so stage 0 reads set 0.
    States[D3DTSS_TEXCOORDINDEX] = Stage;
    States[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
    States[D3DTSS_COLORARG0] = D3DTA_CURRENT;
    States[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
    States[D3DTSS_RESULTARG] = D3DTA_CURRENT;
}

void SoftSamplerStateDefaults(DWORD (&States)[SoftSamplerStateCount]) {
    std::fill(std::begin(States), std::end(States), 0u);
    States[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
    States[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
    States[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    // Both filters start as point, so the sampler's IsLinear is false until linear or a higher
    // filter is set.
    States[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    States[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    States[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    States[D3DSAMP_MAXANISOTROPY] = 1;
}

D3DMATRIX SoftIdentityMatrix() {
    // The matrix starts zeroed, so only the diagonal needs to be set.
    D3DMATRIX m = {};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

TSoftPipelineState SoftDefaultPipelineState(UINT TargetWidth, UINT TargetHeight,
                                            bool AutoDepthStencil) {
    TSoftPipelineState state;
    SoftRenderStateDefaults(state.RenderStates, AutoDepthStencil);
    SoftStageStateDefaults(state.StageStates, 0);
    SoftSamplerStateDefaults(state.SamplerStates);
    state.Texture0 = nullptr;
    // The depth range is 0 to 1, so ToScreen keeps z/w unchanged.
    state.Viewport = D3DVIEWPORT9{0, 0, TargetWidth, TargetHeight, 0.0f, 1.0f};
    // The whole render target, as a new device's scissor rectangle is.
    state.Scissor = RECT{0, 0, static_cast<LONG>(TargetWidth), static_cast<LONG>(TargetHeight)};
    state.World = SoftIdentityMatrix();
    state.View = SoftIdentityMatrix();
    state.Projection = SoftIdentityMatrix();
    // Value-initialising the material sets every colour and the power to zero.
    state.Material = D3DMATERIAL9{};
    return state;
}
