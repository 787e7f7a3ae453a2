/*
 * Builds a world on in-memory and scripted services, then drives it by stepping a fixed clock and
 * feeding it pointer and key events. The world owns its services, while raw pointers kept beside
 * it let tests reach them. Only the settings store is shared with the harness, so its data
 * survives a restart. Input helpers step the world themselves, so their effects are processed
 * before they return.
 */
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace septet::testing {

TestWorld::TestWorld(Setup setup, uint32_t seed) : setup_(std::move(setup)), seed_(seed) {
    storeHolder_ = std::make_shared<MemorySettingsStore>();
    store_ = storeHolder_.get();
    Create();
}

TestWorld::~TestWorld() { world_.reset(); }

void TestWorld::Create() {
    WorldServices services;
    services.store = std::make_unique<SharedStore>(storeHolder_);
    // The raw pointer is taken before ownership moves into the services; afterwards the unique_ptr
    // is empty.
    auto random = std::make_unique<ScriptedRandom>(seed_);
    random_ = random.get();
    services.random = std::move(random);
    auto ads = std::make_unique<ScriptedAds>();
    ads_ = ads.get();
    services.ads = std::move(ads);
    auto audio = std::make_unique<SilentAudio>();
    audio_ = audio.get();
    services.audio = std::move(audio);
    auto app = std::make_unique<AppServices>();
    app_ = app.get();
    services.app = std::move(app);
    world_ = std::make_unique<World>(std::move(services));
    world_->log().echoToStderr = false;
    if (setup_) setup_(*world_);
}

void TestWorld::Restart() {
    // The old world ends before its successor is built. References got earlier from world(),
    // random(), ads(), audio() or app() dangle from here, and the random source starts again from
    // the same seed.
    world_.reset();
    Create();
}

void TestWorld::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) world_->Step(kStep);
}

void TestWorld::RunFor(float seconds) {
    // Rounds to the nearest frame: 0.1 s gives 6.5, cut to 6 frames. Zero still runs one.
    int frames = (int)(seconds / kStep + 0.5f);
    RunFrames(frames < 1 ? 1 : frames);
}

bool TestWorld::RunUntilIdle(float maxSeconds) {
    float elapsed = 0;
    // Steps before asking, so even an idle world advances one frame.
    do {
        world_->Step(kStep);
        elapsed += kStep;
    } while (!world_->IsIdle() && elapsed < maxSeconds);
    return world_->IsIdle();
}

View* TestWorld::Find(const std::string& name) { return world_->FindView(name); }

View& TestWorld::Require(const std::string& name) {
    View* v = Find(name);
    if (!v) {
        ADD_FAILURE() << "no view named \"" << name << "\"";
        throw std::runtime_error("missing view " + name);
    }
    return *v;
}

Vec2 TestWorld::CentreOf(const View& view) const {
    Rect r = view.rect();
    return view.LocalToWorld().Apply(r.center());
}

bool TestWorld::Click(const std::string& name) { return Click(Require(name)); }

bool TestWorld::Click(View& view) {
    Vec2 p = CentreOf(view);
    View* hit = world_->HitTest(p);
    // A hit on an ancestor of the view counts as reaching it, as does one on a descendant.
    bool reaches = hit && (hit == &view || hit->IsChildOf(&view) || view.IsChildOf(hit));
    if (!reaches)
        ADD_FAILURE() << "tap on \"" << view.Path() << "\" lands on "
                      << (hit ? "\"" + hit->Path() + "\"" : std::string("nothing"));
    TapAt(p);
    return reaches;
}

void TestWorld::TapAt(Vec2 p) {
    world_->PointerDown(p);
    world_->Step(kStep);
    world_->PointerUp(p);
    world_->Step(kStep);
}

void TestWorld::Drag(View& from, Vec2 to, float seconds, int steps) {
    Vec2 start = CentreOf(from);
    world_->PointerDown(start);
    world_->Step(kStep);
    float perStep = seconds / (float)steps;
    for (int i = 1; i <= steps; ++i) {
        world_->PointerMove(Vec2::Lerp(start, to, (float)i / (float)steps));
        // The defaults give 0.2 / 6, about 0.033 s a step; quicker drags are stretched to one
        // kStep per move.
        world_->Step(perStep > kStep ? perStep : kStep);
    }
    world_->PointerUp(to);
    world_->Step(kStep);
}

void TestWorld::Drag(const std::string& from, const std::string& to, float seconds) {
    Drag(Require(from), CentreOf(Require(to)), seconds);
}

void TestWorld::Press(Key key) {
    world_->KeyDown(key);
    world_->Step(kStep);
}

int TestWorld::LogCount(const std::string& fragment, bool errorsOnly) const {
    return world_->log().Count(fragment, errorsOnly);
}

}  // namespace septet::testing
