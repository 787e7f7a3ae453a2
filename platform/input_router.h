// Input routing: queued pointer and key events, the gesture state of each pointer (press, click,
// drag) and the lookup of the component that takes each event.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/view.h"

namespace septet {

// The keys the game reads. Digits and letters are runs, so DigitKey(3) and LetterKey('r') name them.
// BackTab is Tab with Shift held; Help is the "?" key (whatever the layout needs to type it).
enum class Key {
    Left, Right, Up, Down, Escape, Enter, Space, Tab, BackTab, PageUp, PageDown, F1, Help,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
};

constexpr Key DigitKey(int digit) { return Key(int(Key::Digit0) + digit); }  // 0..9
constexpr Key LetterKey(char lower) { return Key(int(Key::A) + (lower - 'a')); }  // 'a'..'z'
// The digit a key types, or -1.
constexpr int KeyDigit(Key key) {
    return key >= Key::Digit0 && key <= Key::Digit9 ? int(key) - int(Key::Digit0) : -1;
}

// A key's name as scripts write it: "left", "enter", "pageup", "shift+tab", "f1", "?", "3", "r".
std::string KeyName(Key key);
// The key a script name stands for (case-insensitive; "esc", "return", "page up" spellings too).
std::optional<Key> KeyFromName(std::string_view name);
// Every name KeyFromName reads, for messages and help.
const char* KeyNamesHelp();

class World;

class InputRouter {
public:
    static constexpr float kDragThreshold = 10;  // reference pixels

    void PointerDown(Vec2 p, int id) { queue_.push_back({Event::Kind::Down, p, id}); }
    void PointerMove(Vec2 p, int id) { queue_.push_back({Event::Kind::Move, p, id}); }
    void PointerUp(Vec2 p, int id) { queue_.push_back({Event::Kind::Up, p, id}); }
    void KeyDown(Key key) { queue_.push_back({Event::Kind::Key, {}, 0, key}); }
    bool GetKeyDown(Key key) const;
    // The keys pressed during the current frame, in the order they came.
    const std::vector<Key>& KeysDown() const { return keysThisFrame_; }
    // The pointers pressed during the current frame, by id.
    const std::vector<int>& PointerPresses() const { return pressesThisFrame_; }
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
    std::vector<int> pressesThisFrame_;
    std::map<int, PointerState> pointers_;
};

}  // namespace septet
