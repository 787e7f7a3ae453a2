// Which cursor a mouse shows over the canvas: the hand over a button or a toggle that takes a click,
// the arrow everywhere else (the board included). Shared by the desktop window and the page.
#pragma once

#include "platform/math.h"

namespace septet {

class World;

enum class PointerCursor { Arrow, Hand };

// The cursor for a mouse at a canvas point: the view the pointer would press is found as a press
// would find it (the topmost graphic, then the nearest view up from it that takes a click).
PointerCursor CursorAt(World& world, Vec2 canvasPosition);

}  // namespace septet
