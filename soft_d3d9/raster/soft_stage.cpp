/*
 * Evaluates texture stage 0 for one pixel. SoftStageOf unpacks the stage and render states into a
 * TSoftStage once. For each pixel, SoftCombineStage fetches each argument from the texture sample,
 * the diffuse or specular colour, or the stage's constants, and applies the complement and
 * alpha-replicate modifiers. It then runs the colour operation on B, G and R and the alpha
 * operation on A. SoftStageReadsTexture tells whether any argument or blend weight of the enabled
 * operations uses the texture sample.
 */
#include "soft_stage.h"

namespace {

TSoftStageArgument ArgumentOf(DWORD Value) {
    // The bits under D3DTA_SELECTMASK pick the source, and the complement and alpha-replicate
    // flags lie outside that mask, so each flag becomes its own boolean.
    return TSoftStageArgument{Value & D3DTA_SELECTMASK, (Value & D3DTA_COMPLEMENT) != 0,
                              (Value & D3DTA_ALPHAREPLICATE) != 0};
}

// TInputs holds references to the caller's colours and stage, so it must not outlive the
// SoftCombineStage call that builds it.
struct TInputs {
    const TSoftColor& Texture;
    const TSoftColor& Diffuse;
    const TSoftColor& Specular;
    const TSoftStage& Stage;
};

TSoftColor Fetch(const TSoftStageArgument& Argument, const TInputs& In) {
    TSoftColor value;
    switch (Argument.Source) {
        case D3DTA_TEXTURE:
            value = In.Texture;
            break;
        case D3DTA_TFACTOR:
            value = In.Stage.TextureFactor;
            break;
        case D3DTA_SPECULAR:
            value = In.Specular;
            break;
        case D3DTA_CONSTANT:
            value = In.Stage.Constant;
            break;
        case D3DTA_TEMP:
            value = TSoftColor{};
            break;
        case D3DTA_DIFFUSE:
        case D3DTA_CURRENT:  // on stage 0 the current colour is the diffuse colour
        default:
            value = In.Diffuse;
            break;
    }
    // Replicate runs before complement, so with both set every channel becomes 255 minus the
    // alpha: alpha 200 gives 55 in all four.
    if (Argument.AlphaReplicate) {
        value.B = value.G = value.R = value.A;
    }
    if (Argument.Complement) {
        value = TSoftColor{255 - value.B, 255 - value.G, 255 - value.R, 255 - value.A};
    }
    return value;
}

// One channel of an operation; BlendAlpha is the alpha the BLEND*ALPHA operations weigh by.
int Operate(DWORD Op, int A, int B, int BlendAlpha) {
    switch (Op) {
        case D3DTOP_SELECTARG2:
            return B;
        case D3DTOP_MODULATE:
            return SoftMul255(A, B);
        case D3DTOP_MODULATE2X:
            return SoftClamp255(2 * SoftMul255(A, B));
        case D3DTOP_MODULATE4X:
            return SoftClamp255(4 * SoftMul255(A, B));
        case D3DTOP_ADD:
            return SoftClamp255(A + B);
        case D3DTOP_ADDSIGNED:
            // ADDSIGNED treats 128 as zero: 100 and 100 give 72, and 200 and 200 give 272, which
            // clamps to 255.
            return SoftClamp255(A + B - 128);
        case D3DTOP_ADDSIGNED2X:
            // The signed sum is doubled before clamping: 100 and 100 give 2 * 72 = 144.
            return SoftClamp255(2 * (A + B - 128));
        case D3DTOP_SUBTRACT:
            return SoftClamp255(A - B);
        case D3DTOP_ADDSMOOTH:
            return SoftClamp255(A + B - SoftMul255(A, B));
        case D3DTOP_BLENDDIFFUSEALPHA:
        case D3DTOP_BLENDTEXTUREALPHA:
        case D3DTOP_BLENDFACTORALPHA:
        case D3DTOP_BLENDCURRENTALPHA:
            // A is weighed by BlendAlpha and B by its complement, so alpha 255 leans fully toward
            // A and alpha 0 fully toward B.
            return SoftDiv255(A * BlendAlpha + B * (255 - BlendAlpha));
        case D3DTOP_SELECTARG1:
        default:
            return A;
    }
}

// Any operation outside the blend family also gets the diffuse alpha here, but Operate never reads
// it for those operations.
int BlendAlphaOf(DWORD Op, const TInputs& In) {
    switch (Op) {
        case D3DTOP_BLENDTEXTUREALPHA:
            return In.Texture.A;
        case D3DTOP_BLENDFACTORALPHA:
            return In.Stage.TextureFactor.A;
        default:  // diffuse and current alpha: the same on stage 0
            return In.Diffuse.A;
    }
}

}  // namespace

TSoftStage SoftStageOf(const TSoftPipelineState& State) {
    TSoftStage stage;
    stage.ColorOp = State.StageStates[D3DTSS_COLOROP];
    stage.AlphaOp = State.StageStates[D3DTSS_ALPHAOP];
    stage.ColorArg1 = ArgumentOf(State.StageStates[D3DTSS_COLORARG1]);
    stage.ColorArg2 = ArgumentOf(State.StageStates[D3DTSS_COLORARG2]);
    stage.AlphaArg1 = ArgumentOf(State.StageStates[D3DTSS_ALPHAARG1]);
    stage.AlphaArg2 = ArgumentOf(State.StageStates[D3DTSS_ALPHAARG2]);
    stage.TextureFactor = SoftColorFromARGB(State.RenderStates[D3DRS_TEXTUREFACTOR]);
    stage.Constant = SoftColorFromARGB(State.StageStates[D3DTSS_CONSTANT]);
    return stage;
}

TSoftColor SoftCombineStage(const TSoftStage& Stage, const TSoftColor& Texture,
                            const TSoftColor& Diffuse, const TSoftColor& Specular) {
    // A disabled colour operation disables the stage: the diffuse colour and alpha pass.
    if (Stage.ColorOp == D3DTOP_DISABLE) {
        return Diffuse;
    }
    const TInputs in{Texture, Diffuse, Specular, Stage};
    TSoftColor out;
    const TSoftColor c1 = Fetch(Stage.ColorArg1, in);
    const TSoftColor c2 = Fetch(Stage.ColorArg2, in);
    // The weight is chosen per operation, so the colour and alpha operations can blend by
    // different alphas.
    const int colorAlpha = BlendAlphaOf(Stage.ColorOp, in);
    out.B = Operate(Stage.ColorOp, c1.B, c2.B, colorAlpha);
    out.G = Operate(Stage.ColorOp, c1.G, c2.G, colorAlpha);
    out.R = Operate(Stage.ColorOp, c1.R, c2.R, colorAlpha);
    if (Stage.AlphaOp == D3DTOP_DISABLE) {
        // With only the alpha operation disabled, the colour operation still runs and the diffuse
        // alpha passes through.
        out.A = Diffuse.A;
    } else {
        // Only the alpha of each fetched argument is used, after its modifiers: replicate leaves A
        // as it is, and complement turns it into 255 - A.
        const int a1 = Fetch(Stage.AlphaArg1, in).A;
        const int a2 = Fetch(Stage.AlphaArg2, in).A;
        out.A = Operate(Stage.AlphaOp, a1, a2, BlendAlphaOf(Stage.AlphaOp, in));
    }
    return out;
}

bool SoftStageReadsTexture(const TSoftStage& Stage) {
    // A disabled stage returns Diffuse in SoftCombineStage, so it never needs a sample.
    if (Stage.ColorOp == D3DTOP_DISABLE) {
        return false;
    }
    const auto reads = [](const TSoftStageArgument& Argument) {
        return Argument.Source == D3DTA_TEXTURE;
    };
    // BLENDTEXTUREALPHA reads the texture's alpha even when neither argument names the texture,
    // and the alpha side counts only while its operation is enabled, matching SoftCombineStage.
    return reads(Stage.ColorArg1) || reads(Stage.ColorArg2) ||
           Stage.ColorOp == D3DTOP_BLENDTEXTUREALPHA ||
           (Stage.AlphaOp != D3DTOP_DISABLE && (reads(Stage.AlphaArg1) || reads(Stage.AlphaArg2) ||
                                                Stage.AlphaOp == D3DTOP_BLENDTEXTUREALPHA));
}
