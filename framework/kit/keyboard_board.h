// The keyboard's way into a board. The hub's keyboard focus owns the keys: while the board has the
// focus it hands each key pressed to the board's KeyboardBoard (one per board template, on the board's
// root or below it), and tells it when the focus comes and goes so it can show or hide its cursor.
#pragma once

#include "platform/input_router.h"
#include "platform/view.h"

namespace septet {

class KeyboardBoard : public Behaviour {
public:
    // A key pressed while the board has the focus. Returns whether the board used it; a key the board
    // has no use for (an arrow at the edge, a digit with no tray slot) goes back to the hub.
    virtual bool TakeKey(Key key) = 0;
    // The focus came (the cursor shows) or went (the cursor hides, a piece picked with keys goes home).
    virtual void FocusChanged(bool focused) { focused_ = focused; }
    bool HasKeyboardFocus() const { return focused_; }

private:
    bool focused_ = false;
};

}  // namespace septet
