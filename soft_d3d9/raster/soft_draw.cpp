/*
 * Draws triangles into one render target under one set of pipeline states. The constructor distils
 * the render states, texture stage, sampler, blend and depth test once, and every draw call reuses
 * them. Object-space triangles go through Transform_ to clip space, are clipped to the depth
 * range, projected, and fanned into screen triangles. Screen triangles are clipped to the guard
 * band only when a vertex lies outside it, then set up and filled row by row. A row goes to the
 * fast 32-bit span routine when the states, the triangle and the texture bounds allow it;
 * otherwise GeneralSpan runs the full per-pixel pipeline.
 */
#include "soft_draw.h"

#include <algorithm>
#include <cmath>

#include "soft_clip.h"

namespace {

// The pixels a draw may write: the viewport inside the target, and inside the scissor rectangle
// while the scissor test is on. The pixels inside are drawn exactly as without the test.
TSoftRect ClipRect(const TSoftPipelineState& State, const TSoftSurfaceView& Target) {
    // The sums are done in 64 bits so that X + Width cannot wrap. A viewport with X 100 and Width
    // 300 on a 320-wide target gives right 320; the scissor can only narrow the area further.
    const D3DVIEWPORT9& viewport = State.Viewport;
    std::int64_t left = viewport.X;
    std::int64_t top = viewport.Y;
    std::int64_t right = std::min<std::int64_t>(std::int64_t{viewport.X} + viewport.Width,
                                                static_cast<std::int64_t>(Target.Width));
    std::int64_t bottom = std::min<std::int64_t>(std::int64_t{viewport.Y} + viewport.Height,
                                                 static_cast<std::int64_t>(Target.Height));
    if (State.RenderStates[D3DRS_SCISSORTESTENABLE] != FALSE) {
        left = std::max<std::int64_t>(left, State.Scissor.left);
        top = std::max<std::int64_t>(top, State.Scissor.top);
        right = std::min<std::int64_t>(right, State.Scissor.right);
        bottom = std::min<std::int64_t>(bottom, State.Scissor.bottom);
    }
    TSoftRect rect;
    // Right and Bottom are clamped first so that Left and Top can be limited to them. An empty
    // area ends with Left == Right, never Left > Right.
    rect.Right = static_cast<int>(std::max<std::int64_t>(right, 0));
    rect.Bottom = static_cast<int>(std::max<std::int64_t>(bottom, 0));
    rect.Left = static_cast<int>(std::min<std::int64_t>(left, rect.Right));
    rect.Top = static_cast<int>(std::min<std::int64_t>(top, rect.Bottom));
    return rect;
}

bool IsModulateOfTextureAndDiffuse(DWORD Op, const TSoftStageArgument& A,
                                   const TSoftStageArgument& B) {
    // Only bare arguments qualify, with no complement or alpha replicate. CURRENT is accepted as
    // diffuse, and the texture may be either argument.
    const auto plain = [](const TSoftStageArgument& Argument, bool Texture) {
        if (Argument.Complement || Argument.AlphaReplicate) {
            return false;
        }
        return Texture ? Argument.Source == D3DTA_TEXTURE
                       : (Argument.Source == D3DTA_DIFFUSE || Argument.Source == D3DTA_CURRENT);
    };
    return Op == D3DTOP_MODULATE &&
           ((plain(A, true) && plain(B, false)) || (plain(A, false) && plain(B, true)));
}

// Source-alpha-over for colour and for alpha alike, the only blend the fast span path accepts.
bool IsOrdinaryAlphaBlend(const TSoftBlendState& Blend) {
    return Blend.Src == D3DBLEND_SRCALPHA && Blend.Dest == D3DBLEND_INVSRCALPHA &&
           Blend.Op == D3DBLENDOP_ADD && Blend.SrcAlpha == D3DBLEND_SRCALPHA &&
           Blend.DestAlpha == D3DBLEND_INVSRCALPHA && Blend.OpAlpha == D3DBLENDOP_ADD;
}

bool Is32Bit(D3DFORMAT Format) {
    return Format == D3DFMT_A8R8G8B8 || Format == D3DFMT_X8R8G8B8;
}

double At(const TSoftPlane& Plane, double DX, double DY) {
    return Plane.At0 + Plane.DX * DX + Plane.DY * DY;
}

// Scale undoes the Rhw weighting. Each channel is rounded and clamped, so a plane overshooting
// near an edge still gives 0..255.
TSoftColor Interpolate(const TSoftPlane (&Planes)[4], double DX, double DY, double Scale) {
    int channel[4];
    for (int k = 0; k < 4; ++k) {
        channel[k] = SoftClamp255(static_cast<int>(std::lround(At(Planes[k], DX, DY) * Scale)));
    }
    return TSoftColor{channel[0], channel[1], channel[2], channel[3]};
}

// Flat shading: the first vertex's colours for the whole triangle.
void Flatten(TSoftVertex (&Triangle)[3]) {
    for (int k = 0; k < 4; ++k) {
        // Vertex 0's diffuse and specular are copied onto the other two vertices, so set-up sees
        // constant colours.
        Triangle[1].Diffuse[k] = Triangle[2].Diffuse[k] = Triangle[0].Diffuse[k];
        Triangle[1].Specular[k] = Triangle[2].Specular[k] = Triangle[0].Specular[k];
    }
}

bool FinitePosition(const TSoftVertex& V) {
    return std::isfinite(V.X) && std::isfinite(V.Y);
}

}  // namespace

TSoftDraw::TSoftDraw(const TSoftPipelineState& State, const TSoftSurfaceView& Target,
                     const TSoftSurfaceView* Depth, const TSoftRasterOptions& Options)
    : Target_(Target),
      Access_(SoftTargetAccess(Target.Format)),
      Sampler_(State),
      Stage_(SoftStageOf(State)),
      Blend_(SoftBlendStateOf(State)),
      Depth_(State, Depth),
      Transform_(State) {
    const DWORD* rs = State.RenderStates;
    Setup_.Clip = ClipRect(State, Target);
    Setup_.CullMode = rs[D3DRS_CULLMODE];
    Setup_.TexWidth = Sampler_.Width();
    Setup_.TexHeight = Sampler_.Height();
    // Nothing is drawn when the target format has no reader, the target has no bits, or the clip
    // area is empty.
    CanDraw_ = Access_.Read != nullptr && Target.Bits != nullptr &&
               Setup_.Clip.Left < Setup_.Clip.Right && Setup_.Clip.Top < Setup_.Clip.Bottom;
    ReadsTexture_ = SoftStageReadsTexture(Stage_);
    Flat_ = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    SpecularAdd_ = rs[D3DRS_SPECULARENABLE] != FALSE;
    AlphaTest_ = rs[D3DRS_ALPHATESTENABLE] != FALSE;
    AlphaFunc_ = rs[D3DRS_ALPHAFUNC];
    // Only the low 8 bits of ALPHAREF count, to match alpha's 0..255 range.
    AlphaRef_ = rs[D3DRS_ALPHAREF] & 0xFF;
    // Bit 0 is red, bit 1 green, bit 2 blue and bit 3 alpha, as GeneralSpan tests them.
    WriteMask_ = rs[D3DRS_COLORWRITEENABLE] & 0xF;

    // The fast span path: the sprite states of the scene, on 32-bit texture and target.
    const bool ordinaryBlend = Blend_.Enabled && IsOrdinaryAlphaBlend(Blend_);
    const bool targetAlpha = Target.Format == D3DFMT_A8R8G8B8;
    // Alpha GREATER 0 drops exactly the pixels that this blend leaves unchanged.
    const bool alphaTestIdle = !AlphaTest_ || AlphaFunc_ == D3DCMP_ALWAYS ||
                               (ordinaryBlend && AlphaFunc_ == D3DCMP_GREATER && AlphaRef_ == 0);
    // An X8R8G8B8 target has no alpha to keep, so a mask with just red, green and blue (7) still
    // counts as writing everything.
    const bool writesAll = WriteMask_ == 0xF || (!targetAlpha && (WriteMask_ & 7) == 7);
    // These conditions can be judged once per draw. The ones that depend on each triangle (filter,
    // perspective, constant colours, specular) are checked in FastTriangle.
    FastStates_ =
        Options.FastSpans && Sampler_.HasTexture() && Is32Bit(Sampler_.Level().Format) &&
        Is32Bit(Target.Format) &&
        IsModulateOfTextureAndDiffuse(Stage_.ColorOp, Stage_.ColorArg1, Stage_.ColorArg2) &&
        IsModulateOfTextureAndDiffuse(Stage_.AlphaOp, Stage_.AlphaArg1, Stage_.AlphaArg2) &&
        (ordinaryBlend || !Blend_.Enabled) && alphaTestIdle && writesAll && Depth_.Inert();
    if (FastStates_) {
        const TSoftSurfaceView& level = Sampler_.Level();
        Fast_.TexBits = level.Bits;
        Fast_.TexPitch = level.Pitch;
        Fast_.TexWidth = level.Width;
        Fast_.TexHeight = level.Height;
        // 0xFF000000 for X8R8G8B8 textures, whose top byte holds no alpha, and 0 for A8R8G8B8;
        // TargetAlphaOr is set the same way for the target.
        Fast_.TexAlphaOr = level.Format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
        Fast_.Blend = Blend_.Enabled;
        Fast_.TargetAlphaOr = targetAlpha ? 0u : 0xFF000000u;
        Fast_.Wide = Options.WideSpans;
    }
}

void TSoftDraw::DrawScreenTriangle(const TSoftVertex& A, const TSoftVertex& B,
                                   const TSoftVertex& C) {
    // A triangle with any non-finite position is dropped whole, so clipping and set-up never see
    // NaN or infinity.
    if (!FinitePosition(A) || !FinitePosition(B) || !FinitePosition(C)) {
        return;
    }
    TSoftVertex in[3] = {A, B, C};
    if (Flat_) {
        Flatten(in);
    }
    // The usual case: every vertex lies inside the guard band, so clipping is skipped.
    if (SoftInsideGuardBand(in[0]) && SoftInsideGuardBand(in[1]) && SoftInsideGuardBand(in[2])) {
        DrawSetUp(in[0], in[1], in[2]);
        return;
    }
    TSoftVertex polygon[SoftClipMaxVertices];
    const int count = SoftClipToGuardBand(in, polygon);
    // The clipped polygon is convex, so a fan from vertex 0 covers it: five vertices give (0,1,2),
    // (0,2,3) and (0,3,4).
    for (int i = 1; i + 1 < count; ++i) {
        DrawSetUp(polygon[0], polygon[i], polygon[i + 1]);
    }
}

void TSoftDraw::DrawObjectTriangle(const TSoftVertex& A, const TSoftVertex& B,
                                   const TSoftVertex& C) {
    TSoftVertex in[3] = {A, B, C};
    if (Flat_) {
        Flatten(in);
    }
    // Flatten runs before the transform, so clipping interpolates between equal colours and flat
    // shading survives the clip.
    const TSoftClipVertex clip[3] = {Transform_.ToClip(in[0]), Transform_.ToClip(in[1]),
                                     Transform_.ToClip(in[2])};
    TSoftClipVertex polygon[SoftClipMaxVertices];
    const int count = SoftClipToDepthRange(clip, polygon);
    if (count < 3) {
        return;
    }
    // The fan's shared vertex is projected once. The screen triangles then go through
    // DrawScreenTriangle, which may clip them again against the guard band.
    const TSoftVertex first = Transform_.ToScreen(polygon[0]);
    for (int i = 1; i + 1 < count; ++i) {
        DrawScreenTriangle(first, Transform_.ToScreen(polygon[i]),
                           Transform_.ToScreen(polygon[i + 1]));
    }
}

void TSoftDraw::DrawSetUp(const TSoftVertex& A, const TSoftVertex& B, const TSoftVertex& C) {
    TSoftTriangle triangle;
    if (SoftSetupTriangle(A, B, C, Setup_, triangle)) {
        Fill(triangle);
    }
}

bool TSoftDraw::FastTriangle(const TSoftTriangle& Triangle, bool LinearFilter) const {
    const TSoftColor& specular = Triangle.FlatSpecular;
    // Specular matters only when it is added and not all zero. Only its R, G and B are checked,
    // since only those are added.
    const bool noSpecular = !SpecularAdd_ || (Triangle.ConstantSpecular && specular.R == 0 &&
                                              specular.G == 0 && specular.B == 0);
    // The fast span samples points with affine coordinates and one constant colour, so linear
    // filtering, perspective and varying diffuse all exclude it.
    return FastStates_ && !LinearFilter && !Triangle.Perspective && Triangle.ConstantDiffuse &&
           noSpecular;
}

void TSoftDraw::Fill(const TSoftTriangle& Triangle) {
    const bool linear = Sampler_.Linear(Triangle.Minified);
    const bool fast = FastTriangle(Triangle, linear);
    if (fast) {
        // Fast_ holds the triangle's colour for the spans that follow, which is why Fill is not
        // const.
        Fast_.Color = SoftColorToARGB(Triangle.FlatDiffuse);
    }
    TSoftSpanWalk rows(Triangle);
    for (int y = Triangle.Top; y < Triangle.Bottom; ++y) {
        int x0 = 0;
        int x1 = 0;
        int start = 0;
        // Next is called once for every row, in order from Top, so the walk stays in step even
        // when a row is empty.
        if (!rows.Next(x0, x1, start)) {
            continue;
        }
        if (fast) {
            TSoftTexelCoord s = 0;
            TSoftTexelCoord t = 0;
            SoftLinearTexel(Triangle, start, x0, y, s, t);
            // When a span would read outside the texture, only that row falls back to GeneralSpan.
            if (SoftFastSpanInside(Fast_, x1 - x0, s, t, Triangle.DSDX, Triangle.DTDX)) {
                std::uint8_t* row = Target_.Bits + static_cast<std::ptrdiff_t>(y) * Target_.Pitch;
                SoftDrawFastSpan(Fast_, row + static_cast<std::ptrdiff_t>(x0) * 4, x1 - x0, s, t,
                                 Triangle.DSDX, Triangle.DTDX);
                continue;
            }
        }
        GeneralSpan(Triangle, linear, y, start, x0, x1);
    }
}

void TSoftDraw::GeneralSpan(const TSoftTriangle& Triangle, bool LinearFilter, int Y, int Start,
                            int X0, int X1) {
    std::uint8_t* row = Target_.Bits + static_cast<std::ptrdiff_t>(Y) * Target_.Pitch;
    std::uint8_t* depthRow = Depth_.Active() ? Depth_.Row(Y) : nullptr;
    TSoftTexelCoord s = 0;
    TSoftTexelCoord t = 0;
    // Affine texture coordinates start from the span's first pixel and are stepped by DSDX and
    // DTDX. With perspective, they are recomputed for every pixel from the S, T and Rhw planes.
    if (!Triangle.Perspective) {
        SoftLinearTexel(Triangle, Start, X0, Y, s, t);
    }
    const double dy = Y - Triangle.Y0;
    for (int x = X0; x < X1; ++x) {
        const double dx = x - Triangle.X0;
        TSoftTexelCoord ps = s;
        TSoftTexelCoord pt = t;
        double scale = 1.0;  // undoes the Rhw factor of perspective-interpolated attributes
        if (Triangle.Perspective) {
            scale = 1.0 / At(Triangle.Rhw, dx, dy);
            ps = SoftTexelCoord(At(Triangle.S, dx, dy) * scale);
            pt = SoftTexelCoord(At(Triangle.T, dx, dy) * scale);
        } else {
            // The step happens before any continue below, so a pixel rejected by the depth or
            // alpha test still moves s and t on.
            s += Triangle.DSDX;
            t += Triangle.DTDX;
        }

        std::uint32_t z = 0;
        if (depthRow != nullptr) {
            z = Depth_.Quantize(At(Triangle.Z, dx, dy));
            // Depth is tested before shading, so hidden pixels skip texturing and blending.
            if (!Depth_.Passes(depthRow, x, z)) {
                continue;
            }
        }
        const TSoftColor diffuse = Triangle.ConstantDiffuse
                                       ? Triangle.FlatDiffuse
                                       : Interpolate(Triangle.Diffuse, dx, dy, scale);
        const TSoftColor specular = Triangle.ConstantSpecular
                                        ? Triangle.FlatSpecular
                                        : Interpolate(Triangle.Specular, dx, dy, scale);
        TSoftColor texel{255, 255, 255, 255};
        if (ReadsTexture_) {
            texel = LinearFilter ? Sampler_.Bilinear(ps, pt) : Sampler_.Point(ps, pt);
        }
        TSoftColor color = SoftCombineStage(Stage_, texel, diffuse, specular);
        if (SpecularAdd_) {
            color.B = std::min(255, color.B + specular.B);
            color.G = std::min(255, color.G + specular.G);
            color.R = std::min(255, color.R + specular.R);
        }
        if (AlphaTest_ &&
            !SoftCompare(AlphaFunc_, static_cast<std::uint32_t>(color.A), AlphaRef_)) {
            continue;
        }
        // Depth is written only after the alpha test passes, so alpha-discarded pixels leave the
        // depth buffer unchanged.
        if (depthRow != nullptr) {
            Depth_.Store(depthRow, x, z);
        }
        // The destination is read only for blending or when the mask keeps a channel. Masking
        // comes after blending, so masked channels keep the old value even when blending is on.
        if (Blend_.Enabled || WriteMask_ != 0xF) {
            const TSoftColor dest = Access_.Read(row, static_cast<std::uint32_t>(x));
            if (Blend_.Enabled) {
                color = SoftBlend(Blend_, color, dest);
            }
            if ((WriteMask_ & 1) == 0) {
                color.R = dest.R;
            }
            if ((WriteMask_ & 2) == 0) {
                color.G = dest.G;
            }
            if ((WriteMask_ & 4) == 0) {
                color.B = dest.B;
            }
            if ((WriteMask_ & 8) == 0) {
                color.A = dest.A;
            }
        }
        Access_.Write(row, static_cast<std::uint32_t>(x), color);
    }
}
