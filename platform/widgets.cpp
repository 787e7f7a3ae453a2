/*
 * Places a view's active children around its centre, and separately finds the strongest dimming in
 * a subtree. Both Apply methods take the children in sibling order, centre their anchors and
 * overwrite their anchored positions; the grid overwrites their sizes too. Repeating a call with
 * unchanged input writes the same values, so the ViewChanges count stays put and the hit test
 * keeps its targets.
 */
#include "platform/widgets.h"

#include <algorithm>
#include <vector>

namespace septet {

namespace {
std::vector<View*> ActiveChildren(View& v) {
    std::vector<View*> out;
    for (auto& c : v.children())
        if (c->activeSelf()) out.push_back(c.get());
    return out;
}

// Centre anchors so a child's anchored position is measured from the parent's centre.
void Centre(View* c) {
    c->anchorMin = c->anchorMax = {0.5f, 0.5f};
}
}  // namespace

void LinearLayoutGroup::Apply() {
    auto kids = ActiveChildren(view());
    if (kids.empty()) return;
    bool horizontal = axis == LayoutAxis::Horizontal;
    float total = 0;
    for (View* c : kids) {
        Centre(c);
        total += horizontal ? c->sizeDelta.x : c->sizeDelta.y;
    }
    total += spacing * (float)(kids.size() - 1);
    // Rows run left to right, columns top to bottom.
    float cursor = -total / 2;
    // Two children 100 wide with spacing 20 make a total of 220: the cursor starts at -110 and the
    // centres fall at -60 and 60.
    for (View* c : kids) {
        float extent = horizontal ? c->sizeDelta.x : c->sizeDelta.y;
        float centre = cursor + extent / 2;
        Vec2 p = horizontal ? Vec2{centre, 0} : Vec2{0, -centre};
        // The anchored position places the pivot, so it is shifted to bring the rectangle's middle
        // to p: pivot x 0 at width 100 moves it by -50.
        c->anchoredPosition = p + Vec2{(c->pivot.x - 0.5f) * c->sizeDelta.x, (c->pivot.y - 0.5f) * c->sizeDelta.y};
        cursor += extent + spacing;
    }
}

void GridLayoutGroup::Apply() {
    auto kids = ActiveChildren(view());
    if (kids.empty() || columns <= 0) return;
    int cols = columns;
    int rows = ((int)kids.size() + cols - 1) / cols;
    // A single short row is centred by the columns it fills; with several rows, a short last row
    // stays left-aligned.
    int usedCols = std::min(cols, (int)kids.size());
    float width = (float)usedCols * cellSize.x + (float)(usedCols - 1) * spacing.x;
    float height = (float)rows * cellSize.y + (float)(rows - 1) * spacing.y;
    for (size_t i = 0; i < kids.size(); ++i) {
        View* c = kids[i];
        Centre(c);
        c->sizeDelta = cellSize;
        int col = (int)i % cols;
        int row = (int)i / cols;
        float x = -width / 2 + cellSize.x / 2 + (float)col * (cellSize.x + spacing.x);
        float y = height / 2 - cellSize.y / 2 - (float)row * (cellSize.y + spacing.y);
        c->anchoredPosition = Vec2{x, y} + Vec2{(c->pivot.x - 0.5f) * cellSize.x, (c->pivot.y - 0.5f) * cellSize.y};
    }
}

namespace {
// Alpha multiplies on the way down, and an inactive view cuts off its whole subtree. Nested dims
// yield the largest, not their sum: 0.4 and 0.6 give 0.6.
float DimUnder(const View& view, float alpha) {
    if (!view.activeSelf()) return 0;
    alpha *= view.alpha;
    float dim = 0;
    if (view.Get<ScreenDim>())
        if (const Image* image = view.Get<Image>(); image && image->enabled()) dim = alpha * image->color.a;
    for (size_t i = 0; i < view.childCount(); ++i) dim = std::max(dim, DimUnder(*view.child(i), alpha));
    return dim;
}
}  // namespace

float ScreenDimAlpha(const View& root) { return DimUnder(root, 1); }

}  // namespace septet
