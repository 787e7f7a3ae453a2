// A game's own undo records, kept in step with the base snapshots of GameState::fieldSaves: entry n
// belongs to base snapshot n. A game state holds one as a member, constructed with the state itself and
// the list's member name; `GameStateWithUndoRecords` below is such a state with the usual wiring.
//
// The two lists are matched from the newest end. Whenever they differ in length (a stored record written
// by another build, the base history trimmed to GameState::kMaxUndoSnapshots), the unmatched oldest
// entries of the longer list are dropped, so an undo never restores one move's board with another
// move's pieces.
//
// Like the base snapshots, a record does not change once pushed, so its text is written the first time
// a save needs it and kept beside it: a save copies the kept texts instead of formatting every record
// of the history again.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/state/game_state.h"
#include "platform/json_record.h"

namespace septet {

// The records of a list and their kept texts, as one member to write. Only ever written: the list reads
// its member as a plain list of records.
template <class Save>
struct KeptRecordTexts {
    const std::vector<Save>& items;
    std::vector<std::string>& texts;  // one per record; empty until first written
};

template <class Save>
struct JsonCodec<KeptRecordTexts<Save>> {
    static void Write(std::string& out, const KeptRecordTexts<Save>& v) {
        size_t size = 2 + v.items.size();
        for (size_t i = 0; i < v.items.size(); ++i) size += Text(v, i).size();
        out.reserve(out.size() + size);
        out += '[';
        for (size_t i = 0; i < v.items.size(); ++i) {
            if (i) out += ',';
            out += v.texts[i];
        }
        out += ']';
    }
    static bool Read(const nlohmann::json&, KeptRecordTexts<Save>&) { return false; }

private:
    static const std::string& Text(const KeptRecordTexts<Save>& v, size_t i) {
        std::string& text = v.texts[i];
        if (text.empty()) {
            JsonCodec<Save>::Write(text, v.items[i]);
        } else {
#ifndef NDEBUG
            std::string fresh;
            JsonCodec<Save>::Write(fresh, v.items[i]);
            if (fresh != text) {
                std::fprintf(stderr, "undo record changed after its text was kept: %s\n", text.c_str());
                std::abort();
            }
#endif
        }
        return text;
    }
};

template <class Save>
class UndoCompanionList {
public:
    UndoCompanionList(GameState& owner, const char* name) : owner_(owner), name_(name) {}
    UndoCompanionList(const UndoCompanionList&) = delete;
    UndoCompanionList& operator=(const UndoCompanionList&) = delete;

    // Call right after the base snapshot was pushed, with the record that belongs to it. When the base
    // history dropped its oldest snapshot at its cap, this list drops its oldest record too.
    void Push(Save save) {
        items_.push_back(std::move(save));
        texts_.emplace_back();
        Align();
    }

    // Call after the base undo succeeded: removes and returns the record of the snapshot it restored;
    // none when that snapshot had no record, and the game keeps its values.
    std::optional<Save> Pop() {
        if (items_.empty()) return std::nullopt;
        std::optional<Save> save(std::move(items_.back()));
        items_.pop_back();
        texts_.pop_back();
        Align();
        return save;
    }

    void Clear() {
        items_.clear();
        texts_.clear();
    }

    // Keeps at most `cap` records, dropping the oldest.
    void TrimOldest(size_t cap) {
        if (items_.size() <= cap) return;
        items_.erase(items_.begin(), items_.end() - (long)cap);
        texts_.erase(texts_.begin(), texts_.end() - (long)cap);
    }

    // Lists the records as one member of the state's JSON, after the base members; after reading, the
    // two lists are matched up.
    void Member(JsonMembers& m) {
        if (m.writing()) {
            KeptRecordTexts<Save> kept{items_, texts_};
            m(name_, kept);
            return;
        }
        m(name_, items_);
        texts_.assign(items_.size(), std::string());
        Align();
    }

    // For the state's MendStored: the members that could not be read, without this list's records, to
    // hand to the base (which would take them for a lost board).
    std::vector<std::string> Unclaimed(const std::vector<std::string>& dropped) const {
        std::vector<std::string> rest;
        for (const std::string& entry : dropped)
            if (!IsOurs(entry)) rest.push_back(entry);
        return rest;
    }

    // After the base's MendStored. A record of this list that could not be read would shift the pairs
    // after it, so the whole undo history goes (the board stays); otherwise the list is matched to the
    // base history as mended.
    void Mend(const std::vector<std::string>& dropped, std::vector<std::string>& mended) {
        for (const std::string& entry : dropped) {
            if (!IsOurs(entry)) continue;
            if (!owner_.fieldSaves.empty() || !items_.empty()) mended.push_back("the undo history is dropped");
            owner_.ClearSave();
            Clear();
            return;
        }
        Align();
    }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const std::vector<Save>& items() const { return items_; }

private:
    // The member itself, or one of its records ("saves[3]").
    bool IsOurs(const std::string& entry) const { return entry.compare(0, entry.find('['), name_) == 0; }

    void Align() {
        std::vector<GameSave>& base = owner_.fieldSaves;
        TrimOldest(base.size());
        if (base.size() > items_.size()) base.erase(base.begin(), base.end() - (long)items_.size());
    }

    GameState& owner_;
    const char* name_;
    std::vector<Save> items_;
    std::vector<std::string> texts_;  // kept texts, one per record
};

// A game state whose undo snapshots each carry one record of the game's own, listed as the member
// "saves" right after the base members. The game says what goes into a record (`TakeRecord`) and how
// an undo puts it back (`PutBack`); an undo of a snapshot without a record keeps the game's values. A
// game that reads more from its members mends them after calling this class's `MendStored`.
template <class Save>
class GameStateWithUndoRecords : public GameState {
public:
    UndoCompanionList<Save> saves{*this, "saves"};

    void SaveGameState() override {
        GameState::SaveGameState();
        saves.Push(TakeRecord());
    }
    bool UndoGameState() override {
        if (!GameState::UndoGameState()) return false;
        if (auto save = saves.Pop()) PutBack(*save);
        return true;
    }
    void ClearSave() override {
        GameState::ClearSave();
        saves.Clear();
    }
    void Members(JsonMembers& m) override {
        GameState::Members(m);
        saves.Member(m);
    }
    void MendStored(const std::vector<std::string>& dropped, std::vector<std::string>& mended) override {
        GameState::MendStored(saves.Unclaimed(dropped), mended);
        saves.Mend(dropped, mended);
    }

protected:
    virtual Save TakeRecord() const = 0;
    virtual void PutBack(const Save& save) = 0;
};

}  // namespace septet
