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

// While game time stands still, work on game time sleeps and lets the world go idle; real-time work and
// a wait whose time is already up keep it awake; everything goes on once game time moves again.
TEST_F(SequenceTest, WorkOnGameTimeSleepsWhileGameTimeStandsStill) {
    struct Local {
        static Sequence Tween(int* steps, int count) {
            for (int i = 0; i < count; ++i) {
                co_await NextGameFrame{};
                ++*steps;
            }
        }
        static Sequence Real(bool* done) {
            co_await WaitSecondsRealtime{0.2f};
            *done = true;
        }
    };
    int steps = 0;
    bool waited = false, realDone = false;
    host->StartSequence(Local::Tween(&steps, 10));
    DelayedCall(*host, 0.5f, [&] { waited = true; });
    t.RunFrames(2);
    ASSERT_EQ(steps, 2);
    EXPECT_FALSE(t.world().IsIdle());

    const int panel = 0;
    t.world().PauseGameTime(&panel);
    t.RunFrames(30);
    EXPECT_EQ(steps, 2) << "a game-time step ran while game time stood still";
    EXPECT_FALSE(waited);
    EXPECT_TRUE(t.world().IsIdle()) << "sleeping game-time work kept the world awake";

    host->StartSequence(Local::Real(&realDone));
    EXPECT_FALSE(t.world().IsIdle()) << "real-time work must keep the world awake";
    t.RunFor(0.3f);
    EXPECT_TRUE(realDone);
    EXPECT_TRUE(t.world().IsIdle());

    t.world().ResumeGameTime(&panel);
    EXPECT_FALSE(t.world().IsIdle());
    t.RunFor(0.6f);
    EXPECT_EQ(steps, 10);
    EXPECT_TRUE(waited);
    EXPECT_TRUE(t.world().IsIdle());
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

Sequence Child(std::vector<std::string>* log, std::string name, float wait) {
    log->push_back(name + " starts");
    if (wait > 0) {
        co_await NextFrame{};
        co_await WaitSeconds{wait};
    }
    log->push_back(name + " ends");
}

Sequence Parent(std::vector<std::string>* log) {
    log->push_back("parent");
    co_await Child(log, "quick", 0);  // never suspends: the parent goes straight on
    co_await Child(log, "slow", 0.1f);
    log->push_back("parent again");
    co_await NextFrame{};
    log->push_back("parent done");
}

TEST_F(SequenceTest, AwaitedSubSequenceStartsAtOnceAndHandsBackInTheFrameItEnds) {
    host->StartSequence(Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "quick starts", "quick ends", "slow starts"}));
    EXPECT_EQ(host->RunningSequences(), 1) << "a sub-sequence counts with the sequence awaiting it";
    EXPECT_TRUE(host->HasRunningSequences());
    t.RunFrames(6);  // 1 + 5 frames: 5/60 s < 0.1 s
    EXPECT_EQ(log.back(), "slow starts");
    t.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "quick starts", "quick ends", "slow starts", "slow ends",
                                             "parent again"}));
    t.RunFrames(1);
    EXPECT_EQ(log.back(), "parent done");
    EXPECT_FALSE(host->HasRunningSequences());
    EXPECT_TRUE(t.world().IsIdle());
}

TEST_F(SequenceTest, SubSequenceEndsWithItsOwner) {
    struct Local {
        static Sequence Inner(int* steps, bool stopInside, Behaviour* owner) {
            ++*steps;
            co_await NextFrame{};
            ++*steps;
            if (stopInside) owner->StopAllSequences();
            co_await NextFrame{};
            ++*steps;
        }
        static Sequence Outer(int* steps, bool* after, bool stopInside, Behaviour* owner) {
            int local = 0;  // the inner sequence may use the outer one's frame until both end
            co_await Inner(steps, stopInside, owner);
            *after = local == 0;
        }
    };
    int steps = 0;
    bool after = false;
    host->StartSequence(Local::Outer(&steps, &after, false, host));
    t.world().Destroy(&host->view());
    t.RunFrames(5);
    EXPECT_EQ(steps, 2) << "the step of the frame the owner goes in still runs";
    EXPECT_FALSE(after);
    EXPECT_EQ(t.world().RunningSequenceCount(), 0);

    Host* other = t.world().root().AddChild("other")->Add<Host>();
    steps = 0;
    other->StartSequence(Local::Outer(&steps, &after, true, other));
    t.RunFrames(5);
    EXPECT_EQ(steps, 2) << "stopped from inside the sub-sequence: both end when it suspends";
    EXPECT_FALSE(after);
    EXPECT_FALSE(other->HasRunningSequences());
    EXPECT_TRUE(t.world().IsIdle());
}

TEST_F(SequenceTest, JoinResumesOnceEveryArrivalIsIn) {
    Host* effects = t.world().root().AddChild("effects")->Add<Host>();
    struct Local {
        static Sequence Wait(Join* join, bool* done) {
            co_await join->Wait();
            *done = true;
        }
        static Sequence Empty(bool* done) {
            co_await Join{}.Wait();  // nothing expected: goes on without a frame
            *done = true;
        }
    };
    Join join;
    auto first = join.Arrival();
    DelayedCall(*effects, 0.1f, first);
    DelayedCall(*effects, 0.1f, first);  // a callback arrives once, however often it is called
    DelayedCall(*effects, 0.3f, join.Arrival());
    join.Expect();
    DelayedCall(*effects, 0.2f, [&] { join.Arrive(); });
    EXPECT_EQ(join.pending(), 3);
    bool done = false;
    host->StartSequence(Local::Wait(&join, &done));
    t.RunFor(0.25f);
    EXPECT_EQ(join.pending(), 1);
    EXPECT_FALSE(done);
    EXPECT_TRUE(host->HasRunningSequences());
    t.RunFor(0.1f);
    EXPECT_TRUE(join.done());
    EXPECT_TRUE(done);
    EXPECT_FALSE(host->HasRunningSequences());
    join.Arrive();  // more arrivals than expected change nothing
    EXPECT_EQ(join.pending(), 0);

    bool emptyDone = false;
    host->StartSequence(Local::Empty(&emptyDone));
    EXPECT_TRUE(emptyDone);

    // An arrival after the waiter's owner has gone touches nothing that is gone.
    Join late;
    auto arrival = late.Arrival();
    host->StartSequence(Local::Wait(&late, &done));
    t.world().DestroyImmediate(&host->view());
    arrival();
    EXPECT_TRUE(late.done());
}

TEST_F(SequenceTest, JoinedSequencesRunSideBySide) {
    struct Local {
        static Sequence Fall(float seconds, std::vector<std::string>* log, std::string name) {
            co_await WaitSeconds{seconds};
            log->push_back(name);
        }
        static Sequence Move(Behaviour* owner, std::vector<std::string>* log) {
            Join falls;
            owner->StartSequence(Joined(Fall(0.2f, log, "long"), falls.Arrival()));
            owner->StartSequence(Joined(Fall(0.1f, log, "short"), falls.Arrival()));
            co_await falls.Wait();
            log->push_back("landed");
        }
    };
    host->StartSequence(Local::Move(host, &log));
    EXPECT_EQ(host->RunningSequences(), 3);
    t.RunFor(0.15f);
    EXPECT_EQ(log, (std::vector<std::string>{"short"}));
    t.RunFor(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"short", "long", "landed"}));
    EXPECT_FALSE(host->HasRunningSequences());
}

TEST_F(SequenceTest, GameTimeStaysStoppedWhileAnyOwnerHoldsAPause) {
    FrameClock& clock = t.world().clock();
    int hub = 0, video = 0, focus = 0;
    clock.timeScale = 0.5f;
    t.world().PauseGameTime(&hub);
    t.world().PauseGameTime(&video);
    t.world().PauseGameTime(&hub);  // one request per owner
    EXPECT_EQ(clock.timeScale, 0);
    t.world().ResumeGameTime(&video);  // the video ends while the hub still holds its request
    EXPECT_EQ(clock.timeScale, 0);
    EXPECT_TRUE(t.world().IsGameTimePaused());
    t.world().ResumeGameTime(&focus);  // no request of its own: nothing changes
    EXPECT_EQ(clock.timeScale, 0);
    double before = clock.time;
    t.RunFrames(3);
    EXPECT_EQ(clock.time, before);
    t.world().ResumeGameTime(&hub);
    EXPECT_EQ(clock.timeScale, 0.5f) << "the scale from before the first request comes back";
    EXPECT_FALSE(t.world().IsGameTimePaused());

    // A scale written while requests are held does not start time; it is the one given back after.
    t.world().PauseGameTime(&focus);
    clock.timeScale = 1;
    before = clock.time;
    t.RunFrames(2);
    EXPECT_EQ(clock.time, before);
    EXPECT_EQ(clock.timeScale, 0);
    t.world().ResumeGameTime(&focus);
    EXPECT_EQ(clock.timeScale, 1);
    t.RunFrames(1);
    EXPECT_GT(clock.time, before);

    // A behaviour that goes while holding a request (a screen left with a panel open) releases it.
    t.world().PauseGameTime(host);
    t.world().PauseGameTime(&video);
    t.world().DestroyImmediate(&host->view());
    EXPECT_EQ(clock.timeScale, 0);
    t.world().ResumeGameTime(&video);
    EXPECT_EQ(clock.timeScale, 1);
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

namespace septet {
namespace {

// Completion chains go on in the call of their last arrival, whatever order the arrivals come in,
// and a join with nothing expected goes on at once.
TEST(JoinThen, RunsOnceInTheLastArrivalsCall) {
    Join join;
    auto a = join.Arrival();
    auto b = join.Arrival();
    int ran = 0;
    join.Then([&] { ++ran; });
    b();
    EXPECT_EQ(ran, 0);
    a();
    a();  // a callback arrives once
    EXPECT_EQ(ran, 1);
    join.Arrive();  // more arrivals than expected change nothing
    EXPECT_EQ(ran, 1);

    Join empty;
    empty.Then([&] { ++ran; });
    EXPECT_EQ(ran, 2);

    // Work that finishes before the chain is set up still counts.
    Join early;
    early.Arrival()();
    early.Then([&] { ++ran; });
    EXPECT_EQ(ran, 3);
}

}  // namespace
}  // namespace septet
