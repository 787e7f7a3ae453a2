/*
 * Loads the list of games and validates it preset by preset, throwing at the first fault so that
 * no partly checked list is returned. Each check prepares the next: a name is proven plain before
 * it becomes part of a theme path, and a booster name before its preset is fetched.
 */
#include "framework/hub/game_preset.h"

#include <set>
#include <stdexcept>

#include "framework/boosters/booster_preset.h"
#include "framework/hub/game_registry.h"
#include "platform/data_files.h"
#include "platform/world.h"
#include "presentation/themes/theme_preset.h"

namespace septet {

// The match is exact. GameSelector turns the -1 of an unknown id into 0 and so opens the first
// game.
int GamePresetsList::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name == name) return (int)i;
    return -1;
}

GamePresetsList GamePresetsList::Load(const std::string& relative) {
    GamePresetsList list = LoadDataRecord<GamePresetsList>(relative);
    // Always throws, so the code after a failed check may rely on the condition it tested.
    auto fail = [&](const std::string& fault) { throw std::invalid_argument(DataPath(relative) + ": " + fault); };

    if (list.presets.empty()) fail("no game presets");
    std::set<std::string> names;
    // May be null when no world is running; the template and registry checks are then skipped,
    // while names, themes and boosters are still checked.
    World* world = World::Current();
    for (size_t i = 0; i < list.presets.size(); ++i) {
        GamePreset& preset = list.presets[i];
        const std::string where = "preset " + std::to_string(i) + " (\"" + preset.name + "\")";
        if (!IsPlainName(preset.name)) fail(where + ": the name may hold only letters, digits, '_' and '-'");
        if (!names.insert(preset.name).second) fail(where + ": the name is used twice");
        if (preset.board.boardTemplate.empty()) fail(where + ": board.boardTemplate is missing");
        if (world && !world->HasTemplate(preset.board.boardTemplate))
            fail(where + ": board template \"" + preset.board.boardTemplate + "\" does not exist");
        // The game's own settings are read now too, so a bad value names this file at start-up.
        if (world && world->HasService<GameRegistry>()) {
            const GameEntry* entry = GameRegistry::Current().Find(preset.board.boardTemplate);
            if (!entry) fail(where + ": board template \"" + preset.board.boardTemplate + "\" is no registered game");
            try {
                if (entry->check) entry->check(preset.board);
            } catch (const std::invalid_argument& e) {
                // Thrown again with the file path and the preset's position and name in front,
                // since the game's own check knows neither.
                fail(where + ": " + e.what());
            }
        }

        // Read when the game is first shown; checked now, so a broken collection stops start-up rather
        // than a page change.
        LoadThemesCollectionFile(DataPath(ThemesCollectionPath(preset.name)));

        // Made anew for each preset: two games may offer the same booster, but one bar may not
        // list it twice.
        std::set<std::string> boosters;
        for (BoosterConfig& config : preset.boosterConfigList.list) {
            if (!IsPlainName(config.booster))
                fail(where + ": booster name \"" + config.booster + "\" may hold only letters, digits, '_' and '-'");
            if (config.startCount < 0) fail(where + ": booster \"" + config.booster + "\" has a negative startCount");
            if (!boosters.insert(config.booster).second)
                fail(where + ": booster \"" + config.booster + "\" is listed twice");
            // config is a reference into the list, so the resolved preset travels with the
            // returned value.
            config.preset = BoosterPresets::Get(config.booster);
        }
    }
    return list;
}

}  // namespace septet
