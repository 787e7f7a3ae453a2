#include <gtest/gtest.h>

#include <functional>

#include "platform/pointer_cursor.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

// Records every pointer event it takes, tagged with its view's name.
class Probe : public Behaviour {
public:
    explicit Probe(std::vector<std::string>* log, int mask) : log_(log), mask_(mask) {}
    int PointerHandlers() const override { return mask_; }
    void OnPointerDown(const PointerEvent&) override { Note("down"); }
    void OnPointerUp(const PointerEvent&) override { Note("up"); }
    void OnPointerClick(const PointerEvent&) override { Note("click"); }
    void OnBeginDrag(const PointerEvent&) override { Note("begin"); }
    void OnDrag(const PointerEvent&) override { Note("drag"); }
    void OnEndDrag(const PointerEvent&) override { Note("end"); }

private:
    void Note(const char* what) { log_->push_back(view().name + ":" + what); }
    std::vector<std::string>* log_;
    int mask_;
};

constexpr int kAll = kHandlesPointerDown | kHandlesPointerUp | kHandlesPointerClick | kHandlesBeginDrag |
                     kHandlesDrag | kHandlesEndDrag;

View* AddBox(View& parent, const std::string& name, Vec2 position, Vec2 size) {
    View* v = parent.AddChild(name);
    v->anchorMin = v->anchorMax = {0, 0};
    v->pivot = {0, 0};
    v->anchoredPosition = position;
    v->sizeDelta = size;
    v->Add<Image>();
    return v;
}

class InputTest : public ::testing::Test {
protected:
    testing::TestWorld t;
    std::vector<std::string> log;
    View* a = nullptr;
    View* b = nullptr;
    View* inner = nullptr;

    void SetUp() override {
        // a: (0,0)-(100,100) with a child that takes no events; b: (200,0)-(300,100).
        a = AddBox(t.world().root(), "a", {0, 0}, {100, 100});
        a->Add<Probe>(&log, kAll);
        inner = AddBox(*a, "inner", {25, 25}, {50, 50});
        b = AddBox(t.world().root(), "b", {200, 0}, {100, 100});
        b->Add<Probe>(&log, kAll);
    }

    void Gesture(std::vector<Vec2> path) {
        t.world().PointerDown(path.front());
        t.RunFrames(1);
        for (size_t i = 1; i + 1 < path.size(); ++i) {
            t.world().PointerMove(path[i]);
            t.RunFrames(1);
        }
        t.world().PointerUp(path.back());
        t.RunFrames(1);
    }
};

TEST_F(InputTest, GestureTable) {
    struct Case {
        const char* what;
        std::vector<Vec2> path;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"tap", {{50, 50}, {50, 50}}, {"a:down", "a:up", "a:click"}},
        {"small wobble is still a tap", {{50, 50}, {55, 52}, {55, 52}}, {"a:down", "a:up", "a:click"}},
        {"drag within the view", {{20, 20}, {40, 20}, {80, 20}, {80, 20}},
         {"a:down", "a:begin", "a:drag", "a:drag", "a:up", "a:end"}},
        {"release outside", {{50, 50}, {150, 50}, {150, 50}}, {"a:down", "a:begin", "a:drag", "a:up", "a:end"}},
        {"press on one view and release on another without a drag", {{95, 50}, {205, 50}}, {"a:down", "a:up"}},
        {"press on nothing", {{500, 500}, {500, 500}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        Gesture(c.path);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(InputTest, ViewWithoutHandlersPassesTheEventToItsParent) {
    Gesture({{50, 50}, {50, 50}});  // (50, 50) lies on the inner view
    EXPECT_EQ(t.world().HitTest({50, 50}), inner);
    EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:up", "a:click"}));
}

TEST_F(InputTest, HitTestingRespectsOrderLayersRaycastTargetAndActivity) {
    View* cover = AddBox(t.world().root(), "cover", {0, 0}, {400, 200});  // drawn last: on top of a and b
    EXPECT_EQ(t.world().HitTest({50, 10}), cover);

    a->overrideSorting = true;  // a's own layer is hit-tested before the base layer
    a->sortingOrder = 5;
    EXPECT_EQ(t.world().HitTest({10, 10}), a);
    EXPECT_EQ(t.world().HitTest({50, 50}), inner);
    EXPECT_EQ(t.world().HitTest({250, 50}), cover);

    b->overrideSorting = true;
    b->sortingOrder = 7;
    b->anchoredPosition = {50, 0};  // overlaps a; the higher order wins
    EXPECT_EQ(t.world().HitTest({60, 10}), b);

    b->Get<Image>()->raycastTarget = false;
    EXPECT_EQ(t.world().HitTest({60, 10}), a);
    a->SetActive(false);
    EXPECT_EQ(t.world().HitTest({60, 10}), cover);
    cover->Get<Image>()->SetEnabled(false);
    EXPECT_EQ(t.world().HitTest({60, 10}), nullptr);
}

// The hit test reads a list of targets kept from the last walk; whatever changes a view between two
// hit tests of one frame must show in the second. Each case hit-tests a fresh scene, makes one change
// and hit-tests the same point again.
TEST(HitTestAfterAChange, FindsTheViewAsItNowStands) {
    struct Scene {
        testing::TestWorld t;
        View* a;
        View* inner;
        View* b;
        Scene() {
            // As the input fixture: a (0,0)-(100,100) holding inner (25,25)-(75,75); b (200,0)-(300,100).
            a = AddBox(t.world().root(), "a", {0, 0}, {100, 100});
            inner = AddBox(*a, "inner", {25, 25}, {50, 50});
            b = AddBox(t.world().root(), "b", {200, 0}, {100, 100});
            t.RunFrames(1);
        }
        View& root() { return t.world().root(); }
    };
    struct Case {
        const char* what;
        Vec2 at;
        std::function<void(Scene&)> prepare;  // before the first hit test
        std::function<void(Scene&)> change;   // between the two
        std::string before, after;           // view names, "" for nothing
    };
    auto none = [](Scene&) {};
    auto bOverA = [](Scene& s) { s.b->anchoredPosition = {0, 0}; };
    const Vec2 mid{50, 50}, inB{250, 50};
    const std::vector<Case> cases = {
        {"moved away", mid, none, [](Scene& s) { s.inner->anchoredPosition = {60, 60}; }, "inner", "a"},
        {"moved by one member", mid, none, [](Scene& s) { s.inner->anchoredPosition.x = 60; }, "inner", "a"},
        {"moved by a compound write", mid, none, [](Scene& s) { s.inner->anchoredPosition.y += 40; }, "inner", "a"},
        {"its parent moved", mid, none, [](Scene& s) { s.a->anchoredPosition = {400, 400}; }, "inner", ""},
        {"another view moved over the point", mid, none, bOverA, "inner", "b"},
        {"resized", mid, none, [](Scene& s) { s.inner->sizeDelta = {10, 10}; }, "inner", "a"},
        {"its pivot moved", mid, none, [](Scene& s) { s.inner->pivot = {1, 1}; }, "inner", "a"},
        {"its anchors stretched it", {90, 90}, none, [](Scene& s) { s.inner->anchorMax = {1, 1}; }, "a", "inner"},
        {"its parent resized moves its anchor", mid,
         [](Scene& s) {
             s.inner->anchorMin = s.inner->anchorMax = {1, 1};
             s.inner->anchoredPosition = {-75, -75};
         },
         [](Scene& s) { s.a->sizeDelta = {200, 200}; }, "inner", "a"},
        {"its parent grew under the point", {150, 50}, none, [](Scene& s) { s.a->sizeDelta = {200, 100}; }, "", "a"},
        {"scaled to nothing", mid, none, [](Scene& s) { s.inner->localScale = {0, 0, 1}; }, "inner", "a"},
        {"scaled by a clip", mid, none, [](Scene& s) { s.inner->animScale = {0.2f, 0.2f}; }, "inner", "a"},
        {"offset by a clip", mid, none, [](Scene& s) { s.inner->animOffset = {100, 0}; }, "inner", "a"},
        {"rotated", mid, none, [](Scene& s) { s.inner->localRotation = 180; }, "inner", "a"},
        {"rotated by a clip", mid, none, [](Scene& s) { s.inner->animRotation = 180; }, "inner", "a"},
        {"hidden", mid, none, [](Scene& s) { s.inner->SetActive(false); }, "inner", "a"},
        {"its parent hidden", mid, none, [](Scene& s) { s.a->SetActive(false); }, "inner", ""},
        {"shown again", mid, [](Scene& s) { s.inner->SetActive(false); }, [](Scene& s) { s.inner->SetActive(true); },
         "a", "inner"},
        {"no longer a target", mid, none, [](Scene& s) { s.inner->Get<Image>()->raycastTarget = false; }, "inner", "a"},
        {"its graphic disabled", mid, none, [](Scene& s) { s.inner->Get<Image>()->SetEnabled(false); }, "inner", "a"},
        {"destroyed", mid, none, [](Scene& s) { s.t.world().DestroyImmediate(s.inner); }, "inner", "a"},
        {"destroyed with its parent", mid, none, [](Scene& s) { s.t.world().DestroyImmediate(s.a); }, "inner", ""},
        {"re-parented away", mid, none, [](Scene& s) { s.inner->SetParent(s.b); }, "inner", "a"},
        {"re-parented under the point", inB, none, [](Scene& s) { s.inner->SetParent(s.b); }, "b", "inner"},
        {"re-parented keeping its place", mid, bOverA, [](Scene& s) { s.inner->SetParent(s.b, true); }, "b", "inner"},
        {"re-ordered below its sibling", mid, bOverA, [](Scene& s) { s.b->SetAsFirstSibling(); }, "b", "inner"},
        {"given its own layer", mid, bOverA, [](Scene& s) { s.a->overrideSorting = true; }, "b", "inner"},
        {"its layer ordered higher", mid,
         [](Scene& s) {
             s.b->anchoredPosition = {0, 0};
             s.a->overrideSorting = s.b->overrideSorting = true;
             s.a->sortingOrder = 1;
             s.b->sortingOrder = 2;
         },
         [](Scene& s) { s.a->sortingOrder = 3; }, "b", "inner"},
        {"a view added on top", mid, none, [](Scene& s) { AddBox(s.root(), "top", {0, 0}, {100, 100}); }, "inner",
         "top"},
        {"a graphic added", mid,
         [](Scene& s) {
             View* plain = s.root().AddChild("plain");
             plain->Stretch();
         },
         [](Scene& s) { s.t.world().FindView("plain")->Add<Image>(); }, "inner", "plain"},
        {"written with the value it had", mid, none, [](Scene& s) { s.inner->anchoredPosition = {25, 25}; }, "inner",
         "inner"},
        {"a frame ran", mid, none, [](Scene& s) { s.t.RunFrames(1); }, "inner", "inner"},
    };
    auto name = [](View* v) { return v ? v->name : std::string(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        c.prepare(s);
        EXPECT_EQ(name(s.t.world().HitTest(c.at)), c.before);
        s.t.world().BuildDrawList();  // walks again, and the hit test may go on down that walk
        EXPECT_EQ(name(s.t.world().HitTest({900, 900})), "") << "a point on no view: every target looked at";
        EXPECT_EQ(name(s.t.world().HitTest(c.at)), c.before);
        c.change(s);
        EXPECT_EQ(name(s.t.world().HitTest(c.at)), c.after);
        EXPECT_EQ(name(s.t.world().HitTest(c.at)), c.after);
    }
}

// A press handler that moves its view: the release delivered in the same frame hit-tests the view
// where it now is, so there is no click once it has moved from under the pointer.
TEST(HitTestAfterAChange, AReleaseAfterAPressThatMovedTheViewSeesItMoved) {
    class Jumper : public Behaviour {
    public:
        Vec2 jump;
        int clicks = 0;
        int PointerHandlers() const override { return kHandlesPointerDown | kHandlesPointerClick; }
        void OnPointerDown(const PointerEvent&) override { view().anchoredPosition += jump; }
        void OnPointerClick(const PointerEvent&) override { ++clicks; }
    };
    struct Case {
        const char* what;
        Vec2 jump;
        int clicks;
    };
    const Case cases[] = {{"stays", {0, 0}, 1}, {"moves within reach", {10, 0}, 1}, {"moves away", {300, 0}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TestWorld t;
        View* v = AddBox(t.world().root(), "jumper", {100, 100}, {100, 100});
        auto* jumper = v->Add<Jumper>();
        jumper->jump = c.jump;
        t.RunFrames(1);
        EXPECT_EQ(t.world().HitTest({150, 150}), v);
        t.world().PointerDown({150, 150});
        t.world().PointerUp({150, 150});
        t.RunFrames(1);
        EXPECT_EQ(jumper->clicks, c.clicks);
    }
}

TEST_F(InputTest, LayersDrawAfterTheBaseLayerInOrder) {
    AddBox(t.world().root(), "cover", {0, 0}, {400, 200});
    a->overrideSorting = true;
    a->sortingOrder = 9;
    b->overrideSorting = true;
    b->sortingOrder = 3;
    DrawList list = t.world().BuildDrawList();
    ASSERT_EQ(list.items.size(), 4u);
    // cover (base), then b (order 3), then a (order 9) with its child.
    EXPECT_EQ(list.items[0].transform.Apply({0, 0}).x, 0);
    EXPECT_EQ(list.items[1].transform.Apply({0, 0}).x, 200);
    EXPECT_EQ(list.items[3].transform.Apply({0, 0}).x, 25);
}

// The walk that draws and hit-tests computes each view from its parent's; it must agree with the view's
// own geometry under scale, rotation, stretched anchors and nested layers.
TEST_F(InputTest, DrawingAndHitTestingAgreeWithEachViewsOwnGeometry) {
    View* frame = AddBox(t.world().root(), "frame", {400, 300}, {400, 300});
    frame->localScale = {1.5f, 1.5f, 1};
    frame->localRotation = 30;
    frame->alpha = 0.5f;
    View* outer = AddBox(*frame, "outer", {20, 20}, {200, 150});
    outer->overrideSorting = true;
    outer->sortingOrder = 5;
    outer->animScale = {0.8f, 1.2f};
    View* stretched = outer->AddChild("stretched");
    stretched->Stretch(10);
    stretched->Add<Image>();
    View* nested = AddBox(*stretched, "nested", {30, 30}, {40, 40});
    nested->overrideSorting = true;
    nested->sortingOrder = 1;  // a lower order than its enclosing layer: drawn before it
    nested->animAlpha = 0.5f;

    DrawList list = t.world().BuildDrawList();
    // The base layer depth first, then the layers by order: the nested one (1) before its enclosing one (5).
    const std::vector<View*> order = {a, inner, b, frame, nested, outer, stretched};
    ASSERT_EQ(list.items.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]->name);
        EXPECT_EQ(list.items[i].transform, order[i]->LocalToWorld());
        EXPECT_EQ(list.items[i].rect, order[i]->rect());
        EXPECT_FLOAT_EQ(list.items[i].color.a, order[i]->WorldAlpha());
    }

    Vec3 corners[4];
    for (View* v : {nested, stretched, outer, frame}) {
        v->GetWorldCorners(corners);
        Vec2 centre = (corners[0].xy() + corners[2].xy()) / 2;
        // The nested layer lies under its enclosing layer, whose stretched child covers it and the
        // middle of the layer's own rectangle.
        View* expected = v == nested || v == outer ? stretched : v;
        EXPECT_EQ(t.world().HitTest(centre), expected) << v->name;
    }
    EXPECT_EQ(t.world().HitTest(outer->LocalToWorld().Apply({5, 5})), outer) << "the layer's rim, outside the inset";
}

TEST_F(InputTest, ButtonsClickAndKeysArePressedForOneFrame) {
    View* v = AddBox(t.world().root(), "button", {500, 500}, {120, 120});
    auto* button = v->Add<Button>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    EXPECT_TRUE(t.Click("button"));
    button->interactable = false;
    t.Click("button");
    EXPECT_EQ(clicks, 1);

    t.world().KeyDown(Key::Left);
    t.RunFrames(1);
    EXPECT_TRUE(t.world().GetKeyDown(Key::Left));
    EXPECT_FALSE(t.world().GetKeyDown(Key::Right));
    t.RunFrames(1);
    EXPECT_FALSE(t.world().GetKeyDown(Key::Left));
}

// The hand shows where a press would reach a control that acts on a click: through a label inside a
// button, never over a disabled control, a view that takes presses of its own or bare canvas.
TEST_F(InputTest, TheHandCursorShowsOverControlsThatTakeAClick) {
    View* button = AddBox(t.world().root(), "button", {400, 0}, {100, 100});
    auto* control = button->Add<Button>();
    AddBox(*button, "label", {10, 10}, {80, 30});
    View* toggle = AddBox(t.world().root(), "toggle", {600, 0}, {100, 100});
    auto* switcher = toggle->Add<Toggle>();
    t.RunFrames(1);

    struct Case {
        Vec2 at;
        PointerCursor expected;
    };
    const Case cases[] = {
        {{450, 50}, PointerCursor::Hand},    // the button
        {{420, 20}, PointerCursor::Hand},    // its label
        {{650, 50}, PointerCursor::Hand},    // the toggle
        {{50, 50}, PointerCursor::Arrow},    // a view with a handler of its own (a probe)
        {{50, 500}, PointerCursor::Arrow},   // nothing
    };
    for (const Case& c : cases) EXPECT_EQ(CursorAt(t.world(), c.at), c.expected) << c.at.x << "," << c.at.y;

    control->interactable = false;
    switcher->interactable = false;
    EXPECT_EQ(CursorAt(t.world(), {450, 50}), PointerCursor::Arrow);
    EXPECT_EQ(CursorAt(t.world(), {650, 50}), PointerCursor::Arrow);
    control->interactable = true;
    button->SetActive(false);
    EXPECT_EQ(CursorAt(t.world(), {450, 50}), PointerCursor::Arrow);
}

}  // namespace
}  // namespace septet
