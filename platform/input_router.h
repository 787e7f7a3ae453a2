// Input routing: queued pointer and key events, the gesture state of each pointer (press, click,
// drag) and the lookup of the component that takes each event.
#pragma once

#include <map>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/view.h"

namespace septet {

enum class Key { Left, Right, Up, Down, Escape };

class World;

class InputRouter {
public:
    static constexpr float kDragThreshold = 10;  // reference pixels

    void PointerDown(Vec2 p, int id) { queue_.push_back({Event::Kind::Down, p, id}); }
    void PointerMove(Vec2 p, int id) { queue_.push_back({Event::Kind::Move, p, id}); }
    void PointerUp(Vec2 p, int id) { queue_.push_back({Event::Kind::Up, p, id}); }
    void KeyDown(Key key) { queue_.push_back({Event::Kind::Key, {}, 0, key}); }
    bool GetKeyDown(Key key) const;
    bool HasPending() const { return !queue_.empty(); }

    // Delivers the events queued since the last frame, hit-testing in the world.
    void ProcessFrame(World& world);

private:
    struct Event {
        enum class Kind { Down, Move, Up, Key } kind;
        Vec2 position;
        int pointerId = 0;
        Key key = Key::Left;
    };
    struct PointerState {
        bool down = false;
        Vec2 pressPosition;
        Vec2 lastPosition;
        Ref<View> pressTarget;   // got the press
        Ref<View> clickTarget;   // would get the click
        Ref<View> dragTarget;    // got the drag
        Ref<View> pressedGraphic;
        bool dragging = false;
    };

    void Process(World& world, const Event& e);
    // The nearest view, from this one up, with an active component that takes one of the events.
    static View* FindHandler(View* from, int mask);
    static void Deliver(View* target, int mask, const PointerEvent& e);
    static void ContinueGesture(const PointerState& st, Vec2 position, PointerEvent& e);

    std::vector<Event> queue_;
    std::vector<Key> keysThisFrame_;
    std::map<int, PointerState> pointers_;
};

}  // namespace septet
