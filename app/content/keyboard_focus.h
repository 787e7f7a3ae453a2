// The hub's keyboard focus: which control the keys act on, and the ring that shows it.
//
// The focus stops, in Tab order: the top bar's buttons, the board (its KeyboardBoard; the game-over
// card's or the locked card's buttons in its place when one of them covers the board), the booster
// bar's buttons. While a panel is open only its buttons take the focus; while a booster waits for its
// target the board has it. Enter and Space press the focused button as a click would; Escape closes
// the top panel, cancels a waiting booster or takes the focus away. Page Up and Page Down page between
// games, and so do the left and right arrows while nothing has the focus (unless the board reads the
// arrows itself). Up, Down, Enter, Space, a digit or R with nothing focused give the board the focus
// and go to it. A pointer press takes the focus away, so mouse and touch players never see the ring.
// No key acts while a video plays.
#pragma once

#include <vector>

#include "platform/input_router.h"
#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/view.h"

namespace septet {
class KeyboardBoard;
class Panel;
}  // namespace septet

namespace septet::content {

class KeyboardFocus : public Behaviour {
public:
    static constexpr float kRingGap = 6;     // between the control's edge and the ring
    static constexpr float kRingStroke = 6;  // the ring's width
    static constexpr float kRingGrow = 0.12f;  // seconds the ring takes to settle on a new control
    static constexpr float kRingCardMargin = 4;  // the least room left between a ring and its card's edge

    // The ring's view (built with the screen); hidden while no button has the focus.
    View* ring = nullptr;
    // The key list panel F1 and "?" open.
    Panel* keysPanel = nullptr;

    // The focused button's view; null when nothing or the board has the focus.
    View* FocusedButton() const { return button_.get(); }
    // The board's keyboard side when it has the focus.
    KeyboardBoard* FocusedBoard() const { return board_.get(); }

protected:
    void Update() override;
    void OnDisable() override;

private:
    enum class Bar { Top, Middle, Boosters, Panel };
    struct Stop {
        View* button = nullptr;        // a control to press
        KeyboardBoard* board = nullptr;  // or the board
        Bar bar = Bar::Top;
    };

    Panel* TopPanel(std::vector<Panel*>& panels) const;
    bool BoosterWaits() const;
    KeyboardBoard* CurrentBoard() const;
    // The stops with no panel open, in Tab order.
    std::vector<Stop> HubStops() const;
    std::vector<Stop> PanelStops(Panel& panel) const;
    // The button a panel opens with the focus on: its first close control, else its first button.
    View* PanelDefault(Panel& panel, const std::vector<Stop>& stops) const;

    void HandleKey(Key key, Panel* panel);
    void PanelKey(Key key, Panel& panel);
    void HubKey(Key key);
    void KeepFocusValid(Panel* panel);

    void FocusButton(View* button);
    void FocusBoard(KeyboardBoard* board);
    void ClearFocus();
    int IndexOfFocus(const std::vector<Stop>& stops) const;
    void Move(const std::vector<Stop>& stops, int step);
    void MoveWithinBar(const std::vector<Stop>& stops, int step);
    void Page(bool next);
    void PlaceRing();
    Sequence Grow();

    Ref<View> button_;
    Ref<KeyboardBoard> board_;
    Bar bar_ = Bar::Top;
    // The focus held when a panel opened over it, given back when the panel closes.
    Ref<Panel> panel_;
    Ref<View> returnButton_;
    bool returnToBoard_ = false;
    // The board had the focus when the page changed: the next page's board takes it.
    bool boardAfterPaging_ = false;
    float ringScale_ = 1;
};

// The ring's views, under the screen and over everything else.
View* BuildFocusRing(View& screen);
// The key list: a card with the keys a player uses and what each does, closed by its close control,
// a tap beside it or Escape. Builds the view "KeysPanel" with a Panel; game time stops while it shows.
View* BuildKeysPanel(View& parent);

}  // namespace septet::content
