// Redrawing only what changed must leave exactly the picture a full redraw makes, and must touch
// only the places that changed.
#include <gtest/gtest.h>

#include <functional>

#include <SDL_image.h>

#include "backends/sdl/renderer.h"
#include "platform/draw_damage.h"

namespace septet {
namespace {

FontFiles TestFonts() {
    std::string dir = SEPTET_TEST_FONT_DIR;
    return {dir + "/DejaVuSans.ttf", dir + "/DejaVuSans-Bold.ttf", dir + "/fontawesome-webfont.ttf"};
}

// The rectangle is centred on the origin and the transform carries it to its place, so a 72 by 72
// shape spans -36 to 36. A scaling put after the translation therefore grows the shape about its
// own centre.
DrawItem Shape(const std::string& sprite, Vec2 centre, Vec2 size, Color color) {
    DrawItem d;
    d.sprite = sprite;
    d.transform = Affine2::Translation(centre);
    d.rect = {-size.x / 2, -size.y / 2, size.x, size.y};
    d.color = color;
    d.cornerRadius = 12;
    return d;
}

DrawItem Label(const std::string& text, Vec2 centre, float fontSize) {
    // The box is 60 by 40 whatever the text, so a long text such as "Score 120" at size 30 is
    // wider than its rectangle.
    DrawItem d = Shape("", centre, {60, 40}, {0.1f, 0.1f, 0.1f, 1});
    d.kind = DrawItem::Kind::Text;
    d.text = text;
    d.fontSize = fontSize;
    d.font = "sans";
    return d;
}

// A screen of overlapping tiles, numbers, an icon, a ring, a shadow and a coin, on a canvas that
// does not fill the output (so letterbox bands exist).
DrawList Screen() {
    // The tests pick items by index: 0 is the large rectangle, 1 to 16 the tiles, 17 the shadow,
    // 18 the circle, 19 the ring, 20 the coin, 21 the icon, 22 the brick, 23 its number and 24 the
    // score. Adding or reordering items changes what those tests touch.
    DrawList list;
    list.clearColor = {0.97f, 0.95f, 0.92f, 1};
    list.canvasSize = {360, 640};
    list.items.push_back(Shape("rect", {180, 320}, {340, 340}, {0.74f, 0.68f, 0.6f, 1}));
    // The outer loop is x, so tiles are numbered down the columns: index 1 + 4x + y.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            list.items.push_back(Shape("rect", {60 + 80.0f * x, 200 + 80.0f * y}, {72, 72}, {0.85f, 0.8f, 0.75f, 1}));
    list.items.push_back(Shape("shadow", {100, 100}, {90, 90}, {0, 0, 0, 0.3f}));
    list.items.push_back(Shape("circle", {100, 104}, {80, 80}, {0.9f, 0.4f, 0.2f, 1}));
    list.items.push_back(Shape("ring", {260, 100}, {80, 80}, {0.2f, 0.5f, 0.9f, 1}));
    list.items.back().ringThickness = 0.3f;
    list.items.push_back(Shape("coin", {40, 600}, {50, 50}, {0.95f, 0.7f, 0.2f, 1}));
    list.items.push_back(Shape("icon:f01e", {320, 600}, {44, 44}, {0.2f, 0.2f, 0.2f, 1}));
    list.items.push_back(Shape("rect", {140, 280}, {72, 72}, {0.2f, 0.6f, 0.9f, 1}));  // a brick
    list.items.push_back(Label("16", {140, 280}, 34));
    list.items.push_back(Label("Score 120", {180, 560}, 30));
    return list;
}

class PartialRedrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0); }
    static void TearDownTestSuite() { TTF_Quit(); }

    struct Target {
        SDL_Surface* surface = nullptr;
        std::unique_ptr<Renderer> renderer;
        // The renderer was created on the surface, so it must go first. Members are destroyed only
        // after this body has run, which without the reset would leave the renderer alive past its
        // surface.
        ~Target() {
            renderer.reset();
            if (surface) SDL_FreeSurface(surface);
        }
    };
    // 400 x 700 pixels: the 360 x 640 canvas scaled by 1.09 and centred.
    static std::unique_ptr<Target> MakeTarget() {
        auto t = std::make_unique<Target>();
        t->surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 700, 32, SDL_PIXELFORMAT_ARGB8888);
        std::string error;
        if (t->surface) t->renderer = Renderer::Create(t->surface, TestFonts(), error);
        EXPECT_TRUE(t->renderer) << error;
        return t;
    }
    // Compares raw 32-bit pixels, alpha included, using a's width and height for both. The
    // surfaces must therefore share size and pixel format.
    static long long DifferingPixels(SDL_Surface* a, SDL_Surface* b) {
        long long count = 0;
        for (int y = 0; y < a->h; ++y) {
            // Rows are found through the pitch, which counts bytes and may exceed four times the
            // width.
            const Uint32* ra = (const Uint32*)((const Uint8*)a->pixels + y * a->pitch);
            const Uint32* rb = (const Uint32*)((const Uint8*)b->pixels + y * b->pitch);
            for (int x = 0; x < a->w; ++x) count += ra[x] != rb[x] ? 1 : 0;
        }
        return count;
    }
};

TEST_F(PartialRedrawTest, ChangedPlacesRedrawnGiveThePictureOfAFullRedraw) {
    struct Case {
        const char* name;
        std::function<void(DrawList&)> change;
    };
    const Case cases[] = {
        {"brick pulses (scale and alpha)",
         [](DrawList& l) {
             // Third from the end is the brick. At 1.08 it grows from 72 to 77.76 units, and the
             // lower alpha lets the tiles below show through, so they must be redrawn with it. Its
             // number is left as it was.
             l.items[l.items.size() - 3].transform = Affine2::Translation({140, 280}) * Affine2::Scaling({1.08f, 1.08f});
             l.items[l.items.size() - 3].color.a = 0.82f;
         }},
        {"brick moves half a cell over the tiles",
         [](DrawList& l) {
             // The move is 41.5 units right, about half the tile spacing of 80, and 1.25 down. The
             // place left behind must show its tiles again, and the number travels with the brick.
             l.items[l.items.size() - 3].transform = Affine2::Translation({181.5f, 281.25f});
             l.items[l.items.size() - 2].transform = Affine2::Translation({181.5f, 281.25f});
         }},
        {"number changes", [](DrawList& l) { l.items[l.items.size() - 2].text = "32"; }},
        {"text grows wider", [](DrawList& l) { l.items.back().text = "Score 120000"; }},
        {"item removed from the middle", [](DrawList& l) { l.items.erase(l.items.begin() + 17); }},
        {"item added under others",
         [](DrawList& l) { l.items.insert(l.items.begin() + 1, Shape("circle", {300, 300}, {120, 120}, {1, 0, 0, 0.5f})); }},
        {"two far places change", [](DrawList& l) {
             // Item 1 is the tile at (60, 200) and the last item is the score at (180, 560), so
             // the changes lie far apart.
             l.items[1].color = {0.5f, 0.9f, 0.5f, 1};
             l.items.back().color = {0.8f, 0.1f, 0.1f, 1};
         }},
        {"a shape pokes out of the canvas",
         [](DrawList& l) { l.items.push_back(Shape("rect", {355, 20}, {60, 60}, {0.1f, 0.7f, 0.3f, 1})); }},
        {"clear colour changes", [](DrawList& l) { l.clearColor = {0.2f, 0.2f, 0.25f, 1}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList before = Screen();
        DrawList after = before;
        c.change(after);

        auto partial = MakeTarget();
        partial->renderer->Draw(before);
        // The surface must already hold the picture of the list passed as the previous one,
        // because pixels outside the returned rectangles are left as they were.
        std::vector<SDL_Rect> changed = partial->renderer->DrawChanges(after, &before);
        EXPECT_FALSE(changed.empty());

        auto full = MakeTarget();
        full->renderer->Draw(after);
        // No tolerance is allowed: one pixel off at the edge of a redrawn place fails the case.
        EXPECT_EQ(DifferingPixels(partial->surface, full->surface), 0);
    }
}

TEST_F(PartialRedrawTest, OnlyTheChangedPlaceIsRedrawn) {
    auto t = MakeTarget();
    DrawList before = Screen();
    t->renderer->Draw(before);
    // A list compared with itself gives no rectangles.
    EXPECT_TRUE(t->renderer->DrawChanges(before, &before).empty());

    DrawList after = before;
    // Only the brick's alpha changes. Its number lies within the brick, so one rectangle is enough
    // for both.
    after.items[after.items.size() - 3].color.a = 0.82f;
    std::vector<SDL_Rect> changed = t->renderer->DrawChanges(after, &before);
    ASSERT_EQ(changed.size(), 1u);
    // The brick is 72 canvas units, about 79 pixels; the rectangle holds it and little more.
    EXPECT_GE(changed[0].w, 79);
    // The scale is 700 / 640 = 1.094, so 72 units make 78.75 pixels; the upper limit leaves about
    // five pixels for rounding and soft edges.
    EXPECT_LE(changed[0].w, 84);
    EXPECT_GE(changed[0].h, 79);
    EXPECT_LE(changed[0].h, 84);

    // With no list drawn before, or after the output moved, everything is drawn.
    std::vector<SDL_Rect> all = t->renderer->DrawChanges(after, nullptr);
    ASSERT_EQ(all.size(), 1u);
    // The full output counts, letterbox bands included, not just the area of the canvas.
    EXPECT_EQ(all[0].w, 400);
    EXPECT_EQ(all[0].h, 700);
}

TEST_F(PartialRedrawTest, BandsDrawnSideBySideGiveThePixelsOfOneWholeDraw) {
    DrawList list = Screen();
    // Text drawn over a band's seam, and a half-transparent ring across several.
    list.items.push_back(Label("Seam 8", {180, 3.6f * 64 + 10}, 40));
    // Spans 180 to 480 in canvas height. Being translucent, it would show a seam if a band blended
    // it twice or missed a row.
    list.items.push_back(Shape("ring", {200, 330}, {300, 300}, {0.3f, 0.2f, 0.9f, 0.6f}));
    list.items.back().ringThickness = 0.2f;
    auto whole = MakeTarget();
    whole->renderer->Draw(list);
    for (int threads : {2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        auto banded = MakeTarget();
        // Set before the first draw, so the whole picture is made in bands; the reference renderer
        // is left at its default.
        banded->renderer->SetBandThreads(threads);
        banded->renderer->Draw(list);
        EXPECT_EQ(DifferingPixels(banded->surface, whole->surface), 0);
        // A partial redraw after a banded one still knows where everything was drawn.
        DrawList after = list;
        // Two items were appended to the 25 of Screen, so fourth from the end is index 23, the
        // brick's number.
        after.items[after.items.size() - 4].text = "64";
        EXPECT_FALSE(banded->renderer->DrawChanges(after, &list).empty());
        auto fresh = MakeTarget();
        fresh->renderer->Draw(after);
        EXPECT_EQ(DifferingPixels(banded->surface, fresh->surface), 0);
    }
}

TEST_F(PartialRedrawTest, ACaptureDecodesToThePictureDrawn) {
    DrawList first = Screen();
    DrawList second = first;
    second.items.back().text = "Score 99";
    std::string error;
    auto canvas = OffscreenCanvas::Create(400, 700, TestFonts(), error);
    ASSERT_TRUE(canvas) << error;
    // The first capture deflates its bands as they are drawn, the second redraws only a part.
    for (const DrawList* list : {&first, &second}) {
        std::vector<unsigned char> png;
        ASSERT_TRUE(canvas->Capture(*list, png, error)) << error;
        // The final 1 makes SDL_image close the stream. The stream reads straight from png, which
        // must stay unchanged until decoding ends.
        SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(png.data(), (int)png.size()), 1);
        ASSERT_TRUE(decoded) << IMG_GetError();
        // The decoder chooses its own pixel format, while DifferingPixels compares raw words, so
        // the picture is first brought to the canvas's format.
        SDL_Surface* same = SDL_ConvertSurfaceFormat(decoded, canvas->surface()->format->format, 0);
        ASSERT_TRUE(same);
        EXPECT_EQ(DifferingPixels(same, canvas->surface()), 0);
        SDL_FreeSurface(same);
        SDL_FreeSurface(decoded);
    }
    auto fresh = MakeTarget();
    fresh->renderer->Draw(second);
    // Comparing the file with the canvas would miss an error present in both, so the canvas is
    // also compared with a fresh draw.
    EXPECT_EQ(DifferingPixels(canvas->surface(), fresh->surface), 0);
}

TEST_F(PartialRedrawTest, AScreenshotAfterAnotherEqualsOneDrawnFresh) {
    DrawList before = Screen();
    DrawList after = before;
    // The brick moves away while its number stays at (140, 280), so the tile under the number is
    // uncovered.
    after.items[after.items.size() - 3].transform = Affine2::Translation({181.5f, 281.25f});
    after.items.back().text = "Score 99";
    std::string error;
    auto warm = OffscreenCanvas::Create(400, 700, TestFonts(), error);
    auto cold = OffscreenCanvas::Create(400, 700, TestFonts(), error);
    ASSERT_TRUE(warm && cold) << error;
    // The warm canvas has drawn another picture first; nothing of it may remain in the second.
    warm->Draw(before);
    warm->Draw(after);
    cold->Draw(after);
    EXPECT_EQ(DifferingPixels(warm->surface(), cold->surface()), 0);
}

TEST(DrawListComparison, KeepsHeadTailAndEqualPairsInOrder) {
    DrawList a = Screen();
    DrawList b = a;
    // b ends up with 24 items. Items 0 to 2 match as the head, and a's 11 to 24 match b's 10 to 23
    // as the tail.
    b.items[3].color = {1, 0, 0, 1};
    b.items.erase(b.items.begin() + 10);
    DrawListChange c = CompareDrawLists(a, b);
    EXPECT_FALSE(c.all);
    // Head up to the first change, tail after the removal; the middle differs in length.
    EXPECT_EQ(c.removed, (std::vector<size_t>{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(c.added, (std::vector<size_t>{3, 4, 5, 6, 7, 8, 9}));
    // 24 - 7 = 17 pairs: 3 from the head and 14 from the tail.
    EXPECT_EQ(c.kept.size(), b.items.size() - 7);
    // Both indices must rise strictly from pair to pair, so kept items never swap their drawing
    // order.
    for (size_t i = 1; i < c.kept.size(); ++i) {
        EXPECT_LT(c.kept[i - 1].first, c.kept[i].first);
        EXPECT_LT(c.kept[i - 1].second, c.kept[i].second);
    }

    DrawList d = a;
    // The lists stay equally long, so the stretch from 2 to 20 is compared pair by pair and the
    // equal items between the two changes are kept.
    d.items[2].text = "x";
    d.items[20].text = "y";
    c = CompareDrawLists(a, d);
    EXPECT_EQ(c.removed, (std::vector<size_t>{2, 20}));
    EXPECT_EQ(c.added, (std::vector<size_t>{2, 20}));
    EXPECT_EQ(c.kept.size(), a.items.size() - 2);

    // A new canvas size moves and scales every item on the output, so no item can count as kept in
    // place.
    d.canvasSize = {100, 100};
    EXPECT_TRUE(CompareDrawLists(a, d).all);
}

}  // namespace
}  // namespace septet
