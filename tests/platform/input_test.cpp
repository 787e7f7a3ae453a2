#include <gtest/gtest.h>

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
