// Short texts that rise from the board where something happened: "+N" where a move made points (a merge's
// cell, the middle of a cleared line, a placed figure) and warnings such as "No path" over a cell.
//
// The component sits on a view laid exactly over the board's field, above its bricks, and listens to
// its board's ScoreMade. Each text is a white label on a dark pill, so it reads over any brick or theme;
// it rises and fades in game time, as the bricks' own animations do, then its view is parked inactive
// for the next one; when game time stops (a panel opens over the board) it goes at once. Nothing runs
// once the last one has ended, and no pop-up ever takes the pointer: taps reach the cells beneath.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/board/base_game_controller.h"
#include "platform/event.h"
#include "platform/view.h"

namespace septet {

class ScorePopups : public Behaviour {
public:
    static constexpr float kScoreTime = 0.6f;  // a score pop-up's whole life
    static constexpr float kLabelTime = 0.8f;  // a warning's
    static constexpr float kScoreRise = 110;   // reference px a score pop-up climbs
    static constexpr float kLabelRise = 36;
    static constexpr float kScoreText = 56;    // the first link's type size; later links grow to kMaxText
    static constexpr float kMaxText = 72;
    static constexpr float kLabelText = 40;

    // The board whose ScoreMade this shows; the nearest board up the view's parents when left null.
    BaseGameController* board = nullptr;

    // "+16" for a single merge or the first link of a chain, "+32 ×2" for the second link, and so on.
    static std::string ScoreText(int points, int link);
    // The type size of a link: later links of a chain stand out more.
    static float ScoreTextSize(int link);

    // A "+N" at a point of the board in cell units (as GetBrickPosition takes them).
    void ShowScore(const ScorePoints& points);
    // A warning over a cell, such as "No path".
    void ShowLabel(Vec2 cell, const std::string& text);

    // The texts in flight (for tests and scripts).
    std::vector<std::string> Showing() const;

protected:
    void Start() override;

private:
    // Where a pop-up stands: its start, its rise so far, and how far newer ones have pushed it up.
    struct Motion {
        Vec2 at;
        float rise = 0;
        float push = 0;       // wanted
        float shownPush = 0;  // reached, gliding towards push
    };
    struct Slot {
        Ref<View> view;
        std::shared_ptr<Motion> motion;
    };
    Slot& Take();
    // pop: a score grows in with a small overshoot; a warning only fades in.
    void Play(Slot& slot, const std::string& text, float size, Vec2 cell, float life, float rise, bool pop);

    // Lifts the pop-ups in flight that the new one would cover, so a chain's links stack up.
    void MakeRoom(const Slot& fresh, Vec2 size);

    Subscription scored_;
    std::vector<Slot> pool_;
};

}  // namespace septet
