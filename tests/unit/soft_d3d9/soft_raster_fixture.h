#pragma once
// Drawing straight through the rasterizer onto memory surfaces: owned surfaces and textures,
// Direct3D 9's default states with the scene's sprite states on top, and pre-transformed
// quads as the scene builds them.

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "soft_raster.h"
#include "soft_raster_options.h"
#include "soft_state_defaults.h"

// A surface in memory, 4 bytes a pixel unless the format is a 16-bit one.
class TTestSurface {
  public:
    TTestSurface(std::uint32_t Width, std::uint32_t Height, D3DFORMAT Format,
                 std::uint32_t Fill = 0)
        : Bytes_(Bytes(Format)) {
        // Rows padded by a few pixels, so code that assumes Pitch == Width * Bytes shows up.
        const std::uint32_t pitch = (Width + 3) * Bytes_;
        Memory_.resize(std::size_t{pitch} * Height);
        View_ = TSoftSurfaceView{Memory_.data(), static_cast<std::int32_t>(pitch), Width, Height,
                                 Format};
        for (std::uint32_t y = 0; y < Height; ++y) {
            for (std::uint32_t x = 0; x < Width; ++x) {
                Set(x, y, Fill);
            }
        }
    }

    // A copy owns its own memory.
    TTestSurface(const TTestSurface& Other)
        : Bytes_(Other.Bytes_), Memory_(Other.Memory_), View_(Other.View_) {
        View_.Bits = Memory_.data();
    }
    TTestSurface& operator=(const TTestSurface&) = delete;

    const TSoftSurfaceView& View() const { return View_; }
    std::uint32_t Width() const { return View_.Width; }
    std::uint32_t Height() const { return View_.Height; }

    std::uint32_t At(std::uint32_t X, std::uint32_t Y) const {
        std::uint32_t value = 0;
        std::memcpy(&value, Address(X, Y), Bytes_);
        return value;
    }

    void Set(std::uint32_t X, std::uint32_t Y, std::uint32_t Value) {
        std::memcpy(Address(X, Y), &Value, Bytes_);
    }

  private:
    static std::uint32_t Bytes(D3DFORMAT Format) {
        switch (Format) {
            case D3DFMT_A8:
            case D3DFMT_L8:
            case D3DFMT_P8:
                return 1;
            case D3DFMT_R5G6B5:
            case D3DFMT_X1R5G5B5:
            case D3DFMT_A1R5G5B5:
            case D3DFMT_A4R4G4B4:
            case D3DFMT_D16:
                return 2;
            default:
                return 4;
        }
    }

    std::uint8_t* Address(std::uint32_t X, std::uint32_t Y) const {
        return View_.Bits + static_cast<std::ptrdiff_t>(Y) * View_.Pitch + X * Bytes_;
    }

    std::uint32_t Bytes_;
    std::vector<std::uint8_t> Memory_;
    TSoftSurfaceView View_;
};

// A one-level texture.
class TTestTexture {
  public:
    TTestTexture(std::uint32_t Width, std::uint32_t Height, D3DFORMAT Format,
                 std::uint32_t Fill = 0)
        : Surface(Width, Height, Format, Fill) {}

    const TSoftTextureView* View() {
        Level_ = Surface.View();
        View_ = TSoftTextureView{&Level_, 1};
        return &View_;
    }

    TTestSurface Surface;

  private:
    TSoftSurfaceView Level_;
    TSoftTextureView View_;
};

// The vertex the scene draws sprites with: D3DFVF_XYZRHW | DIFFUSE | SPECULAR | TEX1.
struct TTLVertex {
    float X, Y, Z, Rhw;
    DWORD Diffuse, Specular;
    float U, V;
};
inline constexpr DWORD TLVertexFVF = 0x1C4;

// A quad in triangle-strip order (top-left, top-right, bottom-left, bottom-right), RHW 0.5 as
// the scene writes it.
inline std::array<TTLVertex, 4> Quad(float X, float Y, float W, float H, DWORD Color,
                                     float U0 = 0.0f, float V0 = 0.0f, float U1 = 1.0f,
                                     float V1 = 1.0f) {
    return {TTLVertex{X, Y, 0.0f, 0.5f, Color, 0, U0, V0},
            TTLVertex{X + W, Y, 0.0f, 0.5f, Color, 0, U1, V0},
            TTLVertex{X, Y + H, 0.0f, 0.5f, Color, 0, U0, V1},
            TTLVertex{X + W, Y + H, 0.0f, 0.5f, Color, 0, U1, V1}};
}

// Direct3D 9's defaults for the states the rasterizer reads, as a new device of a Width x
// Height target has them.
inline TSoftPipelineState DefaultState(std::uint32_t Width, std::uint32_t Height) {
    return SoftDefaultPipelineState(Width, Height, false);
}

// The defaults, then what the scene sets for a sprite: MODULATE of texture and diffuse for
// colour and alpha, no lighting, no depth, point sampling and ordinary alpha blending.
inline TSoftPipelineState SpriteState(std::uint32_t Width, std::uint32_t Height,
                                      const TSoftTextureView* Texture) {
    TSoftPipelineState state = DefaultState(Width, Height);
    state.Texture0 = Texture;

    DWORD* rs = state.RenderStates;
    rs[D3DRS_LIGHTING] = FALSE;
    rs[D3DRS_SPECULARENABLE] = FALSE;
    rs[D3DRS_ZENABLE] = FALSE;
    rs[D3DRS_ZWRITEENABLE] = FALSE;
    rs[D3DRS_ALPHABLENDENABLE] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_SRCALPHA;
    rs[D3DRS_DESTBLEND] = D3DBLEND_INVSRCALPHA;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    DWORD* ts = state.StageStates;
    ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
    ts[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_ALPHAARG2] = D3DTA_DIFFUSE;
    ts[D3DTSS_ALPHAOP] = D3DTOP_MODULATE;
    state.SamplerStates[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    state.SamplerStates[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    return state;
}

template <std::size_t N>
void DrawStrip(const TSoftPipelineState& State, const TTestSurface& Target,
               const std::array<TTLVertex, N>& Vertices, const TSoftRasterOptions& Options,
               const TTestSurface* Depth = nullptr) {
    SoftDrawPrimitiveUP(State, Target.View(), Depth != nullptr ? &Depth->View() : nullptr,
                        D3DPT_TRIANGLESTRIP, N - 2, Vertices.data(), sizeof(TTLVertex), TLVertexFVF,
                        Options);
}

template <std::size_t N>
void DrawStrip(const TSoftPipelineState& State, const TTestSurface& Target,
               const std::array<TTLVertex, N>& Vertices, bool FastSpans = true,
               const TTestSurface* Depth = nullptr) {
    DrawStrip(State, Target, Vertices, TSoftRasterOptions{FastSpans, true}, Depth);
}

// One channel of an 0xAARRGGBB colour: 0 blue, 1 green, 2 red, 3 alpha.
inline int Channel(std::uint32_t Color, int Index) {
    return static_cast<int>((Color >> (8 * Index)) & 0xFF);
}
