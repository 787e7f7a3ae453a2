// The move commands of a board whose brick falls down the columns, as a service of the world: the board
// listens to the events (through subscriptions that end with it) and one input source, chosen by the
// board's template, feeds them. Each world starts with its own, so nothing from an earlier board or test
// reaches the next one.
#pragma once

#include "framework/kit/board_cursor.h"
#include "framework/kit/keyboard_board.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/view.h"

namespace septet {

class World;

class InputController {
public:
    Event<> Left;
    Event<> Right;
    // Drop the brick.
    Event<> Down;
    // Move the brick to a column.
    Event<int> Move;

    void OnLeft() { Left.Raise(); }
    void OnRight() { Right.Raise(); }
    void OnDown() { Down.Raise(); }
    void OnMove(int column) { Move.Raise(column); }

    // The world's own: World::Service<InputController>().
    static InputController& Of(World& world);
};

// The arrow keys: left, right and down pressed this frame, tested in that order.
class StandaloneInputController : public Behaviour {
protected:
    void Update() override;
};

// An input source that follows one pointer: the first press, until its release.
class SinglePointerSource : public Behaviour {
public:
    int PointerHandlers() const override {
        return kHandlesPointerDown | kHandlesPointerUp | kHandlesBeginDrag | kHandlesDrag;
    }
    void OnPointerDown(const PointerEvent& e) final;
    void OnDrag(const PointerEvent& e) final;
    void OnPointerUp(const PointerEvent& e) final;

protected:
    virtual void Pressed(const PointerEvent&) {}
    virtual void Dragged(const PointerEvent&) {}
    virtual void Released(const PointerEvent&) {}
    void OnDisable() override { pointer_ = -1; }

private:
    int pointer_ = -1;
};

// The column strips: a press, and every drag step, moves the brick to the column of the strip under the
// pointer; the release drops it. Sits on the strips' parent or one of its ancestors.
class TapInputController : public SinglePointerSource {
public:
    // The strips' parent, strip i being its i-th child; this view when none is set.
    View* columns = nullptr;

protected:
    void Pressed(const PointerEvent& e) override;
    void Dragged(const PointerEvent& e) override;
    void Released(const PointerEvent& e) override;

private:
    // The strip under a canvas point, or -1.
    int ColumnAt(Vec2 position);
};

// Swipes: while the pointer is down, every moveThreshold of horizontal travel moves the brick one column;
// a gesture that moved nothing ends as a swipe (more than swipeThreshold left or right) or a drop.
class PointerInputController : public SinglePointerSource {
public:
    float swipeThreshold = 20;
    float moveThreshold = 80;

protected:
    void Pressed(const PointerEvent& e) override;
    void Dragged(const PointerEvent& e) override;
    void Released(const PointerEvent& e) override;

private:
    Vec2 reference_;
    bool isMoved_ = false;
};

// The falling board's keys while it has the keyboard focus. The arrows are the board's own (the
// StandaloneInputController above reads them), so they are taken here and never page the hub; Enter
// and Space drop the brick as Down does. While a booster waits for its target, the cursor picks it.
class FallingBoardKeys : public KeyboardBoard {
public:
    BoardCursor* cursor = nullptr;  // shown only while a booster waits

    bool TakeKey(Key key) override;
    void FocusChanged(bool focused) override;

protected:
    void Update() override;
};

}  // namespace septet
