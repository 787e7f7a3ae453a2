// The views both figure boards share: the board band with its framed field, the drop-preview layer
// over the field, the row of figures under it, and the figure brick template.
#pragma once

#include <vector>

#include "framework/kit/board_cursor.h"
#include "games/figures/figure_keys.h"
#include "platform/math.h"
#include "platform/view.h"

namespace septet {

class FigureController;
class SoundCollection;
class Animator;
class World;

namespace content {

struct FigureBoardLayout {
    Vec2 fieldSize;        // the field's size in canvas units
    Vec2 fieldCentre;      // relative to the board band's centre
    float trayHeight = 0;  // the tray fills the band below the field, this high
    int slots = 3;
    float verticalOffset = 0;  // how far above the finger a held figure floats
};

struct FigureBoardViews {
    View* root = nullptr;
    View* field = nullptr;
    View* preview = nullptr;
    View* tray = nullptr;
    View* hint = nullptr;
    Animator* sizeAnimator = nullptr;
    SoundCollection* sounds = nullptr;
    std::vector<FigureController*> figures;
};

// The board band with its views; the game adds its controller to `root` and wires the views into it.
FigureBoardViews BuildFigureBoardViews(View& parent, const FigureBoardLayout& layout);

// The board's keyboard play: its cursor and the figure keys, dropping through the game's DropFigureAt.
template <class Game>
void AddFigureKeys(View& root, Game* game) {
    auto* cursor = root.Add<BoardCursor>();
    cursor->board = game;
    auto* keys = root.Add<FigureKeys>();
    keys->board = game;
    keys->cursor = cursor;
    keys->tray = &game->tray;
    keys->drop = [game](FigureController& figure, int slot, const std::vector<Coords>& cells) {
        return game->DropFigureAt(figure, slot, cells);
    };
}

// "FigureBrick": a square numbered brick whose picture (a 1010 colour's symbol) is small.
void RegisterFigureTemplates(World& world);

}  // namespace content
}  // namespace septet
