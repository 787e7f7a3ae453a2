#include "app/content/back_key.h"

#include <vector>

#include "platform/world.h"
#include "presentation/sound/panel.h"

namespace septet::content {

namespace {
bool IsOpen(const Panel& panel) { return panel.content && panel.content->ActiveInHierarchy(); }

// The press a player would make: a close control runs whatever its owner wired to it.
void Press(Button& button) {
    if (button.interactable && button.IsActiveAndEnabled()) button.onClick.Raise();
}
}  // namespace

void BackKey::Update() {
    if (!world().GetKeyDown(Key::Escape)) return;
    std::vector<Panel*> panels;
    view().GetInChildren(panels);
    // The last open panel in drawing order is the one on top.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        Panel* panel = *it;
        if (!IsOpen(*panel)) continue;
        for (Button* close : panel->hideButtons)
            if (close && close->IsActiveAndEnabled()) {
                Press(*close);
                return;
            }
        panel->Hide();
        return;
    }
    if (View* blocker = view().FindDeep("BoostersBlocker"))
        if (blocker->ActiveInHierarchy())
            if (auto* button = blocker->Get<Button>()) Press(*button);
}

}  // namespace septet::content
