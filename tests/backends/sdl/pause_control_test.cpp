#include "backends/sdl/pause_control.h"

#include <gtest/gtest.h>

namespace septet {
namespace {

TEST(PauseControl, StopsGameTimeSavesOnceAndGivesTheScaleBack) {
    FrameClock clock;
    clock.timeScale = 1;
    PauseControl pause;
    int saves = 0;
    pause.onPause = [&] {
        EXPECT_EQ(clock.timeScale, 0);  // time is already stopped when the save runs
        ++saves;
    };
    pause.Pause(clock);
    pause.Pause(clock);  // focus lost and background both arrive
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(clock.timeScale, 0);
    pause.Resume(clock);
    EXPECT_EQ(clock.timeScale, 1);
    pause.Resume(clock);
    EXPECT_EQ(clock.timeScale, 1);
}

TEST(PauseControl, LeavesTheHubsOwnTimeScaleAlone) {
    FrameClock clock;
    PauseControl pause;
    // The hub had stopped time itself (a locked game): resuming must not start it.
    clock.timeScale = 0;
    pause.Pause(clock);
    pause.Resume(clock);
    EXPECT_EQ(clock.timeScale, 0);
    // The hub starts time while the application is paused: its value stands.
    pause.Pause(clock);
    clock.timeScale = 1;
    pause.Resume(clock);
    EXPECT_EQ(clock.timeScale, 1);
}

}  // namespace
}  // namespace septet
