/*
 * Turns a click on the board into the effect of the selected booster and tells the controller
 * whether to consume it. Undo takes its own path and returns early, because it restores a snapshot
 * where the other types first save one. Those types then go through the switch, which checks that
 * the target is of a usable kind and finds its cell. Work that finishes later calls back into the
 * board through a Ref that is tested first.
 */
#include "framework/boosters/booster_execute.h"

#include "framework/boosters/booster_operations.h"
#include "framework/boosters/boosters_controller.h"
#include "framework/state/undo.h"

namespace septet {

namespace {

// The cell holding this very brick; false for a brick that is not on the board (a preview brick).
bool FindBrick(const BrickField& field, const View& brickView, Coords& coords) {
    // Compares view addresses rather than numbers, so two bricks showing the same number are told
    // apart. coords is written only on a match.
    for (int x = 0; x < field.width(); ++x)
        for (int y = 0; y < field.height(); ++y)
            if (NumberedBrick* brick = field.At(x, y).get(); brick && &brick->view() == &brickView) {
                coords = {x, y};
                return true;
            }
    return false;
}

}  // namespace

Coords BoosterTargetCoords(BaseGameController& board, const View& target) {
    if (Coords found; FindBrick(board.field, target, found)) return found;
    return board.GetCoords(target);
}

void ExecuteSharedBooster(BaseGameController& board, const BoosterTarget& target) {
    BoostersController& controller = BoostersController::Instance();
    // The callbacks below may run after an animation, when the board may be gone, so they capture
    // this Ref and test it instead of holding the plain reference.
    Ref<BaseGameController> self(&board);
    const BoosterType type = board.boosterType;

    if (type == BoosterType::Undo) {
        GameState* state = board.State();
        // Without a state nothing is cleared, and reporting failure leaves the booster with the
        // player.
        if (!state) {
            controller.OnBoosterProceeded(false);
            return;
        }
        // The present bricks have to go before the restore, since StartGame then builds the board
        // anew from the restored state.
        Undo::ClearGame(board.field);
        board.OnClearGame();
        const bool undone = Undo::Execute(*state, [self] {
            if (self) self->StartGame();
        });
        controller.OnBoosterProceeded(undone);
        return;
    }

    // Taken first, so the booster itself can be undone.
    board.SaveGameState();
    auto complete = [self] {
        if (self) self->OnBoostersComplete();
    };
    BrickField& field = board.field;
    Coords c;
    switch (type) {
        // The two number-based types need a NumberedBrick found in the field, so a click on a
        // preview brick starts no effect.
        case BoosterType::ClearBrick:
            if (NumberedBrick* brick = target.As<NumberedBrick>(); brick && FindBrick(field, brick->view(), c))
                ClearBrick::Execute(field, c, complete);
            break;
        case BoosterType::ClearNumber:
            if (NumberedBrick* brick = target.As<NumberedBrick>(); brick && FindBrick(field, brick->view(), c))
                ClearNumber::Execute(field, brick->Number(), complete);
            break;
        // Accepts the wider Brick type, so a cell view works too; its coordinates then come from
        // GetCoords.
        case BoosterType::Explosion:
            if (Brick* brick = target.As<Brick>()) board.AnimateDestroy(BoosterTargetCoords(board, brick->view()), complete);
            break;
        case BoosterType::RemoveFigure:
            if (RemovableFigure* figure = target.As<RemovableFigure>()) {
                RemoveFigure::Execute(*figure);
                // Emptying the piece runs the game's own code, so the board is tested again before
                // it is called.
                if (self) board.OnFigureRemoved(figure->AsFigureController());
            }
            break;
        // A target at (3, 2) clears row y = 2 across the full width; the vertical case would clear
        // column x = 3.
        case BoosterType::ClearHorizontalLine:
            if (Brick* brick = target.As<Brick>())
                ClearHorizontalLines::Execute(field, BoosterTargetCoords(board, brick->view()).y, 1, complete);
            break;
        case BoosterType::ClearVerticalLine:
            if (Brick* brick = target.As<Brick>())
                ClearVerticalLines::Execute(field, BoosterTargetCoords(board, brick->view()).x, 1, complete);
            break;
        // Handled above with a return; listed so that the switch names every enumerator.
        case BoosterType::Undo: break;
    }
    controller.OnBoosterProceeded(true);
}

}  // namespace septet
