#include "frame_tree_frame.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "back_buffer.h"
#include "dg_carad.h"
#include "scene_frame.h"
#include "sx_frame.h"
#include "sx_frame_scene.h"
#include "sx_mesh.h"

namespace {

constexpr D3DCOLOR ClearColour = 0xFF204060;
constexpr std::int32_t ModeOpaque = 0;
constexpr std::int32_t ModeAlphaBlend = 2;

// D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1.
struct TMeshVertex {
    float X, Y, Z;
    D3DCOLOR Diffuse;
    float U, V;
};
constexpr DWORD MeshFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct TMeshData {
    std::vector<TMeshVertex> Vertices;
    std::vector<std::uint16_t> Indices;
};

// With the scene's quarter turn of vertical view over 320 x 240 pixels, a unit at view depth d
// spans 120 / d pixels either way from the middle, (160, 120). These give the view-space point
// at depth d that lands on pixel position (X, Y).
float ViewX(float X, float Depth) {
    return (X - 160.0f) * Depth / 120.0f;
}
float ViewY(float Y, float Depth) {
    return (120.0f - Y) * Depth / 120.0f;
}

TMatrix4 Translation(float X, float Y, float Z) {
    TMatrix4 m = IdentityMatrix;
    m.M[3][0] = X;
    m.M[3][1] = Y;
    m.M[3][2] = Z;
    return m;
}

// Turns by angle steps of the math pack's tables, which give the same bits in both builds.
TMatrix4 TurnAboutY(std::size_t Step) {
    const float s = AngleTables().SinTable[Step];
    const float c = AngleTables().CosTable[Step];
    TMatrix4 m = IdentityMatrix;
    m.M[0][0] = c;
    m.M[0][2] = -s;
    m.M[2][0] = s;
    m.M[2][2] = c;
    return m;
}
TMatrix4 TurnAboutX(std::size_t Step) {
    const float s = AngleTables().SinTable[Step];
    const float c = AngleTables().CosTable[Step];
    TMatrix4 m = IdentityMatrix;
    m.M[1][1] = c;
    m.M[1][2] = s;
    m.M[2][1] = -s;
    m.M[2][2] = c;
    return m;
}

// One square face after another: each seen from outside along -N, with Up its upward direction,
// clockwise there as Direct3D 9 draws front faces.
void AddFace(TMeshData& Mesh, const TVector3& N, const TVector3& Up, float Half, D3DCOLOR Colour,
             float MaxU, float MaxV) {
    const TVector3 right{N.Y * Up.Z - N.Z * Up.Y, N.Z * Up.X - N.X * Up.Z, N.X * Up.Y - N.Y * Up.X};
    const auto corner = [&](float R, float U, float Tu, float Tv) {
        Mesh.Vertices.push_back(TMeshVertex{(N.X + R * right.X + U * Up.X) * Half,
                                            (N.Y + R * right.Y + U * Up.Y) * Half,
                                            (N.Z + R * right.Z + U * Up.Z) * Half, Colour, Tu, Tv});
    };
    const auto first = static_cast<std::uint16_t>(Mesh.Vertices.size());
    corner(-1, 1, 0, 0);
    corner(1, 1, MaxU, 0);
    corner(-1, -1, 0, MaxV);
    corner(1, -1, MaxU, MaxV);
    for (const int k : {0, 1, 2, 1, 3, 2}) {
        Mesh.Indices.push_back(static_cast<std::uint16_t>(first + k));
    }
}

std::unique_ptr<TSXMesh> MakeMesh(TDGCarad& Carad, const TMeshData& Data) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(Data.Vertices.data());
    return std::make_unique<TSXMesh>(
        Carad, MeshFVF, static_cast<UINT>(sizeof(TMeshVertex)),
        std::span<const std::uint8_t>(bytes, Data.Vertices.size() * sizeof(TMeshVertex)),
        Data.Indices);
}

// Red across, green down and a blue that differs between neighbours: a texel out of place shows.
TDGMemoryBitmap PicturePicture(std::uint32_t Width, std::uint32_t Height) {
    TDGMemoryBitmap picture(Width, Height);
    for (std::uint32_t y = 0; y < Height; ++y) {
        for (std::uint32_t x = 0; x < Width; ++x) {
            picture.SetPixel(x, y,
                             0xFF000000u | (x * 255 / (Width - 1)) << 16 |
                                 (y * 255 / (Height - 1)) << 8 | ((x * 7 + y * 13) & 0xFF));
        }
    }
    return picture;
}

void AddTriangles(const TMeshData& Mesh, const TMatrix4& ToScreen,
                  std::vector<TScreenTriangle>& Triangles) {
    const auto project = [&](std::uint16_t Index) {
        const TMeshVertex& v = Mesh.Vertices[Index];
        const TVector4 clip = TransformVector4(TVector4{v.X, v.Y, v.Z, 1.0f}, ToScreen);
        TVector4 screen = clip;
        ProjectVector4(clip, screen);
        return Vector2(screen.X, screen.Y);
    };
    for (std::size_t i = 0; i + 2 < Mesh.Indices.size(); i += 3) {
        Triangles.push_back(TScreenTriangle{project(Mesh.Indices[i]), project(Mesh.Indices[i + 1]),
                                            project(Mesh.Indices[i + 2])});
    }
}

}  // namespace

TFrameTreeFrame DrawFrameTreeFrame(TDGCarad& Carad) {
    if (Carad.BackBufferWidth() != SceneFrameWidth ||
        Carad.BackBufferHeight() != SceneFrameHeight) {
        throw std::runtime_error("the back buffer is not " + std::to_string(SceneFrameWidth) + "x" +
                                 std::to_string(SceneFrameHeight));
    }
    // Textures, meshes and the scene go before the component, in reverse order of making.
    const auto picture = MakeSceneTexture(Carad, PicturePicture(96, 72), "picture");
    const auto white = MakeSceneTexture(Carad, TDGMemoryBitmap(8, 8, 0xFFFFFFFF), "white");
    const auto keyed = MakeSceneTexture(Carad, SceneKeyedPicture(), "keyed");
    keyed->SetColorKey(
        RECT{0, 0, static_cast<LONG>(keyed->Width), static_cast<LONG>(keyed->Height)},
        SceneKeyColour);
    const auto strip = MakeSceneTexture(Carad, SceneGradientPicture(96, 32), "strip");

    // The picture: 96 x 72 pixels from (24, 24), at view depth 4 (30 pixels a unit).
    TMeshData pictureData;
    const float halfWidth = 48.0f / 30.0f;
    const float halfHeight = 36.0f / 30.0f;
    pictureData.Vertices = {{-halfWidth, halfHeight, 0, 0xFFFFFFFF, 0, 0},
                            {halfWidth, halfHeight, 0, 0xFFFFFFFF, picture->MaxU, 0},
                            {-halfWidth, -halfHeight, 0, 0xFFFFFFFF, 0, picture->MaxV},
                            {halfWidth, -halfHeight, 0, 0xFFFFFFFF, picture->MaxU, picture->MaxV}};
    pictureData.Indices = {0, 1, 2, 1, 3, 2};
    // A cube of translucent faces, each its own colour.
    TMeshData cubeData;
    const std::array<std::pair<TVector3, D3DCOLOR>, 6> faces{{{{0, 0, -1}, 0xC0E04020},
                                                              {{0, 0, 1}, 0xC020A0E0},
                                                              {{-1, 0, 0}, 0xC0F0D030},
                                                              {{1, 0, 0}, 0xC040C060},
                                                              {{0, 1, 0}, 0xC0A040C0},
                                                              {{0, -1, 0}, 0xC0808080}}};
    for (const auto& [normal, colour] : faces) {
        const TVector3 up = normal.Y != 0.0f ? TVector3{0, 0, 1} : TVector3{0, 1, 0};
        AddFace(cubeData, normal, up, 1.2f, colour, white->MaxU, white->MaxV);
    }
    const auto pictureMesh = MakeMesh(Carad, pictureData);
    const auto cubeMesh = MakeMesh(Carad, cubeData);

    TSXFrameScene scene(Carad, "frame-tree-frame");
    // The eye one back from the world's origin, the meshes two forward in a group: view depth is
    // world depth + 1, and depth in the group + 3.
    TSXFrame root;
    TSXFrame& camera = root.AddChild();
    camera.Local = Translation(0, 0, -1);
    scene.Camera = &camera;
    TSXFrame& group = root.AddChild();
    group.Local = Translation(0, 0, 2);

    TSXFrame& pictureFrame = group.AddChild();
    pictureFrame.Mesh = pictureMesh.get();
    pictureFrame.Texture = picture.get();
    pictureFrame.BlendMode = ModeOpaque;
    // Its centre, (71.5, 59.5), half a pixel off the grid; the offset takes back a half unit.
    pictureFrame.Local = Translation(ViewX(71.5f, 4) + 0.5f, ViewY(59.5f, 4), 1);
    pictureFrame.HasOffset = true;
    pictureFrame.Offset = Translation(-0.5f, 0, 0);

    TSXFrame& cubeFrame = group.AddChild();
    cubeFrame.Mesh = cubeMesh.get();
    cubeFrame.Texture = white.get();
    cubeFrame.BlendMode = ModeAlphaBlend;
    // Turned about 25 degrees one way and 35 the other, so three faces show; its centre at view
    // depth 6 on (230, 70), clear of everything else: a translucent picture over its edges would
    // make the edge pixels that either device may draw differ by more than a moved edge.
    cubeFrame.Local = MultiplyMatrix(MultiplyMatrix(TurnAboutY(3812), TurnAboutX(3698)),
                                     Translation(ViewX(230, 6), ViewY(70, 6), 3));

    // The billboard in the group's space at view depth 5, on (112, 96), over the picture's
    // corner; the sprite over its lower part.
    const float left = -32.5f;
    const float right = 31.5f;
    const std::array<TSXSpriteVertex, 4> billboardCorners{
        MakeSpriteVertex(0xC0FFFFFF, left, left, 0, 0),
        MakeSpriteVertex(0xC0FFFFFF, right, left, keyed->MaxU, 0),
        MakeSpriteVertex(0xC0FFFFFF, left, right, 0, keyed->MaxV),
        MakeSpriteVertex(0xC0FFFFFF, right, right, keyed->MaxU, keyed->MaxV)};
    scene.DrawBillboard(&group, TVector4{ViewX(112, 5), ViewY(96, 5), 2, 1}, billboardCorners,
                        keyed.get(), ModeAlphaBlend, false, false);
    const auto w = static_cast<float>(strip->Width);
    const auto h = static_cast<float>(strip->Height);
    const std::array<TSXSpriteVertex, 4> spriteCorners{
        MakeSpriteVertex(0xFFFFFFFF, 0, 0, 0, 0),
        MakeSpriteVertex(0xFFFFFFFF, w, 0, strip->MaxU, 0),
        MakeSpriteVertex(0xFFFFFFFF, 0, h, 0, strip->MaxV),
        MakeSpriteVertex(0xFFFFFFFF, w, h, strip->MaxU, strip->MaxV)};
    scene.DrawSprite(Vector2(59.5f, 111.5f), spriteCorners, strip.get(), ModeAlphaBlend, false,
                     false, 0.5f);

    scene.Clear(D3DCLEAR_TARGET, ClearColour, 1.0f, 0);
    IDirect3DDevice9* device = Carad.Device();
    ThrowIfFailed(device->BeginScene(), "BeginScene");
    scene.Render(&root);
    ThrowIfFailed(device->EndScene(), "EndScene");

    TFrameTreeFrame frame{ReadBackBuffer(Carad), {}};
    const TMatrix4 toScreen = MultiplyMatrix(MultiplyMatrix(scene.ViewMatrix(), scene.Projection()),
                                             scene.ScreenMatrix());
    AddTriangles(pictureData, MultiplyMatrix(pictureFrame.Final, toScreen), frame.Triangles);
    AddTriangles(cubeData, MultiplyMatrix(cubeFrame.Final, toScreen), frame.Triangles);
    return frame;
}
