/*
 * Builds the help texts for the keys once, on the first call, and hands each caller the same
 * read-only rows.
 */
#include "app/content/key_list.h"

namespace septet::content {

// Display text only: keys are handled elsewhere, as in KeyboardFocus, so a change there needs one
// here. Row order is the panel's order, and each row makes its card 72 taller.
const std::vector<KeyUse>& PlayKeys() {
    static const std::vector<KeyUse> keys = {
        {"Arrows", "move the cursor, or page"},
        {"Enter, Space", "tap, drop or press"},
        {"1, 2, 3", "pick a piece"},
        {"R", "turn the piece"},
        {"Escape", "put back, close or cancel"},
        {"Tab, Shift+Tab", "top bar, board, boosters"},
        {"Page Up, Down", "previous or next game"},
        {"F1, ?", "this list"},
    };
    return keys;
}

}  // namespace septet::content
