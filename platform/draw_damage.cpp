/*
 * Compares two draw lists by index, trimming the equal head and tail and then sorting what lies
 * between into kept, removed and added. A changed clear colour or canvas size skips the comparison
 * and marks every item removed and added.
 */
#include "platform/draw_damage.h"

#include <algorithm>

namespace septet {

DrawListChange CompareDrawLists(const DrawList& before, const DrawList& after) {
    DrawListChange change;
    if (!(before.clearColor == after.clearColor) || !(before.canvasSize == after.canvasSize)) {
        change.all = true;
        for (size_t i = 0; i < before.items.size(); ++i) change.removed.push_back(i);
        for (size_t i = 0; i < after.items.size(); ++i) change.added.push_back(i);
        return change;
    }
    const auto& a = before.items;
    const auto& b = after.items;
    size_t shorter = std::min(a.size(), b.size());
    size_t head = 0;
    while (head < shorter && a[head] == b[head]) ++head;
    // The limit of shorter - head stops an item from matching twice: [A, A] against [A, A, A]
    // gives head 2 and tail 0, with only index 2 added.
    size_t tail = 0;
    while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;

    change.kept.reserve(b.size());
    for (size_t i = 0; i < head; ++i) change.kept.push_back({i, i});
    size_t middleA = a.size() - head - tail, middleB = b.size() - head - tail;
    if (middleA == middleB) {
        for (size_t k = 0; k < middleA; ++k) {
            size_t i = head + k;
            if (a[i] == b[i]) {
                change.kept.push_back({i, i});
            } else {
                change.removed.push_back(i);
                change.added.push_back(i);
            }
        }
    } else {
        for (size_t k = 0; k < middleA; ++k) change.removed.push_back(head + k);
        for (size_t k = 0; k < middleB; ++k) change.added.push_back(head + k);
    }
    // Counting down lists the tail pairs in rising index order.
    for (size_t k = tail; k-- > 0;) change.kept.push_back({a.size() - 1 - k, b.size() - 1 - k});
    return change;
}

}  // namespace septet
