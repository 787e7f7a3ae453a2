// Plays keys on a board shown on its own test screen, as the hub's keyboard focus hands them over: the
// key goes down in the world (so a board that reads the arrows itself sees it), the board's
// KeyboardBoard takes it, and a frame runs for what it raised (a tap by key lands in that frame).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "framework/kit/keyboard_board.h"
#include "tests/support/harness.h"

namespace septet::testing {

class BoardKeys {
public:
    BoardKeys(TestWorld& t, View& board) : t_(t) {
        std::vector<KeyboardBoard*> found;
        board.GetInChildren(found);
        if (found.size() != 1) throw std::runtime_error("a board carries exactly one KeyboardBoard");
        keys_ = found[0];
    }

    KeyboardBoard& keys() { return *keys_; }

    // The focus comes to the board (and the frame runs), as Tab brings it there.
    void Focus(bool focused = true) {
        keys_->FocusChanged(focused);
        t_.RunFrames(1);
    }
    // One key; returns whether the board used it.
    // A key with no focus on the board brings the focus with it, in the same frame.
    bool Press(Key key) {
        t_.world().KeyDown(key);
        t_.RunFrames(1);
        if (!keys_->HasKeyboardFocus()) keys_->FocusChanged(true);
        const bool used = keys_->TakeKey(key);
        t_.RunFrames(1);
        return used;
    }
    void Press(std::initializer_list<Key> keys) {
        for (Key k : keys) Press(k);
    }
    // The same key n times.
    void Repeat(Key key, int n) {
        for (int i = 0; i < n; ++i) Press(key);
    }

private:
    TestWorld& t_;
    KeyboardBoard* keys_ = nullptr;
};

}  // namespace septet::testing
