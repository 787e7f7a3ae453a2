// Keyboard play on a piece board, with keys handed to the board as the hub hands them while the board
// has the focus: one key a frame, then the frame runs.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "framework/kit/piece_keys.h"
#include "tests/support/harness.h"

namespace septet::testing {

class PieceKeyPlayer {
public:
    PieceKeyPlayer(TestWorld& t, View& boardRoot) : t_(t), root_(boardRoot) {}

    PieceKeys& Keys() {
        std::vector<PieceKeys*> found;
        root_.GetInChildren(found);
        if (found.size() != 1) throw std::runtime_error("the board should carry one PieceKeys");
        return *found.front();
    }

    // The board takes the focus, as the hub gives it, then the key; whether the board used it.
    bool Press(Key key) {
        PieceKeys& keys = Keys();
        if (!keys.HasKeyboardFocus()) keys.FocusChanged(true);
        const bool used = keys.TakeKey(key);
        t_.world().Step(TestWorld::kStep);
        return used;
    }

    // Arrow presses until the anchor is on the cell; fails the test if an arrow is refused first.
    void MoveTo(Coords cell) {
        for (int i = 0; i < 64 && Keys().Anchor() != cell; ++i) {
            const Coords at = Keys().Anchor();
            const Key key = at.x < cell.x ? Key::Right : at.x > cell.x ? Key::Left : at.y < cell.y ? Key::Up : Key::Down;
            if (!Press(key)) {
                ADD_FAILURE() << "the arrow stopped at " << at.x << "," << at.y << " on the way to " << cell.x << ","
                              << cell.y;
                return;
            }
        }
        EXPECT_EQ(Keys().Anchor(), cell);
    }

    // Picks the slot (1 the first), moves the piece to the cell and drops it there.
    void Play(int slot, Coords cell) {
        EXPECT_TRUE(Press(DigitKey(slot)));
        MoveTo(cell);
        EXPECT_TRUE(Press(Key::Enter));
    }

    // The lift's and the moves' glides have ended.
    void Settle() { t_.RunFor(0.4f); }

private:
    TestWorld& t_;
    View& root_;
};

}  // namespace septet::testing
