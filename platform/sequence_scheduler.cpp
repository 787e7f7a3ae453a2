#include "platform/sequence_scheduler.h"

#include <algorithm>

#include "platform/frame_clock.h"

namespace septet {

namespace {
constexpr float kWaitEpsilon = 1e-5f;
}  // namespace

void SequenceScheduler::Start(Behaviour* owner, long long ownerSerial, Sequence sequence, long long frame) {
    Sequence::Handle h = sequence.Release();
    if (!h) return;
    slots_.push_back(std::make_unique<Slot>(Slot{h, owner, ownerSerial}));
    Resume(slots_.back().get(), frame);
}

// Destroys a finished or cancelled coroutine and unlinks its slot (the slot itself goes in Run).
void SequenceScheduler::Finish(Slot* s) {
    if (s->handle) s->handle.destroy();
    s->handle = {};
    if (s->parent) s->parent->child = nullptr;
    if (s->child) s->child->parent = nullptr;
}

void SequenceScheduler::Resume(Slot* s, long long frame) {
    while (s) {
        s->running = true;
        s->handle.promise().wait = WaitKind::None;
        s->handle.resume();
        s->running = false;
        if (s->cancelled) {
            s->cancelled = false;
            Kill(s);
            return;
        }
        if (s->handle.done()) {
            // An ended sub-sequence hands over to the sequence awaiting it, in the same frame.
            Slot* parent = s->parent;
            Finish(s);
            s = parent && parent->handle && !parent->cancelled ? parent : nullptr;
            continue;
        }
        auto& p = s->handle.promise();
        if (p.wait == WaitKind::Child) {
            auto sub = Sequence::Handle::from_address(std::exchange(p.child, nullptr));
            slots_.push_back(std::make_unique<Slot>(Slot{sub, s->owner, s->ownerSerial, s}));
            s->child = slots_.back().get();
            p.suspendedFrame = frame;
            s = s->child;
            continue;
        }
        p.suspendedFrame = frame;
        return;
    }
}

void SequenceScheduler::Kill(Slot* s) {
    if (!s || !s->handle) return;
    // A chain of sequences awaiting each other ends as a whole. A sub-sequence may use its parent's
    // locals, so the innermost goes first; while any of them runs, they all end once it suspends.
    Slot* root = s;
    while (root->parent) root = root->parent;
    std::vector<Slot*> chain;
    bool running = false;
    for (Slot* c = root; c; c = c->child) {
        chain.push_back(c);
        running = running || c->running;
    }
    if (running) {
        for (Slot* c : chain) c->cancelled = true;
        return;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) Finish(*it);
}

void SequenceScheduler::Stop(const Behaviour* owner, long long ownerSerial) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot* s = slots_[i].get();
        if (s->handle && s->owner == owner && s->ownerSerial == ownerSerial) Kill(s);
    }
}

bool SequenceScheduler::Ready(const Slot& slot) {
    auto& p = slot.handle.promise();
    switch (p.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame:
        case WaitKind::NextGameFrame: return true;
        case WaitKind::Seconds:
        case WaitKind::SecondsRealtime: return p.remaining <= kWaitEpsilon;
        case WaitKind::Until: return !p.predicate || p.predicate();
        case WaitKind::Child: return false;  // resumed by the sub-sequence's end
        case WaitKind::Join: return !p.join || p.join->pending <= 0;
    }
    return true;
}

void SequenceScheduler::Run(const FrameClock& clock) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot* s = slots_[i].get();
        if (!s->handle || s->cancelled) continue;
        auto& p = s->handle.promise();
        if (p.suspendedFrame >= clock.frameCount) continue;  // suspended during this frame
        if (p.wait == WaitKind::NextGameFrame && clock.deltaTime <= 0) continue;  // game time stands still
        if (p.wait == WaitKind::Seconds) p.remaining -= clock.deltaTime;
        if (p.wait == WaitKind::SecondsRealtime) p.remaining -= clock.unscaledDeltaTime;
        if (Ready(*s)) Resume(s, clock.frameCount);
    }
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](auto& s) { return !s->handle; }), slots_.end());
}

int SequenceScheduler::Count(const Behaviour* owner, long long ownerSerial) const {
    int n = 0;
    for (auto& s : slots_)
        if (s->handle && !s->cancelled && !s->parent && s->owner == owner && s->ownerSerial == ownerSerial) ++n;
    return n;
}

bool SequenceScheduler::Empty() const {
    for (auto& s : slots_)
        if (s->handle && !s->cancelled) return false;
    return true;
}

bool SequenceScheduler::Busy(bool gameTimeStopped) const {
    for (auto& s : slots_) {
        if (!s->handle || s->cancelled) continue;
        const auto& p = s->handle.promise();
        // A sub-sequence, or work that a join waits for, counts where it runs.
        if (p.wait == WaitKind::Child) continue;
        if (p.wait == WaitKind::Join && !Ready(*s)) continue;
        if (gameTimeStopped && p.wait == WaitKind::NextGameFrame) continue;
        if (gameTimeStopped && p.wait == WaitKind::Seconds && !Ready(*s)) continue;
        return true;
    }
    return false;
}

void SequenceScheduler::Clear() {
    for (auto& s : slots_)
        if (s->handle) s->handle.destroy();
    slots_.clear();
}

}  // namespace septet
