/*
 * Words a restart's losses into two lines, opens the panel with them, and turns a button click
 * into Confirmed or Cancelled, at most one per opening because Answer ignores clicks while the
 * panel is closed.
 */
#include "presentation/sound/restart_confirm_panel.h"

namespace septet {

std::pair<std::string, std::string> RestartConfirmPanel::Lines(int score, int boosters) {
    const std::string bought = boosters == 1 ? "the booster bought for this board"
                                             : "the " + std::to_string(boosters) + " boosters bought for this board";
    if (score > 0 && boosters > 0) return {"Your score of " + std::to_string(score) + " is lost,", "and " + bought + "."};
    if (score > 0) return {"Your score of " + std::to_string(score) + " is lost.", ""};
    if (boosters > 0) {
        std::string first = bought;
        // Both forms of bought begin with "the", so replacing one letter gives a sentence start
        // such as "The 3 boosters bought for this board".
        first[0] = 'T';
        return {first, boosters == 1 ? "is lost." : "are lost."};
    }
    return {"The board starts over.", ""};
}

void RestartConfirmPanel::Show(int score, int boosters) {
    auto [first, second] = Lines(score, boosters);
    if (message) message->text = first;
    if (detail) detail->text = second;
    Panel::Show();
}

bool RestartConfirmPanel::IsOpen() const { return content && content->activeSelf(); }

void RestartConfirmPanel::Answer(bool confirmed) {
    if (!IsOpen()) return;
    // Closed before the event is raised, so a handler that opens the panel again is not undone.
    Panel::Hide();
    if (confirmed) Confirmed.Raise();
    else Cancelled.Raise();
}

void RestartConfirmPanel::Awake() {
    Panel::Awake();
    if (confirmButton) Listen(confirmButton->onClick, [this] { Answer(true); });
    for (Button* button : hideButtons)
        if (button) Listen(button->onClick, [this] { Answer(false); });
}

}  // namespace septet
