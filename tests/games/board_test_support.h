// A board of one game on a test screen of its own, started as the hub starts it, with the helpers every
// game's tests use: the board, its numbers as the saved array reads them, the stored state, and a
// restart after game over as the restart button makes it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/content/content.h"
#include "framework/state/user_progress.h"
#include "platform/json_record.h"
#include "tests/support/harness.h"

namespace septet::testing {

// Bricks by cell, as a test lays out a stored board.
using CellNumbers = std::map<std::pair<int, int>, int>;

// The saved array (x outer, y inner) of a board of `size` holding these bricks.
inline std::vector<int> FieldOf(const CellNumbers& bricks, Coords size) {
    std::vector<int> field((size_t)(size.x * size.y), 0);
    for (auto& [cell, number] : bricks) field[(size_t)(cell.first * size.y + cell.second)] = number;
    return field;
}

// The bricks of a board after a move: no brick stands in two cells, every brick is drawn where its
// cell is, `each` (when given) checks what the game asks of a brick in its cell, and the board
// rectangle holds no brick views beyond the field's bricks and `loose` others (a brick still in play);
// with no `loose` the views are not counted (bricks of a move still playing). `when` names the move in
// messages. Call it through ASSERT_NO_FATAL_FAILURE; `count` receives the number of bricks seen.
template <class Controller>
void CheckBricksInTheirCells(Controller& g, const std::string& when,
                             const std::function<void(NumberedBrick&, Coords)>& each = nullptr,
                             std::optional<size_t> loose = 0, size_t* count = nullptr) {
    std::set<NumberedBrick*> seen;
    for (int x = 0; x < g.field.width(); ++x)
        for (int y = 0; y < g.field.height(); ++y) {
            NumberedBrick* b = g.field.At(x, y).get();
            if (!b) continue;
            ASSERT_TRUE(seen.insert(b).second) << "a brick in two cells at " << when;
            ASSERT_LT(Vec2::Distance(b->view().anchoredPosition, g.GetBrickPosition(Vec2(Coords{x, y}))), 0.01f)
                << "a brick away from its cell " << x << "," << y << " at " << when;
            if (each) {
                ASSERT_NO_FATAL_FAILURE(each(*b, {x, y})) << "at " << when;
            }
        }
    if (count) *count = seen.size();
    if (!loose) return;
    std::vector<NumberedBrick*> views;
    g.fieldTransform->GetInChildren(views);
    ASSERT_EQ(views.size(), seen.size() + *loose) << "stray brick views at " << when;
}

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
