// Lifts a view into its own drawing layer, above the board blocker, and lets it down again. The world
// draws such a layer after the base layer, by order, and hit-tests it first, so the view stays clickable.
#pragma once

#include "platform/view.h"

namespace septet {

class SortingOrderApplier : public Behaviour {
public:
    void SetSortingOrder(int order);
    // Gives the view back the layer it had before it was raised; normally that is none, so it falls
    // back into its parent's layer. Does nothing when the view is not raised.
    void Hide();
    bool IsRaised() const { return raised_; }

private:
    void TakeCurrentLayer();

    bool raised_ = false;
    bool ownLayer_ = false;
    int ownOrder_ = 0;
};

}  // namespace septet
