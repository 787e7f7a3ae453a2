// The rings game's stored state: the base record, then the game's own undo snapshots (one per base
// snapshot), the cells' slots, the set on offer and the colours in play.
#pragma once

#include <string>
#include <vector>

#include "framework/kit/undo_companion_list.h"
#include "framework/state/game_state.h"
#include "platform/json_record.h"

namespace septet {

// One cell: its three slots (big, middle, small), -1 for empty.
class RingState : public JsonRecord {
public:
    RingState() = default;
    explicit RingState(std::vector<int> state) : State(std::move(state)) {}
    std::vector<int> State;
    void Members(JsonMembers& m) override { m("State", State); }
};

// An undo snapshot of the cells and the set on offer.
class RingSave : public JsonRecord {
public:
    RingSave() = default;
    RingSave(std::vector<RingState> rings, std::vector<int> nextRing) : rings(std::move(rings)), nextRing(std::move(nextRing)) {}
    std::vector<RingState> rings;
    std::vector<int> nextRing;
    void Members(JsonMembers& m) override {
        m("rings", rings);
        m("nextRing", nextRing);
    }
};

class GameStateRings : public GameState {
public:
    // A stored colour index at or above this is no game's (the game checks its own colour count again).
    static constexpr int kMaxStoredColor = 63;

    UndoCompanionList<RingSave> saves{*this, "saves"};
    std::vector<RingState> rings;  // element x * height + y
    std::vector<int> nextRing;     // the three slots of the set on offer
    int colors = 0;                // colours in play when last saved

    int Colors() const { return colors; }
    void SetColors(int value) { colors = value; }

    std::vector<RingState> GetRings() const { return rings; }
    void SetRings(const std::vector<RingState>& value) { rings = value; }
    std::vector<int> GetNextRings() const { return nextRing; }
    void SetNextRings(const std::vector<int>& value) { nextRing = value; }

    void SaveGameState() override;
    bool UndoGameState() override;
    void ClearSave() override;

    void MendStored(const std::vector<std::string>& dropped, std::vector<std::string>& mended) override;
    void Members(JsonMembers& m) override;

    // Three slots, each -1 or a colour index up to kMaxStoredColor.
    static bool IsPossibleSlots(const std::vector<int>& slots);
};

}  // namespace septet
