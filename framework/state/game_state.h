// A game's persisted state: score, board, pieces on offer, undo snapshots, game-over flag and theme.
// Games derive their own state records from GameState and list their members after the base ones.
#pragma once

#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/json_record.h"

namespace septet {

// One undo snapshot: what the base state restores.
class GameSave : public JsonRecord {
public:
    GameSave() = default;
    GameSave(int score, std::vector<int> field, std::vector<int> nextBricks)
        : score(score), field(std::move(field)), nextBricks(std::move(nextBricks)) {}

    int score = 0;
    std::vector<int> field;
    std::vector<int> nextBricks;

    void Members(JsonMembers& m) override;
};

class GameState : public JsonRecord {
public:
    GameState() = default;
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // Persisted, in this order; subclasses add theirs after these.
    int score = 0;
    int topScore = 0;
    std::vector<int> field;
    std::vector<int> nextBricks;
    std::vector<GameSave> fieldSaves;  // oldest first, never capped
    bool isGameOver = false;
    std::string themeId;

    // Raised on every SetScore, also when the value did not change.
    Event<> StateUpdate;

    int Score() const { return score; }
    // Raises topScore to the value when it is higher, then raises StateUpdate.
    void SetScore(int value);
    int TopScore() const { return topScore; }
    bool IsGameOver() const { return isGameOver; }
    void SetIsGameOver(bool value) { isGameOver = value; }
    const std::string& ThemeId() const { return themeId; }
    void SetThemeId(const std::string& value) { themeId = value; }

    // Copies both ways, so a board never aliases the stored arrays.
    std::vector<int> GetField() const { return field; }
    void SetField(const std::vector<int>& value) { field = value; }
    std::vector<int> GetNextBricks() const { return nextBricks; }
    void SetNextBricks(const std::vector<int>& value) { nextBricks = value; }

    // Subclasses extend these three, calling the base first.
    // Pushes a snapshot of score, field and next bricks.
    virtual void SaveGameState();
    // Pops the last snapshot and restores it (score directly: topScore and StateUpdate are untouched) and
    // clears isGameOver. False, with nothing changed, when there is no snapshot.
    virtual bool UndoGameState();
    // Marks the game as over, so the next start begins a fresh board, and drops the undo history. The
    // board stays in the record until that start discards it.
    void Reset();
    virtual void ClearSave();

    void Members(JsonMembers& m) override;
};

}  // namespace septet
