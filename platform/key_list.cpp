/*
 * Holds the key table, built on the first call and shared by reference afterwards, and lays it out
 * as aligned text.
 */
#include "platform/key_list.h"

namespace septet {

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

std::string PlayKeysText(int indent, int keyWidth) {
    std::string text;
    for (const KeyUse& use : PlayKeys()) {
        std::string keys = use.keys;
        text += std::string((size_t)indent, ' ') + keys;
        // Pads the keys to keyWidth: "R" at width 16 gets 15 spaces. Keys that fill or exceed the
        // width get one, so the action stays separated.
        text += std::string(keys.size() < (size_t)keyWidth ? (size_t)keyWidth - keys.size() : 1, ' ');
        text += use.action;
        text += '\n';
    }
    return text;
}

}  // namespace septet
