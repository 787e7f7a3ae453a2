// libFuzzer target over the load path: the input is stored as the progress record and as the classic
// game's state, and the program's main screen starts on them, runs, saves everything and starts again
// from what it saved. Nothing may crash, overflow or throw, and the second start must read its own
// text without a complaint.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/content/content.h"
#include "app/content/lifecycle.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace {

using namespace septet;

// Forwards to a store that outlives each world.
class SharedStore : public SettingsStore {
public:
    explicit SharedStore(MemorySettingsStore& target) : target_(target) {}
    bool HasKey(const std::string& k) const override { return target_.HasKey(k); }
    std::string GetString(const std::string& k, const std::string& d = "") const override { return target_.GetString(k, d); }
    int GetInt(const std::string& k, int d = 0) const override { return target_.GetInt(k, d); }
    bool SetString(const std::string& k, const std::string& v) override { return target_.SetString(k, v); }
    bool SetInt(const std::string& k, int v) override { return target_.SetInt(k, v); }
    bool DeleteKey(const std::string& k) override { return target_.DeleteKey(k); }

private:
    MemorySettingsStore& target_;
};

std::unique_ptr<World> Start(MemorySettingsStore& store) {
    WorldServices services;
    services.store = std::make_unique<SharedStore>(store);
    services.random = std::make_unique<SeededRandom>(7);
    services.ads = std::make_unique<ScriptedAds>();
    services.audio = std::make_unique<SilentAudio>();
    services.app = std::make_unique<AppServices>();
    auto world = std::make_unique<World>(std::move(services));
    world->log().echoToStderr = false;
    RegisterContent(*world);
    world->LoadScreen(kMainScreen);
    for (int i = 0; i < 3; ++i) world->Step(1.0f / 60.0f);
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    MemorySettingsStore store;
    // The first byte chooses where the text goes, so each record is also met next to a sound other one.
    const unsigned choice = size ? data[0] % 3 : 0;
    if (choice != 1) store.SetString("UserProgress", text);
    else store.SetString("UserProgress", R"({"coins":5,"currentGameId":"Classic"})");
    if (choice != 0) store.SetString("Classic", text);
    try {
        {
            auto world = Start(store);
            SaveAll(*world);
        }
        auto again = Start(store);
        for (const auto& line : again->log().Lines()) {
            if (line.error && line.text.rfind("Stored record", 0) == 0) {
                std::fprintf(stderr, "finding: the saved records do not load cleanly: %s\n", line.text.c_str());
                std::abort();
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "finding: stored text made the start throw: %s\n", e.what());
        std::abort();
    }
    return 0;
}
