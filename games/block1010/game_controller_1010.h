// The 1010 game: drag figures from the tray onto empty cells; every full column and row clears. The
// board starts with nine single bricks; a used-up tray is dealt again; the game is over when no figure
// fits anywhere.
//
// The rules run on plain values (Rules1010); this board turns a drop's result into the bricks' moves,
// the clears, the coin and the next set of figures.
#pragma once

#include <string>
#include <vector>

#include "framework/board/base_game_controller.h"
#include "framework/board/merge_player.h"
#include "games/block1010/game_state_1010.h"
#include "games/block1010/rules_1010.h"
#include "games/figures/figure_tray.h"
#include "presentation/sound/sound_id.h"

namespace septet {

class GameController1010 : public BaseGameControllerT<GameState1010> {
public:
    // Editor settings. The tray's figures, its view and the preview layer are set on `tray`.
    std::string emptyCellTemplate = "EmptyCell";
    std::string coinVfx = "CoinVFX";
    int maxColorIndex = GameState1010::kMaxColorIndex;

    // Runtime: per slot, the shape index (−1 used up) and the rotation in degrees.
    std::vector<int> figures;
    std::vector<float> figureRotations;
    FigureTray tray{*this};

    void StartGame() override;
    void SaveGame() override;
    void OnLastChanceCompleted() override;
    void HighlightFigures(bool active) override;
    void OnFigureRemoved(FigureController* figure) override;
    void OnClearGame() override;
    bool LoadGame();

    Rules1010 Rules() const;
    NumberedBrick* SpawnBrick(Coords coords, int index);
    Brick* SpawnEmptyBrick(Coords coords);
    // Deals a fresh set drawn by the rules, or the given one.
    void SpawnNewFigures();
    void SpawnFigures(const FigureTrayValues& offers);
    void SpawnFigure(FigureController& figure, int figureIndex, float rotation, int index);
    // Drops the slot's figure with brick i on cells[i] (a release over those cells, or the keys); true
    // when it was placed.
    bool DropFigureAt(FigureController& figure, int slot, const std::vector<Coords>& cells);
    bool IsCanPlaceFigure(int x, int y, const FigureController& figure) const { return tray.IsCanPlaceFigure(x, y, figure); }
    void CheckGameOver();

    // The board as the rules see it: colour index + 1 per brick, 0 for an empty cell.
    NumberField BoardValues() const;
    // The tray as the rules see it.
    FigureTrayValues TrayValues() const;

protected:
    void CreateCellViews() override;
    void Update() override;

private:
    void PlaySound(SoundId id);

    MergePlayer coins_{*this};
};

}  // namespace septet
