// The figure tray and what both figure games do with it in the same way: laying a figure out from its
// shape, the placement test, the game-over test, the remove-figure booster's highlight and removal, the
// undo booster's emptying, taking a dropped figure's bricks onto the board, and showing where a held
// figure would land (and the lines it would complete) while it is dragged over the board.
//
// The tray belongs to its board (a member of the game's controller) and acts on the board's field.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/board/base_game_controller.h"
#include "games/figures/figure_controller.h"
#include "games/figures/figure_rules.h"
#include "games/figures/figure_shapes.h"
#include "platform/event.h"

namespace septet {

class FigureTray {
public:
    // How the game gives a brick of its figure its number and colour from the value the board keeps.
    using Paint = std::function<void(NumberedBrick& brick, int value)>;
    // The cells of the lines that the held figure would complete with its bricks on `cells`, for the drop
    // preview.
    using LinesPreview = std::function<std::vector<Coords>(const FigureController& figure, const std::vector<Coords>& cells)>;
    // The game's drop of a slot's figure onto cells, brick i onto cells[i]; true when it was placed.
    using DropFigure = std::function<bool(FigureController& figure, int slot, const std::vector<Coords>& cells)>;

    static constexpr float kUnfitAlpha = 0.35f;  // a figure that fits nowhere on the board

    explicit FigureTray(BaseGameController& board) : board_(board) {}

    // Editor settings: the tray's figures in slot order, the view they sit in, the part of a figure
    // that is one board cell (so a figure at scale 1 has bricks of the board's size), and the layer over
    // the board on which the drop preview is drawn.
    std::vector<FigureController*> figureControllers;
    View* trayView = nullptr;
    float cellFraction = 0.25f;
    View* previewLayer = nullptr;

    size_t Size() const { return figureControllers.size(); }
    int SlotOf(const FigureController* figure) const;
    bool AllEmpty() const;

    // Sizes each figure so that cellFraction of it is one board cell, scales it into an equal share of
    // the tray and records that as its home. Builds the preview layer's cells. Once, at board start.
    void LayOut();

    // Creates the figure's bricks from the shape (bottom row up, left to right), centred in the figure,
    // each given its value by `paint`, then turns the figure. The figure must be empty.
    void SpawnFigure(FigureController& figure, const FigureShape& shape, float rotation, const std::vector<int>& values,
                     const Paint& paint);

    // Whether the figure, as turned, fits with the lower-left corner of its bounding box on (x, y).
    bool IsCanPlaceFigure(int x, int y, const FigureController& figure) const;
    bool FitsAnywhere(const FigureController& figure) const;
    // No figure fits anywhere: the game is over, persisted, and the board raises GameOver. True then.
    bool CheckGameOver();
    // Figures that fit nowhere are drawn faded.
    void MarkFigures();

    void HighlightFigures(bool active);
    // Every figure emptied and put home (the remove-figure operation on each).
    void OnClearGame();

    // Moves the figure's bricks onto the board, brick i to cells[i], and empties the figure (which goes
    // home). Each brick's click goes to the board's booster target. Returns the bricks in brick order.
    std::vector<NumberedBrick*> TakeBricks(FigureController& figure, const std::vector<Coords>& cells);

    // Shows, while a figure is held over the board, the cells it would take and the lines `lines` says it
    // would complete; hides the preview otherwise. Called every frame by the board.
    void UpdatePreview(const LinesPreview& lines);
    void HidePreview();

    // The tray as the rules see it: per slot the stored shape and rotation and each live brick's value.
    FigureTrayValues Values(const std::vector<int>& figures, const std::vector<float>& rotations,
                            const std::function<int(const NumberedBrick& brick)>& value) const;
    // Where a released figure would land: its slot and one free cell per brick; false when it does not
    // fit (or is not a figure of this tray).
    bool DropCells(const FigureController& figure, int& slot, std::vector<Coords>& cells) const;

    // A board brick from the board's brick template standing on the cell, its click going to the booster
    // target; entered in the field.
    NumberedBrick* SpawnBrick(Coords coords, int number, int colorIndex);
    // The clickable empty-cell view of a cell ("Cell_x_y"), not entered in the field.
    Brick* SpawnEmptyCell(const std::string& cellTemplate, Coords coords);

    // A whole new tray: `figures` and `rotations` take one entry per slot, and each slot's figure is
    // emptied and, unless the slot is used up, laid out by `spawn`.
    void DealFigures(const FigureTrayValues& offers, std::vector<int>& figures, std::vector<float>& rotations,
                     const std::function<void(FigureController& figure, const FigureOffer& offer)>& spawn);
    // Whether stored figures fit this tray: one shape index per slot (−1 or one of `shapes`), as many
    // rotations, each a quarter turn, and as many per-slot records (`perSlot`). Logs one line naming the
    // fault when they do not.
    bool CheckStoredFigures(const std::vector<int>& figures, const std::vector<float>& rotations, size_t perSlot,
                            size_t shapes) const;
    // The remove-figure booster emptied `figure`: its slot is used up, a used-up tray is dealt again by
    // `spawnNew`, the game is saved by `save` (the booster has no completion of its own), and the
    // game-over test runs on the next frame, once the booster has been handed back.
    void OnFigureRemoved(FigureController* figure, std::vector<int>& figures, const std::function<void()>& spawnNew,
                         const std::function<void()>& save, std::function<void()> checkGameOver);

    // Subscribes the board to every figure: a release over free cells to `drop`, a click to the board's
    // booster target. The subscriptions end with the tray.
    void Connect(DropFigure drop);
    // The game's drop, as a release makes it (the keyboard's drop).
    bool Drop(FigureController& figure, int slot, const std::vector<Coords>& cells) const {
        return drop_ && drop_(figure, slot, cells);
    }

private:
    FigureController* HeldFigure() const;
    void ShowPreview(const std::vector<Coords>& cells, int colorIndex, const std::vector<Coords>& lines);

    BaseGameController& board_;
    std::vector<View*> previewCells_;  // x outer, y inner
    std::vector<char> previewState_;   // 0 hidden, 1 a figure cell, 2 a line cell
    bool previewShown_ = false;
    std::vector<Subscription> subscriptions_;
    DropFigure drop_;
};

}  // namespace septet
