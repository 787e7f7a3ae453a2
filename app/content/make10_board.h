// The Make 10 game's board template and its row and column counter.
#pragma once

namespace septet {
class View;
class World;
namespace content {
View* BuildMake10Board(View& parent);
// "NumberCounter": a line's sum, with a badge for a sum past the target.
void RegisterMake10Templates(World& world);
}  // namespace content
}  // namespace septet
