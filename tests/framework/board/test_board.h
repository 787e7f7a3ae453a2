// A tiny board and brick built from test templates, for the board frame and brick tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/board/base_game_controller.h"
#include "framework/state/game_state.h"
#include "platform/world.h"
#include "platform/data_files.h"
#include "presentation/sound/sound_collection.h"
#include "presentation/themes/theme_controller.h"
#include "tests/support/harness.h"

namespace septet::boardtest {

inline constexpr const char* kGameId = "TestGame";

// A themes collection for kGameId in a data folder of its own, removed when the test program ends: the
// theme controller loads the current game's collection as soon as a brick asks for the theme.
class TestDataRoot {
public:
    static const std::string& Path() {
        static TestDataRoot root;
        return root.path_;
    }

    // Points the process at the test folder for one test.
    class Scope {
    public:
        Scope() : previous_(DataRoot()) { SetDataRoot(Path()); }
        ~Scope() { SetDataRoot(previous_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::string previous_;
    };

private:
    TestDataRoot() {
        auto dir = std::filesystem::temp_directory_path() / ("septet-board-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "Themes");
        std::ofstream(dir / "Themes" / (std::string("ThemesCollection") + kGameId + ".json"))
            << R"({"themes":[{"name":"Plain","labelColors":["#111111FF"],"spriteColors":["#EEEEEEFF"],)"
               R"("buttonColors":["#3366CCFF"],"emptyColor":"#CCCCCCFF","fieldColor":"#BBBBBBFF",)"
               R"("text":"#222222FF","backgroundColor":"#FAFAFAFF"}]})";
        path_ = dir.string();
    }
    ~TestDataRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string path_;
};

// What a game adds to the frame, reduced to counting the calls the frame makes.
class TestBoard : public BaseGameControllerT<GameState> {
public:
    int startGameCalls = 0;
    int saveGameCalls = 0;
    int cellViewCalls = 0;
    bool cellViewsBeforeState = false;
    std::vector<bool> highlightFigureCalls;
    // Replaces the square neighbours when set, as the hexagonal board does.
    std::function<std::vector<Coords>(Coords)> adjacent;

    void StartGame() override { ++startGameCalls; }
    void SaveGame() override { ++saveGameCalls; }
    void OnLastChanceCompleted() override {}
    void HighlightFigures(bool active) override { highlightFigureCalls.push_back(active); }
    std::vector<Coords> GetAdjacentCoords(Coords c) override {
        return adjacent ? adjacent(c) : BaseGameControllerT<GameState>::GetAdjacentCoords(c);
    }

    // Creates a brick from the brick template in a cell, as a game does, with its click routed to the
    // booster target handler.
    NumberedBrick* SpawnBrick(Coords c, int number) {
        View* v = world().Instantiate(brickTemplate, fieldTransform);
        v->name = "Brick" + std::to_string(c.x) + std::to_string(c.y);
        v->anchorMin = v->anchorMax = {0, 0};
        v->anchoredPosition = GetBrickPosition(Vec2(c));
        auto* brick = v->Get<NumberedBrick>();
        brick->SetNumber(number);
        brick->SetColorIndex(number);
        brick->PointerClick.Subscribe([this](Brick* b) { OnHighlightedTargetClick(b); });
        field[c] = brick;
        return brick;
    }

protected:
    void CreateCellViews() override {
        ++cellViewCalls;
        cellViewsBeforeState = gameState == nullptr;
    }
};

// A brick as the content builds one: background image, a text label and a picture label on child
// views, an animator with no clips.
inline View* BuildBrick(View& parent, Vec2 pivot) {
    View* v = parent.AddChild("Brick");
    v->pivot = pivot;
    v->sizeDelta = {100, 100};
    auto* sprite = v->Add<Image>();
    View* labelView = v->AddChild("Label");
    labelView->Stretch();
    auto* label = labelView->Add<Text>();
    View* pictureView = v->AddChild("LabelImage");
    pictureView->Stretch();
    auto* picture = pictureView->Add<Image>();
    picture->raycastTarget = false;
    picture->sprite = "authored";
    v->Add<Animator>();
    auto* brick = v->Add<NumberedBrick>();
    brick->sprite = sprite;
    brick->label = label;
    brick->labelImage = picture;
    brick->moveDuration = 0.09f;
    return v;
}

// Templates: "TestBoard" (a 5 × 4 board rectangle 500 × 400 in the middle of the canvas, with its
// sounds), "TestBrick" (centre pivot), "TestBrickCornerPivot" and "DestroyVFX".
inline void RegisterTestContent(World& world) {
    world.RegisterTemplate("TestBrick", [](View& parent) { return BuildBrick(parent, {0.5f, 0.5f}); });
    world.RegisterTemplate("TestBrickCornerPivot", [](View& parent) { return BuildBrick(parent, {0, 0}); });
    world.RegisterTemplate("DestroyVFX", [](View& parent) {
        View* v = parent.AddChild("DestroyVFX");
        v->Add<Image>()->raycastTarget = false;
        return v;
    });
    world.RegisterTemplate("TestBoard", [](View& parent) {
        View* v = parent.AddChild("TestBoard");
        v->Stretch();
        View* rect = v->AddChild("Field");
        rect->sizeDelta = {500, 400};
        rect->Add<Image>();
        auto* board = v->Add<TestBoard>();
        board->bricksCount = {5, 4};
        board->fieldTransform = rect;
        board->brickTemplate = "TestBrick";
        board->soundCollection = SoundCollection::CreateDefault(*v);
        board->SetHighlightSortingOrder(20);
        return v;
    });
}

// A world with the test content and one board named kGameId, started.
class BoardFixture {
public:
    BoardFixture() : t(RegisterTestContent) {}

    // Creates the board; `configure` runs before its start step, as the hub's setup would.
    TestBoard* CreateBoard(const std::function<void(TestBoard&)>& configure = nullptr) {
        View* v = t.world().Instantiate("TestBoard", &t.world().root());
        v->name = kGameId;
        auto* board = v->Get<TestBoard>();
        if (configure) configure(*board);
        t.RunFrames(1);
        return board;
    }

    TestDataRoot::Scope dataRoot;
    testing::TestWorld t;
};

}  // namespace septet::boardtest
