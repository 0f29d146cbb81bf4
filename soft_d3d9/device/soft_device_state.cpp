/*
 * Gives a device's stored state its starting values and derives the state the rasterizer draws
 * with. BuildSwapChain calls SoftResetDeviceState with the target size. Render states, viewport,
 * scissor and material come from the default pipeline state for that size, while stages, samplers
 * and transforms get their own defaults. SoftPipelineStateOf copies out only stage 0, sampler 0,
 * texture 0 and the world, view and projection matrices. SoftIsTransformState bounds every index
 * used into Transforms.
 */
#include "soft_device_state.h"

#include <algorithm>
#include <iterator>

#include "soft_state_defaults.h"

void SoftResetDeviceState(TSoftDeviceState& State, UINT TargetWidth, UINT TargetHeight,
                          bool AutoDepthStencil) {
    // The rasterizer's defaults, kept for every stage, sampler and transform the device stores.
    const TSoftPipelineState defaults =
        SoftDefaultPipelineState(TargetWidth, TargetHeight, AutoDepthStencil);
    std::copy(std::begin(defaults.RenderStates), std::end(defaults.RenderStates),
              State.RenderStates);
    // The stage index is passed to SoftStageStateDefaults, so defaults can differ from stage to
    // stage.
    for (DWORD stage = 0; stage < SoftTextureStages; ++stage) {
        SoftStageStateDefaults(State.StageStates[stage], stage);
    }
    for (auto& sampler : State.SamplerStates) {
        SoftSamplerStateDefaults(sampler);
    }
    for (D3DMATRIX& m : State.Transforms) {
        m = SoftIdentityMatrix();
    }
    State.Viewport = defaults.Viewport;
    State.Scissor = defaults.Scissor;
    State.Material = defaults.Material;
    State.FVF = 0;
    // Textures, stream 0 and the indices are all unbound, so after a reset nothing is bound until
    // the caller binds it again.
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
    // Texture0 points into the texture's own view, so it stays valid only while that texture
    // lives.
    state.Texture0 = texture != nullptr ? &texture->View() : nullptr;
    state.Viewport = State.Viewport;
    state.Scissor = State.Scissor;
    state.World = State.Transforms[D3DTS_WORLD];
    state.View = State.Transforms[D3DTS_VIEW];
    state.Projection = State.Transforms[D3DTS_PROJECTION];
    state.Material = State.Material;
    return state;
}

// Accepts view, projection, the eight texture transforms, and world matrices from D3DTS_WORLD up
// to but not including SoftTransformStates. Every accepted value therefore indexes Transforms in
// range, and gaps such as 4 are refused.
bool SoftIsTransformState(D3DTRANSFORMSTATETYPE State) {
    const DWORD s = static_cast<DWORD>(State);
    return s == D3DTS_VIEW || s == D3DTS_PROJECTION ||
           (s >= D3DTS_TEXTURE0 && s <= D3DTS_TEXTURE7) ||
           (s >= static_cast<DWORD>(D3DTS_WORLD) && s < SoftTransformStates);
}
