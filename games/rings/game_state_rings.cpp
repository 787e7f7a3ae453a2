/*
 * Holds the stored rings, next set and colour count of a game, with an undo history beside the
 * base state's, and judges what was read back. Each save pushes onto both histories and each undo
 * pops both, so they must stay equally long. A board judged lost is marked as over, which makes
 * the controller's LoadGame refuse it and StartGame begin a fresh one.
 */
#include "games/rings/game_state_rings.h"

#include <algorithm>

namespace septet {

void GameStateRings::SaveGameState() {
    GameState::SaveGameState();
    saves.Push(RingSave(GetRings(), GetNextRings()));
}

bool GameStateRings::UndoGameState() {
    // Tested before the base undoes its part; otherwise an empty ring history would leave the base
    // state and the rings at different moments.
    if (saves.empty()) return false;
    if (!GameState::UndoGameState()) return false;
    if (auto save = saves.Pop()) {
        rings = save->rings;
        nextRing = save->nextRing;
    }
    return true;
}

void GameStateRings::ClearSave() {
    GameState::ClearSave();
    saves.Clear();
}

bool GameStateRings::IsPossibleSlots(const std::vector<int>& slots) {
    return slots.size() == 3 && std::all_of(slots.begin(), slots.end(), [](int v) { return v >= -1 && v <= kMaxStoredColor; });
}

void GameStateRings::MendStored(const std::vector<std::string>& dropped, std::vector<std::string>& mended) {
    std::vector<std::string> rest = saves.Unclaimed(dropped);
    bool boardLost = false;
    // The base would take our own members for its lost board; they are judged here.
    rest.erase(std::remove_if(rest.begin(), rest.end(),
                              [&boardLost](const std::string& entry) {
                                  // An entry such as rings[4] is cut to rings; without a bracket
                                  // find gives npos and the whole entry is kept.
                                  const std::string member = entry.substr(0, entry.find('['));
                                  if (member != "rings" && member != "nextRing" && member != "colors") return false;
                                  boardLost = true;
                                  return true;
                              }),
               rest.end());
    GameState::MendStored(rest, mended);
    saves.Mend(dropped, mended);
    if (!boardLost) {
        const bool cellsOk = std::all_of(rings.begin(), rings.end(), [](const RingState& r) { return IsPossibleSlots(r.State); });
        const bool setOk = nextRing.empty() || IsPossibleSlots(nextRing);
        if (!cellsOk || !setOk || colors < 0) {
            mended.push_back("the rings board holds a value no game makes");
            boardLost = true;
        }
    }
    if (boardLost) {
        if (!isGameOver) mended.push_back("the board is set aside and the next start begins a fresh one");
        isGameOver = true;
        ClearSave();
        return;
    }
    for (const RingSave& save : saves.items()) {
        const bool ok = std::all_of(save.rings.begin(), save.rings.end(), [](const RingState& r) { return IsPossibleSlots(r.State); }) &&
                        (save.nextRing.empty() || IsPossibleSlots(save.nextRing));
        if (!ok) {
            mended.push_back("the undo history is dropped");
            // Clearing empties the list being walked, so the loop has to end right after it.
            ClearSave();
            break;
        }
    }
}

// MendStored matches the three ring keys by name, so a rename has to be made in both places.
void GameStateRings::Members(JsonMembers& m) {
    GameState::Members(m);
    saves.Member(m);
    m("rings", rings);
    m("nextRing", nextRing);
    m("colors", colors);
}

}  // namespace septet
