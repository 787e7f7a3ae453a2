// The falling bricks game's stored state: the base record, then its undo companions, the controlled
// brick's cell and number, and the preview number.
#pragma once

#include <string>
#include <vector>

#include "framework/kit/undo_companion_list.h"
#include "framework/state/game_state.h"
#include "platform/json_math.h"

namespace septet {

// What an undo restores beside the base snapshot.
struct Save2048Bricks : JsonRecord {
    int currentBrick = 0;
    int nextBrick = 0;

    Save2048Bricks() = default;
    Save2048Bricks(int current, int next) : currentBrick(current), nextBrick(next) {}
    void Members(JsonMembers& m) override {
        m("currentBrick", currentBrick);
        m("nextBrick", nextBrick);
    }
};

class GameState2048Bricks : public GameStateWithUndoRecords<Save2048Bricks> {
public:
    Coords currentBrickCoordsCoords;
    int currentBrick = 0;
    int nextBrick = 0;

    Coords CurrentBrickCoords() const { return currentBrickCoordsCoords; }
    void SetCurrentBrickCoords(Coords value) { currentBrickCoordsCoords = value; }
    int CurrentBrick() const { return currentBrick; }
    void SetCurrentBrick(int value) { currentBrick = value; }
    int NextBrick() const { return nextBrick; }
    void SetNextBrick(int value) { nextBrick = value; }

    void MendStored(const std::vector<std::string>& dropped, std::vector<std::string>& mended) override;
    // Empty, or a power of two from 2.
    bool IsPossibleBoardValue(int value) const override;
    void Members(JsonMembers& m) override;

protected:
    Save2048Bricks TakeRecord() const override { return {currentBrick, nextBrick}; }
    void PutBack(const Save2048Bricks& save) override {
        currentBrick = save.currentBrick;
        nextBrick = save.nextBrick;
    }
};

}  // namespace septet
