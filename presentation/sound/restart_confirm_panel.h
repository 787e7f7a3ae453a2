// Asks before a restart: names what the player loses (the score and the boosters bought for this
// board), with a "Restart" and a "Keep playing" button. Whoever opens it decides what a confirmed
// restart does; the panel only reports the answer.
#pragma once

#include <string>

#include "platform/event.h"
#include "presentation/sound/panel.h"

namespace septet {

// The view fields are set where the panel is built (its template), before it wakes. The keep button
// and the scrim are its hide buttons, so Escape answers "Keep playing".
class RestartConfirmPanel : public Panel {
public:
    Text* message = nullptr;        // first line: the score
    Text* detail = nullptr;         // second line: the boosters
    Button* confirmButton = nullptr;

    // Opens the panel for a board with this score and this many boosters bought beyond its start.
    void Show(int score, int boosters);
    void Show() override { Show(0, 0); }
    bool IsOpen() const;

    Event<> Confirmed;
    Event<> Cancelled;

    // The two lines the panel shows for these losses.
    static std::pair<std::string, std::string> Lines(int score, int boosters);

protected:
    void Awake() override;

private:
    void Answer(bool confirmed);
};

}  // namespace septet
