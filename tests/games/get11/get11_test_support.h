// A Get 11 board on a test screen of its own, started as the hub starts it, with helpers to lay out a
// stored board and read the board back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/content/content.h"
#include "framework/state/user_progress.h"
#include "games/get11/game_controller_get11.h"
#include "platform/json_record.h"
#include "tests/support/harness.h"

namespace septet::testing {

class Get11BoardTest : public ::testing::Test {
protected:
    TestWorld t{[](World& w) {
        RegisterContent(w);
        RegisterBoardScreen(w, "Get11Test", "Get11");
    }};
    const std::string gameId = "Get11";
    const std::string screen = "Get11Test";
    const Coords size{5, 5};
    float coinProbability = 0;

    // Rows from the top, as they look on screen: rows[0] is row 4.
    static std::vector<int> FromRows(const std::vector<std::vector<int>>& rows) {
        std::vector<int> field(25, 0);
        for (int r = 0; r < 5; ++r)
            for (int x = 0; x < 5; ++x) field[(size_t)(x * 5 + (4 - r))] = rows[(size_t)r][(size_t)x];
        return field;
    }

    void StoreGame(const std::vector<std::vector<int>>& rows, int score = 0) {
        GameState state;
        state.field = FromRows(rows);
        state.score = score;
        state.topScore = score;
        t.store().SetString(gameId, ToJson(state));
    }

    GameController_Get11& Start() {
        t.world().LoadScreen(screen);
        Board().coinProbability = coinProbability;
        t.RunFrames(1);
        return Board();
    }

    GameController_Get11& Board() {
        View* v = t.Find(gameId);
        if (!v || !v->Get<GameController_Get11>()) throw std::runtime_error("no board " + gameId);
        return *v->Get<GameController_Get11>();
    }

    int NumberAt(int x, int y) {
        NumberedBrick* b = Board().field.At(x, y).get();
        return b ? b->Number() : 0;
    }

    void Tap(int x, int y) {
        NumberedBrick* b = Board().field.At(x, y).get();
        ASSERT_NE(b, nullptr) << "no brick at " << x << "," << y;
        t.Click(b->view());
    }

    std::unique_ptr<GameState> StoredState() { return ParseJson<GameState>(t.store().GetString(gameId)); }

    std::vector<int> LiveField() {
        std::vector<int> out;
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y) out.push_back(NumberAt(x, y));
        return out;
    }
};

}  // namespace septet::testing
