// The rings board: a 3 x 3 grid of ring cells and a ring set on offer beside it. The player drags the
// set onto a cell whose slots of those sizes are free; the rings drop in, a cell full of one colour
// clears that colour from the whole board, lines of one colour clear and score, and the colours in play
// grow with the score. The game is over when every slot is taken.
//
// A drop is decided on plain values (RingsRules::Place); the board plays what happened back on its
// cells: the rings landing, the colour merge, the line show (0.8 s with no set on offer), the coins and
// the next set.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/board/base_game_controller.h"
#include "framework/board/field.h"
#include "framework/board/merge_player.h"
#include "games/rings/game_state_rings.h"
#include "games/rings/rings_controller.h"
#include "games/rings/rings_rules.h"
#include "platform/sequence.h"

namespace septet {

class GameController_Rings : public BaseGameControllerT<GameStateRings> {
public:
    static constexpr int maxRingsToSpawn = RingsRules::kMaxRingsToSpawn;
    static constexpr float kLineShowDelay = 0.15f;  // from the drop to the line effects
    static constexpr float kLineShowRest = 0.65f;   // from the line effects to the next set
    static constexpr float kLineLife = 1.0f;
    static constexpr float kCoinLife = 1.5f;

    struct RingsLine {
        std::vector<RingsController*> rings;
        std::vector<int> colors;
    };

    // Editor settings. The brick template (BaseGameController::brickTemplate) is the ring cell.
    std::string emptyCellTemplate;  // the tile under each cell; takes no clicks
    std::string ringSetTemplate;    // a view with a NextRingController
    View* lineParent = nullptr;
    View* nextRingParent = nullptr;
    std::string lineVfx = "LineVFX";
    std::string coinVfx = "CoinVFX";
    int startColorsCount = 3;
    int colorsCount = 8;
    std::vector<int> scoresForUpgrade;
    std::vector<float> colorsProbabilities;
    // One mark per colour index, drawn on its rings.
    std::vector<std::string> ringMarks;

    // Runtime.
    Field<Ref<RingsController>> rings;
    Ref<NextRingController> nextRing;
    std::vector<RingsLine> lines;
    Ref<RingsController> currentRing;
    std::vector<int> colorsIndexes;
    std::vector<float> probabilities;
    int currentColorsCount = 0;

    // True while the line show runs (no set on offer).
    bool IsShowingLines() const { return lineShow_.has_value(); }

    // Board operations.
    void StartGame() override;
    void SaveGame() override;
    void LastChance(const septet::LastChance& lastChance) override;
    void OnLastChanceCompleted() override;
    void HighlightBricks(bool active) override;
    void HighlightFigures(bool active) override;
    void BoosterExecute(const BoosterTarget& target) override;
    void OnFigureRemoved(FigureController* figure) override;
    void OnClearGame() override;

    RingsRules Rules() const;
    int MaxRingsCount() const { return RingsRules::MaxRingsCount(BoardSlots()); }
    RingField BoardSlots() const;
    bool LoadGame();
    void SpawnNextRing(bool loaded);
    // A new set drawn against the board as it stands.
    void SetNextRing(NextRingController& ring);
    void RingOnPointerUp(NextRingController* ring);
    // Drops the set on offer into the cell, as a release over it does; true when it went in. The
    // keyboard's drop.
    bool DropSetAt(NextRingController& ring, Coords cell);
    // The board's own highlight stays callable beside the ring set's.
    using BaseGameControllerT<GameStateRings>::HighlightField;
    void HighlightField(NextRingController* ring, bool value);
    void OnColorMerge(RingsController* ring, int value);
    void CheckGameOver();
    void OnScoreUpdate();
    void GetProbabilities();
    void CreateLine(const RingsLine& line);

protected:
    void CreateCellViews() override;

private:
    void SpawnRingBrick(Coords coords);
    // Offers a set with these slots.
    void OfferSet(const RingSlots& set);
    // The line effects, with the points the lines made rising from their middle.
    Sequence DrawLines(int generation, std::vector<Coords> cells, int points);
    void PayCoin();
    Coords CellOf(const Behaviour* component) const;

    MergePlayer coins_{*this};
    // The drop being played: its colour merge pays what the rules decided.
    const RingsRules::Drop* playing_ = nullptr;
    // The set the line show will offer; saved at once so a restart during the show offers it.
    std::optional<RingSlots> lineShow_;
    bool lineCoin_ = false;
    int lineShowGeneration_ = 0;
};

// The clearings of the boosters and last chances, on the grid of cells (each with RingsController::Clear).
struct ClearRing {
    static void Execute(Field<Ref<RingsController>>& rings, Coords coords);
};
struct ClearHorizontalLinesRings {
    static void Execute(Field<Ref<RingsController>>& rings, int coordY);
};
struct ClearVerticalLinesRings {
    static void Execute(Field<Ref<RingsController>>& rings, int coordX);
};
// Row 1, then column 1 (the centre a second time, finding it empty).
struct ClearCrossLinesRings {
    static void Execute(Field<Ref<RingsController>>& rings);
};
// The centre cell (1, 1).
struct ExplosionRings {
    static void Execute(Field<Ref<RingsController>>& rings);
};
struct RemoveFigureRings {
    static void Execute(NextRingController& nextRing) { nextRing.Clear(); }
};

}  // namespace septet
