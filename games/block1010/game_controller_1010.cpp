/*
 * Runs the 1010 board by working on plain numbers first and moving the bricks afterwards. A drop
 * reads the field and the tray into number copies, lets Rules1010 change those copies, then
 * replays the outcome on the views, the score and the save. `figures` and `figureRotations` hold
 * per slot what is on offer and have to stay in step with the tray, because SaveGame stores them
 * as they are. StartGame tries LoadGame first and sets up a new board when that returns false.
 */
#include "games/block1010/game_controller_1010.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/state/user_progress.h"
#include "platform/checked_math.h"
#include "platform/log.h"
#include "platform/world.h"
#include "presentation/sound/sound_collection.h"
#include "presentation/sound/sound_id.h"

namespace septet {

// ---- board creation and start ----

void GameController1010::CreateCellViews() {
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) SpawnEmptyBrick({x, y});
    tray.cellFraction = 0.25f;
    tray.LayOut();
    tray.Connect([this](FigureController& figure, int slot, const std::vector<Coords>& cells) {
        return DropFigureAt(figure, slot, cells);
    });
}

Rules1010 GameController1010::Rules() const {
    Rules1010 rules;
    rules.maxColorIndex = maxColorIndex;
    rules.coinProbability = coinProbability;
    // The slot count comes from the tray, so NewFigures draws one offer per tray slot and its
    // result can be dealt slot by slot.
    rules.slots = (int)tray.Size();
    return rules;
}

void GameController1010::StartGame() {
    // LoadGame spawns bricks after its last check, so a false result leaves the field untouched
    // for the new game below.
    if (LoadGame()) {
        tray.MarkFigures();
        return;
    }
    gameState->SetScore(0);
    gameState->SetIsGameOver(false);
    SpawnNewFigures();
    // The start is drawn on a number board, then its non-zero cells become bricks: a value of 3
    // gives a brick of colour index 2.
    NumberField board(bricksCount.x, bricksCount.y);
    Rules().SpawnStartingBricks(board, world().random());
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (int v = board.At(x, y)) SpawnBrick({x, y}, Rules1010::ColorIndexOf(v));
    SetStartBoosters();
    SaveGame();
}

bool GameController1010::LoadGame() {
    // A finished game is not resumed; returning false makes StartGame deal a new one.
    if (!gameState || gameState->IsGameOver()) return false;
    NumberField stored;
    if (gameState->field.empty()) return false;
    if (!ReadStoredNumbers(gameState->field, bricksCount, stored)) {
        Log::Error(GameId() + ": the stored board does not fit the board's size; a new game starts");
        return false;
    }
    std::vector<int> storedFigures = gameState->GetFigures();
    std::vector<float> rotations = gameState->GetFigureRotations();
    std::vector<int> indexes = gameState->GetFigureIndexes();
    if (!tray.CheckStoredFigures(storedFigures, rotations, indexes.size(), Rules1010::Shapes().size())) return false;
    // The colour is checked just for slots that hold a figure, since a used-up slot has shape −1.
    // With `maxColorIndex` 6, colours 0 to 5 pass and 6 rejects the save.
    for (size_t i = 0; i < storedFigures.size(); ++i)
        if (storedFigures[i] >= 0 && (indexes[i] < 0 || indexes[i] >= maxColorIndex)) {
            Log::Error(GameId() + ": a stored figure is not one the game deals; a new game starts");
            return false;
        }
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (int value = stored.At(x, y); value > 0) SpawnBrick({x, y}, Rules1010::ColorIndexOf(value));
    // From here on nothing can refuse the save. The spawns below read shape and rotation from
    // these two members, so they are filled first.
    figures = storedFigures;
    figureRotations = rotations;
    for (size_t i = 0; i < figures.size(); ++i)
        if (figures[i] >= 0 && tray.figureControllers[i])
            SpawnFigure(*tray.figureControllers[i], figures[i], figureRotations[i], indexes[i]);
    return true;
}

NumberedBrick* GameController1010::SpawnBrick(Coords coords, int index) { return tray.SpawnBrick(coords, index, index); }

Brick* GameController1010::SpawnEmptyBrick(Coords coords) { return tray.SpawnEmptyCell(emptyCellTemplate, coords); }

// ---- the tray ----

void GameController1010::SpawnNewFigures() { SpawnFigures(Rules().NewFigures(world().random())); }

void GameController1010::SpawnFigures(const FigureTrayValues& offers) {
    // Offers carry stored values, so a front value of 4 becomes colour index 3. An offer without
    // values falls back to index 0, which also keeps `front()` off an empty list.
    tray.DealFigures(offers, figures, figureRotations, [this](FigureController& figure, const FigureOffer& offer) {
        SpawnFigure(figure, offer.shape, offer.rotation, offer.values.empty() ? 0 : Rules1010::ColorIndexOf(offer.values.front()));
    });
}

void GameController1010::SpawnFigure(FigureController& figure, int figureIndex, float rotation, int index) {
    const FigureShape& shape = Rules1010::Shapes()[(size_t)figureIndex];
    // One entry per brick of the shape, all with the same index, because a figure has a single
    // colour.
    std::vector<int> values((size_t)shape.Bricks(), index);
    tray.SpawnFigure(figure, shape, rotation, values, [](NumberedBrick& brick, int colorIndex) {
        // Number and colour index are the same here; the board, the tray values and the save are
        // all derived from the colour index.
        brick.SetNumber(colorIndex);
        brick.SetColorIndex(colorIndex);
    });
}

NumberField GameController1010::BoardValues() const {
    // A fresh copy built from the views, so the rules can place and clear on it without touching
    // the field.
    NumberField numbers(bricksCount.x, bricksCount.y);
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (NumberedBrick* b = field.At(x, y).get()) numbers.At(x, y) = Rules1010::StoredValue(b->ColorIndex());
    return numbers;
}

FigureTrayValues GameController1010::TrayValues() const {
    return tray.Values(figures, figureRotations, [](const NumberedBrick& b) { return Rules1010::StoredValue(b.ColorIndex()); });
}

// ---- the drop ----

bool GameController1010::DropFigureAt(FigureController& figure, int slot, const std::vector<Coords>& cells) {
    // A slot that is not this figure's, or a cell count that differs from its live bricks, is
    // refused before a snapshot is taken.
    if (slot < 0 || slot != tray.SlotOf(&figure) || cells.size() != figure.LiveBricks().size()) return false;
    NumberField board = BoardValues();
    FigureTrayValues offers = TrayValues();
    // Taken before the score, the figures or the field change, so that an undo goes back to the
    // position before the drop.
    SaveGameState();
    // The call changes both copies: `board` ends up cleared, and `offers` holds the next set if
    // the tray was used up.
    const Rules1010::Drop drop = Rules().DropFigure(board, offers, slot, cells, world().random());
    if (!drop.placed) {
        // The views and the rules disagree about the figure; nothing changes, the snapshot goes.
        gameState->UndoGameState();
        return false;
    }
    std::vector<NumberedBrick*> placed = tray.TakeBricks(figure, cells);
    // Placed bricks score here and cleared cells below: a figure of 4 that completes a column of
    // 10 adds 4, then 10.
    gameState->SetScore(SaturatingAdd(gameState->Score(), (int)placed.size()));
    ShowPoints(cells, (int)placed.size());
    if (drop.coin && !placed.empty()) {
        coins_.coinVfx = coinVfx;
        coins_.PayCoin(*placed.front());
    }
    PlaySound(SoundId::Landing);
    for (NumberedBrick* b : placed) b->DoLandingAnimation();
    // Marks the slot as used up before SpawnFigures or SaveGame run, as both work with this list.
    figures[(size_t)slot] = -1;

    if (!drop.cleared.empty()) {
        PlaySound(SoundId::Merging);
        for (Coords c : drop.cleared) {
            // The reference is taken before the cell is emptied, so the brick can still be
            // animated. The cell itself is free at once, and the save and the game-over check
            // below see it empty while the animation plays.
            Ref<NumberedBrick> brick = field[c];
            field[c] = nullptr;
            if (brick) brick->DoDestroyAnimation();
        }
        gameState->SetScore(SaturatingAdd(gameState->Score(), (int)drop.cleared.size()));
        ShowPoints(drop.cleared, (int)drop.cleared.size());
    }
    // Deals the set the rules already drew. SpawnNewFigures would draw a second, different one.
    if (drop.newSet) SpawnFigures(offers);
    SaveGame();
    CheckGameOver();
    return true;
}

void GameController1010::CheckGameOver() { tray.CheckGameOver(); }

// ---- saving and the frame's callbacks ----

void GameController1010::SaveGame() {
    std::vector<int> stored;
    // Cells are stored column by column, so cell (x, y) is at x * bricksCount.y + y: on a 10 by 10
    // board, (2, 3) is entry 23.
    stored.reserve((size_t)(bricksCount.x * bricksCount.y));
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) {
            NumberedBrick* b = field.At(x, y).get();
            stored.push_back(b ? Rules1010::StoredValue(b->ColorIndex()) : 0);
        }
    // Brick 0 speaks for the whole figure because its bricks share one colour. A slot without a
    // figure or without that brick keeps 0.
    std::vector<int> colors(tray.Size(), 0);
    for (size_t i = 0; i < tray.Size(); ++i)
        if (FigureController* f = tray.figureControllers[i])
            if (NumberedBrick* b = f->BrickAt(0)) colors[i] = b->ColorIndex();
    gameState->SetField(stored);
    // The three lists go in together, since entry i of each describes the same slot and LoadGame
    // reads them side by side.
    gameState->SetFigures(figures, colors, figureRotations);
    UserProgress::Current().SaveGameState(GameId());
    tray.MarkFigures();
}

void GameController1010::OnLastChanceCompleted() {
    // The flag has to be down before the save, because LoadGame refuses a state marked as game
    // over.
    gameState->SetIsGameOver(false);
    gameState->ClearSave();
    SaveGame();
}

void GameController1010::HighlightFigures(bool active) { tray.HighlightFigures(active); }

void GameController1010::OnFigureRemoved(FigureController* figure) {
    // The tray gets the deal, the save and the game-over check as callbacks; the last one does
    // nothing once the game is already over.
    tray.OnFigureRemoved(
        figure, figures, [this] { SpawnNewFigures(); }, [this] { SaveGame(); },
        [this] {
            if (gameState && !gameState->IsGameOver()) CheckGameOver();
        });
}

void GameController1010::OnClearGame() { tray.OnClearGame(); }

void GameController1010::Update() {
    // The lines are worked out on a copy of the board, and the list is empty when one of the cells
    // is taken.
    tray.UpdatePreview([this](const FigureController&, const std::vector<Coords>& cells) {
        return Rules1010::LinesCompletedBy(BoardValues(), cells);
    });
}

void GameController1010::PlaySound(SoundId id) {
    if (soundCollection) soundCollection->Play(id);
}

}  // namespace septet
