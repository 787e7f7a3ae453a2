#include "platform/pointer_cursor.h"

#include "platform/widgets.h"
#include "platform/world.h"

namespace septet {

PointerCursor CursorAt(World& world, Vec2 canvasPosition) {
    for (View* view = world.HitTest(canvasPosition); view; view = view->parent()) {
        for (const auto& component : view->components()) {
            if (!component->IsActiveAndEnabled() || !(component->PointerHandlers() & kHandlesPointerClick)) continue;
            // The click would go here: only a control that would act on it shows the hand.
            if (auto* button = dynamic_cast<Button*>(component.get()))
                return button->interactable ? PointerCursor::Hand : PointerCursor::Arrow;
            if (auto* toggle = dynamic_cast<Toggle*>(component.get()))
                return toggle->interactable ? PointerCursor::Hand : PointerCursor::Arrow;
            return PointerCursor::Arrow;
        }
    }
    return PointerCursor::Arrow;
}

}  // namespace septet
