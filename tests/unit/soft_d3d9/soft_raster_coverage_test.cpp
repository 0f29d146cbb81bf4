// Which pixels a triangle covers: pixel centres on integer coordinates, the top-left rule, and
// clipping at the target, the viewport and the guard band.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "soft_raster_fixture.h"
#include "soft_triangle.h"

namespace {

constexpr DWORD Background = 0xFF000000;
constexpr DWORD Mark = 0xFF101010;

// Untextured, additive: every time a triangle covers a pixel it adds 0x10 to each channel.
TSoftPipelineState AddingState(std::uint32_t Width, std::uint32_t Height) {
    TSoftPipelineState state = SpriteState(Width, Height, nullptr);
    state.RenderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    state.RenderStates[D3DRS_DESTBLEND] = D3DBLEND_ONE;
    state.RenderStates[D3DRS_CULLMODE] = D3DCULL_NONE;
    return state;
}

// How many times each pixel was covered.
int Times(const TTestSurface& Surface, std::uint32_t X, std::uint32_t Y) {
    return Channel(Surface.At(X, Y), 0) / 0x10;
}

void DrawList(const TSoftPipelineState& State, const TTestSurface& Target,
              const std::vector<TTLVertex>& Vertices) {
    SoftDrawPrimitiveUP(State, Target.View(), nullptr, D3DPT_TRIANGLELIST,
                        static_cast<UINT>(Vertices.size() / 3), Vertices.data(), sizeof(TTLVertex),
                        TLVertexFVF);
}

TTLVertex At(float X, float Y) {
    return TTLVertex{X, Y, 0.0f, 0.5f, Mark, 0, 0.0f, 0.0f};
}

struct TRectCase {
    float X, Y, W, H;
};

class TQuadCoverageTest : public ::testing::TestWithParam<TRectCase> {};

// A pixel belongs to the quad when its centre does; a centre on the left or top edge counts,
// one on the right or bottom edge does not.
TEST_P(TQuadCoverageTest, CoversThePixelsWhoseCentresItHolds) {
    const TRectCase r = GetParam();
    TTestSurface target(16, 12, D3DFMT_X8R8G8B8, Background);
    DrawStrip(AddingState(16, 12), target, Quad(r.X, r.Y, r.W, r.H, Mark));
    for (std::uint32_t y = 0; y < target.Height(); ++y) {
        for (std::uint32_t x = 0; x < target.Width(); ++x) {
            const bool inside = r.X <= x && x < r.X + r.W && r.Y <= y && y < r.Y + r.H;
            EXPECT_EQ(Times(target, x, y), inside ? 1 : 0) << "pixel " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, TQuadCoverageTest,
    ::testing::Values(TRectCase{0, 0, 5, 5}, TRectCase{3, 2, 7, 4}, TRectCase{-0.5f, -0.5f, 5, 5},
                      TRectCase{2.25f, 1.75f, 3.5f, 6.5f}, TRectCase{1.5f, 1.5f, 1, 1},
                      TRectCase{4.0f, 4.0f, 0.5f, 0.5f}, TRectCase{1.0f / 128, 0, 3, 3}));

// The square split along its diagonal: the triangle whose left edge is the diagonal takes the
// pixels on it (15), the other the rest (10), as Direct3D's rasterization rules illustrate.
TEST(TopLeftRule, DiagonalPixelsGoToTheTriangleWhoseLeftEdgeItIs) {
    TTestSurface upper(8, 8, D3DFMT_X8R8G8B8, Background);
    TTestSurface lower(8, 8, D3DFMT_X8R8G8B8, Background);
    DrawList(AddingState(8, 8), upper, {At(0, 0), At(5, 0), At(5, 5)});
    DrawList(AddingState(8, 8), lower, {At(0, 5), At(0, 0), At(5, 5)});
    int upperCount = 0;
    int lowerCount = 0;
    for (std::uint32_t y = 0; y < 8; ++y) {
        for (std::uint32_t x = 0; x < 8; ++x) {
            upperCount += Times(upper, x, y);
            lowerCount += Times(lower, x, y);
            EXPECT_EQ(Times(upper, x, y) + Times(lower, x, y), x < 5 && y < 5 ? 1 : 0);
            if (x == y && x < 5) {
                EXPECT_EQ(Times(upper, x, y), 1) << "diagonal pixel " << x;
            }
        }
    }
    EXPECT_EQ(upperCount, 15);
    EXPECT_EQ(lowerCount, 10);
}

// A rectangle cut into triangles at jittered inner points, some on pixel centres, some
// between: the pieces cover each pixel of the rectangle exactly once and nothing outside.
TEST(TopLeftRule, TrianglesSharingEdgesCoverEveryPixelOnce) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.45f, 0.45f);
    std::uniform_int_distribution<int> onCentre(0, 2);
    constexpr int Cells = 6;
    constexpr float Cell = 7.0f;
    const float left = 3.0f;
    const float top = 2.5f;
    for (int round = 0; round < 20; ++round) {
        float gx[Cells + 1][Cells + 1];
        float gy[Cells + 1][Cells + 1];
        for (int j = 0; j <= Cells; ++j) {
            for (int i = 0; i <= Cells; ++i) {
                const bool border = i == 0 || j == 0 || i == Cells || j == Cells;
                const bool snap = onCentre(random) == 0;
                const float dx = border || snap ? 0.0f : jitter(random) * Cell;
                const float dy = border || snap ? 0.0f : jitter(random) * Cell;
                gx[j][i] = left + i * Cell + dx;
                gy[j][i] = top + j * Cell + dy;
            }
        }
        std::vector<TTLVertex> vertices;
        for (int j = 0; j < Cells; ++j) {
            for (int i = 0; i < Cells; ++i) {
                const TTLVertex a = At(gx[j][i], gy[j][i]);
                const TTLVertex b = At(gx[j][i + 1], gy[j][i + 1]);
                const TTLVertex c = At(gx[j + 1][i], gy[j + 1][i]);
                const TTLVertex d = At(gx[j + 1][i + 1], gy[j + 1][i + 1]);
                // Alternate the diagonal so edges of every slope meet.
                if ((i + j) % 2 == 0) {
                    vertices.insert(vertices.end(), {a, b, c, b, d, c});
                } else {
                    vertices.insert(vertices.end(), {a, b, d, a, d, c});
                }
            }
        }
        TTestSurface target(52, 50, D3DFMT_X8R8G8B8, Background);
        DrawList(AddingState(52, 50), target, vertices);
        const float right = left + Cells * Cell;
        const float bottom = top + Cells * Cell;
        for (std::uint32_t y = 0; y < target.Height(); ++y) {
            for (std::uint32_t x = 0; x < target.Width(); ++x) {
                const bool inside = left <= x && x < right && top <= y && y < bottom;
                ASSERT_EQ(Times(target, x, y), inside ? 1 : 0)
                    << "round " << round << " pixel " << x << "," << y;
            }
        }
    }
}

// Two sprites side by side, the second starting where the first ends, as the scene lays out
// neighbouring pictures: no seam and no double blend along the shared edge.
TEST(TopLeftRule, QuadsSharingAnEdgeCoverItOnce) {
    for (const float edge : {4.0f, 4.5f, 4.25f, 4.75f}) {
        TTestSurface target(12, 8, D3DFMT_X8R8G8B8, Background);
        const TSoftPipelineState state = AddingState(12, 8);
        DrawStrip(state, target, Quad(1.0f, 1.0f, edge - 1.0f, 5.0f, Mark));
        DrawStrip(state, target, Quad(edge, 1.0f, 9.0f - edge, 5.0f, Mark));
        for (std::uint32_t y = 0; y < 8; ++y) {
            for (std::uint32_t x = 0; x < 12; ++x) {
                const bool inside = x >= 1 && x < 9 && y >= 1 && y < 6;
                EXPECT_EQ(Times(target, x, y), inside ? 1 : 0)
                    << "edge " << edge << " pixel " << x << "," << y;
            }
        }
    }
}

// Row Y of Triangle as the edge functions say, each bound divided out: the covered pixels
// [X0, X1) inside the clip and Start, the first covered pixel were there no clip.
bool DividedSpan(const TSoftTriangle& Triangle, int Y, int& X0, int& X1, int& Start) {
    const auto floorDiv = [](std::int64_t N, std::int64_t D) {
        return N >= 0 ? N / D : -((-N + D - 1) / D);
    };
    constexpr std::int64_t NoLeftEdge = std::numeric_limits<std::int64_t>::min();
    std::int64_t first = NoLeftEdge;
    std::int64_t right = Triangle.Clip.Right - 1;
    for (int i = 0; i < 3; ++i) {
        const std::int64_t at0 = Triangle.EdgeAt0[i] + Triangle.EdgeDY[i] * Y;
        const std::int64_t dx = Triangle.EdgeDX[i];
        if (dx > 0) {
            first = std::max(first, -floorDiv(at0, dx));  // ceil(-at0 / dx)
        } else if (dx < 0) {
            right = std::min(right, floorDiv(at0, -dx));
        } else if (at0 < 0) {
            return false;
        }
    }
    const std::int64_t left = std::max<std::int64_t>(first, Triangle.Clip.Left);
    if (left > right) {
        return false;
    }
    X0 = static_cast<int>(left);
    X1 = static_cast<int>(right) + 1;
    Start = first == NoLeftEdge ? X0 : static_cast<int>(first);
    return true;
}

// Drawing steps each edge's bound from row to row; every row must get the span that dividing
// the edge functions out for that row gives. Thin, tall, wide and level-edged triangles, partly
// off the target at negative coordinates, under clips that cut them on any side.
TEST(Coverage, StepsFromRowToRowTheSpansThatEachRowDividesOut) {
    std::mt19937 random(77);
    std::uniform_real_distribution<float> position(-300.0f, 1400.0f);
    std::uniform_int_distribution<int> grid(-20, 60);
    std::uniform_int_distribution<int> edge(-50, 1100);
    int rowsCompared = 0;
    for (int round = 0; round < 3000; ++round) {
        TSoftVertex v[3];
        for (TSoftVertex& vertex : v) {
            vertex.X = position(random);
            vertex.Y = position(random);
        }
        if (round % 3 == 1) {
            v[1].Y = v[0].Y;  // a level edge, on top or at the bottom
        } else if (round % 3 == 2) {
            // On whole and half pixels, a few dozen wide: many centres fall on the edges.
            for (TSoftVertex& vertex : v) {
                vertex.X = static_cast<float>(grid(random)) / 2.0f;
                vertex.Y = static_cast<float>(grid(random)) / 2.0f;
            }
        }
        TSoftTriangleOptions options;
        options.CullMode = D3DCULL_NONE;
        const int left = round % 3 == 2 ? grid(random) / 4 : edge(random);
        const int top = round % 3 == 2 ? grid(random) / 4 : edge(random);
        options.Clip = TSoftRect{left, top, left + 1 + edge(random) % 900 + 50,
                                 top + 1 + edge(random) % 900 + 50};
        TSoftTriangle triangle;
        if (!SoftSetupTriangle(v[0], v[1], v[2], options, triangle)) {
            continue;
        }
        TSoftSpanWalk walk(triangle);
        for (int y = triangle.Top; y < triangle.Bottom; ++y) {
            int x0 = 0, x1 = 0, start = 0;
            int wx0 = 0, wx1 = 0, wstart = 0;
            const bool divided = DividedSpan(triangle, y, x0, x1, start);
            const bool stepped = walk.Next(wx0, wx1, wstart);
            ASSERT_EQ(stepped, divided) << "round " << round << ", row " << y;
            if (divided) {
                ASSERT_EQ(wx0, x0) << "round " << round << ", row " << y;
                ASSERT_EQ(wx1, x1) << "round " << round << ", row " << y;
                ASSERT_EQ(wstart, start) << "round " << round << ", row " << y;
                ++rowsCompared;
            }
        }
    }
    EXPECT_GT(rowsCompared, 100000);
}

// Quads hanging over every side of the target, and over the guard band, draw the part on the
// target and nothing else (the sanitizers watch the memory around it).
TEST(Clipping, DrawsOnlyThePartInsideTheTarget) {
    struct TCase {
        float X, Y, W, H;
    };
    const TCase cases[] = {{-5, -3, 9, 7},
                           {10, 6, 20, 20},
                           {-4, 5, 30, 2},
                           {-1e6f, -1e6f, 2e6f + 3, 2e6f + 2},
                           {-3e9f, 2, 6e9f, 3}};
    for (const TCase& c : cases) {
        TTestSurface target(16, 10, D3DFMT_X8R8G8B8, Background);
        DrawStrip(AddingState(16, 10), target, Quad(c.X, c.Y, c.W, c.H, Mark));
        for (std::uint32_t y = 0; y < 10; ++y) {
            for (std::uint32_t x = 0; x < 16; ++x) {
                const double fx = x;
                const double fy = y;
                const bool inside =
                    c.X <= fx && fx < double{c.X} + c.W && c.Y <= fy && fy < double{c.Y} + c.H;
                EXPECT_EQ(Times(target, x, y), inside ? 1 : 0)
                    << "quad at " << c.X << "," << c.Y << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(Clipping, DrawsOnlyInsideTheViewport) {
    TTestSurface target(16, 10, D3DFMT_X8R8G8B8, Background);
    TSoftPipelineState state = AddingState(16, 10);
    state.Viewport = D3DVIEWPORT9{3, 2, 8, 5, 0.0f, 1.0f};
    DrawStrip(state, target, Quad(0, 0, 16, 10, Mark));
    for (std::uint32_t y = 0; y < 10; ++y) {
        for (std::uint32_t x = 0; x < 16; ++x) {
            const bool inside = x >= 3 && x < 11 && y >= 2 && y < 7;
            EXPECT_EQ(Times(target, x, y), inside ? 1 : 0) << x << "," << y;
        }
    }
}

// Clockwise on the screen is the front; the default D3DCULL_CCW drops the other winding.
TEST(Culling, FollowsTheCullModeAndTheWinding) {
    struct TCase {
        DWORD Mode;
        bool Clockwise;
        bool Drawn;
    };
    const TCase cases[] = {{D3DCULL_CCW, true, true},  {D3DCULL_CCW, false, false},
                           {D3DCULL_CW, true, false},  {D3DCULL_CW, false, true},
                           {D3DCULL_NONE, true, true}, {D3DCULL_NONE, false, true}};
    for (const TCase& c : cases) {
        TTestSurface target(8, 8, D3DFMT_X8R8G8B8, Background);
        TSoftPipelineState state = AddingState(8, 8);
        state.RenderStates[D3DRS_CULLMODE] = c.Mode;
        const std::vector<TTLVertex> clockwise = {At(1, 1), At(6, 1), At(1, 6)};
        const std::vector<TTLVertex> counter = {At(1, 1), At(1, 6), At(6, 1)};
        DrawList(state, target, c.Clockwise ? clockwise : counter);
        EXPECT_EQ(Times(target, 2, 2), c.Drawn ? 1 : 0)
            << "mode " << c.Mode << (c.Clockwise ? " clockwise" : " counter-clockwise");
    }
}

// A strip's odd triangles run the other way round in vertex order; the strip order of a
// sprite must still be front-facing as a whole.
TEST(Culling, EveryTriangleOfASpriteStripIsFrontFacing) {
    TTestSurface target(8, 8, D3DFMT_X8R8G8B8, Background);
    TSoftPipelineState state = AddingState(8, 8);
    state.RenderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    DrawStrip(state, target, Quad(0, 0, 8, 8, Mark));
    for (std::uint32_t y = 0; y < 8; ++y) {
        for (std::uint32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(Times(target, x, y), 1) << x << "," << y;
        }
    }
}

}  // namespace
