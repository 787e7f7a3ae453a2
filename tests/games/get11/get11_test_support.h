// A Get 11 board on its test screen, with helpers to lay out a stored board and tap bricks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/get11/game_controller_get11.h"
#include "tests/games/board_test_support.h"

namespace septet::testing {

// One pair of 1s at (0,0) and (0,1) and no other equal neighbours. Tapping the pair leaves a 2 at
// (0,0); column 0 falls by one and (0,4) is refilled: a 1 there leaves no equal neighbours at all.
inline const std::vector<std::vector<int>> kOnePair = {
    {4, 5, 3, 5, 3},
    {5, 3, 4, 3, 4},
    {4, 1, 5, 4, 5},
    {1, 3, 4, 3, 4},
    {1, 5, 3, 5, 3},
};

// A stored board from rows from the top, as they look on screen: rows[0] is row 4.
inline std::vector<int> FromRows(const std::vector<std::vector<int>>& rows) {
    std::vector<int> field(25, 0);
    for (int r = 0; r < 5; ++r)
        for (int x = 0; x < 5; ++x) field[(size_t)(x * 5 + (4 - r))] = rows[(size_t)r][(size_t)x];
    return field;
}

class Get11BoardTest : public BoardFixture<GameController_Get11, GameState> {
protected:
    Get11BoardTest() : BoardFixture("Get11", "Get11Test", {5, 5}) {}

    void StoreGame(const std::vector<std::vector<int>>& rows, int score = 0) {
        GameState state;
        state.field = FromRows(rows);
        state.score = score;
        state.topScore = score;
        t.store().SetString(gameId, ToJson(state));
    }

    GameController_Get11& Start() { return StartBoard(); }

    void Tap(int x, int y) {
        NumberedBrick* b = Board().field.At(x, y).get();
        ASSERT_NE(b, nullptr) << "no brick at " << x << "," << y;
        t.Click(b->view());
    }
};

}  // namespace septet::testing
