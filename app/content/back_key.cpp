#include "app/content/back_key.h"

#include <vector>

#include "framework/kit/falling_input.h"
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

// The page arrows, unless a board reads the arrow keys itself, a panel is open or a booster waits.
void BackKey::PageWithArrows(std::vector<Panel*>& panels) {
    const bool left = world().GetKeyDown(Key::Left), right = world().GetKeyDown(Key::Right);
    if (!left && !right) return;
    for (Panel* panel : panels)
        if (IsOpen(*panel)) return;
    if (View* blocker = view().FindDeep("BoostersBlocker"); blocker && blocker->ActiveInHierarchy()) return;
    std::vector<StandaloneInputController*> keyBoards;
    view().GetInChildren(keyBoards);
    for (StandaloneInputController* board : keyBoards)
        if (board->IsActiveAndEnabled()) return;
    if (View* arrow = view().FindDeep(left ? "Previous" : "Next"); arrow && arrow->ActiveInHierarchy())
        if (auto* button = arrow->Get<Button>()) Press(*button);
}

void BackKey::Update() {
    // The video plays over everything and ends itself (or through its own skip control); a key must
    // not close what lies underneath while it plays.
    if (world().ads().IsShowing()) return;
    // Most frames bring none of these keys; the walk over the screen for its panels is then skipped
    // (every frame, it was most of what a selected, pulsing brick cost).
    if (!world().GetKeyDown(Key::Escape) && !world().GetKeyDown(Key::Left) && !world().GetKeyDown(Key::Right)) return;
    std::vector<Panel*> panels;
    view().GetInChildren(panels);
    PageWithArrows(panels);
    if (!world().GetKeyDown(Key::Escape)) return;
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
