/*
 * Turns arrow keys, strip touches and swipes into the left, right, down and move events of one
 * InputController per world. The pointer sources share a filter that follows a single pointer and
 * passes its press, drags and release to the Pressed, Dragged and Released hooks. The keyboard
 * board drops the brick on Enter or Space, but hands its keys to the cursor while a booster waits.
 */
#include "framework/kit/falling_input.h"

#include "platform/world.h"

namespace septet {

InputController& InputController::Of(World& world) { return world.Service<InputController>(); }

void StandaloneInputController::Update() {
    World& w = world();
    InputController& input = InputController::Of(w);
    if (w.GetKeyDown(Key::Left)) input.OnLeft();
    if (w.GetKeyDown(Key::Right)) input.OnRight();
    if (w.GetKeyDown(Key::Down)) input.OnDown();
}

bool FallingBoardKeys::TakeKey(Key key) {
    if (cursor && cursor->BoosterWaiting()) return cursor->TakeTapKey(key);
    switch (key) {
        case Key::Left:
        case Key::Right:
        case Key::Down: return true;  // moved by the StandaloneInputController in this frame
        case Key::Enter:
        case Key::Space: InputController::Of(world()).OnDown(); return true;
        default: return false;
    }
}

void FallingBoardKeys::FocusChanged(bool focused) {
    KeyboardBoard::FocusChanged(focused);
    // The base call must come first, since Update reads the focus it stores; calling Update here
    // shows or hides the cursor without waiting for a frame.
    Update();
}

void FallingBoardKeys::Update() {
    if (!cursor) return;
    const bool wanted = HasKeyboardFocus() && cursor->BoosterWaiting();
    if (cursor->shown() != wanted) cursor->Show(wanted);
}

void SinglePointerSource::OnPointerDown(const PointerEvent& e) {
    if (pointer_ >= 0) return;
    pointer_ = e.pointerId;
    Pressed(e);
}

void SinglePointerSource::OnDrag(const PointerEvent& e) {
    if (e.pointerId == pointer_) Dragged(e);
}

void SinglePointerSource::OnPointerUp(const PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    pointer_ = -1;
    Released(e);
}

int TapInputController::ColumnAt(Vec2 position) {
    View* strips = columns ? columns : &view();
    // The hit view may lie deep inside a strip, so the walk climbs until a view is a direct child
    // of the strips' parent; a hit elsewhere runs out of parents.
    for (View* v = world().HitTest(position); v; v = v->parent())
        if (v->parent() == strips) return v->GetSiblingIndex();
    return -1;
}

void TapInputController::Pressed(const PointerEvent& e) { Dragged(e); }

void TapInputController::Dragged(const PointerEvent& e) {
    int column = ColumnAt(e.position);
    if (column >= 0) InputController::Of(world()).OnMove(column);
}

void TapInputController::Released(const PointerEvent&) { InputController::Of(world()).OnDown(); }

void PointerInputController::Pressed(const PointerEvent& e) {
    isMoved_ = false;
    reference_ = e.position;
}

void PointerInputController::Dragged(const PointerEvent& e) {
    const float d = e.position.x - reference_.x;
    InputController& input = InputController::Of(world());
    if (d >= moveThreshold) input.OnRight();
    else if (d <= -moveThreshold) input.OnLeft();
    else return;
    isMoved_ = true;
    // Measuring restarts from here, so one drag step gives at most one move: with a threshold of
    // 80, a jump of 200 moves one column and the other 120 are not carried over.
    reference_ = e.position;
}

void PointerInputController::Released(const PointerEvent& e) {
    if (isMoved_) return;
    // Decided on release rather than on click: a swipe long enough to start a drag gets no click, and
    // would otherwise be lost.
    const float s = e.position.x - e.pressPosition.x;
    InputController& input = InputController::Of(world());
    if (s > swipeThreshold) input.OnRight();
    else if (s < -swipeThreshold) input.OnLeft();
    else input.OnDown();
}

}  // namespace septet
