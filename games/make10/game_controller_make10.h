// The Make 10 game: drag numbered figures onto empty cells; a row or column whose numbers add up to
// exactly maxNumber slides into one cell, becomes that number and vanishes, paying a point and a coin.
// Counters beside every row and above every column show the sums. The game is over when no figure of
// the tray fits anywhere.
//
// The rules run on plain numbers (RulesMake10) and decide a whole drop, merges included, at once; the
// board then plays the merges one after the other (each whole-board check a quarter second later).
// Drops made while merges play are decided on the board those merges leave.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/board/base_game_controller.h"
#include "framework/board/merge_player.h"
#include "games/figures/figure_tray.h"
#include "games/make10/game_state_make10.h"
#include "games/make10/number_counter.h"
#include "games/make10/rules_make10.h"
#include "presentation/sound/sound_id.h"

namespace septet {

class GameController_Make10 : public BaseGameControllerT<GameStateMake10> {
public:
    // Editor settings. The tray's figures, its view and the preview layer are set on `tray`.
    std::string emptyCellTemplate = "EmptyCell";
    std::string counterTemplate = "NumberCounter";
    std::string coinVfx = "CoinVFX";
    View* numbersParent = nullptr;  // lies over the board rectangle
    int minValue = 1;
    int maxValue = 6;
    int maxNumber = 10;

    // Runtime.
    std::vector<int> figures;
    std::vector<float> figureRotations;
    std::vector<NumberCounter*> rawNumbers;     // per row
    std::vector<NumberCounter*> columnNumbers;  // per column
    FigureTray tray{*this};

    void StartGame() override;
    void SaveGame() override;
    void OnLastChanceCompleted() override;
    void OnBoostersComplete() override;
    void HighlightFigures(bool active) override;
    void OnFigureRemoved(FigureController* figure) override;
    void OnClearGame() override;
    bool LoadGame();

    RulesMake10 Rules() const;
    static int GetColorIndex(int number) { return number - 1; }
    NumberedBrick* SpawnBrick(Coords coords, int index);
    Brick* SpawnEmptyBrick(Coords coords);
    void SpawnNumbersText();
    NumberCounter* SpawnText(Vec2 position, Vec2 pivot);
    void UpdateCounters();
    void SpawnNewFigures();
    void SpawnFigures(const FigureTrayValues& offers);
    // The figure layout with the shape; `indexes` holds its numbers in brick order, or is empty to draw
    // new ones.
    void SpawnFigure(FigureController& figure, int figureIndex, float rotation, const std::vector<int>& indexes);
    // Drops the slot's figure with brick i on cells[i] (a release over those cells, or the keys); true
    // when it was placed.
    bool DropFigureAt(FigureController& figure, int slot, const std::vector<Coords>& cells);
    bool IsCanPlaceFigure(int x, int y, const FigureController& figure) const { return tray.IsCanPlaceFigure(x, y, figure); }
    void CheckGameOver();
    // Merges whatever complete lines the board holds (after a booster or a last chance), then onComplete.
    void CheckLines(std::function<void()> onComplete);

    NumberField BoardValues() const;
    FigureTrayValues TrayValues() const;
    // Whether merges are still playing.
    bool IsMerging() const { return merging_ > 0; }

protected:
    void CreateCellViews() override;
    void Update() override;

private:
    struct Playback;
    void PlayMerges(std::shared_ptr<Playback> playback, size_t index);
    std::shared_ptr<Playback> TakeMerges(const std::vector<RulesMake10::Merge>& merges, std::function<void()> onComplete);
    void PlaySound(SoundId id);
    void ShownFromField();

    MergePlayer player_{*this};
    // The numbers the counters show: the board as it is on screen, before merges still to play.
    NumberField shown_;
    int generation_ = 0;
    int merging_ = 0;
    std::vector<Ref<NumberedBrick>> inFlight_;
};

}  // namespace septet
