#include <gtest/gtest.h>

#include <functional>

#include "tests/support/harness.h"

namespace septet {
namespace {

void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

struct RectCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 expectedMin, expectedSize;  // in the parent's space
};

TEST(ViewRect, AnchorsPivotAndStretch) {
    // Parent 400 × 200 with its pivot at the lower left.
    const RectCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {150, 75}, {100, 50}},
        {"lower-left anchor", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {100, 50}},
        {"pivot top right", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50}, {300, 150}, {100, 50}},
        {"stretch with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10}, {380, 180}},
        {"stretch horizontally", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 10}, {0, 40}, {0, 90}, {400, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        View parent("parent");
        parent.anchorMin = parent.anchorMax = parent.pivot = {0, 0};
        parent.sizeDelta = {400, 200};
        View* v = parent.AddChild("child");
        v->anchorMin = c.anchorMin;
        v->anchorMax = c.anchorMax;
        v->pivot = c.pivot;
        v->anchoredPosition = c.anchoredPosition;
        v->sizeDelta = c.sizeDelta;
        Vec3 corners[4];
        v->GetWorldCorners(corners);
        ExpectNear(corners[0].xy(), c.expectedMin);
        ExpectNear(v->size(), c.expectedSize);
        ExpectNear(corners[2].xy(), c.expectedMin + c.expectedSize);
    }
}

TEST(ViewRect, NestedScaleAndRotation) {
    View root("root");
    root.anchorMin = root.anchorMax = root.pivot = {0, 0};
    root.sizeDelta = {1000, 1000};
    View* board = root.AddChild("board");
    board->anchoredPosition = {0, 0};  // pivot at the centre of the root: (500, 500)
    board->sizeDelta = {200, 100};
    board->localScale = {2, 2, 1};
    View* cell = board->AddChild("cell");
    cell->anchorMin = cell->anchorMax = {0, 0};
    cell->pivot = {0.5f, 0.5f};
    cell->anchoredPosition = {50, 50};  // local (-50, 0) from the board's pivot
    cell->sizeDelta = {20, 20};
    cell->localRotation = 90;

    ExpectNear(board->position().xy(), {500, 500});
    ExpectNear(cell->position().xy(), {400, 500});
    Vec3 corners[4];
    cell->GetWorldCorners(corners);
    // Rotated a quarter turn counter-clockwise and doubled: the lower-left corner moves to the lower right.
    ExpectNear(corners[0].xy(), {420, 480});
    ExpectNear(corners[2].xy(), {380, 520});

    Vec2 local;
    ASSERT_TRUE(cell->ScreenPointToLocal({400, 500}, local));
    ExpectNear(local, {0, 0});
    ASSERT_TRUE(cell->ScreenPointToLocal({420, 480}, local));
    ExpectNear(local, {-10, -10});

    cell->SetPosition({300, 300});
    ExpectNear(cell->position().xy(), {300, 300});

    board->localScale = {0, 0, 1};
    EXPECT_FALSE(cell->ScreenPointToLocal({400, 500}, local));
}

TEST(ViewTree, FindSiblingOrderAndReparent) {
    View root("root");
    View* a = root.AddChild("a");
    View* b = root.AddChild("b");
    View* deep = a->AddChild("x")->AddChild("y");
    EXPECT_EQ(root.Find("a/x/y"), deep);
    EXPECT_EQ(root.Find("a/nope"), nullptr);
    EXPECT_EQ(root.FindDeep("y"), deep);
    EXPECT_EQ(deep->Path(), "root/a/x/y");
    b->SetAsFirstSibling();
    EXPECT_EQ(root.child(0), b);
    deep->SetParent(b);
    EXPECT_EQ(deep->parent(), b);
    EXPECT_EQ(root.Find("b/y"), deep);
    a->SetParent(deep);  // a parent never moves under its own child... a is not an ancestor of deep now
    EXPECT_EQ(a->parent(), deep);
    deep->SetParent(a);  // would make a cycle: refused
    EXPECT_EQ(deep->parent(), b);
}

class Recorder : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void Note(const std::string& what) {
        if (log) log->push_back(tag + ":" + what);
    }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

TEST(Behaviour, LifecycleOrder) {
    testing::TestWorld t;
    std::vector<std::string> log;
    View* v = t.world().root().AddChild("v");
    auto* r = v->Add<Recorder>();
    r->log = &log;  // set after Awake/OnEnable, which ran at Add
    r->tag = "r";
    t.RunFrames(2);
    v->SetActive(false);
    t.RunFrames(1);
    v->SetActive(true);
    t.world().Destroy(v);
    t.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"r:Start", "r:Update", "r:Update", "r:OnDisable", "r:OnEnable",
                                             "r:Update", "r:OnDisable", "r:OnDestroy"}));
}

TEST(Behaviour, TemplateFieldsAreSetBeforeAwake) {
    std::vector<std::string> log;
    testing::TestWorld t([&](World& w) {
        w.RegisterTemplate("Thing", [&](View& parent) {
            View* v = parent.AddChild("Thing");
            auto* r = v->Add<Recorder>();
            r->log = &log;
            r->tag = "t";
            View* hidden = v->AddChild("Hidden");
            hidden->SetActive(false);
            auto* h = hidden->Add<Recorder>();
            h->log = &log;
            h->tag = "h";
            return v;
        });
    });
    View* thing = t.world().Instantiate("Thing", &t.world().root());
    EXPECT_EQ(log, (std::vector<std::string>{"t:Awake", "t:OnEnable"}));
    thing->Find("Hidden")->SetActive(true);
    EXPECT_EQ(log.back(), "h:OnEnable");
    EXPECT_EQ(log[log.size() - 2], "h:Awake");
    EXPECT_THROW(t.world().Instantiate("Missing", nullptr), std::invalid_argument);
}

TEST(Behaviour, DestroyingAViewDestroysItsChildrenAndComponents) {
    testing::TestWorld t;
    std::vector<std::string> log;
    View* parent = t.world().root().AddChild("p");
    View* child = parent->AddChild("c");
    auto* r = child->Add<Recorder>();
    r->log = &log;
    r->tag = "c";
    Ref<View> childRef(child);
    Ref<Recorder> recorderRef(r);
    t.world().Destroy(parent, 0.5f);
    t.RunFor(0.25f);
    EXPECT_TRUE(childRef);
    t.RunFor(0.3f);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(log.back(), "c:OnDestroy");
}

// Behaviours destroyed in any order, some during a frame's updates, leave the others updating once a
// frame and are never updated again themselves; ones made later join in.
TEST(Behaviour, DestroyedInAnyOrderTheRestStillUpdateOnce) {
    struct Counter : Behaviour {
        int* updates = nullptr;
        std::vector<View*>* doomed = nullptr;  // the first counter destroys these from its first update
        void Update() override {
            ++*updates;
            if (doomed) {
                for (View* v : *doomed) World::Get().DestroyImmediate(v);
                doomed = nullptr;
            }
        }
    };
    testing::TestWorld t;
    constexpr int kCount = 40;
    std::vector<int> updates(kCount + 1, 0);
    std::vector<View*> views;
    std::vector<Counter*> counters;
    for (int i = 0; i < kCount; ++i) {
        views.push_back(t.world().root().AddChild("v" + std::to_string(i)));
        counters.push_back(views.back()->Add<Counter>());
        counters.back()->updates = &updates[i];
    }
    t.RunFrames(1);
    // From the end, from the middle and from the start; 30 and 31 go during the next frame's updates,
    // after 0 has updated and before they would.
    for (int i : {39, 20, 5, 21, 0, 38}) t.world().DestroyImmediate(views[i]);
    std::vector<View*> duringFrame = {views[31], views[30]};
    counters[1]->doomed = &duringFrame;
    View* late = t.world().root().AddChild("late");
    late->Add<Counter>()->updates = &updates[kCount];
    t.RunFrames(2);
    for (int i = 0; i < kCount; ++i) {
        const bool gone = i == 39 || i == 20 || i == 5 || i == 21 || i == 0 || i == 38;
        const bool goneInFrame = i == 30 || i == 31;
        EXPECT_EQ(updates[i], gone ? 1 : goneInFrame ? 1 : 3) << "counter " << i;
    }
    EXPECT_EQ(updates[kCount], 2);
}

// Starts and notes each of its updates; it may add a recorder or destroy its own view from there.
class Spawner : public Recorder {
public:
    std::function<void(Spawner&)> onUpdate;

protected:
    void Update() override {
        Recorder::Note("Update");
        // A copy runs: the call may clear the field or destroy this behaviour.
        if (auto fn = onUpdate) fn(*this);
    }
};

// Has no Update of its own: it drops out of the frame's pass, which must not cost it its Start.
class StartOnly : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::string tag;

protected:
    void Start() override { log->push_back(tag + ":Start"); }
};

TEST(Behaviour, StartsAndUpdatesKeepCreationOrderAcrossLateStartsAndDestructions) {
    std::vector<std::string> log;  // outlives the world, whose end the recorders note
    testing::TestWorld t;
    auto add = [&](View* v, const std::string& tag) {
        auto* r = v->Add<Spawner>();
        r->log = &log;
        r->tag = tag;
        return r;
    };
    View* hidden = t.world().root().AddChild("hidden");
    hidden->SetActive(false);
    add(hidden, "a");  // the oldest, but starts last
    View* shown = t.world().root().AddChild("shown");
    auto* quiet = shown->Add<StartOnly>();
    quiet->log = &log;
    quiet->tag = "q";
    Spawner* b = add(shown, "b");
    auto* later = shown->Add<StartOnly>();
    later->log = &log;
    later->tag = "l";
    later->SetEnabled(false);
    t.RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"q:Start", "b:Start", "b:Update", "b:Update"}));

    // Enabled and activated between frames, and one made during an update: each starts in the next
    // frame, and updates keep the order the behaviours were made in.
    log.clear();
    later->SetEnabled(true);
    hidden->SetActive(true);
    b->onUpdate = [&](Spawner& self) {
        self.onUpdate = nullptr;
        add(t.world().root().AddChild("made"), "m");
    };
    log.clear();
    t.RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Start", "l:Start", "a:Update", "b:Update", "m:Start", "a:Update",
                                             "b:Update", "m:Update"}));

    // One that destroys its own view during its update: the rest of the pass still runs, and the
    // next frame goes on without it.
    log.clear();
    b->onUpdate = [&](Spawner& self) { t.world().DestroyImmediate(&self.view()); };
    t.RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Update", "b:Update", "b:OnDisable", "b:OnDestroy", "m:Update",
                                             "a:Update", "m:Update"}));
}

// Notes its updates and sleeps after each, as a behaviour that only reacts to a change does.
class Sleeper : public Recorder {
protected:
    void Update() override {
        Recorder::Note("Update");
        SleepUntilWoken();
    }
};

// Woken, a sleeper updates at its place in creation order: in the same frame when the wake came
// before its turn, in the next when it came after (or between frames), once however often it was woken.
TEST(Behaviour, ASleeperWokenUpdatesInItsTurnOfTheFrame) {
    std::vector<std::string> log;
    testing::TestWorld t;
    View* v = t.world().root().AddChild("v");
    auto* early = v->Add<Spawner>();
    auto* sleeper = v->Add<Sleeper>();
    auto* late = v->Add<Spawner>();
    for (Recorder* r : std::initializer_list<Recorder*>{early, sleeper, late}) r->log = &log;
    early->tag = "e";
    sleeper->tag = "s";
    late->tag = "l";
    auto wake = [&](Spawner& self) {
        self.onUpdate = nullptr;
        sleeper->WakeUpdate();
    };
    auto updates = [&]() {
        std::vector<std::string> kept;
        for (auto& line : log)
            if (line.size() > 7 && line.compare(line.size() - 7, 7, ":Update") == 0) kept.push_back(line);
        log.clear();
        return kept;
    };
    using Lines = std::vector<std::string>;
    t.RunFrames(2);
    EXPECT_EQ(updates(), (Lines{"e:Update", "s:Update", "l:Update", "e:Update", "l:Update"}));

    early->onUpdate = wake;
    t.RunFrames(2);
    EXPECT_EQ(updates(), (Lines{"e:Update", "s:Update", "l:Update", "e:Update", "l:Update"})) << "before its turn";

    late->onUpdate = wake;
    t.RunFrames(2);
    EXPECT_EQ(updates(), (Lines{"e:Update", "l:Update", "e:Update", "s:Update", "l:Update"})) << "after its turn";

    sleeper->WakeUpdate();
    sleeper->WakeUpdate();
    t.RunFrames(2);
    EXPECT_EQ(updates(), (Lines{"e:Update", "s:Update", "l:Update", "e:Update", "l:Update"})) << "between frames";

    early->onUpdate = wake;
    late->onUpdate = wake;
    t.RunFrames(2);
    EXPECT_EQ(updates(), (Lines{"e:Update", "s:Update", "l:Update", "e:Update", "s:Update", "l:Update"}))
        << "before and after its turn";

    // Woken while disabled: it updates once enabled again, as a polling one would.
    sleeper->SetEnabled(false);
    sleeper->WakeUpdate();
    t.RunFrames(1);
    sleeper->SetEnabled(true);
    t.RunFrames(2);
    EXPECT_EQ(updates(), (Lines{"e:Update", "l:Update", "e:Update", "s:Update", "l:Update", "e:Update", "l:Update"}));

    // Destroyed asleep or awake, it is gone from the pass.
    sleeper->WakeUpdate();
    t.world().DestroyImmediate(v->AddChild("unrelated"));
    v->Add<Sleeper>()->log = &log;
    t.world().DestroyImmediate(v);
    t.RunFrames(1);
    EXPECT_EQ(updates(), Lines{});
}

}  // namespace
}  // namespace septet
