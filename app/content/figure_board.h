// The views both figure boards share: the board band with its framed field, the drop-preview layer
// over the field, the row of figures under it, and the figure brick template.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/view.h"

namespace septet {

class BaseGameController;
class FigureController;
class FigureTray;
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
    Animator* sizeAnimator = nullptr;
    SoundCollection* sounds = nullptr;
    std::vector<FigureController*> figures;
};

// The board band with its views; the game adds its controller to `root` and wires the views into it.
FigureBoardViews BuildFigureBoardViews(View& parent, const FigureBoardLayout& layout);

// Wires the views into the game's controller on `root` (its field, sounds, bricks of `brickTemplate`,
// a board of `size`, the tray), then adds what every figure board has over it: the keyboard play (the
// cursor and the tray's keys), the first-run hint and the score pop-ups.
void WireFigureGame(const FigureBoardViews& views, BaseGameController& game, FigureTray& tray,
                    const std::string& brickTemplate, Coords size);

// "FigureBrick": a square numbered brick whose picture (a 1010 colour's symbol) is small.
void RegisterFigureTemplates(World& world);

}  // namespace content
}  // namespace septet
