// A game's own undo records, kept in step with the base snapshots of GameState::fieldSaves: entry n
// belongs to base snapshot n. A game state holds one as a member, constructed with the state itself:
//
//     UndoCompanionList<PieceSave> saves{*this};
//     void SaveGameState() override { GameState::SaveGameState(); saves.Push({piece}); }
//     bool UndoGameState() override {
//         if (!GameState::UndoGameState()) return false;
//         if (auto save = saves.Pop()) piece = save->piece;
//         return true;
//     }
//     void ClearSave() override { GameState::ClearSave(); saves.Clear(); }
//     void Members(JsonMembers& m) override { GameState::Members(m); saves.Member(m, "saves"); ... }
//
// The two lists are matched from the newest end. Whenever they differ in length (a stored record written
// by another build, a base history trimmed to its cap), the unmatched oldest entries of the longer list
// are dropped, so an undo never restores one game's board with another move's pieces.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "framework/state/game_state.h"
#include "platform/json_record.h"

namespace septet {

template <class Save>
class UndoCompanionList {
public:
    explicit UndoCompanionList(GameState& owner) : owner_(owner) {}
    UndoCompanionList(const UndoCompanionList&) = delete;
    UndoCompanionList& operator=(const UndoCompanionList&) = delete;

    // Call right after the base snapshot was pushed, with the record that belongs to it. A base history
    // that trimmed itself to its cap trims this list to the same length.
    void Push(Save save) {
        items_.push_back(std::move(save));
        Align();
    }

    // Call after the base undo succeeded: removes and returns the record of the snapshot it restored;
    // none when that snapshot had no record (the lists did not match), and the game keeps its values.
    std::optional<Save> Pop() {
        if (items_.empty()) return std::nullopt;
        std::optional<Save> save(std::move(items_.back()));
        items_.pop_back();
        Align();
        return save;
    }

    void Clear() { items_.clear(); }

    // Keeps at most `cap` records, dropping the oldest.
    void TrimOldest(size_t cap) {
        if (items_.size() > cap) items_.erase(items_.begin(), items_.begin() + (long)(items_.size() - cap));
    }

    // Lists the records as one member of the state's JSON, after the base members. After reading, the two
    // lists are matched up (see the top of this file).
    void Member(JsonMembers& m, const char* name) {
        m(name, items_);
        if (!m.writing()) Align();
    }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const std::vector<Save>& items() const { return items_; }

private:
    void Align() {
        std::vector<GameSave>& base = owner_.fieldSaves;
        TrimOldest(base.size());
        if (base.size() > items_.size()) base.erase(base.begin(), base.begin() + (long)(base.size() - items_.size()));
    }

    GameState& owner_;
    std::vector<Save> items_;
};

}  // namespace septet
