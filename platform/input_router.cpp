/*
 * Turns queued input into the current frame's key and press lists and into handler calls on views,
 * and translates between keys and their names. ProcessFrame takes the queue whole and passes each
 * event to Process in arrival order. A press hit-tests the world and walks up from the hit view to
 * choose the targets for press, click and drag. They stay in that pointer's state, so later moves
 * and the release reach the same views even when the pointer has left them.
 */
#include "platform/input_router.h"

#include <algorithm>

#include "platform/world.h"

namespace septet {

namespace {
struct NamedKey {
    Key key;
    const char* name;
};
// The first name of each key is the one KeyName gives.
constexpr NamedKey kNamedKeys[] = {
    {Key::Left, "left"},         {Key::Right, "right"},       {Key::Up, "up"},
    {Key::Down, "down"},         {Key::Escape, "escape"},     {Key::Escape, "esc"},
    {Key::Enter, "enter"},       {Key::Enter, "return"},      {Key::Space, "space"},
    {Key::Tab, "tab"},           {Key::BackTab, "shift+tab"}, {Key::BackTab, "backtab"},
    {Key::PageUp, "pageup"},     {Key::PageUp, "page up"},    {Key::PageUp, "pgup"},
    {Key::PageDown, "pagedown"}, {Key::PageDown, "page down"}, {Key::PageDown, "pgdn"},
    {Key::F1, "f1"},             {Key::Help, "?"},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
}  // namespace

// Digits and letters are computed from their place in the enum runs: Key::C is 2 past Key::A,
// giving "c". A key with no table row gives "?", the same text as Help.
std::string KeyName(Key key) {
    if (int d = KeyDigit(key); d >= 0) return std::string(1, char('0' + d));
    if (key >= Key::A && key <= Key::Z) return std::string(1, char('a' + (int(key) - int(Key::A))));
    for (const NamedKey& k : kNamedKeys)
        if (k.key == key) return k.name;
    return "?";
}

// "PgUp" is lowered to "pgup" and matches a PageUp row. "?" is also one character but is neither
// digit nor letter, so it falls through to the table. Empty or unknown names give nullopt.
std::optional<Key> KeyFromName(std::string_view name) {
    std::string lower;
    for (char c : name) lower += Lower(c);
    if (lower.size() == 1) {
        char c = lower[0];
        if (c >= '0' && c <= '9') return DigitKey(c - '0');
        if (c >= 'a' && c <= 'z') return LetterKey(c);
    }
    for (const NamedKey& k : kNamedKeys)
        if (lower == k.name) return k.key;
    return std::nullopt;
}

const char* KeyNamesHelp() {
    return "left, right, up, down, enter, space, tab, shift+tab, escape, pageup, pagedown, f1, ?, "
           "a digit 0-9 or a letter a-z";
}

bool InputRouter::GetKeyDown(Key key) const {
    return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), key) != keysThisFrame_.end();
}

void InputRouter::ProcessFrame(World& world) {
    keysThisFrame_.clear();
    pressesThisFrame_.clear();
    // Taken out before the loop, so an event queued by a handler waits for the next frame and
    // cannot disturb the iteration.
    auto events = std::move(queue_);
    queue_.clear();
    for (auto& e : events) Process(world, e);
}

// The mask may combine several bits, and one match is enough. A view whose matching components are
// all inactive is passed over in favour of its ancestors.
View* InputRouter::FindHandler(View* from, int mask) {
    for (View* v = from; v; v = v->parent())
        for (auto& c : v->components())
            if ((c->PointerHandlers() & mask) && c->IsActiveAndEnabled()) return v;
    return nullptr;
}

// The mask must be a single bit here: a combined one reaches the default case and calls nothing.
void InputRouter::Deliver(View* target, int mask, const PointerEvent& e) {
    if (!target) return;
    // Copied first: a handler may add or destroy components.
    std::vector<Ref<Behaviour>> comps;
    for (auto& c : target->components())
        if (c->IsActiveAndEnabled() && (c->PointerHandlers() & mask)) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Behaviour* c = r.get();
        // Checked again because a handler earlier in this loop may have disabled or destroyed this
        // component.
        if (!c || !c->IsActiveAndEnabled()) continue;
        switch (mask) {
            case kHandlesPointerDown: c->OnPointerDown(e); break;
            case kHandlesPointerUp: c->OnPointerUp(e); break;
            case kHandlesPointerClick: c->OnPointerClick(e); break;
            case kHandlesBeginDrag: c->OnBeginDrag(e); break;
            case kHandlesDrag: c->OnDrag(e); break;
            case kHandlesEndDrag: c->OnEndDrag(e); break;
            default: break;
        }
    }
}

// The fields a later event of a gesture shares with its press.
void InputRouter::ContinueGesture(const PointerState& st, Vec2 position, PointerEvent& e) {
    e.pressPosition = st.pressPosition;
    // Movement since the previous event, so callers must run this before they update lastPosition.
    e.delta = position - st.lastPosition;
    e.pressView = st.pressTarget.get();
}

void InputRouter::Process(World& world, const Event& in) {
    if (in.kind == Event::Kind::Key) {
        keysThisFrame_.push_back(in.key);
        return;
    }
    // An unknown id gets a fresh state with down false, which is why moves and releases without a
    // press are ignored below.
    PointerState& st = pointers_[in.pointerId];
    PointerEvent e;
    e.position = in.position;
    e.pointerId = in.pointerId;
    switch (in.kind) {
        case Event::Kind::Down: {
            pressesThisFrame_.push_back(in.pointerId);
            st = PointerState{};
            st.down = true;
            st.pressPosition = st.lastPosition = in.position;
            View* hit = world.HitTest(in.position);
            st.pressedGraphic = hit;
            View* downTarget = FindHandler(hit, kHandlesPointerDown);
            st.clickTarget = FindHandler(hit, kHandlesPointerClick);
            // With no press handler the click view still becomes pressView for the gesture, though
            // no down event is sent to it.
            st.pressTarget = downTarget ? downTarget : st.clickTarget.get();
            st.dragTarget = FindHandler(hit, kHandlesBeginDrag | kHandlesDrag);
            e.pressPosition = in.position;
            e.pressView = st.pressTarget.get();
            if (downTarget) Deliver(downTarget, kHandlesPointerDown, e);
            break;
        }
        case Event::Kind::Move: {
            if (!st.down) break;
            ContinueGesture(st, in.position, e);
            st.lastPosition = in.position;
            // The distance must exceed the threshold: a move of (6, 8) from the press is exactly
            // 10 and starts nothing, (9, 8) does. The begin event carries the whole travel since
            // the press, and the same move then also sends a drag with its own step.
            if (!st.dragging && st.dragTarget && Vec2::Distance(in.position, st.pressPosition) > kDragThreshold) {
                st.dragging = true;
                PointerEvent begin = e;
                begin.delta = in.position - st.pressPosition;
                Deliver(st.dragTarget.get(), kHandlesBeginDrag, begin);
            }
            if (st.dragging) Deliver(st.dragTarget.get(), kHandlesDrag, e);
            break;
        }
        case Event::Kind::Up: {
            if (!st.down) break;
            ContinueGesture(st, in.position, e);
            // Copied because erasing the entry leaves st dangling. The gesture is thus already
            // closed when the handlers run.
            PointerState done = st;
            pointers_.erase(in.pointerId);
            if (done.pressTarget) Deliver(done.pressTarget.get(), kHandlesPointerUp, e);
            if (!done.dragging && done.clickTarget) {
                // Compares the handling views, not the graphics hit: pressing one child of a
                // button and releasing over another still clicks. A gesture that became a drag
                // never clicks.
                View* releaseClick = FindHandler(world.HitTest(in.position), kHandlesPointerClick);
                if (releaseClick == done.clickTarget.get()) Deliver(releaseClick, kHandlesPointerClick, e);
            }
            if (done.dragging && done.dragTarget) Deliver(done.dragTarget.get(), kHandlesEndDrag, e);
            break;
        }
        default: break;
    }
}

}  // namespace septet
