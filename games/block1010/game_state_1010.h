// The 1010 game's stored state: the base record, then the figures on offer and their undo records.
#pragma once

#include <string>
#include <vector>

#include "framework/kit/undo_companion_list.h"
#include "framework/state/game_state.h"

namespace septet {

// The figures of the tray at the time of one undo snapshot.
class Save1010 : public JsonRecord {
public:
    std::vector<int> figures;
    std::vector<float> figureRotations;
    std::vector<int> figureIndexes;

    void Members(JsonMembers& m) override {
        m("figures", figures);
        m("figureRotations", figureRotations);
        m("figureIndexes", figureIndexes);
    }
};

class GameState1010 : public GameStateWithUndoRecords<Save1010> {
public:
    // Stored board values are colour index + 1, and colour indexes run from 0 to this − 1.
    static constexpr int kMaxColorIndex = 6;

    std::vector<int> figures;            // shape index per slot, −1 for a used-up slot
    std::vector<float> figureRotations;  // degrees per slot
    std::vector<int> figureIndexes;      // colour index per slot, 0 for a used-up slot

    void SetFigures(const std::vector<int>& value, const std::vector<int>& indexes, const std::vector<float>& rotations) {
        figures = value;
        figureIndexes = indexes;
        figureRotations = rotations;
    }
    std::vector<int> GetFigures() const { return figures; }
    std::vector<float> GetFigureRotations() const { return figureRotations; }
    std::vector<int> GetFigureIndexes() const { return figureIndexes; }

    bool IsPossibleBoardValue(int value) const override { return value >= 0 && value <= kMaxColorIndex; }
    void Members(JsonMembers& m) override;

protected:
    Save1010 TakeRecord() const override;
    void PutBack(const Save1010& save) override;
};

}  // namespace septet
