/*
 * Turns releases and keyboard drops into moves on the merged board. DropPieceAt has MergedRules
 * decide the whole outcome on plain numbers, saves it, and then plays it back through PlayMerges,
 * OfferPiece and FinishPlayback. While playback_ is set, the brick views in field lag behind
 * playback_->board, so fit tests and saves go through DecidedBoard. The delayed steps carry their
 * own shared Playback and compare it with playback_, which makes a leftover call from a settled or
 * cleared drop do nothing. Code that needs the views to match the decided board calls Settle
 * first.
 */
#include "games/merged/game_controller_merged.h"

#include <algorithm>
#include <stdexcept>

#include "framework/boosters/booster_operations.h"
#include "framework/boosters/boosters_controller.h"
#include "framework/bricks/move_helper.h"
#include "framework/state/undo.h"
#include "framework/state/user_progress.h"
#include "platform/log.h"
#include "platform/world.h"
#include "presentation/sound/sound_collection.h"

namespace septet {

// A drop being played back: its decided board, the merges still to show, and whether the next piece
// has been offered yet.
struct GameController_Merged::Playback {
    // The board after all of the drop's merges, not a stage in between.
    NumberField board;
    MergedRules::Drop drop;
    // Keeps isAnimating true until FinishPlayback lets it go or OnClearGame releases all holds.
    WorkHolds::Hold hold;
    bool pieceOffered = false;
    bool finished = false;
    size_t pointsShown = 0;  // the merge groups whose pop-up has shown, in playing order
};

// ---- board creation and start ----

void GameController_Merged::Start() {
    if (nextBrickController) {
        Listen(nextBrickController->PointerClick, [this](DraggablePiece*) { OnNextBrickClick(nextBrickController); });
        Listen(nextBrickController->PointerUp, [this](DraggablePiece*) { OnNextBrickPointerUp(nextBrickController); });
    }
    // Settle reads this count to tell which merge groups still owe their pop-up.
    Listen(ScoreMade, [this](const ScorePoints&) {
        if (playback_) ++playback_->pointsShown;
    });
    BaseGameControllerT<GameState>::Start();
}

void GameController_Merged::CreateCellViews() {
    // Sized before the loop, because SpawnEmptyBrick writes its cell's shadow into it.
    shadows_ = Field<Ref<View>>(bricksCount.x, bricksCount.y);
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) SpawnEmptyBrick({x, y});
}

// Built anew on each call, so changed settings take effect at once. The neighbour callbacks
// capture this controller, so the result must not outlive it.
MergedRules GameController_Merged::Rules() {
    return MergedRules::Make(
        bricksToMerge, nextBrickMaxCount, coinProbability, [this](Coords c) { return GetAdjacentCoords(c); },
        [this](Coords c) {
            // If the area comes back shorter than the neighbour list, the neighbours are used
            // instead, so a blast covers at least as many cells as there are neighbours.
            std::vector<Coords> area = GetAdjacentAreaCoords(c);
            std::vector<Coords> adjacent = GetAdjacentCoords(c);
            // The eight around the cell: its neighbours, then the diagonals.
            return area.size() >= adjacent.size() ? area : adjacent;
        });
}

void GameController_Merged::StartGame() {
    if (LoadGame()) {
        // A board saved after a drop that left no room ends now, not after the next drop never comes.
        CheckGameOver();
        return;
    }
    gameState->SetScore(0);
    gameState->SetIsGameOver(false);
    SpawnNextBricks(nullptr);
    SetStartBoosters();
    SaveGame();
}

bool GameController_Merged::LoadGame() {
    // A finished game is not resumed; StartGame then begins a new one.
    if (!gameState || gameState->IsGameOver()) return false;
    NumberField stored;
    if (gameState->field.empty() || !ReadStoredNumbers(gameState->field, bricksCount, stored)) return false;
    // Zero and negative values leave the cell empty, and a value above the highest is lowered to
    // it: a stored 9 becomes a 7.
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (int value = stored.At(x, y); value > 0) SpawnBrick({x, y}, std::min(value, MaxNumber));
    std::vector<int> piece = gameState->GetNextBricks();
    if (piece.empty()) return false;
    // Must follow the board's bricks, since the stored piece is tested against the numbers read
    // from field.
    SpawnNextBricks(&piece);
    return true;
}

Brick* GameController_Merged::SpawnEmptyBrick(Coords coords) {
    Brick* brick = SpawnCellView(emptyCellTemplate, coords, GetBrickSize());
    brick->PointerClick.Subscribe([this](Brick* b) { OnHighlightedTargetClick(BoosterTarget(b)); });
    // A template without this child leaves the entry empty, and ShowShadow skips such cells.
    if (View* shadow = brick->view().FindDeep("Shadow")) {
        shadow->SetActive(false);
        shadows_[coords] = shadow;
    }
    return brick;
}

MergedBrick* GameController_Merged::CreateBrick(View* parent, int number) {
    View* v = world().Instantiate(brickTemplate, parent);
    auto* brick = v->Get<MergedBrick>();
    if (!brick) throw std::invalid_argument("Brick template \"" + brickTemplate + "\" has no MergedBrick");
    // The limit and the picture go in before the number and colour, because painting the highest
    // number depends on them.
    brick->maxNumber = MaxNumber;
    if (!xBrick.empty()) brick->xBrick = xBrick;
    // The number first: the colour index repaints, and the highest number paints by its number.
    brick->SetNumber(number);
    brick->SetColorIndex(GetColorIndex(number));
    brick->PointerClick.Subscribe([this](Brick* b) { OnHighlightedTargetClick(BoosterTarget(b)); });
    return brick;
}

MergedBrick* GameController_Merged::SpawnBrick(Coords coords, int number) {
    MergedBrick* brick = CreateBrick(fieldTransform, number);
    View& v = brick->view();
    v.anchorMin = v.anchorMax = {0, 0};
    v.sizeDelta = GetBrickSize();
    v.anchoredPosition = GetBrickPosition(Vec2(coords));
    v.name = "Brick";
    // Replaces the entry without destroying a brick already there, so the cell must be empty.
    // LoadGame fills a starting board, and Settle clears the field first.
    field[coords] = brick;
    return brick;
}

// ---- the piece on offer ----

void GameController_Merged::SpawnNextBricks(const std::vector<int>* bricks) {
    if (!nextBrickController) return;
    NextBrickController& piece = *nextBrickController;
    piece.ResetPosition();
    for (Ref<Brick>& b : piece.bricks)
        if (b) b->Destroy();
    piece.bricks.clear();
    MergedRules rules = Rules();
    // During playback this is the board the drop will leave, so the new piece is judged against
    // the final result and not against bricks still moving.
    const NumberField board = DecidedBoard();
    std::vector<int> numbers;
    if (bricks) {
        for (int n : *bricks)
            if ((int)numbers.size() < MergedRules::kMaxPieceBricks) numbers.push_back(n);
        // A stored pair that fits nowhere any more keeps its first brick.
        if (numbers.size() > 1 && !rules.CanPlace(board, (int)numbers.size())) numbers.pop_back();
        // Clamping comes before the test for equal numbers because it can create a pair: a stored
        // {7, 6} becomes {6, 6} and is then cut to {6}.
        for (int& n : numbers) n = std::clamp(n, 1, MaxNumber - 1);
        if (numbers.size() == 2 && numbers[0] == numbers[1]) numbers.pop_back();
    } else {
        numbers = rules.NewPiece(board, world().random());
    }
    const Vec2 size = GetBrickSize();
    for (size_t i = 0; i < numbers.size(); ++i) {
        MergedBrick* brick = CreateBrick(&piece.view(), numbers[i]);
        View& v = brick->view();
        v.name = "NextBrick";
        v.anchorMin = v.anchorMax = {0.5f, 0.5f};
        v.sizeDelta = size;
        piece.bricks.push_back(brick);
        if (numbers.size() == 1) {
            v.anchoredPosition = {0, 0};
        } else {
            // With bricks 100 wide and a pivot of 0.5, the centres lie at -60 and 60, which leaves
            // 10 on either side of the piece's centre.
            const float d = i == 0 ? -1.0f : 1.0f;
            v.anchoredPosition = {d * (OffsetBetweenNextBricks + size.x * v.pivot.x), 0};
        }
    }
    if (nextBrickAnimator) nextBrickAnimator->SetActive(numbers.size() > 1);
}

std::vector<int> GameController_Merged::PieceNumbers() const {
    std::vector<int> out;
    if (!nextBrickController) return out;
    // Entries that are empty or carry no number are left out, so the result can be shorter than
    // the brick list. DropPieceAt compares the sizes for that reason.
    for (const Ref<Brick>& b : nextBrickController->bricks)
        if (auto* brick = dynamic_cast<NumberedBrick*>(b.get())) out.push_back(brick->Number());
    return out;
}

bool GameController_Merged::IsCanPlaceBricks(int nextBricksCount) {
    return Rules().CanPlace(DecidedBoard(), nextBricksCount);
}

bool GameController_Merged::IsCanPlaceBricks(int x, int y, int count) {
    return Rules().CanPlaceAt(DecidedBoard(), {x, y}, count);
}

void GameController_Merged::OnNextBrickClick(NextBrickController* controller) {
    // While a booster is being chosen, the tap names the piece as its target and makes no click
    // here.
    if (isBoosterSelected) {
        OnHighlightedTargetClick(BoosterTarget(controller));
        return;
    }
    if (!isAnimating) PlaySound(SoundId::Click);
}

NumberField GameController_Merged::DecidedBoard() const {
    // Until the playback finishes, the views may still show bricks that the rules have already
    // merged away.
    if (playback_ && !playback_->finished) return playback_->board;
    return BoardNumbers(field);
}

bool GameController_Merged::PieceCells(std::vector<Coords>& cells) const {
    if (!nextBrickController || nextBrickController->IsEmpty()) return false;
    const NumberField board = DecidedBoard();
    // The test answers true for a cell that may not be taken. Contains is asked first, so the
    // board is not read outside its bounds.
    return TryGetCoords(nextBrickController->bricks, cells,
                        [&board](Coords c) { return !board.Contains(c) || board[c] != 0; });
}

void GameController_Merged::Update() {
    std::vector<Coords> cells;
    // A failed lookup may leave some cells behind, so they are cleared. A piece that is not held
    // gives an empty list too, which hides the old shadow.
    if (nextBrickController && nextBrickController->IsHeld() && !PieceCells(cells)) cells.clear();
    if (cells != shadow_) ShowShadow(cells);
}

void GameController_Merged::ShowShadow(const std::vector<Coords>& cells) {
    // The old cells are switched off before the new ones are switched on, so a cell in both lists
    // ends up lit.
    for (Coords c : shadow_)
        if (shadows_.Contains(c) && shadows_[c]) shadows_[c]->SetActive(false);
    shadow_ = cells;
    for (size_t i = 0; i < cells.size(); ++i) {
        Coords c = cells[i];
        if (!shadows_.Contains(c) || !shadows_[c]) continue;
        View& shadow = *shadows_[c];
        // The brick's own colour, faint: the cell it would take.
        if (auto* image = shadow.Get<Image>(); image && i < nextBrickController->bricks.size())
            if (Brick* b = nextBrickController->bricks[i].get(); b && b->sprite) {
                Color color = b->sprite->color;
                color.a = 0.45f;
                image->color = color;
            }
        shadow.SetActive(true);
    }
}

// ---- the drop ----

void GameController_Merged::OnNextBrickPointerUp(NextBrickController* controller) {
    if (!controller || controller != nextBrickController) return;
    std::vector<Coords> cells;
    if (!PieceCells(cells)) return;  // off the board or over a brick: the piece glides home
    DropPieceAt(cells);
}

bool GameController_Merged::DropPieceAt(const std::vector<Coords>& cells) {
    NextBrickController* controller = nextBrickController;
    if (!controller || controller->IsEmpty() || cells.size() != controller->bricks.size()) return false;
    ShowShadow({});
    // Brings the views level with the last drop's result, so that reading field below gives the
    // board this drop is decided on.
    Settle();
    // Read after Settle, which can itself put a new piece on offer; the size and fit are therefore
    // tested again below.
    std::vector<int> piece = PieceNumbers();
    NumberField board = BoardNumbers(field);
    MergedRules rules = Rules();
    if (piece.size() != cells.size() || !rules.Fits(board, piece, cells)) return false;

    // Runs while the board, score and piece are still those from before the drop. Further down it
    // would see the result instead.
    SaveGameState();
    PlaySound(SoundId::Landing);
    auto playback = std::make_shared<Playback>();
    // DropPiece changes board in place and also draws the next piece, so the whole outcome, random
    // choices included, is fixed before anything is shown.
    playback->drop = rules.DropPiece(board, piece, cells, world().random());
    playback->board = std::move(board);
    playback->hold = work_.Take();
    // From here DecidedBoard answers with the result, although field still receives the bricks as
    // they were dropped.
    playback_ = playback;

    // The bricks go onto the board where they were let go.
    const Vec2 size = GetBrickSize();
    for (size_t i = 0; i < cells.size(); ++i) {
        auto* brick = dynamic_cast<MergedBrick*>(controller->bricks[i].get());
        if (!brick) continue;
        brick->ResetRotation();
        View& v = brick->view();
        // The new parent comes first, since the anchors and position set below are relative to it.
        v.SetParent(fieldTransform);
        v.anchorMin = v.anchorMax = {0, 0};
        v.localScale = {1, 1, 1};
        v.sizeDelta = size;
        v.anchoredPosition = GetBrickPosition(Vec2(cells[i]));
        v.name = "Brick";
        field[cells[i]] = brick;
        brick->DoLandingAnimation();
    }
    controller->ResetBricksRotation();
    // The bricks now belong to the board. Were they still listed here, SpawnNextBricks would
    // destroy them when it replaces the piece.
    controller->bricks.clear();

    // The drop's score and coins are booked with the board it leaves, so a drop is never lost to a
    // quit while it plays; the playback only shows them.
    const MergedRules::Drop& drop = playback->drop;
    if (drop.score) gameState->SetScore(SaturatingAdd(gameState->Score(), drop.score));
    MergePlayer::BookCoins(world(), drop.coins);
    gameState->SetField(StoredNumbers(playback->board));
    gameState->SetNextBricks(drop.nextPiece);
    UserProgress::Current().SaveGameState(GameId());

    // Without merges, PlayMerges schedules the finish after the same 0.1 seconds. Either call may
    // come first, because OfferPiece acts once per playback.
    MoveHelper::DelayedCall(*this, kNextPieceDelay, [this, playback] { OfferPiece(playback); });
    PlayMerges(playback, 0);
    return true;
}

void GameController_Merged::PlayMerges(std::shared_ptr<Playback> playback, size_t index) {
    if (playback != playback_ || playback->finished) return;
    // With two merged bricks, indices 0 and 1 are played one after the other, and index 2
    // schedules the finish.
    if (index >= playback->drop.merged.size()) {
        MoveHelper::DelayedCall(*this, kNextPieceDelay, [this, playback] { FinishPlayback(playback); });
        return;
    }
    player_.colorIndex = &GameController_Merged::GetColorIndex;
    player_.coinVfx = coinVfx;
    // DropPieceAt has already added the score, so the player must not add it again.
    player_.scoreBooked = true;
    player_.Play(playback->drop.merged[index].merges, [this, playback, index] { PlayMerges(playback, index + 1); });
}

void GameController_Merged::OfferPiece(std::shared_ptr<Playback> playback) {
    if (playback != playback_ || playback->pieceOffered) return;
    // Marks the piece as offered, so that SaveGame stores the bricks on offer from now on and a
    // second call returns early.
    playback->pieceOffered = true;
    SpawnNextBricks(&playback->drop.nextPiece);
}

void GameController_Merged::FinishPlayback(std::shared_ptr<Playback> playback) {
    if (playback != playback_ || playback->finished) return;
    // Must come before playback_ is reset, since OfferPiece ignores a playback that is no longer
    // the current one. The game-over test follows last, when the new piece is in place and the
    // board is read from the views.
    OfferPiece(playback);
    playback->finished = true;
    playback->hold.reset();
    playback_.reset();
    CheckGameOver();
}

void GameController_Merged::Settle() {
    std::shared_ptr<Playback> playback = playback_;
    if (!playback || playback->finished) return;
    // Stops the running animation before the views it moves are destroyed.
    player_.Cancel();
    // The merges it had not shown yet show their points now, so a drop's pop-ups still add up to what
    // its score rose by.
    const size_t shown = playback->pointsShown;
    size_t group = 0;
    for (const MergedRules::BrickMerges& merged : playback->drop.merged)
        for (size_t step = 0; step < merged.merges.steps.size(); ++step)
            for (const MergeGroup& g : merged.merges.steps[step].groups)
                if (group++ >= shown) ShowPoints(Vec2(g.target), g.newNumber, (int)step + 1);
    // Every brick view of the board goes, those still travelling included, and the decided board
    // stands in their place.
    Undo::ClearGame(field);
    std::vector<NumberedBrick*> views;
    fieldTransform->GetInChildren(views);
    for (NumberedBrick* b : views) b->Destroy();
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (int n = playback->board.At(x, y)) SpawnBrick({x, y}, n);
    FinishPlayback(playback);
}

void GameController_Merged::CheckGameOver() {
    // A game already over returns here, so OnGameOver is not raised a second time.
    if (!gameState || gameState->IsGameOver()) return;
    // A single brick needs one empty cell, while a pair needs two empty neighbours.
    if (IsCanPlaceBricks((int)PieceNumbers().size())) return;
    // Stored before OnGameOver runs, so that LoadGame refuses this board if the game is started
    // again from the save.
    gameState->SetIsGameOver(true);
    UserProgress::Current().SaveGameState(GameId());
    OnGameOver();
}

// ---- saving, boosters and the frame's callbacks ----

void GameController_Merged::SaveGame() {
    // In mid-playback this stores the final board, which matches the score DropPieceAt has already
    // booked.
    gameState->SetField(StoredNumbers(DecidedBoard()));
    std::vector<int> piece = PieceNumbers();
    // While the next piece waits to be offered, the one decided is the one stored.
    if (playback_ && !playback_->pieceOffered) piece = playback_->drop.nextPiece;
    gameState->SetNextBricks(piece);
    UserProgress::Current().SaveGameState(GameId());
}

void GameController_Merged::OnLastChanceCompleted() {
    gameState->SetIsGameOver(false);
    gameState->ClearSave();
    // Comes after ClearSave, to write the current board and piece back into the emptied save.
    SaveGame();
}

void GameController_Merged::HighlightBoosterTarget(BoosterType type, bool active) {
    // A booster acts on the board as decided: the drop in play finishes first.
    if (active) Settle();
    BaseGameController::HighlightBoosterTarget(type, active);
}

void GameController_Merged::HighlightFigures(bool active) {
    if (!nextBrickController) return;
    // Blocks the piece while it is a possible booster target; a call with false undoes this, the
    // image setting and the sorting order.
    nextBrickController->SetBlocked(active);
    // The piece's bricks let the tap through to the piece itself.
    for (Ref<Brick>& b : nextBrickController->bricks) {
        if (!b) continue;
        std::vector<Image*> images;
        b->view().GetInChildren(images);
        if (!images.empty()) images.front()->raycastTarget = !active;
    }
    SetSortingOrder(&nextBrickController->view(), active);
}

void GameController_Merged::BoosterExecute(const BoosterTarget& target) {
    if (boosterType != BoosterType::RemoveFigure) {
        BaseGameController::BoosterExecute(target);
        return;
    }
    // Checked after the calls below, so the booster is reported only if this controller still
    // exists by then.
    Ref<GameController_Merged> self(this);
    // The piece on offer is the only figure here, so the target is not consulted. The old piece
    // goes first, then OnFigureRemoved draws another.
    if (nextBrickController) RemoveFigureMerged::Execute(*nextBrickController);
    OnFigureRemoved(nullptr);
    OnBoostersComplete();
    if (self) BoostersController::Instance().OnBoosterProceeded(true);
}

void GameController_Merged::OnFigureRemoved(FigureController*) { SpawnNextBricks(nullptr); }

void GameController_Merged::OnClearGame() {
    if (nextBrickController) {
        for (Ref<Brick>& b : nextBrickController->bricks)
            if (b) b->Destroy();
        nextBrickController->ResetBricksRotation();
        nextBrickController->bricks.clear();
    }
    // The drop in play went with its bricks: its chain never finishes and must not hold the board.
    player_.Cancel();
    // Unlike Settle, this drops the result without showing it. Delayed calls still waiting no
    // longer match playback_ and return at once.
    playback_.reset();
    // A waiting delayed call can keep the Playback and its hold alive, so the holds are released
    // here directly; otherwise isAnimating could stay true on the cleared board.
    work_.ReleaseAll();
    std::vector<NumberedBrick*> views;
    fieldTransform->GetInChildren(views);
    for (NumberedBrick* b : views) b->Destroy();
    ShowShadow({});
}

void GameController_Merged::PlaySound(SoundId id) {
    if (soundCollection) soundCollection->Play(id);
}

}  // namespace septet
