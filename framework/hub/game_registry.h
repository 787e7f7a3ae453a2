// The games the application knows. Each game folder exports one GameEntry (the board template its
// presets name, how the board is built, how its own settings are read), and the content lists one line
// per game. The hub builds boards through it and the preset loader checks every preset against it.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/board/base_game_controller.h"
#include "framework/board/board_settings.h"

namespace septet {

class View;
class World;
struct GamePreset;

struct GameEntry {
    // The template name a preset's board.boardTemplate names.
    std::string boardTemplate;
    // Builds the board's views and its controller under parent; the content's layout.
    std::function<View*(View& parent)> build;
    // Reads the game's own settings from the preset's board object and applies them to a freshly built
    // board, before its start step. Throws std::invalid_argument naming the fault.
    std::function<void(BaseGameController& board, const BoardSettings& settings)> apply;
    // Reads the settings only, to check authored data at start-up.
    std::function<void(const BoardSettings& settings)> check;
};

// An entry whose board is a Board and whose own settings are a Settings record (a JsonRecord with a
// Check() that throws std::invalid_argument for values the game cannot play with).
template <class Board, class Settings>
GameEntry MakeGameEntry(std::string boardTemplate, void (*apply)(Board& board, const Settings& settings)) {
    GameEntry entry;
    entry.boardTemplate = std::move(boardTemplate);
    entry.apply = [apply, name = entry.boardTemplate](BaseGameController& board, const BoardSettings& s) {
        auto* game = dynamic_cast<Board*>(&board);
        if (!game) throw std::invalid_argument("Board template \"" + name + "\" builds a board of another game");
        apply(*game, ReadGameSettings<Settings>(s));
    };
    entry.check = [](const BoardSettings& s) { ReadGameSettings<Settings>(s); };
    return entry;
}

// The world's list of games, filled by the content.
class GameRegistry {
public:
    static GameRegistry& Current();

    // Registers the entry's board template with the world too. A second entry for a template replaces
    // the first.
    void Add(World& world, GameEntry entry);
    const GameEntry* Find(const std::string& boardTemplate) const;
    const std::vector<GameEntry>& Entries() const { return entries_; }

    // Builds a preset's board under parent, named with the game id, its common and own settings applied.
    // Throws std::invalid_argument for a template no entry knows.
    BaseGameController* CreateBoard(World& world, View& parent, const GamePreset& preset) const;
    BaseGameController* CreateBoard(World& world, View& parent, const std::string& gameId,
                                    const BoardSettings& settings) const;

private:
    std::vector<GameEntry> entries_;
};

}  // namespace septet
