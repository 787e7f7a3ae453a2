// The test board of the board frame with counters on the callbacks the booster and last-chance code
// make, and the selection the hub would make before a target is clicked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/board/boosters_helper.h"
#include "framework/boosters/booster_operations.h"
#include "framework/boosters/boosters_controller.h"
#include "framework/state/user_progress.h"
#include "tests/framework/board/test_board.h"

namespace septet::boostertest {

using boardtest::kGameId;

class CountingBoard : public boardtest::TestBoard {
public:
    int boostersComplete = 0;
    int lastChanceComplete = 0;
    int figuresRemoved = 0;
    int clearGames = 0;

    void OnBoostersComplete() override { ++boostersComplete; }
    void OnLastChanceCompleted() override { ++lastChanceComplete; }
    void OnFigureRemoved(FigureController*) override { ++figuresRemoved; }
    void OnClearGame() override { ++clearGames; }
};

// A piece on offer as the figure games will build one: bricks it owns, and a home it goes back to.
class FakeFigure : public Behaviour, public RemovableFigure {
public:
    std::vector<Ref<NumberedBrick>> bricks;
    int resets = 0;

    void DestroyFigureBricks() override {
        for (auto& b : bricks)
            if (b) b->Destroy();
        bricks.clear();
    }
    void ResetPosition() override { ++resets; }
    FigureController* AsFigureController() override { return nullptr; }
};

inline void RegisterCountingBoard(World& world) {
    boardtest::RegisterTestContent(world);
    world.RegisterTemplate("CountingBoard", [](View& parent) {
        View* v = parent.AddChild("CountingBoard");
        v->Stretch();
        View* rect = v->AddChild("Field");
        rect->sizeDelta = {500, 400};
        rect->Add<Image>();
        auto* board = v->Add<CountingBoard>();
        board->bricksCount = {5, 4};
        board->fieldTransform = rect;
        board->brickTemplate = "TestBrick";
        board->SetHighlightSortingOrder(20);
        return v;
    });
}

class CountingBoardFixture {
public:
    CountingBoardFixture() : t(RegisterCountingBoard) {}

    CountingBoard* CreateBoard(Coords size = {5, 4}) {
        View* v = t.world().Instantiate("CountingBoard", &t.world().root());
        v->name = kGameId;
        board = v->Get<CountingBoard>();
        board->bricksCount = size;
        t.RunFrames(1);
        return board;
    }

    // A held booster of the type, selected as the hub selects it: the board now waits for a target.
    std::shared_ptr<BoosterPreset> Select(BoosterType type, int held = 1) {
        auto preset = std::make_shared<BoosterPreset>();
        preset->name = "Booster" + std::to_string((int)type);
        preset->type = type;
        for (int i = 0; i < held; ++i) UserProgress::Current().OnItemPurchased(kGameId + preset->name);
        BoostersController::Instance().SetCurrentBooster(*preset);
        board->HighlightBoosterTarget(type, true);
        return preset;
    }
    int Held(const BoosterPreset& preset) { return BoostersController::Instance().GetBoosterPurchaseCount(preset); }

    // The number in each cell, x outer and y inner; 0 for none.
    std::vector<int> Cells() {
        std::vector<int> out;
        for (int x = 0; x < board->bricksCount.x; ++x)
            for (int y = 0; y < board->bricksCount.y; ++y) {
                NumberedBrick* b = board->field.At(x, y).get();
                out.push_back(b ? b->Number() : 0);
            }
        return out;
    }
    // Fills every cell with number(x, y).
    template <class F>
    void Fill(F number) {
        for (int x = 0; x < board->bricksCount.x; ++x)
            for (int y = 0; y < board->bricksCount.y; ++y) board->SpawnBrick({x, y}, number(x, y));
    }

    boardtest::TestDataRoot::Scope dataRoot;
    testing::TestWorld t;
    CountingBoard* board = nullptr;
};

}  // namespace septet::boostertest
