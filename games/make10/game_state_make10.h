// The Make 10 game's stored state: the base record, then the figures on offer with their numbers, and
// their undo records.
#pragma once

#include <string>
#include <vector>

#include "framework/kit/undo_companion_list.h"
#include "framework/state/game_state.h"

namespace septet {

// The numbers of one figure's bricks, in the figure's brick order; empty for a used-up slot.
class FigureState : public JsonRecord {
public:
    std::vector<int> State;

    void Members(JsonMembers& m) override { m("State", State); }
};

class Make10Save : public JsonRecord {
public:
    std::vector<float> figureRotations;
    std::vector<int> figures;
    std::vector<FigureState> figureStates;

    void Members(JsonMembers& m) override {
        m("figureRotations", figureRotations);
        m("figures", figures);
        m("figureStates", figureStates);
    }
};

class GameStateMake10 : public GameStateWithUndoRecords<Make10Save> {
public:
    // No setting makes a brick above this; sums of stored numbers stay far from overflowing.
    static constexpr int kMaxNumber = 100;

    std::vector<float> figureRotations;
    std::vector<int> figures;
    std::vector<FigureState> figureStates;

    void SetFigures(const std::vector<int>& value, const std::vector<FigureState>& states,
                    const std::vector<float>& rotations) {
        figures = value;
        figureStates = states;
        figureRotations = rotations;
    }

    bool IsPossibleBoardValue(int value) const override { return value >= 0 && value <= kMaxNumber; }
    void Members(JsonMembers& m) override;

protected:
    Make10Save TakeRecord() const override;
    void PutBack(const Make10Save& save) override;
};

}  // namespace septet
