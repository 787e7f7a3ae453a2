// The falling bricks board template and its column strip.
#pragma once

namespace septet {
class View;
class World;
namespace content {
void RegisterFallingTemplates(World& world);
View* BuildFallingBoard(View& parent);
}  // namespace content
}  // namespace septet
