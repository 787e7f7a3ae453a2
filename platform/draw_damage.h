// Which items of a new draw list differ from the list on screen, so that a backend can redraw only
// the places they cover and keep the rest of the picture it already has.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/world.h"

namespace septet {

struct DrawListChange {
    // Everything is new: the clear colour or the canvas size changed.
    bool all = false;
    // Items drawn exactly as before: (index in the old list, index in the new list).
    std::vector<std::pair<size_t, size_t>> kept;
    // Old items that are no longer drawn as they were, and new items that were not drawn before.
    std::vector<size_t> removed;
    std::vector<size_t> added;
};

// Items that compare equal at matching places are kept: the common head and tail of the two lists,
// and between them, when both middles are the same length, every pair at the same place that compares
// equal. Everything else is removed or added. Draw order stays intact: a kept item keeps its place
// relative to every other kept item.
DrawListChange CompareDrawLists(const DrawList& before, const DrawList& after);

}  // namespace septet
