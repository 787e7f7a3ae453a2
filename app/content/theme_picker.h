// The theme picker's templates: the tile ("ThemePreview") and the panel ("ThemePanel"), which sits over
// the lower part of the hub screen while the board waits, reduced, above it as the live preview.
#pragma once

namespace septet {

class Toggle;
class View;
class World;

namespace content {

void RegisterThemePickerTemplates(World& world);
// Wires a "ThemePanel" view to the toggle that opens and closes it and to the hub above it. Called while
// the screen is built, before the panel wakes.
void ConnectThemePanel(View& panelView, Toggle& toggle);

}  // namespace content
}  // namespace septet
