/*
 * Fills the world with the application's templates and games, and builds screens that hold a
 * single board. RegisterContent is the entry point; the single-board screens go in as closures, so
 * a game's preset is read and its board created when the screen is built, not when it is
 * registered.
 */
#include "app/content/content.h"

#include <stdexcept>

#include "app/content/board_templates.h"
#include "app/content/booster_templates.h"
#include "app/content/figure_board.h"
#include "app/content/make10_board.h"
#include "app/content/falling_board.h"
#include "app/content/game_list.h"
#include "app/content/hub_screen.h"
#include "app/content/layout.h"
#include "framework/hub/game_preset.h"
#include "platform/data_files.h"
#include "platform/world.h"
#include "presentation/themes/theme_widgets.h"

namespace septet {

namespace content {

// Reads the preset list afresh on each call. An unknown id throws with the data file's path in the
// message, so a misspelt game name shows up as an error rather than as a board with default
// settings.
BoardSettings BoardSettingsFor(const std::string& gameId) {
    GamePresetsList list = GamePresetsList::Load();
    int index = list.IndexOf(gameId);
    if (index < 0)
        throw std::invalid_argument(DataPath(GamePresetsList::kDataFile) + ": no preset named \"" + gameId + "\"");
    return list.presets[index].board;
}

// A screen with one game's board, built as the hub builds it.
View* BuildBoardScreen(World& world, View& parent, const std::string& gameId) {
    View* screen = parent.AddChild("BoardScreen");
    screen->Stretch();
    auto* background = screen->Add<Image>();
    background->raycastTarget = false;
    screen->Add<SetThemeBackground>();
    screen->Add<SetCameraColor>();
    GameRegistry::Current().CreateBoard(world, *screen, gameId, BoardSettingsFor(gameId));
    return screen;
}

}  // namespace content

void RegisterBoardScreen(World& world, const std::string& screen, const std::string& gameId) {
    // The id is captured by copy because the closure outlives this call; the world is captured by
    // reference and must outlive the template.
    world.RegisterTemplate(screen, [&world, gameId](View& parent) { return content::BuildBoardScreen(world, parent, gameId); });
}

void RegisterContent(World& world) {
    content::RegisterBoardTemplates(world);
    content::RegisterFigureTemplates(world);
    content::RegisterMake10Templates(world);
    content::RegisterFallingTemplates(world);
    // GameList returns a fresh vector, so its entries can be moved from without harming a later
    // call.
    for (GameEntry& entry : content::GameList()) GameRegistry::Current().Add(world, std::move(entry));
    RegisterBoosterTemplates(world);
    RegisterBoardScreen(world, "BoardTest", "Classic");
    RegisterBoardScreen(world, "BoardTestHexagonal", "Hexagonal");
    RegisterBoardScreen(world, "BoardTest1010", "1010");
    RegisterBoardScreen(world, "BoardTestMake10", "Make10");
    content::RegisterHubScreen(world);
}

}  // namespace septet
