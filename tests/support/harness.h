// Headless test harness: a fresh world per test with a memory store, a scripted random source,
// scripted ads, silent audio and a fixed-step clock; views are clicked and dragged by name, through
// the same hit testing a player's finger goes through.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/world.h"

namespace septet::testing {

// Forwards to a store that outlives the world, so a test can restart the world on the same data.
class SharedStore : public SettingsStore {
public:
    explicit SharedStore(std::shared_ptr<MemorySettingsStore> target) : target_(std::move(target)) {}
    bool HasKey(const std::string& k) const override { return target_->HasKey(k); }
    std::string GetString(const std::string& k, const std::string& d = "") const override { return target_->GetString(k, d); }
    int GetInt(const std::string& k, int d = 0) const override { return target_->GetInt(k, d); }
    bool SetString(const std::string& k, const std::string& v) override { return target_->SetString(k, v); }
    bool SetInt(const std::string& k, int v) override { return target_->SetInt(k, v); }
    bool DeleteKey(const std::string& k) override { return target_->DeleteKey(k); }

private:
    std::shared_ptr<MemorySettingsStore> target_;
};

class TestWorld {
public:
    static constexpr float kStep = 1.0f / 60.0f;
    using Setup = std::function<void(World&)>;

    // setup registers templates and content on every (re)created world.
    explicit TestWorld(Setup setup = nullptr, uint32_t seed = 1);
    ~TestWorld();

    World& world() { return *world_; }
    MemorySettingsStore& store() { return *store_; }
    ScriptedRandom& random() { return *random_; }
    ScriptedAds& ads() { return *ads_; }
    SilentAudio& audio() { return *audio_; }
    AppServices& app() { return *app_; }
    Log& log() { return world_->log(); }

    // Ends the world (as when the application quits) and starts a new one on the same store.
    void Restart();

    void RunFrames(int frames);
    void RunFor(float seconds);
    // Steps until nothing is scheduled; false if still busy after maxSeconds of game time.
    bool RunUntilIdle(float maxSeconds = 30);

    View* Find(const std::string& name);
    // Like Find, but fails the test (and throws) when no such view exists.
    View& Require(const std::string& name);
    Vec2 CentreOf(const View& view) const;

    // Press and release over the view's centre, a frame each. Returns false (and adds a test failure)
    // when the point is covered by a view outside the target's subtree, so a blocked tap is visible.
    bool Click(const std::string& name);
    bool Click(View& view);
    void TapAt(Vec2 canvasPosition);
    // Press on one view, move in steps over the given time, release over the other.
    void Drag(View& from, Vec2 to, float seconds = 0.2f, int steps = 6);
    void Drag(const std::string& from, const std::string& to, float seconds = 0.2f);
    void Press(Key key);

    int LogCount(const std::string& fragment, bool errorsOnly = false) const;

private:
    void Create();
    Setup setup_;
    uint32_t seed_;
    std::shared_ptr<MemorySettingsStore> storeHolder_;
    MemorySettingsStore* store_ = nullptr;
    ScriptedRandom* random_ = nullptr;
    ScriptedAds* ads_ = nullptr;
    SilentAudio* audio_ = nullptr;
    AppServices* app_ = nullptr;
    std::unique_ptr<World> world_;
};

}  // namespace septet::testing
