// A classic board on its test screen, started as the hub starts it, with helpers to lay out stored
// boards and read the board back.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/content/content.h"
#include "framework/state/user_progress.h"
#include "games/classic/game_controller.h"
#include "platform/json_record.h"
#include "tests/games/board_test_support.h"

namespace septet::testing {

class ClassicBoardTest : public ::testing::Test {
protected:
    TestWorld t{[](World& w) { RegisterContent(w); }};
    std::string gameId = "Classic";
    std::string screen = "BoardTest";
    Coords size{9, 9};
    // Coins are off unless a test turns them on, so scripted draws serve the board alone.
    float coinProbability = 0;

    // Stores a running game with these bricks and preview numbers, as an earlier session would have.
    void StoreGame(const std::map<std::pair<int, int>, int>& bricks, const std::vector<int>& preview, int score = 0) {
        GameState state;
        state.field = FieldOf(bricks, size);
        state.nextBricks = preview;
        state.score = score;
        state.topScore = score;
        t.store().SetString(gameId, ToJson(state));
    }

    GameController& Start() {
        t.world().LoadScreen(screen);
        Board().coinProbability = coinProbability;
        t.RunFrames(1);
        return Board();
    }

    GameController& Board() {
        View* v = t.Find(gameId);
        if (!v || !v->Get<GameController>()) throw std::runtime_error("no board " + gameId);
        return *v->Get<GameController>();
    }

    int NumberAt(int x, int y) {
        NumberedBrick* b = Board().field.At(x, y).get();
        return b ? b->Number() : 0;
    }

    void ClickCell(int x, int y) {
        NumberedBrick* b = Board().field.At(x, y).get();
        if (b) {
            t.Click(b->view());
            return;
        }
        char name[32];
        std::snprintf(name, sizeof name, "Cell_%d_%d", x, y);
        t.Click(name);
    }

    std::unique_ptr<GameState> StoredState() { return ParseJson<GameState>(t.store().GetString(gameId)); }

    // Every preview brick's number.
    std::vector<int> Preview() {
        std::vector<int> out;
        for (auto& b : Board().nextBricks)
            if (b) out.push_back(b->Number());
        return out;
    }

    // The board as the saved array reads it (x outer, y inner).
    std::vector<int> LiveField() {
        std::vector<int> out;
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y) out.push_back(NumberAt(x, y));
        return out;
    }
};

}  // namespace septet::testing
