// A board of one game on a test screen of its own, started as the hub starts it, with the helpers every
// game's tests use: the board, its numbers as the saved array reads them, the stored state, and a
// restart after game over as the restart button makes it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/content/content.h"
#include "framework/state/user_progress.h"
#include "platform/json_record.h"
#include "tests/support/harness.h"

namespace septet::testing {

// A new game after a lost one, as the restart button starts it: reset, write, reload the screen. The
// board's views are new afterwards; look the controller up again.
inline void RestartAsTheButtonDoes(TestWorld& t, GameState& state, const std::string& gameId,
                                   const std::string& screen) {
    state.Reset();
    UserProgress::Current().SaveGameState(gameId);
    t.world().ReloadScreen(screen);
    t.RunFrames(2);
}

template <class Controller, class State>
class BoardFixture : public ::testing::Test {
protected:
    BoardFixture(std::string gameId, std::string screen, Coords size)
        : t([gameId, screen](World& w) {
              RegisterContent(w);
              RegisterBoardScreen(w, screen, gameId);
          }),
          gameId(std::move(gameId)), screen(std::move(screen)), size(size) {}

    TestWorld t;
    const std::string gameId;
    const std::string screen;
    const Coords size;
    // Coins are off unless a test turns them on, so scripted draws serve the board alone.
    float coinProbability = 0;

    // Loads the screen; the board starts in the next frame, after `prepare` has set it up.
    Controller& StartBoard(const std::function<void(Controller&)>& prepare = nullptr) {
        t.world().LoadScreen(screen);
        Board().coinProbability = coinProbability;
        if (prepare) prepare(Board());
        t.RunFrames(1);
        return Board();
    }

    Controller& Board() {
        View* v = t.Find(gameId);
        if (!v || !v->Get<Controller>()) throw std::runtime_error("no board " + gameId);
        return *v->Get<Controller>();
    }

    int NumberAt(int x, int y) {
        NumberedBrick* b = Board().field.At(x, y).get();
        return b ? b->Number() : 0;
    }

    // The board as the saved array reads it (x outer, y inner).
    std::vector<int> LiveField() {
        std::vector<int> out;
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y) out.push_back(NumberAt(x, y));
        return out;
    }

    std::unique_ptr<State> StoredState() { return ParseJson<State>(t.store().GetString(gameId)); }

    // A new game after a lost one, as the restart button starts it: reset, write, reload the screen.
    Controller& RestartGame() {
        RestartAsTheButtonDoes(t, *Board().gameState, gameId, screen);
        return Board();
    }
};

}  // namespace septet::testing
