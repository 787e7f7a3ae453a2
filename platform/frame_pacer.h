// The part of a program's frame loop that every backend shares: how much game time a frame advances,
// and whether its draw list has to reach the screen. A program steps the world every frame, draws only
// a list that changed, and sleeps while nothing changes and the world is idle.
#pragma once

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/animator.h"
#include "platform/world.h"

namespace septet {

class FramePacer {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    // A longer frame (a stall, a window or tab brought back) advances the game by this much at most.
    static constexpr double kMaxFrameSeconds = 1.0 / 3.0;
    // While idle a program sleeps, but wakes at least this often all the same.
    static constexpr int kIdleWakeMs = 1000;
    // While nothing moves but looping clips (a selected brick's gentle pulse), frames come at a third
    // of the rate. The pulse grows a brick by 8 % over 0.35 s: at 20 frames a second its edge moves
    // about a third of a pixel a frame and its alpha 2.5 %, steps the eye does not see, at a third of
    // the cost of 60 (at 30 it still cost about 2.5 % of a core).
    static constexpr double kLoopFrameSeconds = 1.0 / 20.0;

    // How long the coming frame should last. Full rate whenever input arrived, a timed sequence runs
    // or any clip that ends plays (moves, merges, panels); the loop rate when only looping clips play.
    static double FrameSecondsFor(World& world, bool hadInput) {
        if (hadInput || world.RunningSequenceCount() > 0) return kFrameSeconds;
        bool ending = false;
        world.ForEachAnimator([&ending](const Animator& a) {
            if (ending || !a.IsActiveAndEnabled() || !a.IsPlaying()) return;
            auto clip = a.clips.find(a.current());
            if (clip == a.clips.end() || !clip->second || !clip->second->loop) ending = true;
        });
        return ending ? kFrameSeconds : kLoopFrameSeconds;
    }

    // FrameSecondsFor for the program's next frame, looking at the animators only every
    // kLoopChecks frames while the answer stays the loop rate; input or a running sequence gives the
    // full rate at once and a fresh look next time.
    static constexpr int kLoopChecks = 4;
    double NextFrameSeconds(World& world, bool hadInput) {
        if (hadInput || world.RunningSequenceCount() > 0) {
            loopFrames_ = 0;
            return kFrameSeconds;
        }
        if (loopFrames_ % kLoopChecks != 0) {
            ++loopFrames_;
            return kLoopFrameSeconds;
        }
        double seconds = FrameSecondsFor(world, false);
        loopFrames_ = seconds == kLoopFrameSeconds ? loopFrames_ + 1 : 0;
        return seconds;
    }

    // Game time for a frame that began `elapsed` seconds after the previous one. After an idle sleep
    // nothing was moving, so the whole pause may pass at once.
    double FrameTime(double elapsed) {
        double limit = sleptSinceLastFrame_ ? kIdleWakeMs / 1000.0 + kFrameSeconds : kMaxFrameSeconds;
        sleptSinceLastFrame_ = false;
        return std::clamp(elapsed, 0.0, limit);
    }
    // The program slept, idle, since the last frame.
    void Slept() { sleptSinceLastFrame_ = true; }

    // Whether the list differs from the one on screen, or a redraw was asked for.
    bool NeedsDraw(const DrawList& list) const { return redraw_ || !onScreen_ || !(list == *onScreen_); }
    void Drawn(DrawList list) {
        onScreen_ = std::move(list);
        redraw_ = false;
    }
    // Something outside the list changed (the surface was resized or exposed, fonts arrived).
    void Invalidate() { redraw_ = true; }
    // The next draw must repaint everything, not only what changed since the list on screen.
    bool FullRedrawWanted() const { return redraw_ || !onScreen_; }
    // The list last drawn; null before the first.
    const DrawList* OnScreen() const { return onScreen_ ? &*onScreen_ : nullptr; }

private:
    std::optional<DrawList> onScreen_;
    bool redraw_ = true;
    bool sleptSinceLastFrame_ = false;
    int loopFrames_ = 0;  // frames in a row at the loop rate
};

}  // namespace septet
