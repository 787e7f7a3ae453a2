// A game's persisted state: score, board, pieces on offer, undo snapshots, game-over flag and theme.
// Games derive their own state records from GameState and list their members after the base ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/json_record.h"

namespace septet {

// One undo snapshot: what the base state restores. A snapshot does not change once it is pushed, so
// its text is written the first time a save needs it and kept with it: a save then copies the texts of
// the whole history instead of formatting every board again. Replace a snapshot whole (assignment
// carries the text along) rather than changing its members; debug builds check that the kept text
// still matches.
class GameSave : public JsonRecord {
public:
    GameSave() = default;
    GameSave(int score, std::vector<int> field, std::vector<int> nextBricks)
        : score(score), field(std::move(field)), nextBricks(std::move(nextBricks)) {}

    int score = 0;
    std::vector<int> field;
    std::vector<int> nextBricks;

    // Reading members from JSON drops the kept text.
    void Members(JsonMembers& m) override;
    // The compact JSON text, as ToJson gives it.
    const std::string& Text() const;
    // Names the kept text (after Text()): copies of a snapshot share it, and a text written anew gets a
    // new one, so a history's text can be kept whole between saves (HistoryText).
    uint64_t TextId() const { return textId_; }

private:
    mutable std::string text_;
    mutable uint64_t textId_ = 0;
};

// The text of an undo history kept from one save to the next, so that a save copies it in one piece
// rather than the texts of every snapshot: ",text,text,..." of the snapshots last written, each named
// by its TextId. A save keeps the longest run of them that the history still begins with (the cap
// drops the oldest, an undo the newest), and appends the texts of the snapshots after it.
class HistoryText {
public:
    void Write(std::string& out, const std::vector<GameSave>& saves);

private:
    std::string text_;
    size_t start_ = 0;            // where the oldest kept snapshot's part begins (at its comma)
    std::vector<uint64_t> ids_;   // from first_ on: the kept snapshots, oldest first
    std::vector<size_t> ends_;    // where each one's part of text_ ends
    size_t first_ = 0;
};

// Snapshots and the history are written from the kept texts; reading is the generic record reading.
template <>
struct JsonCodec<GameSave> {
    static void Write(std::string& out, const GameSave& v) { out += v.Text(); }
    static bool Read(const nlohmann::json& j, GameSave& v);
};

template <>
struct JsonCodec<std::vector<GameSave>> {
    static void Write(std::string& out, const std::vector<GameSave>& v);
    static bool Read(const nlohmann::json& j, std::vector<GameSave>& v);
};

// A history written through the text kept of it; read as the list itself.
struct KeptHistory {
    std::vector<GameSave>& saves;
    HistoryText& text;
};

template <>
struct JsonCodec<KeptHistory> {
    static void Write(std::string& out, const KeptHistory& v) { v.text.Write(out, v.saves); }
    static bool Read(const nlohmann::json& j, KeptHistory& v) { return JsonCodec<std::vector<GameSave>>::Read(j, v.saves); }
};

class GameState : public JsonRecord {
public:
    // The undo history keeps this many snapshots, the oldest dropped first, so a record cannot grow
    // without bound. Games that keep undo lists of their own trim them to the same depth.
    static constexpr size_t kMaxUndoSnapshots = 200;
    // No game makes a board value above this; a stored one is a fault, and arithmetic on it could
    // overflow.
    static constexpr int kMaxBoardValue = 1 << 30;

    GameState() = default;
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // Persisted, in this order; subclasses add theirs after these.
    int score = 0;
    int topScore = 0;
    std::vector<int> field;
    std::vector<int> nextBricks;
    std::vector<GameSave> fieldSaves;  // oldest first, at most kMaxUndoSnapshots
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
    // Pushes a snapshot of score, field and next bricks, dropping the oldest beyond kMaxUndoSnapshots.
    virtual void SaveGameState();
    // Pops the last snapshot and restores it (score directly: topScore and StateUpdate are untouched) and
    // clears isGameOver. False, with nothing changed, when there is no snapshot.
    virtual bool UndoGameState();
    // Marks the game as over, so the next start begins a fresh board, and drops the undo history. The
    // board stays in the record until that start discards it.
    void Reset();
    virtual void ClearSave();

    // Called once on a state read from the store. `dropped` names the members that could not be read
    // (they hold their new-record values). Puts right what no game could have written, appending one
    // short note per change to `mended`: negative scores become 0 and the best score is at least the
    // score; a board that is unreadable or holds a value no game makes ends the game (the next start
    // begins a fresh board, keeping the best score and the theme); a bad undo history is dropped; a
    // history deeper than kMaxUndoSnapshots loses its oldest snapshots. Subclasses extend it, calling
    // the base first, and treat their own dropped members as the base treats the board.
    virtual void MendStored(const std::vector<std::string>& dropped, std::vector<std::string>& mended);
    // Whether a game could have put the value on a board or among the pieces on offer. Games with
    // another encoding override it.
    virtual bool IsPossibleBoardValue(int value) const { return value >= 0 && value <= kMaxBoardValue; }

    void Members(JsonMembers& m) override;

protected:
    // Drops every snapshot beyond the newest kMaxUndoSnapshots from a history list, oldest first.
    template <class T>
    static void TrimHistory(std::vector<T>& saves) {
        if (saves.size() > kMaxUndoSnapshots) saves.erase(saves.begin(), saves.end() - (long)kMaxUndoSnapshots);
    }

private:
    HistoryText historyText_;  // of fieldSaves, as last written
};

}  // namespace septet
