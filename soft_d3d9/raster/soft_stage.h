#pragma once
// Texture stage 0 of the fixed-function pipeline: the colour and the alpha operation on their
// two arguments. Supported operations: DISABLE (the diffuse colour passes), SELECTARG1/2,
// MODULATE (2X, 4X), ADD, ADDSIGNED (2X), SUBTRACT, ADDSMOOTH and the BLEND*ALPHA family; any
// other operation selects its first argument. Arguments: diffuse and current (the same on
// stage 0), texture, texture factor, specular, the stage constant and the temporary register
// (black), with the complement and alpha-replicate modifiers.

#include "soft_color.h"
#include "soft_raster.h"

struct TSoftStageArgument {
    DWORD Source = D3DTA_DIFFUSE;
    bool Complement = false;
    bool AlphaReplicate = false;
};

struct TSoftStage {
    DWORD ColorOp = D3DTOP_MODULATE;
    DWORD AlphaOp = D3DTOP_SELECTARG1;
    TSoftStageArgument ColorArg1;
    TSoftStageArgument ColorArg2;
    TSoftStageArgument AlphaArg1;
    TSoftStageArgument AlphaArg2;
    TSoftColor TextureFactor;
    TSoftColor Constant;
};

TSoftStage SoftStageOf(const TSoftPipelineState& State);

// The stage's result for one pixel.
TSoftColor SoftCombineStage(const TSoftStage& Stage, const TSoftColor& Texture,
                            const TSoftColor& Diffuse, const TSoftColor& Specular);

// Whether an argument names the texture (so the stage needs a sample at all).
bool SoftStageReadsTexture(const TSoftStage& Stage);
