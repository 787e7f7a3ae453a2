// The hub screen as the application opens it, with helpers to lay out a stored classic board, read the
// progress record back and point the screen at a data folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/content/content.h"
#include "framework/board/base_game_controller.h"
#include "framework/boosters/booster_button.h"
#include "framework/hub/game_selector.h"
#include "framework/state/user_progress.h"
#include "platform/data_files.h"
#include "platform/json_record.h"
#include "tests/support/harness.h"

namespace septet::testing {

// A copy of the data folder under the temporary directory, for tests that change the game presets. The
// process's data root points at it for the copy's life.
class DataFolderCopy {
public:
    DataFolderCopy() : previous_(DataRoot()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("septet-hub-") + std::to_string(getpid()) + "-" + info->test_suite_name() +
                           "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::copy(previous_, path_, std::filesystem::copy_options::recursive);
        SetDataRoot(path_.string());
    }
    ~DataFolderCopy() {
        SetDataRoot(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    DataFolderCopy(const DataFolderCopy&) = delete;
    DataFolderCopy& operator=(const DataFolderCopy&) = delete;

    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(path_ / relative, std::ios::binary) << text;
    }
    // Gives a further game id the classic game's themes.
    void AddThemes(const std::string& gameId) {
        std::filesystem::copy_file(path_ / "Themes/ThemesCollectionClassic.json",
                                   path_ / ("Themes/ThemesCollection" + gameId + ".json"),
                                   std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::string previous_;
    std::filesystem::path path_;
};

class HubTest : public ::testing::Test {
protected:
    TestWorld t{[](World& w) { RegisterContent(w); }};

    // Opens the hub screen and runs the frame in which the board starts.
    GameSelector& Start() {
        t.world().LoadScreen(kMainScreen);
        t.RunFrames(1);
        return Hub();
    }
    // As when the application is closed and opened again on the same store.
    GameSelector& Relaunch() {
        t.Restart();
        return Start();
    }

    GameSelector& Hub() {
        View* screen = t.Find(kMainScreen);
        if (!screen || !screen->Get<GameSelector>()) throw std::runtime_error("no hub");
        return *screen->Get<GameSelector>();
    }
    BaseGameController& Board() {
        BaseGameController* board = Hub().CurrentGame();
        if (!board) throw std::runtime_error("no board");
        return *board;
    }
    // The boards under the hub, by name.
    std::vector<std::string> BoardNames() {
        std::vector<BaseGameController*> boards;
        t.Require("Boards").GetInChildren(boards);
        std::vector<std::string> names;
        for (auto* b : boards) names.push_back(b->view().name);
        return names;
    }

    // The numbers on the board, x outer and y inner.
    std::vector<int> Bricks() {
        std::vector<int> numbers;
        BaseGameController& board = Board();
        for (int x = 0; x < board.bricksCount.x; ++x)
            for (int y = 0; y < board.bricksCount.y; ++y)
                if (NumberedBrick* b = board.field.At(x, y).get()) numbers.push_back(b->Number());
        return numbers;
    }

    bool Shown(const std::string& name) {
        View* v = t.Find(name);
        return v && v->ActiveInHierarchy();
    }
    // A tap on the view's centre reaches it (or a view inside it).
    bool Reaches(const std::string& name) {
        View& v = t.Require(name);
        View* hit = t.world().HitTest(t.CentreOf(v));
        return hit && (hit == &v || hit->IsChildOf(&v));
    }
    float TimeScale() { return t.world().clock().timeScale; }
    std::string SizeTrigger() { return Board().fieldAnimator ? Board().fieldAnimator->current() : ""; }

    BoosterButton& Booster(const std::string& name) {
        View& v = t.Require("Booster_" + name);
        return *v.Get<BoosterButton>();
    }
    int Held(const std::string& item) { return UserProgress::Current().GetItemsPurchasedCount(item); }

    // The progress record as the store holds it.
    std::unique_ptr<UserProgress> StoredProgress() {
        return ParseJson<UserProgress>(t.store().GetString(UserProgress::kKey, "{}"));
    }

    // A running classic game stored as an earlier session would have left it; cells (x, y) → number.
    void StoreClassic(const std::map<std::pair<int, int>, int>& bricks, const std::vector<int>& preview) {
        GameState state;
        state.field.assign(81, 0);
        for (auto& [cell, number] : bricks) state.field[(size_t)(cell.first * 9 + cell.second)] = number;
        state.nextBricks = preview;
        t.store().SetString("Classic", ToJson(state));
    }
    // A classic board full but for (0, 0), in a chequer of 2 and 4 that has no group to merge.
    void StoreAlmostFullClassic() {
        std::map<std::pair<int, int>, int> bricks;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (x || y) bricks[{x, y}] = (x + y) % 2 ? 4 : 2;
        StoreClassic(bricks, {8, 8, 8});
    }
    // Moves the 4 at (0, 1) down to (0, 0); the first preview brick fills (0, 1) and the game is lost.
    void LoseClassic() {
        t.Click(Board().field.At(0, 1)->view());
        t.Click("Cell_0_0");
        t.RunFor(1);
    }
};

}  // namespace septet::testing
