/*
 * Keeps one entry per board template and turns a template name into a configured board: the world
 * instantiates the view, then the settings are written onto its controller.
 */
#include "framework/hub/game_registry.h"

#include "framework/hub/game_preset.h"
#include "platform/world.h"

namespace septet {

GameRegistry& GameRegistry::Current() { return World::Get().Service<GameRegistry>(); }

void GameRegistry::Add(World& world, GameEntry entry) {
    // Must come before the moves below, which empty entry.
    if (entry.build) world.RegisterTemplate(entry.boardTemplate, entry.build);
    for (GameEntry& e : entries_)
        if (e.boardTemplate == entry.boardTemplate) {
            e = std::move(entry);
            return;
        }
    entries_.push_back(std::move(entry));
}

// The pointer goes into the vector, so a later Add may invalidate it; use it at once.
const GameEntry* GameRegistry::Find(const std::string& boardTemplate) const {
    for (const GameEntry& e : entries_)
        if (e.boardTemplate == boardTemplate) return &e;
    return nullptr;
}

BaseGameController* GameRegistry::CreateBoard(World& world, View& parent, const GamePreset& preset) const {
    return CreateBoard(world, parent, preset.name, preset.board);
}

BaseGameController* GameRegistry::CreateBoard(World& world, View& parent, const std::string& gameId,
                                              const BoardSettings& settings) const {
    const GameEntry* entry = Find(settings.boardTemplate);
    if (!entry) throw std::invalid_argument("Board template \"" + settings.boardTemplate + "\" is no registered game");
    View* v = world.Instantiate(settings.boardTemplate, &parent);
    auto* board = v->Get<BaseGameController>();
    if (!board) throw std::invalid_argument("Board template \"" + settings.boardTemplate + "\" has no board");
    v->name = gameId;
    board->bricksCount = settings.bricksCount;
    board->coinProbability = settings.coinProbability;
    // The game's own settings come after the common ones, so apply finds bricksCount and
    // coinProbability already set and may override them.
    if (entry->apply) entry->apply(*board, settings);
    return board;
}

}  // namespace septet
