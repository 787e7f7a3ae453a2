// The Make 10 board on its test screen, with stored games laid out as an earlier session would have
// left them.
#pragma once

#include <map>
#include <vector>

#include "games/make10/game_controller_make10.h"
#include "tests/games/board_test_support.h"
#include "tests/games/figures/figure_test_support.h"

namespace septet::testing {

// One slot as stored: shape (−1 used up), rotation and the numbers in brick order.
struct StoredNumberedFigure {
    int shape = -1;
    float rotation = 0;
    std::vector<int> numbers;
};

class BoardMake10Test : public FigureBoardTest<GameController_Make10> {
protected:
    BoardMake10Test() {
        gameId = "Make10";
        screen = "BoardTestMake10";
        size = {6, 6};
    }

    void StoreGame(const std::map<std::pair<int, int>, int>& bricks, const std::vector<StoredNumberedFigure>& figures,
                   int score = 0) {
        GameStateMake10 state;
        state.field = FieldOf(bricks, size);
        for (const StoredNumberedFigure& f : figures) {
            state.figures.push_back(f.shape);
            state.figureRotations.push_back(f.rotation);
            FigureState s;
            if (f.shape >= 0) s.State = f.numbers;
            state.figureStates.push_back(s);
        }
        state.score = score;
        state.topScore = score;
        t.store().SetString(gameId, ToJson(state));
    }

    std::unique_ptr<GameStateMake10> StoredState() { return ParseJson<GameStateMake10>(t.store().GetString(gameId)); }

    std::vector<int> Live() {
        return LiveField([](NumberedBrick& b) { return b.Number(); });
    }

    std::vector<int> FigureNumbers(int slot) {
        std::vector<int> out;
        for (NumberedBrick* b : Figure(slot).LiveBricks()) out.push_back(b->Number());
        return out;
    }

    NumberCounter& Row(int y) { return *Board().rawNumbers[(size_t)y]; }
    NumberCounter& Column(int x) { return *Board().columnNumbers[(size_t)x]; }
};

}  // namespace septet::testing
