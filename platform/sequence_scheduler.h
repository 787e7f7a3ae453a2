// The sequence scheduler: the running sequences of every behaviour in one world, each in a slot, and
// the per-frame pass that resumes the ones whose wait is over. A sequence awaiting a sub-sequence
// waits in its slot while the sub-sequence runs in a slot of its own under the same owner.
#pragma once

#include <memory>
#include <vector>

#include "platform/sequence.h"

namespace septet {

class Behaviour;
struct FrameClock;

class SequenceScheduler {
public:
    SequenceScheduler() = default;
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;
    ~SequenceScheduler() { Clear(); }

    // Runs the first step at once.
    void Start(Behaviour* owner, long long ownerSerial, Sequence sequence, long long frame);
    // Ends every sequence of the owner, its sub-sequences included; a running one ends as soon as it
    // suspends.
    void Stop(const Behaviour* owner, long long ownerSerial);
    // Resumes every sequence whose wait is over, once per frame, in the order they were started.
    void Run(const FrameClock& clock);
    // Sequences the owner started that have not ended (sub-sequences count with the sequence awaiting
    // them).
    int Count(const Behaviour* owner, long long ownerSerial) const;
    bool Empty() const;
    // Whether a sequence has work for the coming frames: not one that waits for another (the other
    // counts), nor, while game time stands still, one that waits on game time.
    bool Busy(bool gameTimeStopped) const;
    // Slots held, ended ones included until the next Run clears them.
    int SlotCount() const { return (int)slots_.size(); }
    void Clear();

private:
    struct Slot {
        Sequence::Handle handle;
        const Behaviour* owner;
        long long ownerSerial;
        Slot* parent = nullptr;  // awaits this one
        Slot* child = nullptr;   // awaited by this one
        bool running = false;
        bool cancelled = false;
    };
    void Resume(Slot* slot, long long frame);
    // Ends a slot and the chain of slots awaiting it or awaited by it.
    void Kill(Slot* slot);
    void Finish(Slot* slot);
    static bool Ready(const Slot& slot);

    std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace septet
