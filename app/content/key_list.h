// The keys a player uses while playing, in one table that the key list panel and the desktop program's
// help both show, so the two never tell different stories.
#pragma once

#include <vector>

namespace septet::content {

struct KeyUse {
    const char* keys;    // "Enter, Space"
    const char* action;  // "tap, drop or press"
};

const std::vector<KeyUse>& PlayKeys();

}  // namespace septet::content
