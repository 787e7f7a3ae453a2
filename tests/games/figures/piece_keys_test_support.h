// Keyboard play on a piece board, with keys handed to the board as the hub hands them while the board
// has the focus: one key a frame, then the frame runs.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "framework/board/base_game_controller.h"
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

    // A booster used on a cell with keys: the first piece lifted, the booster chosen by its button (the
    // held piece goes home), the arrows bring the ring to `cell` with nothing lifting, Enter taps it.
    void UseOnCell(View& boosterButton, BaseGameController& board, Coords cell) {
        EXPECT_TRUE(Press(DigitKey(1)));
        ASSERT_NE(Keys().Held(), nullptr);
        ASSERT_TRUE(t_.Click(boosterButton));
        Settle();
        ASSERT_TRUE(board.isBoosterSelected);
        EXPECT_EQ(Keys().Held(), nullptr) << "the held piece stays up under a waiting booster";
        MoveTo(cell);
        EXPECT_EQ(Keys().Held(), nullptr);
        EXPECT_TRUE(Press(Key::Enter));
        t_.RunUntilIdle();
        EXPECT_FALSE(board.isBoosterSelected) << "Enter did not reach the booster's cell";
    }

    // A booster used on a piece with keys: chosen by its button, then the slot's digit taps the piece.
    // Afterwards the digits pick again.
    void UseOnPiece(View& boosterButton, BaseGameController& board, int slot) {
        ASSERT_TRUE(t_.Click(boosterButton));
        ASSERT_TRUE(board.isBoosterSelected);
        EXPECT_TRUE(Press(DigitKey(slot)));
        t_.RunUntilIdle();
        EXPECT_FALSE(board.isBoosterSelected) << "the digit did not reach the booster's piece";
        EXPECT_EQ(Keys().Held(), nullptr);
    }

private:
    TestWorld& t_;
    View& root_;
};

}  // namespace septet::testing
