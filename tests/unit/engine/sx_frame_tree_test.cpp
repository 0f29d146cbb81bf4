// The frame tree on the software device: which frames the scene's walk queues and what matrices
// it leaves them, the view of a camera, the culling of spheres, meshes split into draw calls,
// frames, billboards and sprites sorted together, and billboards projected onto the screen.
// What reached the device is read from its call record, and pixels from the back buffer.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "dg_carad.h"
#include "dg_device_test_support.h"
#include "dg_texture.h"
#include "headless_owner_window.h"
#include "soft_d3d9.h"
#include "sx_frame.h"
#include "sx_frame_scene.h"
#include "sx_mesh.h"
#include "sx_scene.h"

namespace {

// 90 degrees of vertical view over 64 x 48 pixels, square pixels: a unit at depth d spans 24 / d
// pixels either way from the middle, (32, 24).
constexpr std::int32_t Width = 64;
constexpr std::int32_t Height = 48;

constexpr D3DCOLOR Red = 0xFFFF0000;
constexpr D3DCOLOR Green = 0xFF00FF00;
constexpr D3DCOLOR Blue = 0xFF0000FF;
constexpr D3DCOLOR White = 0xFFFFFFFF;
constexpr D3DCOLOR Grey = 0xFF808080;

constexpr std::int32_t ModeOpaque = 0;
constexpr std::int32_t ModeAlphaBlend = 2;

// D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1.
struct TMeshVertex {
    float X, Y, Z;
    D3DCOLOR Diffuse;
    float U, V;
};
constexpr DWORD MeshFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

TMatrix4 Translation(float X, float Y, float Z) {
    TMatrix4 m = IdentityMatrix;
    m.M[3][0] = X;
    m.M[3][1] = Y;
    m.M[3][2] = Z;
    return m;
}

// A half turn about the vertical axis: the view looks down -Z.
TMatrix4 HalfTurn() {
    TMatrix4 m = IdentityMatrix;
    m.M[0][0] = -1.0f;
    m.M[2][2] = -1.0f;
    return m;
}

bool SameMatrix(const TMatrix4& A, const TMatrix4& B) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (std::fabs(A.M[i][j] - B.M[i][j]) > 1e-5f) {
                return false;
            }
        }
    }
    return true;
}

class TSXFrameTreeTest : public TDGSoftDeviceTest {
  protected:
    TDGTexture& Solid(D3DCOLOR Colour) {
        auto& texture = World_->Textures.emplace_back(
            std::make_unique<TDGTexture>(Dg(), AlphaFormats(), 0, D3DPOOL_MANAGED, 0, "solid"));
        texture->SetSize(16, 16);
        texture->FillRect(RECT{0, 0, 16, 16}, Colour, false);
        return *texture;
    }

    // The device's texture object behind a texture, as the call record names it.
    static const void* Bound(const TDGTexture& Texture) {
        return static_cast<IDirect3DBaseTexture9*>(Texture.Texture);
    }

    TSXMesh& Mesh(const std::vector<TMeshVertex>& Vertices,
                  const std::vector<std::uint16_t>& Indices) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(Vertices.data());
        return *World_->Meshes.emplace_back(std::make_unique<TSXMesh>(
            Dg(), MeshFVF, static_cast<UINT>(sizeof(TMeshVertex)),
            std::span<const std::uint8_t>(bytes, Vertices.size() * sizeof(TMeshVertex)), Indices));
    }

    // A square of side 2 about the origin, facing -Z, clockwise seen from there as Direct3D
    // draws front faces.
    TSXMesh& Square() {
        return Mesh({{-1, 1, 0, White, 0, 0},
                     {1, 1, 0, White, 1, 0},
                     {-1, -1, 0, White, 0, 1},
                     {1, -1, 0, White, 1, 1}},
                    {0, 1, 2, 1, 3, 2});
    }

    // A frame below Parent at depth Z with a square, its texture and blend mode.
    TSXFrame& MeshFrame(TSXFrame& Parent, float Z, TDGTexture& Texture, std::int32_t Mode) {
        TSXFrame& frame = Parent.AddChild();
        frame.Local = Translation(0, 0, Z);
        frame.Mesh = &Square();
        frame.Texture = &Texture;
        frame.BlendMode = Mode;
        return frame;
    }

    // Corners 8 x 8 pixels about the anchor.
    static std::array<TSXSpriteVertex, 4> Corners() {
        return {MakeSpriteVertex(White, -4, -4, 0, 0), MakeSpriteVertex(White, 4, -4, 1, 0),
                MakeSpriteVertex(White, -4, 4, 0, 1), MakeSpriteVertex(White, 4, 4, 1, 1)};
    }

    void Frame(TSXFrame* Root) {
        Dg().Device()->BeginScene();
        Scene().Render(Root);
        Dg().Device()->EndScene();
    }

    // The textures of the draws, both kinds, in the order drawn.
    std::vector<const void*> DrawnTextures() {
        std::vector<const void*> textures;
        for (const TSoftCall& call : Calls().All()) {
            if (call.Kind == sckDrawIndexedPrimitive || call.Kind == sckDrawPrimitiveUP) {
                textures.push_back(call.Draw.Texture0);
            }
        }
        return textures;
    }

    std::uint32_t Pixel(UINT X, UINT Y) {
        TSoftSurfaceView view{};
        EXPECT_TRUE(SoftSurfaceViewOf(Dg().BackBuffers(0), &view));
        return SoftPixel32(view, X, Y) & 0xFFFFFF;
    }

    TSoftCallRecord& Calls() { return *SoftCallRecordOf(Dg().Device()); }

    // Made after the fixture's count of live objects and gone before it counts again.
    struct TWorld {
        THeadlessOwnerWindow Owner{Width, Height};
        TDGCarad DG{Owner};
        bool Loaded = (DG.Loaded(), true);
        std::vector<std::unique_ptr<TDGTexture>> Textures;
        std::vector<std::unique_ptr<TSXMesh>> Meshes;
        TSXFrameScene Scene{DG, ""};
        TSXFrame Root;
    };
    void SetUp() override {
        TDGSoftDeviceTest::SetUp();
        World_ = std::make_unique<TWorld>();
    }
    void TearDown() override {
        World_.reset();
        TDGSoftDeviceTest::TearDown();
    }
    TDGCarad& Dg() { return World_->DG; }
    TSXFrameScene& Scene() { return World_->Scene; }
    TSXFrame& Root() { return World_->Root; }

    std::unique_ptr<TWorld> World_;
};

TEST_F(TSXFrameTreeTest, SpheresOutsideTheViewAreNotVisible) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Half-angles: 45 degrees up and down; 53.13 degrees to the sides (cos 0.6, sin 0.8).
    struct TCase {
        TVector3 Centre;
        float Radius;
        bool Visible;
        const char* Where;
    };
    const TCase cases[] = {
        {{0, 0, 10}, 1, true, "ahead"},
        {{0, 0, 10}, 0, false, "a radius of 0"},
        {{0, 0, 10}, nan, false, "a radius not a number"},
        {{0, 0, -1.5f}, 1, false, "behind the eye"},
        {{0, 0, -0.5f}, 1, true, "around the eye"},
        {{0, 0, 10001.5f}, 1, false, "beyond the far distance"},
        {{0, 0, 10000.5f}, 1, true, "reaching back inside the far distance"},
        {{0, -12, 10}, 1, false, "below"},
        {{0, -11, 10}, 1, true, "reaching up over the lower plane"},
        {{0, 12, 10}, 1, false, "above"},
        {{0, 11, 10}, 1, true, "reaching down under the upper plane"},
        {{-16, 0, 10}, 1, false, "left"},
        {{-14, 0, 10}, 1, true, "reaching over the left plane"},
        {{16, 0, 10}, 1, false, "right"},
        {{14, 0, 10}, 1, true, "reaching over the right plane"},
    };
    for (const TCase& c : cases) {
        // The centre comes from the matrix, the sphere's own centre being the origin.
        EXPECT_EQ(Scene().IsSphereVisible(Translation(c.Centre.X, c.Centre.Y, c.Centre.Z),
                                          TVector4{0, 0, 0, c.Radius}, Scene().FarZ()),
                  c.Visible)
            << c.Where;
    }
    // And the same sphere given by its centre.
    EXPECT_FALSE(Scene().IsSphereVisible(IdentityMatrix, TVector4{16, 0, 10, 1}, Scene().FarZ()));
}

TEST_F(TSXFrameTreeTest, TheCameraGivesTheViewThroughItsInverseWorldMatrix) {
    TSXFrame& rig = Root().AddChild();
    rig.Local = Translation(100, 0, 0);
    TSXFrame& camera = rig.AddChild();
    camera.Local = HalfTurn();
    // The root stands for the world: its Local is not applied to the camera.
    Root().Local = Translation(0, 0, 1000);
    Scene().Camera = &camera;

    // Looking down -Z from (100, 0, 0).
    EXPECT_TRUE(Scene().IsSphereVisible(IdentityMatrix, {100, 0, -10, 1}, Scene().FarZ()));
    EXPECT_FALSE(Scene().IsSphereVisible(IdentityMatrix, {100, 0, 10, 1}, Scene().FarZ()));
    EXPECT_FALSE(Scene().IsSphereVisible(IdentityMatrix, {0, 0, -10, 1}, Scene().FarZ()));

    Frame(nullptr);
    D3DMATRIX view{};
    Dg().Device()->GetTransform(D3DTS_VIEW, &view);
    TMatrix4 expected = HalfTurn();
    expected.M[3][0] = 100;  // the eye at x = 100, turned: x = 100 is straight ahead
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_FLOAT_EQ(view.m[i][j], expected.M[i][j]) << i << "," << j;
        }
    }
}

TEST_F(TSXFrameTreeTest, VisibilityCullingAndLeavesDecideWhatIsDrawn) {
    TSXFrame& hidden = MeshFrame(Root(), 5, Solid(Red), ModeOpaque);
    hidden.Visibility = fvHidden;
    hidden.Updated = true;
    MeshFrame(hidden, 0, Solid(Red), ModeOpaque);

    TSXFrame& childrenOnly = MeshFrame(Root(), 5, Solid(Red), ModeOpaque);
    childrenOnly.Visibility = fvChildrenOnly;
    TDGTexture& drawnChild = Solid(Green);
    TSXFrame& shownChild = MeshFrame(childrenOnly, 1, drawnChild, ModeOpaque);

    // Bounds far to the left: the subtree is culled.
    TSXFrame& culled = Root().AddChild();
    culled.CullEnabled = true;
    culled.Local = Translation(-100, 0, 5);
    culled.Bounds = {0, 0, 0, 1};
    MeshFrame(culled, 0, Solid(Red), ModeOpaque);

    // The same, but its handler lets it through: its mesh is drawn without the sphere test.
    TDGTexture& rescuedTexture = Solid(Blue);
    TSXFrame& rescued = MeshFrame(Root(), 5, rescuedTexture, ModeOpaque);
    rescued.CullEnabled = true;
    rescued.Bounds = {-100, 0, 0, 1};
    rescued.OnVisibility = [](TSXFrame&, TSXScene&, TDGCarad&, std::uint8_t& Visibility) {
        Visibility = fvShown;
    };

    // Placed out of view, its Offset brings the mesh back: the sphere tested goes with it.
    TDGTexture& offsetTexture = Solid(White);
    TSXFrame& offset = MeshFrame(Root(), 5, offsetTexture, ModeOpaque);
    offset.Local = Translation(-100, 0, 5);
    offset.HasOffset = true;
    offset.Offset = Translation(100, 0, 0);

    // Leaves that draw nothing get no matrices.
    const TMatrix4 marker = Translation(7, 7, 7);
    TSXFrame& emptyLeaf = Root().AddChild();
    TSXFrame& childrenOnlyLeaf = MeshFrame(Root(), 5, Solid(Red), ModeOpaque);
    childrenOnlyLeaf.Visibility = fvChildrenOnly;
    for (TSXFrame* leaf : {&emptyLeaf, &childrenOnlyLeaf}) {
        leaf->World = marker;
        leaf->Updated = true;
    }

    Calls().Start();
    Frame(&Root());
    Calls().Stop();
    EXPECT_EQ(DrawnTextures(), (std::vector<const void*>{Bound(drawnChild), Bound(rescuedTexture),
                                                         Bound(offsetTexture)}));
    EXPECT_TRUE(shownChild.Visited && shownChild.Updated);
    EXPECT_TRUE(childrenOnly.Updated) << "its children need its matrices";
    EXPECT_FALSE(childrenOnly.Visited);
    EXPECT_FALSE(hidden.Updated);
    for (TSXFrame* leaf : {&emptyLeaf, &childrenOnlyLeaf}) {
        EXPECT_FALSE(leaf->Updated);
        EXPECT_TRUE(SameMatrix(leaf->World, marker));
    }
}

TEST_F(TSXFrameTreeTest, WorldAndFinalMatricesFollowTheTree) {
    TSXFrame& a = Root().AddChild();
    a.Local = Translation(1, 0, 0);
    TSXFrame& b = a.AddChild();
    b.NoTransform = true;
    b.Local = Translation(50, 0, 0);
    TSXFrame& c = b.AddChild();
    c.Local = Translation(0, 2, 0);
    c.HasOffset = true;
    c.Offset = Translation(0, 0, 3);
    c.Mesh = &Square();
    ASSERT_EQ(c.Path(), (std::vector<TSXFrame*>{&Root(), &a, &b}));

    Frame(&Root());
    EXPECT_TRUE(SameMatrix(c.World, Translation(1, 2, 0)));
    EXPECT_TRUE(SameMatrix(c.Final, Translation(1, 2, 3)));
    EXPECT_TRUE(SameMatrix(ComputeWorldMatrix(c), c.World));

    // NoTransform holds for the update of one frame as for the walk.
    b.World = Translation(9, 9, 9);
    UpdateFrameMatrix(b);
    EXPECT_TRUE(SameMatrix(b.World, a.World));

    // A frame the walk never saw is brought up to date from its nearest current ancestor on.
    TSXFrame& d = c.AddChild();
    d.Local = Translation(0, 0, 1);
    EnsureWorldMatrix(d);
    EXPECT_TRUE(d.Updated);
    EXPECT_TRUE(SameMatrix(d.World, Translation(1, 2, 1)));
    // With the root out of date, a's World stands as it is (current) and only what follows is
    // made again; with none current, all from the root's World on.
    Root().Updated = false;
    a.Local = Translation(10, 0, 0);
    EnsureWorldMatrix(d);
    EXPECT_TRUE(SameMatrix(d.World, Translation(1, 2, 1)));
    for (TSXFrame* frame : {&a, &b, &c}) {
        frame->Updated = false;
    }
    EnsureWorldMatrix(d);
    EXPECT_TRUE(SameMatrix(d.World, Translation(10, 2, 1)));
}

TEST_F(TSXFrameTreeTest, AMeshIsDrawnInCallsOfAtMostMaxPrimitives) {
    struct TCase {
        std::size_t Indices;
        std::uint32_t MaxPrimitives;
        std::vector<std::pair<UINT, UINT>> Calls;  // start index, triangles
    };
    const TCase cases[] = {
        {15, 4, {{0, 4}, {12, 1}}},  // 3 x MaxPrimitives + 3
        {6, 4, {{0, 2}}},
        {7, 4, {{0, 2}}},  // a stray index is never drawn
        {2, 4, {}},        // fewer than three
        {15, 0, {}},       // a limit of none never moves on
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Indices << " indices, at most " << c.MaxPrimitives);
        std::vector<std::uint16_t> indices;
        indices.reserve(c.Indices);
        for (std::size_t i = 0; i < c.Indices; ++i) {
            indices.push_back(static_cast<std::uint16_t>(i % 4));
        }
        TSXMesh& mesh = Mesh({{0, 0, 1, White, 0, 0},
                              {1, 0, 1, White, 0, 0},
                              {0, 1, 1, White, 0, 0},
                              {1, 1, 1, White, 0, 0}},
                             indices);
        mesh.MaxPrimitives = c.MaxPrimitives;
        Calls().Clear();
        Calls().Start();
        Dg().Device()->BeginScene();
        DrawMesh(mesh);
        Dg().Device()->EndScene();
        Calls().Stop();
        std::vector<std::pair<UINT, UINT>> drawn;
        for (const TSoftCall& call : Calls().OfKind(sckDrawIndexedPrimitive)) {
            EXPECT_EQ(call.Result, D3D_OK);
            EXPECT_EQ(call.Draw.NumVertices, 4u);
            drawn.emplace_back(call.Draw.StartIndex, call.Draw.PrimitiveCount);
        }
        EXPECT_EQ(drawn, c.Calls);
    }

    // A triangle naming a vertex past the last is left out of the mesh.
    TSXMesh& mesh = Mesh({{0, 0, 1, White, 0, 0}, {1, 0, 1, White, 0, 0}, {0, 1, 1, White, 0, 0}},
                         {0, 1, 2, 0, 9, 2, 2, 1, 0});
    EXPECT_EQ(mesh.IndexBuffer.IndexCount, 6u);
}

TEST_F(TSXFrameTreeTest, FramesBillboardsAndSpritesAreSortedTogetherFarToNear) {
    // A mesh 4 deep: its far side 2 behind its centre, its near side 2 before.
    TSXMesh& deep = Square();
    deep.ExtentA = Vector3(0, 0, -2);
    deep.ExtentB = Vector3(0, 0, 2);
    const auto deepFrame = [&](float Z, std::uint8_t Mode, TDGTexture& Texture) -> TSXFrame& {
        TSXFrame& frame = MeshFrame(Root(), Z, Texture, ModeAlphaBlend);
        frame.Mesh = &deep;
        frame.SortKeyMode = Mode;
        return frame;
    };
    std::vector<TDGTexture*> t;
    t.reserve(8);
    for (int i = 0; i < 8; ++i) {
        t.push_back(&Solid(0xFF000000u | static_cast<D3DCOLOR>(i * 30)));
    }
    deepFrame(10, skCenter, *t[1]);   // key 10
    deepFrame(7, skFarSide, *t[2]);   // 9
    deepFrame(7, skNearSide, *t[4]);  // 5
    deepFrame(7, 3, *t[7]);           // 0: an unknown mode
    TSXFrame& handled = deepFrame(1, skCenter, *t[0]);
    handled.OnSortKey = [](TSXFrame&, TSXScene&, TDGCarad&, float& Key) { Key = 20; };
    const auto corners = Corners();
    Scene().DrawBillboard(nullptr, {0, 0, 8, 1}, corners, t[3], ModeAlphaBlend, false, false);
    Scene().DrawBillboard(nullptr, {0, 0, 3, 1}, corners, t[5], ModeAlphaBlend, false, false);
    Scene().DrawBillboard(nullptr, {0, 0, -3, 1}, corners, t[5], ModeAlphaBlend, false, false);
    const std::array<TSXSpriteVertex, 4> quad{
        MakeSpriteVertex(White, 0, 0, 0, 0), MakeSpriteVertex(White, 8, 0, 1, 0),
        MakeSpriteVertex(White, 0, 8, 0, 1), MakeSpriteVertex(White, 8, 8, 1, 1)};
    Scene().DrawSprite(Vector2(0, 0), quad, t[6], ModeAlphaBlend, false, false, 0.5f);

    Calls().Start();
    Frame(&Root());
    Calls().Stop();
    std::vector<const void*> expected;
    expected.reserve(t.size());
    for (TDGTexture* texture : t) {
        expected.push_back(Bound(*texture));
    }
    EXPECT_EQ(DrawnTextures(), expected);
    const std::vector<float> keys(Scene().BlendedQueue().Keys().begin(),
                                  Scene().BlendedQueue().Keys().begin() + 8);
    EXPECT_EQ(keys, (std::vector<float>{20, 10, 9, 8, 5, 3, 0.5f, 0}));
}

TEST_F(TSXFrameTreeTest, BillboardsFaceTheScreenScaledOrNotAndNeverFromBehindTheEye) {
    const auto corners = Corners();
    TDGTexture& plain = Solid(Red);
    TDGTexture& scaled = Solid(Green);
    TDGTexture& framed = Solid(Blue);
    TDGTexture& behind = Solid(White);
    // Unsorted (opaque) and sorted (blended) flushes alike.
    Scene().DrawBillboard(nullptr, {0, 0, 2, 1}, corners, &plain, ModeOpaque, false, false);
    Scene().DrawBillboard(nullptr, {0, 0, 2, 1}, corners, &scaled, ModeAlphaBlend, false, true);
    Scene().DrawBillboard(nullptr, {0, 0, -2, 1}, corners, &behind, ModeOpaque, false, false);
    Scene().DrawBillboard(nullptr, {0, 0, -2, 1}, corners, &behind, ModeAlphaBlend, false, false);
    // On a frame the walk never saw: brought up to date for its position.
    TSXFrame& holder = Root().AddChild();
    holder.Local = Translation(0, 0, 4);
    Scene().DrawBillboard(&holder, {0, 0, 0, 1}, corners, &framed, ModeAlphaBlend, false, false);
    EXPECT_TRUE(holder.BillboardPending);

    Calls().Start();
    Frame(nullptr);
    Calls().Stop();
    EXPECT_FALSE(holder.BillboardPending);
    EXPECT_TRUE(holder.Updated);
    const std::vector<TSoftCall> draws = Calls().OfKind(sckDrawPrimitiveUP);
    ASSERT_EQ(draws.size(), 3u) << "nothing from behind the eye";
    // The opaque queue first; in the blended one the farther frame's billboard first.
    struct TExpected {
        const TDGTexture* Texture;
        float Left, Top, Right, Bottom, Rhw;
    };
    const TExpected expected[] = {
        {&plain, 28, 20, 36, 28, 0.5f},  // (32, 24) +- 4
        {&framed, 28, 20, 36, 28, 0.25f},
        {&scaled, -32, -40, 96, 88, 0.5f},  // +- 4 x 32 / 2
    };
    for (std::size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(draws[i].Draw.Texture0, Bound(*expected[i].Texture));
        EXPECT_EQ(draws[i].Draw.FVF, SXTLVertexFVF);
        ASSERT_EQ(draws[i].Vertices.size(), 4 * sizeof(TSXTLVertex));
        const auto* v = reinterpret_cast<const TSXTLVertex*>(draws[i].Vertices.data());
        EXPECT_FLOAT_EQ(v[0].X, expected[i].Left);
        EXPECT_FLOAT_EQ(v[0].Y, expected[i].Top);
        EXPECT_FLOAT_EQ(v[3].X, expected[i].Right);
        EXPECT_FLOAT_EQ(v[3].Y, expected[i].Bottom);
        EXPECT_FLOAT_EQ(v[0].RHW, expected[i].Rhw);
        EXPECT_GT(v[0].Z, 0.99f);
        EXPECT_LT(v[0].Z, 1.0f);
    }
}

TEST_F(TSXFrameTreeTest, AFrameWithOnDrawDrawsInPlaceOfItsMeshWithItsStates) {
    TDGTexture& own = Solid(Red);
    TDGTexture& handlers = Solid(Green);
    TSXFrame& frame = MeshFrame(Root(), 5, own, ModeAlphaBlend);
    frame.Material.Diffuse = {0.25f, 0.5f, 0.75f, 1.0f};
    // Nearer than the sprite below, so drawn after it.
    frame.OnSortKey = [](TSXFrame&, TSXScene&, TDGCarad&, float& Key) { Key = 0.1f; };
    int handled = 0;
    frame.OnDraw = [&](TSXFrame& Frame, TSXScene& Scene, TDGCarad& Carad) {
        EXPECT_EQ(&Frame, &frame);
        EXPECT_EQ(&Scene, &this->Scene());
        EXPECT_EQ(&Carad, &Dg());
        Carad.Device()->SetTexture(0, handlers.Texture);
        ++handled;
    };
    const std::array<TSXSpriteVertex, 4> quad{
        MakeSpriteVertex(White, 0, 0, 0, 0), MakeSpriteVertex(White, 8, 0, 1, 0),
        MakeSpriteVertex(White, 0, 8, 0, 1), MakeSpriteVertex(White, 8, 8, 1, 1)};
    // Linear filtering for the sprite; the frame draws with the device's own (point).
    Scene().DrawSprite(Vector2(0, 0), quad, &own, ModeAlphaBlend, true, false, 0.5f);

    Calls().Start();
    Frame(&Root());
    Calls().Stop();
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(Calls().OfKind(sckDrawIndexedPrimitive).empty()) << "the mesh is not drawn";

    // What the frame's entry wrote, in order, from the sprite's draw on.
    std::vector<TSoftCall> after;
    bool sprite = false;
    for (const TSoftCall& call : Calls().All()) {
        sprite = sprite || call.Kind == sckDrawPrimitiveUP;
        if (sprite && call.Kind != sckDrawPrimitiveUP &&
            (call.Kind == sckSetSamplerState || call.Kind == sckSetTransform ||
             call.Kind == sckSetMaterial || call.Kind == sckSetTexture)) {
            after.push_back(call);
        }
    }
    ASSERT_GE(after.size(), 6u);
    EXPECT_TRUE(after[0].Kind == sckSetSamplerState && after[0].State == D3DSAMP_MAGFILTER &&
                after[0].Value == D3DTEXF_POINT);
    EXPECT_TRUE(after[1].Kind == sckSetSamplerState && after[1].State == D3DSAMP_MINFILTER &&
                after[1].Value == D3DTEXF_POINT);
    EXPECT_TRUE(after[2].Kind == sckSetTransform && after[2].State == D3DTS_WORLD &&
                after[2].Matrix.m[3][2] == 5.0f);
    EXPECT_TRUE(after[3].Kind == sckSetMaterial && after[3].Material.Diffuse.g == 0.5f);
    EXPECT_TRUE(after[4].Kind == sckSetTexture && after[4].Object == Bound(handlers));
    EXPECT_TRUE(after[5].Kind == sckSetTexture && after[5].Object == Bound(own))
        << "the flush's texture is bound again after the handler";
    EXPECT_EQ(Calls().OfKind(sckSetSamplerState).size(), 4u)
        << "filters put back once, before the frame, not again at the end";
}

TEST_F(TSXFrameTreeTest, AMeshLandsWhereTheCameraSeesIt) {
    TDGTexture& texture = Solid(Green);
    // At depth 2 the square of side 2 covers x 32 +- 12 and y 24 +- 12 (pixel centres on whole
    // numbers, as Direct3D 9 has them).
    MeshFrame(Root(), 2, texture, ModeOpaque);
    Scene().Clear(D3DCLEAR_TARGET, Grey, 1.0f, 0);
    Frame(&Root());
    struct TProbe {
        UINT X, Y;
        std::uint32_t Colour;
    };
    for (const TProbe& p : std::initializer_list<TProbe>{{32, 24, 0x00FF00},
                                                         {21, 13, 0x00FF00},
                                                         {43, 35, 0x00FF00},
                                                         {18, 24, 0x808080},
                                                         {45, 24, 0x808080},
                                                         {32, 10, 0x808080},
                                                         {32, 37, 0x808080}}) {
        EXPECT_EQ(Pixel(p.X, p.Y), p.Colour) << p.X << "," << p.Y;
    }

    // Two back from there, the square is half as big (32 +- 6, 24 +- 6); and the mesh keeps its
    // buffers through a new device.
    TSXFrame& camera = Root().AddChild();
    camera.Local = Translation(0, 0, -2);
    Scene().Camera = &camera;
    Dg().SetWindowMode(Width, Height, {}, D3DPRESENT_INTERVAL_DEFAULT, D3DSWAPEFFECT_DISCARD,
                       D3DMULTISAMPLE_NONE, D3DADAPTER_DEFAULT);
    Scene().Clear(D3DCLEAR_TARGET, Grey, 1.0f, 0);
    Frame(&Root());
    EXPECT_EQ(Pixel(32, 24), 0x00FF00u);
    EXPECT_EQ(Pixel(37, 29), 0x00FF00u);
    EXPECT_EQ(Pixel(24, 24), 0x808080u);
    EXPECT_EQ(Pixel(32, 16), 0x808080u);
    EXPECT_EQ(Halts_, 0);
}

}  // namespace
