#include "platform/layer_walk.h"

#include <algorithm>

#include "platform/view.h"

namespace septet {

namespace {

struct PendingLayer {
    View* view;
    Affine2 parentToCanvas;
    Rect parentRect;
};

class Walker {
public:
    std::vector<PendingLayer> layers;

    void Walk(View* v, const Affine2& parentToCanvas, const Rect* parentRect, float parentAlpha, bool layerRoot,
              std::vector<WalkedView>& out) {
        if (!v->activeSelf()) return;
        if (v->overrideSorting && !layerRoot) {
            // Only views with a parent get here: the root never has a layer of its own.
            layers.push_back({v, parentToCanvas, *parentRect});
            return;
        }
        Rect r;
        Affine2 local;
        v->LayoutIn(parentRect, r, local);
        Affine2 m = parentToCanvas * local;
        float alpha = parentAlpha * v->alpha * v->animAlpha;
        if (v->HasGraphics()) out.push_back({v, m, r, alpha});
        for (auto& c : v->children()) Walk(c.get(), m, &r, alpha, false, out);
    }
};

}  // namespace

void WalkInDrawOrder(View& root, std::vector<WalkedView>& out) {
    out.clear();
    Walker walker;
    walker.Walk(&root, Affine2{}, nullptr, 1, root.overrideSorting, out);
    if (walker.layers.empty()) return;

    // Each layer is walked once into its own range; layers found inside one queue up behind it, so
    // every layer, nested or not, is ordered once by its sorting order (ties in the order found).
    struct Range {
        int order;
        size_t begin, end;
    };
    std::vector<WalkedView> layered;
    std::vector<Range> ranges;
    for (size_t i = 0; i < walker.layers.size(); ++i) {
        PendingLayer layer = walker.layers[i];  // a copy: walking it may add layers
        View* parent = layer.view->parent();
        float parentAlpha = parent ? parent->WorldAlpha() : 1;
        size_t begin = layered.size();
        walker.Walk(layer.view, layer.parentToCanvas, &layer.parentRect, parentAlpha, true, layered);
        ranges.push_back({layer.view->sortingOrder, begin, layered.size()});
    }
    std::stable_sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.order < b.order; });
    out.reserve(out.size() + layered.size());
    for (const Range& r : ranges) out.insert(out.end(), layered.begin() + (long)r.begin, layered.begin() + (long)r.end);
}

}  // namespace septet
