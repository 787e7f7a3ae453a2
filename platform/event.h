// Multicast events: listeners run synchronously in subscription order.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace septet {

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
        entry->id = nextId_++;
        entry->handler = std::move(handler);
        entries_.push_back(entry);
        return entry->id;
    }

    // Safe while the event is being raised: a removed listener that has not run yet does not run.
    void Unsubscribe(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                entries_.erase(it);
                return;
            }
        }
    }

    void Clear() {
        for (auto& e : entries_) e->alive = false;
        entries_.clear();
    }

    // Listeners may unsubscribe themselves or others, subscribe new ones, or destroy the object that
    // owns this event while it is being raised.
    void Raise(Args... args) {
        if (entries_.empty()) return;
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e->alive && e->handler) e->handler(args...);
    }

    void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

    size_t ListenerCount() const { return entries_.size(); }

private:
    struct Entry {
        int id = 0;
        bool alive = true;
        Handler handler;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
};

}  // namespace septet
