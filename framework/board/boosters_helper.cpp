#include "framework/board/boosters_helper.h"

#include <utility>

namespace septet {

void BoostersHelper::DestroyBrick(Field<Ref<NumberedBrick>>& field, Coords coords,
                                  std::function<void()> onComplete) {
    NumberedBrick* brick = field.Contains(coords) ? field[coords].get() : nullptr;
    if (!brick) {
        if (onComplete) onComplete();
        return;
    }
    field[coords] = nullptr;
    brick->DoDestroyAnimation(std::move(onComplete));
}

void Explosion::Execute(Field<Ref<NumberedBrick>>& field, const std::vector<Coords>& adjacentCoords,
                        std::function<void()> onComplete) {
    // Every multi-step operation completes, also with nothing to do, so a caller waiting on it is never
    // left hanging.
    if (adjacentCoords.empty()) {
        if (onComplete) onComplete();
        return;
    }
    for (size_t i = 0; i < adjacentCoords.size(); ++i) {
        const bool last = i + 1 == adjacentCoords.size();
        BoostersHelper::DestroyBrick(field, adjacentCoords[i], last ? onComplete : nullptr);
    }
}

}  // namespace septet
