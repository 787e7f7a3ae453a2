// The hub screen: the application's main screen, with the current game's board, the top bar, the
// booster bar, the paging controls, the locked-game panel, the blockers and the panels over the board.
#pragma once

namespace septet {

class World;

namespace content {

// Registers the hub screen as kMainScreen, and the page indicator it pages with ("PageToggle"). The
// screen reads the game presets when it is built; data that cannot be read stops the build with
// std::invalid_argument naming the file and the fault.
void RegisterHubScreen(World& world);

}  // namespace content
}  // namespace septet
