// The merged game: a piece of one or two numbered bricks waits beside the board; the player turns it
// with a tap and drags it onto empty cells. Each placed brick's group of at least bricksToMerge equal
// numbers collapses into the brick's cell, one higher, and may chain; a number past the highest blows up
// with the bricks around it. The game is over when the next piece fits nowhere, that is when the board
// is full.
//
// The rules run on plain numbers (MergedRules); this board decides a whole drop there, saves its result
// at once, and plays the facts back. A drop made while the last one still plays finishes that one at
// once first, so input is never blocked and every drop is decided on the board the last one left.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/board/base_game_controller.h"
#include "framework/board/merge_player.h"
#include "framework/board/work_holds.h"
#include "framework/state/game_state.h"
#include "games/merged/merged_rules.h"
#include "games/merged/next_brick_controller.h"

namespace septet {

enum class SoundId;

class GameController_Merged : public BaseGameControllerT<GameState> {
public:
    static constexpr int MaxNumber = MergedRules::kMaxNumber;
    // Horizontal gap, in the piece's units, between each brick of a two-brick piece and the piece's
    // centre, beside half the brick's own width.
    static constexpr float OffsetBetweenNextBricks = 10.0f;
    static constexpr float kNextPieceDelay = 0.1f;  // after a drop, before the next piece is offered

    // Editor settings.
    int bricksToMerge = 3;
    int nextBrickMaxCount = 2;
    std::string emptyCellTemplate;  // the clickable view made once per cell; its child "Shadow" shows
                                    // where the held piece would go
    NextBrickController* nextBrickController = nullptr;
    View* nextBrickAnimator = nullptr;  // shown while the piece has two bricks
    std::string coinVfx = "CoinVFX";
    std::string xBrick;  // the highest number's picture, given to every brick made

    // A drop is being played back; a tap on the piece then plays no sound. It blocks no input.
    DerivedFlag isAnimating{[this] { return work_.Any(); }};

    // Board operations.
    void StartGame() override;
    void SaveGame() override;
    void OnLastChanceCompleted() override;
    void HighlightBoosterTarget(BoosterType type, bool active) override;
    void HighlightFigures(bool active) override;
    void BoosterExecute(const BoosterTarget& target) override;
    void OnFigureRemoved(FigureController* figure) override;
    void OnClearGame() override;

    MergedRules Rules();
    virtual bool LoadGame();
    Brick* SpawnEmptyBrick(Coords coords);
    MergedBrick* SpawnBrick(Coords coords, int number);
    // A new piece: the stored numbers when given (only the first when two fit nowhere), else drawn.
    void SpawnNextBricks(const std::vector<int>* bricks);
    bool IsCanPlaceBricks(int nextBricksCount);
    bool IsCanPlaceBricks(int x, int y, int bricksCount);
    void OnNextBrickClick(NextBrickController* controller);
    void OnNextBrickPointerUp(NextBrickController* controller);
    // Drops the piece on offer with brick i on cells[i], as a release over those cells does; true when
    // it was placed. The keyboard's drop.
    bool DropPieceAt(const std::vector<Coords>& cells);
    void CheckGameOver();
    static int GetRandomNumber(Random& random) { return MergedRules::GetRandomNumber(random); }
    static int GetColorIndex(int number) { return MergedRules::GetColorIndex(number); }

    // The numbers of the piece on offer, in its order.
    std::vector<int> PieceNumbers() const;
    // The board as the rules see it: the result of the drop in play, or else the board shown.
    NumberField DecidedBoard() const;
    // The cells the held piece would take if released now; empty when it would not fit there.
    const std::vector<Coords>& ShadowCells() const { return shadow_; }
    // Plays the rest of the drop in play at once.
    void Settle();

protected:
    void Start() override;
    void CreateCellViews() override;
    void Update() override;

private:
    struct Playback;
    // Where the piece's bricks would stand now, against the decided board.
    bool PieceCells(std::vector<Coords>& cells) const;
    void PlayMerges(std::shared_ptr<Playback> playback, size_t index);
    void FinishPlayback(std::shared_ptr<Playback> playback);
    void OfferPiece(std::shared_ptr<Playback> playback);
    void ShowShadow(const std::vector<Coords>& cells);
    MergedBrick* CreateBrick(View* parent, int number);
    void PlaySound(SoundId id);

    MergePlayer player_{*this};
    WorkHolds work_;
    std::shared_ptr<Playback> playback_;
    Field<Ref<View>> shadows_;
    std::vector<Coords> shadow_;
};

}  // namespace septet
