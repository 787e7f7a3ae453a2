// The one walk over the view tree that drawing and hit testing share: active views in drawing order
// (the base layer depth first, then the views with their own layer by sorting order, nested layers
// included), each with its rectangle, its transform to the canvas and its opacity, computed once from
// its parent's on the way down.
#pragma once

#include <vector>

#include "platform/math.h"

namespace septet {

class View;

struct WalkedView {
    View* view;
    Affine2 toCanvas;
    Rect rect;
    float alpha;
};

// Fills out with the active views under root that have a graphic (only they draw or take the
// pointer), in drawing order: the last one containing a point is the topmost there.
void WalkInDrawOrder(View& root, std::vector<WalkedView>& out);

}  // namespace septet
