// Timed sequences: coroutines owned by a Behaviour and advanced once per frame in game time.
#pragma once

#include <functional>
#include <utility>

#include "platform/coro.h"

namespace septet {

// Resume on the next frame.
struct NextFrame {};
// Resume once this much game time has passed (stands still while the time scale is 0).
struct WaitSeconds {
    float seconds = 0;
};
// Resume once this much unscaled time has passed (runs while game time is stopped).
struct WaitSecondsRealtime {
    float seconds = 0;
};
// Resume on the first frame on which the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
};

enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, Until };

class Sequence {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float remaining = 0;
        long long suspendedFrame = 0;
        std::function<bool()> predicate;

        Sequence get_return_object() { return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        coro::suspend_always await_transform(NextFrame) {
            wait = WaitKind::NextFrame;
            return {};
        }
        coro::suspend_always await_transform(WaitSeconds w) {
            wait = WaitKind::Seconds;
            remaining = w.seconds;
            return {};
        }
        coro::suspend_always await_transform(WaitSecondsRealtime w) {
            wait = WaitKind::SecondsRealtime;
            remaining = w.seconds;
            return {};
        }
        coro::suspend_always await_transform(WaitUntil w) {
            wait = WaitKind::Until;
            predicate = std::move(w.predicate);
            return {};
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return (bool)handle_; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace septet
