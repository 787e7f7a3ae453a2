// Multicast events: listeners run synchronously in subscription order.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace septet {

// A listener's hold on an event, from Event::Listen: the listener is removed when the subscription is
// reset, reassigned or destroyed. An event that is gone first leaves nothing to remove, so a
// subscription may outlive its event (a button destroyed before the panel that listened to it).
class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept { Take(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    // Removes the listener, if its event still exists.
    void Reset() {
        std::shared_ptr<void> event = event_.lock();
        event_.reset();
        if (event && cancel_) cancel_(event.get(), id_);
        cancel_ = nullptr;
        id_ = 0;
    }

    // True while the event exists and the listener is on it.
    bool Connected() const { return cancel_ && !event_.expired(); }

private:
    template <class... Args>
    friend class Event;
    using Cancel = void (*)(void* event, int id);
    Subscription(std::weak_ptr<void> event, int id, Cancel cancel) : event_(std::move(event)), id_(id), cancel_(cancel) {}
    void Take(Subscription& other) {
        event_ = std::move(other.event_);
        id_ = other.id_;
        cancel_ = other.cancel_;
        other.event_.reset();
        other.id_ = 0;
        other.cancel_ = nullptr;
    }

    std::weak_ptr<void> event_;
    int id_ = 0;
    Cancel cancel_ = nullptr;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() { Clear(); }

    // Returns an id for Unsubscribe. A listener added while the event is being raised first runs on the
    // next raise.
    int Subscribe(Handler handler) {
        auto entry = std::make_shared<Entry>();
        entry->id = core_->nextId++;
        entry->handler = std::move(handler);
        core_->entries.push_back(entry);
        return entry->id;
    }

    // Subscribe, with the listener removed when the returned subscription ends.
    [[nodiscard]] Subscription Listen(Handler handler) {
        int id = Subscribe(std::move(handler));
        return Subscription(std::weak_ptr<void>(core_), id,
                            [](void* core, int listener) { static_cast<Core*>(core)->Remove(listener); });
    }

    // Safe while the event is being raised: a removed listener that has not run yet does not run.
    void Unsubscribe(int id) { core_->Remove(id); }

    void Clear() {
        for (auto& e : core_->entries) e->alive = false;
        core_->entries.clear();
    }

    // Listeners may unsubscribe themselves or others, subscribe new ones, or destroy the object that
    // owns this event while it is being raised.
    void Raise(Args... args) {
        if (core_->entries.empty()) return;
        auto snapshot = core_->entries;
        for (auto& e : snapshot)
            if (e->alive && e->handler) e->handler(args...);
    }

    void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

    size_t ListenerCount() const { return core_->entries.size(); }

private:
    struct Entry {
        int id = 0;
        bool alive = true;
        Handler handler;
    };
    // Shared with the subscriptions (weakly), so they can tell whether the event still exists.
    struct Core {
        std::vector<std::shared_ptr<Entry>> entries;
        int nextId = 1;

        void Remove(int id) {
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if ((*it)->id == id) {
                    (*it)->alive = false;
                    entries.erase(it);
                    return;
                }
            }
        }
    };
    std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

}  // namespace septet
