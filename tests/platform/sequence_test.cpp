#include <gtest/gtest.h>

#include "platform/event.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

class Host : public Behaviour {};

Sequence Steps(std::vector<std::string>* log, float wait) {
    log->push_back("first");
    co_await NextFrame{};
    log->push_back("second");
    co_await WaitSeconds{wait};
    log->push_back("done");
}

class SequenceTest : public ::testing::Test {
protected:
    testing::TestWorld t;
    Host* host = t.world().root().AddChild("host")->Add<Host>();
    std::vector<std::string> log;
};

TEST_F(SequenceTest, FirstStepRunsAtOnceAndWaitsRunInGameTime) {
    host->StartSequence(Steps(&log, 0.25f));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    t.RunFrames(1);
    EXPECT_EQ(log.back(), "second");
    t.RunFrames(14);  // 14/60 s < 0.25 s
    EXPECT_EQ(log.back(), "second");
    t.RunFrames(1);
    EXPECT_EQ(log.back(), "done");
    EXPECT_EQ(host->RunningSequences(), 0);
    EXPECT_TRUE(t.world().IsIdle());
}

TEST_F(SequenceTest, TimeScaleZeroHaltsWaitsButNotRealtimeWaits) {
    bool gameDone = false, realDone = false;
    DelayedCall(*host, 0.1f, [&] { gameDone = true; });
    struct Local {
        static Sequence Real(bool* flag) {
            co_await WaitSecondsRealtime{0.1f};
            *flag = true;
        }
    };
    host->StartSequence(Local::Real(&realDone));
    t.world().clock().timeScale = 0;
    t.RunFor(1);
    EXPECT_FALSE(gameDone);
    EXPECT_TRUE(realDone);
    t.world().clock().timeScale = 1;
    t.RunFor(0.12f);
    EXPECT_TRUE(gameDone);
}

TEST_F(SequenceTest, DestroyedOwnerOrStopNeverCompletes) {
    bool fired = false;
    DelayedCall(*host, 0.2f, [&] { fired = true; });
    host->StartSequence(Steps(&log, 0.1f));
    t.world().Destroy(&host->view());
    t.RunFor(1);
    EXPECT_FALSE(fired);
    // The view goes at the end of the frame, after the sequence's next step.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(t.world().RunningSequenceCount(), 0);

    Host* other = t.world().root().AddChild("other")->Add<Host>();
    DelayedCall(*other, 0.1f, [&] { fired = true; });
    other->StopAllSequences();
    t.RunFor(0.5f);
    EXPECT_FALSE(fired);
}

TEST_F(SequenceTest, StepThatDestroysItsOwnOwnerEndsCleanly) {
    int calls = 0;
    DelayedCall(*host, 0.05f, [&] {
        ++calls;
        t.world().DestroyImmediate(&host->view());
    });
    DelayedCall(*host, 0.5f, [&] { ++calls; });
    t.RunFor(1);
    EXPECT_EQ(calls, 1);
}

TEST(EventTest, OrderAndChangesDuringRaise) {
    Event<int> e;
    std::vector<std::string> log;
    int second = 0;
    e.Subscribe([&](int v) { log.push_back("a" + std::to_string(v)); });
    second = e.Subscribe([&](int v) {
        log.push_back("b" + std::to_string(v));
        e.Unsubscribe(second);  // removes itself
    });
    int third = e.Subscribe([&](int v) { log.push_back("c" + std::to_string(v)); });
    e.Subscribe([&](int v) {
        log.push_back("d" + std::to_string(v));
        e.Subscribe([&](int w) { log.push_back("late" + std::to_string(w)); });
    });
    e.Subscribe([&](int) { e.Unsubscribe(third); });
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "c1", "d1"}));
    log.clear();
    e.Raise(2);
    // b removed itself, c was removed, d added another late listener.
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "d2", "late2"}));
}

TEST(EventTest, ListenerMayDestroyTheEventsOwner) {
    struct Owner {
        Event<> changed;
    };
    auto owner = std::make_unique<Owner>();
    int after = 0;
    owner->changed.Subscribe([&] { owner.reset(); });
    owner->changed.Subscribe([&] { ++after; });
    owner->changed.Raise();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(after, 0);
}

TEST(EventTest, SubscriptionsEndTheirListenerAndMayOutliveTheEvent) {
    auto event = std::make_unique<Event<>>();
    int calls = 0;
    Subscription held = event->Listen([&] { ++calls; });
    {
        Subscription scoped = event->Listen([&] { calls += 10; });
        event->Raise();
    }
    EXPECT_EQ(calls, 11);  // the scoped listener is gone with its subscription

    Subscription moved = std::move(held);
    EXPECT_FALSE(held.Connected());
    EXPECT_TRUE(moved.Connected());
    held.Reset();  // an emptied subscription removes nothing
    event->Raise();
    EXPECT_EQ(calls, 12);

    moved = event->Listen([&] { calls += 100; });  // reassigning ends the old listener
    event->Raise();
    EXPECT_EQ(calls, 112);
    EXPECT_EQ(event->ListenerCount(), 1u);

    event.reset();
    EXPECT_FALSE(moved.Connected());
    moved.Reset();  // the event is gone: nothing to remove, nothing touched
}

}  // namespace
}  // namespace septet
