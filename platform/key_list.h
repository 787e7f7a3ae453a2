// The keys a player uses while playing, in one table that the key list panel and the program's help
// both show, so the two never tell different stories.
#pragma once

#include <string>
#include <vector>

namespace septet {

struct KeyUse {
    const char* keys;    // "Enter, Space"
    const char* action;  // "tap, drop or press"
};

const std::vector<KeyUse>& PlayKeys();

// The table as lines of text: each line starts with `indent` spaces, and the actions line up in a
// column `keyWidth` characters after it.
std::string PlayKeysText(int indent, int keyWidth);

}  // namespace septet
