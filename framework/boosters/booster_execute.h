// The shared booster effect of the board frame (BaseGameController::BoosterExecute), installed through
// BoardFrameHooks. Games that act differently override BoosterExecute and may call this for the types
// they keep.
#pragma once

#include "framework/board/base_game_controller.h"

namespace septet {

// Runs the board's selected booster (board.boosterType) on the clicked target and reports it to
// BoostersController::Instance().OnBoosterProceeded before any animation has finished:
//   Undo: every brick destroyed, OnClearGame, the last snapshot restored and the board rebuilt by
//     StartGame; succeeds only when there was a snapshot. No snapshot is taken for it.
//   Every other type: an undo snapshot first (SaveGameState), then the effect when the target is of
//     the kind the type needs, and success in every case. The effects end in OnBoostersComplete,
//     except RemoveFigure, which ends in OnFigureRemoved:
//     ClearBrick (brick on the board)    ClearBrick at its cell
//     ClearNumber (brick on the board)   ClearNumber with the brick's number
//     Explosion (brick or cell)          AnimateDestroy at its cell
//     RemoveFigure (a RemovableFigure)   RemoveFigure
//     ClearHorizontalLine (brick, cell)  ClearHorizontalLines, its row
//     ClearVerticalLine (brick, cell)    ClearVerticalLines, its column
void ExecuteSharedBooster(BaseGameController& board, const BoosterTarget& target);

// The cell of a clicked brick or cell view: a brick's own cell in the field (a brick stopped half-way
// along its path already belongs to its arrival cell), else the cell under the view (GetCoords).
Coords BoosterTargetCoords(BaseGameController& board, const View& target);

}  // namespace septet
