// Timed sequences: coroutines owned by a Behaviour and advanced once per frame in game time.
//
// A sequence waits with co_await on one of the wait objects below, on another sequence (it resumes the
// moment that one ends, in the same frame; both belong to the same owner and are cancelled together),
// or on a Join (it resumes on the first frame on which everything the join expects has arrived).
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/coro.h"

namespace septet {

// Resume on the next frame.
struct NextFrame {};
// Resume on the next frame in which game time moves: a step of something that runs on game time (a
// tween reading deltaTime). While game time stands still such a sequence sleeps, and does not keep the
// world from going idle.
struct NextGameFrame {};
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

// Counts arrivals of work running elsewhere (animations, effects, other sequences): Expect before the
// work starts, hand out Arrival() callbacks or call Arrive, and co_await Wait() for all of it. The
// count lives in shared state, so a callback that fires after its waiter was cancelled is harmless.
class Join {
public:
    struct State {
        int pending = 0;
        // Run once, in the call of the last arrival (Then).
        std::function<void()> then;
        void ArriveOne() {
            if (pending <= 0) return;
            if (--pending == 0 && then) std::exchange(then, nullptr)();
        }
    };
    struct Awaitable {
        std::shared_ptr<const State> state;
    };

    Join() : state_(std::make_shared<State>()) {}

    void Expect(int count = 1) { state_->pending += count; }
    // One arrival; more arrivals than expected are ignored.
    void Arrive() { state_->ArriveOne(); }
    // Expects one more arrival and returns the callback that delivers it. The callback arrives once,
    // however often it (or a copy of it) is called.
    std::function<void()> Arrival() {
        Expect();
        auto fired = std::make_shared<bool>(false);
        return [state = state_, fired] {
            if (*fired) return;
            *fired = true;
            state->ArriveOne();
        };
    }
    int pending() const { return state_->pending; }
    bool done() const { return state_->pending <= 0; }
    // Runs fn in the same call as the last arrival, or at once when nothing is pending: for chains of
    // completion callbacks, which must go on in the frame their work ends. Replaces an earlier fn.
    void Then(std::function<void()> fn) {
        if (state_->pending <= 0) {
            if (fn) fn();
            return;
        }
        state_->then = std::move(fn);
    }
    // co_await join.Wait(): goes on at once when nothing is pending.
    Awaitable Wait() const { return {state_}; }

private:
    std::shared_ptr<State> state_;
};

enum class WaitKind { None, NextFrame, NextGameFrame, Seconds, SecondsRealtime, Until, Child, Join };

class Sequence {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float remaining = 0;
        long long suspendedFrame = 0;
        std::function<bool()> predicate;
        std::shared_ptr<const Join::State> join;
        void* child = nullptr;  // the sub-sequence awaited, until the scheduler takes it

        promise_type() = default;
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;
        ~promise_type();

        Sequence get_return_object() { return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Goes on without suspending when the wait is already over.
        struct Suspend {
            bool ready = false;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(coro::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };

        coro::suspend_always await_transform(NextFrame) {
            wait = WaitKind::NextFrame;
            return {};
        }
        coro::suspend_always await_transform(NextGameFrame) {
            wait = WaitKind::NextGameFrame;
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
        Suspend await_transform(Join::Awaitable j) {
            if (!j.state || j.state->pending <= 0) return {true};
            wait = WaitKind::Join;
            join = std::move(j.state);
            return {false};
        }
        Suspend await_transform(Sequence&& sub);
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

inline Sequence::promise_type::~promise_type() {
    if (child) Handle::from_address(child).destroy();
}

inline Sequence::promise_type::Suspend Sequence::promise_type::await_transform(Sequence&& sub) {
    Handle h = sub.Release();
    if (!h) return {true};
    wait = WaitKind::Child;
    child = h.address();
    return {false};
}

// Runs a sequence and arrives at the join when it ends (not when it is cancelled: then its owner's
// waiting is cancelled too). Start it with StartSequence beside the others being joined.
inline Sequence Joined(Sequence sequence, std::function<void()> arrival) {
    co_await std::move(sequence);
    if (arrival) arrival();
}

}  // namespace septet
