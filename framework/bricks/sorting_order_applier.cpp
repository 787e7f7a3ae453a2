#include "framework/bricks/sorting_order_applier.h"

namespace septet {

void SortingOrderApplier::TakeCurrentLayer() {
    ownLayer_ = view().overrideSorting;
    ownOrder_ = view().sortingOrder;
}

void SortingOrderApplier::SetSortingOrder(int order) {
    // Taken on every raise from the lowered state rather than once when added, so a layer the view was
    // given in between is what Hide restores.
    if (!raised_) TakeCurrentLayer();
    raised_ = true;
    view().overrideSorting = true;
    view().sortingOrder = order;
}

void SortingOrderApplier::Hide() {
    if (!raised_) return;
    raised_ = false;
    view().overrideSorting = ownLayer_;
    view().sortingOrder = ownOrder_;
}

}  // namespace septet
