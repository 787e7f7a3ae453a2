// The rasteriser's coverage rule and blending: shapes cut into triangles must blend each pixel once,
// cover exactly the pixels whose centres they hold, and stop at the clip.
#include "backends/sdl/soft_raster.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace septet {
namespace {

// Draws into a small 64 x 64 surface in memory and reads the pixels back, so the expected colours
// can be worked out by hand. The fixture gives each test its own surface, painted white, and a
// rasteriser bound to it; a test then builds vertices, hands them to Triangles or Fill, and
// compares single pixels. White is therefore the mark of an untouched pixel throughout, and the
// tests that loop over cases paint it back before each one. Clips stay in force on the rasteriser
// until replaced, so a case that sets one also lifts it.
class SoftRasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        // A fatal failure here makes the framework skip the test body, so no test draws on a null
        // surface.
        ASSERT_TRUE(surface);
        raster = std::make_unique<SoftRaster>(surface);
        raster->Fill({0, 0, 64, 64}, {255, 255, 255, 255});
    }
    void TearDown() override {
        // The rasteriser goes first because it was built on the surface freed next.
        raster.reset();
        SDL_FreeSurface(surface);
    }
    // The pitch counts bytes and may include padding, so it is divided by 4 to step in whole
    // pixels. The alpha byte is masked off, which lets expectations be written as plain RRGGBB.
    uint32_t At(int x, int y) const { return ((const uint32_t*)surface->pixels)[y * (surface->pitch / 4) + x] & 0xFFFFFF; }
    static SDL_Vertex V(float x, float y, SDL_Color c, float u = 0, float v = 0) { return {{x, y}, c, {u, v}}; }

    SDL_Surface* surface = nullptr;
    std::unique_ptr<SoftRaster> raster;
};

TEST_F(SoftRasterTest, AFanBlendsEveryPixelOnceWithNoSeamOrGap) {
    // A half-transparent polygon cut into a fan of thin triangles from an off-centre point: a pixel
    // on a shared edge drawn twice would come out darker, one drawn by neither would stay white.
    const SDL_Color red{255, 0, 0, 128};
    std::vector<SDL_Vertex> fan;
    const float cx = 30.3f, cy = 29.7f;
    const int n = 37;
    for (int i = 0; i < n; ++i) {
        float a0 = 6.2831853f * i / n, a1 = 6.2831853f * (i + 1) / n;
        fan.push_back(V(cx, cy, red));
        fan.push_back(V(cx + 20.5f * std::cos(a0), cy + 20.5f * std::sin(a0), red));
        fan.push_back(V(cx + 20.5f * std::cos(a1), cy + 20.5f * std::sin(a1), red));
    }
    raster->Triangles(fan.data(), (int)fan.size());
    // Red at alpha 128 over white keeps red at 255 and leaves green and blue at 255 * 127 / 255 =
    // 127, or 0x7F. A second blend would take them down to about 63.
    const uint32_t once = 0xFF7F7F;
    int inside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy);
            // The 37-sided outline comes no nearer the centre than 20.5 * cos(pi / 37), about
            // 20.43, so pixels within 19.5 are surely covered and those beyond 21 surely are not.
            // The ring between depends on the exact edges and is left unchecked.
            if (d < 19.5f) {
                ++inside;
                EXPECT_EQ(At(x, y), once) << x << "," << y;
            } else if (d > 21) {
                EXPECT_EQ(At(x, y), 0xFFFFFFu) << x << "," << y;
            }
        }
    // A disc of radius 19.5 holds about 1194 pixel centres; the bound shows that the loop really
    // tested the interior.
    EXPECT_GT(inside, 1000);
}

TEST_F(SoftRasterTest, AClosedFanDrawnAsOnePolygonGivesThePixelsOfItsTriangles) {
    // The same fans drawn in one call (taken as a polygon) and a triangle at a time (never one).
    struct Case {
        const char* name;
        std::vector<SDL_FPoint> outline;
        SDL_FPoint centre;
        SDL_Color colour;
        SDL_Rect clip;
    };
    auto circle = [](float cx, float cy, float r, int n) {
        std::vector<SDL_FPoint> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back({cx + r * std::cos(6.2831853f * i / n), cy + r * std::sin(6.2831853f * i / n)});
        return pts;
    };
    // Repeated corners put zero-area triangles in the fan, the clip case leaves a window of 17 x 9
    // pixels, and the last outline winds opposite to the others, so neither empty slices nor
    // direction may change the result.
    const Case cases[] = {
        {"circle, off-centre point", circle(31.3f, 30.6f, 22.2f, 29), {33.1f, 28.7f}, {200, 40, 40, 255}, {0, 0, 64, 64}},
        {"half-transparent circle", circle(30.5f, 31.5f, 17.8f, 16), {30.5f, 31.5f}, {0, 90, 200, 140}, {0, 0, 64, 64}},
        {"square corners repeated", {{5.5f, 6.25f}, {5.5f, 6.25f}, {50.75f, 6.25f}, {50.75f, 6.25f}, {50.75f, 41.5f},
                                     {50.75f, 41.5f}, {5.5f, 41.5f}, {5.5f, 41.5f}},
         {28.1f, 23.9f}, {10, 150, 60, 255}, {0, 0, 64, 64}},
        {"clipped", circle(30, 30, 28.4f, 40), {29, 31}, {120, 60, 10, 200}, {12, 20, 17, 9}},
        {"turning the other way", {{10, 10}, {10, 50}, {50.5f, 50}, {50.5f, 10}}, {30, 30}, {90, 90, 90, 255}, {0, 0, 64, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SDL_Vertex> fan;
        for (size_t i = 0; i < c.outline.size(); ++i) {
            // The modulo joins the last point back to the first, which closes the fan.
            SDL_FPoint a = c.outline[i], b = c.outline[(i + 1) % c.outline.size()];
            fan.push_back(V(c.centre.x, c.centre.y, c.colour));
            fan.push_back(V(a.x, a.y, c.colour));
            fan.push_back(V(b.x, b.y, c.colour));
        }
        SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(other);
        SoftRaster byTriangle(other);
        for (SoftRaster* r : {raster.get(), &byTriangle}) {
            // Fill obeys the clip, so it is lifted before whitening the whole surface and the
            // case's own clip is set only afterwards.
            r->SetClip(nullptr);
            r->Fill({0, 0, 64, 64}, {255, 255, 255, 255});
            r->SetClip(&c.clip);
        }
        raster->Triangles(fan.data(), (int)fan.size());
        for (size_t i = 0; i < fan.size(); i += 3) byTriangle.Triangles(&fan[i], 3);
        int differing = 0, drawn = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint32_t a = At(x, y), b = ((const uint32_t*)other->pixels)[y * (other->pitch / 4) + x] & 0xFFFFFF;
                differing += a != b ? 1 : 0;
                drawn += a != 0xFFFFFF ? 1 : 0;
            }
        EXPECT_EQ(differing, 0);
        // Two blank surfaces would also agree, so some pixels must have changed.
        EXPECT_GT(drawn, 50);
        SDL_FreeSurface(other);
        raster->SetClip(nullptr);
    }
}

TEST_F(SoftRasterTest, APixelIsDrawnWhenItsCentreIsInside) {
    const SDL_Color black{0, 0, 0, 255};
    struct Case {
        float x0, x1;
        int first, last;  // the columns drawn
    };
    // Column x has its centre at x + 0.5. From 2.6 to 5.4 the centres 3.5 and 4.5 are inside while
    // 2.5 and 5.5 are not, giving columns 3 to 4. From 20.6 to 21.4 no centre is inside, and 99 to
    // -1 is a range no column satisfies.
    const Case cases[] = {{2, 5, 2, 4}, {2.6f, 5.4f, 3, 4}, {2.4f, 5.6f, 2, 5}, {10.25f, 10.75f, 10, 10}, {20.6f, 21.4f, 99, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x0);
        raster->Fill({0, 0, 64, 64}, {255, 255, 255, 255});
        SDL_Vertex quad[6] = {V(c.x0, 1, black), V(c.x1, 1, black), V(c.x1, 9, black),
                              V(c.x0, 1, black), V(c.x1, 9, black), V(c.x0, 9, black)};
        raster->Triangles(quad, 6);
        for (int x = 0; x < 30; ++x) {
            bool drawn = x >= c.first && x <= c.last;
            EXPECT_EQ(At(x, 4), drawn ? 0u : 0xFFFFFFu) << x;
        }
        // Row 9 has its centre at 9.5, below the quad's edge at 9. The empty case has no first
        // column on the surface, so column 0 stands in.
        EXPECT_EQ(At(c.first < 64 ? c.first : 0, 9), 0xFFFFFFu);  // rows 1..8 only
    }
}

TEST_F(SoftRasterTest, ColoursAndAlphaAreInterpolatedAcrossTheTriangle) {
    // Black fading out from left to right over white: the grey rises steadily.
    SDL_Vertex quad[6] = {V(0, 0, {0, 0, 0, 255}), V(64, 0, {0, 0, 0, 0}), V(64, 8, {0, 0, 0, 0}),
                          V(0, 0, {0, 0, 0, 255}), V(64, 8, {0, 0, 0, 0}), V(0, 8, {0, 0, 0, 255})};
    raster->Triangles(quad, 6);
    int previous = -1;
    for (int x = 0; x < 64; ++x) {
        int grey = (int)(At(x, 3) & 0xFF);
        EXPECT_GE(grey, previous);
        previous = grey;
    }
    EXPECT_LE(At(0, 3) & 0xFF, 4u);
    // The centre of column 32 is at 32.5 of 64, where alpha has fallen to about 125.5, so black
    // over white leaves about 129.5. The tolerance absorbs rounding.
    EXPECT_NEAR((int)(At(32, 3) & 0xFF), 129, 3);
    EXPECT_GE(At(63, 3) & 0xFF, 250u);
}

TEST_F(SoftRasterTest, ImagesAreSampledNearestAndTintedByTheVertexColour) {
    // A 2 x 2 image over an 8 x 8 square: each texel fills a 4 x 4 block; the top-right one is clear.
    uint32_t texels[4] = {0xFFFFFFFF, 0x00FFFFFF, 0xFFFFFFFF, 0x80FFFFFF};
    RasterImage image{texels, 2, 2, 2};
    const SDL_Color blue{0, 0, 255, 255};
    SDL_Vertex v[4] = {V(8, 8, blue, 0, 0), V(16, 8, blue, 1, 0), V(16, 16, blue, 1, 1), V(8, 16, blue, 0, 1)};
    // Both triangles share the diagonal from corner 0 to corner 2, so four vertices serve for six
    // corners.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    raster->Triangles(v, 4, indices, 6, &image);
    EXPECT_EQ(At(9, 9), 0x0000FFu);
    EXPECT_EQ(At(14, 9), 0xFFFFFFu);
    EXPECT_EQ(At(9, 14), 0x0000FFu);
    // White tinted blue at half alpha over white keeps blue full and halves red and green to 0x7F.
    EXPECT_EQ(At(14, 14), 0x7F7FFFu);
    EXPECT_EQ(At(7, 9), 0xFFFFFFu);
    EXPECT_EQ(At(16, 14), 0xFFFFFFu);
}

TEST_F(SoftRasterTest, NothingIsDrawnOutsideTheClip) {
    SDL_Rect clip{10, 10, 20, 20};
    raster->SetClip(&clip);
    // The long side lies on x + y = 200, beyond the surface's far corner at 128, so the triangle
    // covers every pixel and only the clip can hold it back.
    SDL_Vertex big[3] = {V(-100, -100, {0, 0, 0, 255}), V(300, -100, {0, 0, 0, 255}), V(-100, 300, {0, 0, 0, 255})};
    raster->Triangles(big, 3);
    raster->Fill({0, 0, 64, 64}, {0, 0, 0, 255});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The clip is a corner and a size, so 10 plus 20 makes 29 the last column and row
            // inside.
            bool in = x >= 10 && x < 30 && y >= 10 && y < 30;
            EXPECT_EQ(At(x, y), in ? 0u : 0xFFFFFFu) << x << "," << y;
        }
    // A clip off the surface draws nothing; null is the whole surface again.
    SDL_Rect away{100, 100, 5, 5};
    raster->SetClip(&away);
    raster->Fill({0, 0, 64, 64}, {255, 0, 0, 255});
    // This corner lay outside the first clip too, so it still has the white of the setup.
    EXPECT_EQ(At(0, 0), 0xFFFFFFu);
    raster->SetClip(nullptr);
    raster->Fill({0, 0, 64, 64}, {255, 0, 0, 255});
    EXPECT_EQ(At(0, 0), 0xFF0000u);
}

}  // namespace
}  // namespace septet
