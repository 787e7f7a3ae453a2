// Every file of a JSON parser test corpus, fed as stored text to the record readers: each one loads (in
// full, or in part with one error line) or is reported once and treated as missing, and nothing is
// written while loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "framework/state/user_progress.h"
#include "tests/framework/state/state_test_types.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

namespace fs = std::filesystem;
using testing::GameStateSample;
using testing::TestWorld;

// Kept in the repository (with its licence), so the test runs, and can fail, on every clone.
const fs::path kCorpus = fs::path(SEPTET_SOURCE_DIR) / "tests" / "data" / "corpora" / "jsontestsuite";

struct Sample {
    std::string name;
    std::string text;
};

std::vector<Sample> CorpusSamples() {
    std::vector<Sample> samples;
    for (const char* folder : {"test_parsing", "test_transform"}) {
        const fs::path dir = kCorpus / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            samples.push_back({std::string(folder) + "/" + entry.path().filename().string(), std::move(text)});
        }
    }
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.name < b.name; });
    return samples;
}

bool MustBeRejected(const std::string& name) { return name.rfind("test_parsing/n_", 0) == 0; }

std::string Unreadable(const std::string& key) { return "Stored record \"" + key + "\" cannot be read"; }

enum class Loaded { Missing, InPart, InFull };

// What loaded must write back as text that loads to the same record.
template <class T>
void ExpectStable(const std::string& loaded, const std::string& name) {
    auto again = ParseJson<T>(loaded);
    EXPECT_TRUE(again && ToJson(*again) == loaded) << name;
}

Loaded CheckProgress(TestWorld& w, const Sample& s) {
    w.store().SetString("UserProgress", s.text);
    w.Restart();
    const int writes = w.store().writeCount;
    const std::string loaded = ToJson(UserProgress::Current());
    const int errors = w.LogCount("", /*errorsOnly=*/true);
    const bool missing = w.LogCount(Unreadable("UserProgress"), /*errorsOnly=*/true) == 1;
    EXPECT_EQ(w.store().writeCount, writes) << s.name;
    EXPECT_TRUE(w.store().GetString("UserProgress") == s.text) << s.name << ": the stored text was changed";
    EXPECT_LE(errors, 1) << s.name;
    if (missing) {
        EXPECT_EQ(loaded, R"({"coins":0,"purchasedItems":[],"purchaseInProgress":[],"currentGameId":""})") << s.name;
    }
    ExpectStable<UserProgress>(loaded, s.name);
    return missing ? Loaded::Missing : errors ? Loaded::InPart : Loaded::InFull;
}

Loaded CheckState(TestWorld& w, const std::string& name, const std::string& text) {
    w.store().DeleteKey("UserProgress");
    w.store().SetString("Classic", text);
    w.Restart();
    const int writes = w.store().writeCount;
    GameStateSample* state = UserProgress::Current().GetGameState<GameStateSample>("Classic");
    const int errors = w.LogCount("", /*errorsOnly=*/true);
    EXPECT_EQ(w.store().writeCount, writes) << name;
    EXPECT_TRUE(w.store().GetString("Classic") == text) << name << ": the stored text was changed";
    EXPECT_LE(errors, 1) << name;
    if (!state) {
        EXPECT_EQ(w.LogCount(Unreadable("Classic"), /*errorsOnly=*/true), 1) << name;
        return Loaded::Missing;
    }
    ExpectStable<GameStateSample>(ToJson(*state), name);
    return errors ? Loaded::InPart : Loaded::InFull;
}

TEST(StoredTextCorpus, EveryFileLoadsOrIsTreatedAsMissing) {
    const std::vector<Sample> samples = CorpusSamples();
    // The corpus holds 340 files; far fewer means it was not found or not checked out whole.
    ASSERT_GE(samples.size(), 300u) << "JSON test corpus missing or incomplete at " << kCorpus.string();

    TestWorld w;
    int loadedProgress = 0;
    int loadedStates = 0;
    for (const Sample& s : samples) {
        const Loaded progress = CheckProgress(w, s);
        const Loaded state = CheckState(w, s.name, s.text);
        // The same text in a member position reaches the member readers instead of the top level.
        CheckState(w, s.name + " as a snapshot list", R"({"score":1,"fieldSaves":)" + s.text + "}");
        CheckState(w, s.name + " as a snapshot", R"({"fieldSaves":[)" + s.text + "]}");
        if (MustBeRejected(s.name)) {
            EXPECT_EQ(progress, Loaded::Missing) << s.name << " is not JSON but loaded as progress";
            EXPECT_EQ(state, Loaded::Missing) << s.name << " is not JSON but loaded as a game state";
        }
        loadedProgress += progress != Loaded::Missing;
        loadedStates += state != Loaded::Missing;
    }
    // The corpus holds a few plain objects, which load as records with their unknown members ignored.
    EXPECT_GT(loadedProgress, 0);
    EXPECT_GT(loadedStates, 0);
}

TEST(StoredTextCorpus, DeeplyNestedValidTextIsMissingOrCostsItsMember) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    TestWorld w;
    EXPECT_EQ(CheckProgress(w, {"deep arrays", deep}), Loaded::Missing);
    EXPECT_EQ(CheckState(w, "deep arrays", deep), Loaded::Missing);
    EXPECT_EQ(CheckState(w, "deep arrays as a board", R"({"field":)" + deep + "}"), Loaded::InPart);
    EXPECT_EQ(CheckState(w, "deep arrays as a snapshot", R"({"fieldSaves":[{"field":)" + deep + "}]}"), Loaded::InPart);
    EXPECT_EQ(CheckProgress(w, {"deep arrays as items", R"({"coins":4,"purchasedItems":)" + deep + "}"}), Loaded::InPart);
}

}  // namespace
}  // namespace septet
