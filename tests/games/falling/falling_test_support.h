// A falling bricks board on its test screen, with helpers to lay out stored boards, play keys and taps,
// and wait for the next brick.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "games/falling/game_controller_2048_bricks.h"
#include "tests/games/board_test_support.h"

namespace septet::testing {

class FallingBoardTest : public BoardFixture<GameController_2048Bricks, GameState2048Bricks> {
protected:
    FallingBoardTest() : BoardFixture("Bricks", "BricksTest", {5, 7}) {}

    const Coords spawn{2, 6};
    float speed = 0;  // 0 keeps the preset's

    // A running game with these bricks, controlled brick and preview, as an earlier session left it.
    void StoreGame(const std::map<std::pair<int, int>, int>& bricks, int current, int next, int score = 0) {
        GameState2048Bricks state;
        state.field = FieldOf(bricks, size);
        state.currentBrickCoordsCoords = spawn;
        state.currentBrick = current;
        state.nextBrick = next;
        state.score = score;
        state.topScore = score;
        t.store().SetString(gameId, ToJson(state));
    }

    GameController_2048Bricks& Start() {
        return StartBoard([this](GameController_2048Bricks& g) {
            if (speed > 0) g.speed = speed;
        });
    }

    // Drops the brick and waits until the next one is under control (or the game is over). False when
    // that takes more than a few seconds.
    bool DropAndSettle() {
        t.Press(Key::Down);
        return WaitForNextBrick();
    }
    bool WaitForNextBrick(float seconds = 10) {
        for (float waited = 0; waited < seconds; waited += TestWorld::kStep) {
            GameController_2048Bricks& g = Board();
            // The game ends once the landing's chain is over.
            if (g.gameState->IsGameOver()) return true;
            if (g.currentBrick && !g.isFalling && !g.isAnimating && g.currentBrickCoords == spawn) return true;
            t.RunFrames(1);
        }
        return false;
    }

    // Until nothing the board started is still playing.
    bool WaitUntilCalm(float seconds = 10) {
        for (float waited = 0; waited < seconds; waited += TestWorld::kStep) {
            if (!Board().isAnimating) return true;
            t.RunFrames(1);
        }
        return false;
    }

    void TapColumn(int column) { t.Click(t.Require("Column_" + std::to_string(column))); }

};

}  // namespace septet::testing
