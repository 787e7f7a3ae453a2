/*
 * Settles each drop in full before animating it: score, coins, merges and a new tray are worked
 * out on copies, merged bricks leave the field and the game is saved, and only then do the merges
 * play one after another. The field therefore runs ahead of the screen, and shown_ keeps the
 * numbers still visible, for the row and column counters, until playback catches up. Several
 * playbacks may overlap; merging_ counts them, and the game-over test waits for the last. Clearing
 * the board raises generation_, which makes older callbacks stop, and destroys the bricks held in
 * inFlight_.
 */
#include "games/make10/game_controller_make10.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/bricks/move_helper.h"
#include "framework/state/user_progress.h"
#include "platform/checked_math.h"
#include "platform/log.h"
#include "platform/world.h"
#include "presentation/sound/sound_collection.h"

namespace septet {

// One drop's (or one check's) merges with the bricks they move, taken off the field when decided.
struct GameController_Make10::Playback {
    // movers[k] belongs to merge.paths[k]; a missing brick keeps its place as an empty reference
    // so that the indexes still match.
    struct Step {
        RulesMake10::Merge merge;
        Ref<NumberedBrick> target;
        std::vector<Ref<NumberedBrick>> movers;  // one per path
    };
    std::vector<Step> steps;
    std::function<void()> onComplete;
    // The value of generation_ when the merges were taken; once the two differ, the playback is
    // dead and its callbacks return at once.
    int generation = 0;
};

// ---- board creation and start ----

void GameController_Make10::CreateCellViews() {
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y) SpawnEmptyBrick({x, y});
    SpawnNumbersText();
    // Must be set before LayOut, which sizes the figures by it: at 0.5 a brick is half the
    // figure's side, so a figure spans two board cells.
    tray.cellFraction = 0.5f;
    tray.LayOut();
    tray.Connect([this](FigureController& figure, int slot, const std::vector<Coords>& cells) {
        return DropFigureAt(figure, slot, cells);
    });
    // Coins are added when a drop is decided; the playback only shows them.
    player_.scoreBooked = true;
    shown_ = NumberField(bricksCount.x, bricksCount.y);
}

RulesMake10 GameController_Make10::Rules() const {
    RulesMake10 rules;
    rules.minValue = minValue;
    rules.maxValue = maxValue;
    rules.maxNumber = maxNumber;
    rules.slots = (int)tray.Size();
    return rules;
}

void GameController_Make10::StartGame() {
    if (LoadGame()) {
        ShownFromField();
        UpdateCounters();
        // A new game gets its marks from SaveGame; a loaded one is not saved here, so it needs
        // them now.
        tray.MarkFigures();
        // A game left while its last merges played may have nothing that fits: it is over.
        CheckGameOver();
        return;
    }
    gameState->SetScore(0);
    gameState->SetIsGameOver(false);
    SpawnNewFigures();
    ShownFromField();
    UpdateCounters();
    SetStartBoosters();
    SaveGame();
}

// Board, slots and figure numbers are all checked before the first brick is spawned, so a refused
// load leaves nothing behind for the new game to clear.
bool GameController_Make10::LoadGame() {
    if (!gameState || gameState->IsGameOver() || gameState->field.empty()) return false;
    NumberField stored;
    if (!ReadStoredNumbers(gameState->field, bricksCount, stored)) {
        Log::Error(GameId() + ": the stored board does not fit the board's size; a new game starts");
        return false;
    }
    const std::vector<int> storedFigures = gameState->figures;
    const std::vector<float> rotations = gameState->figureRotations;
    const std::vector<FigureState> states = gameState->figureStates;
    if (!tray.CheckStoredFigures(storedFigures, rotations, states.size(), RulesMake10::Shapes().size())) return false;
    for (size_t i = 0; i < storedFigures.size(); ++i) {
        if (storedFigures[i] < 0) continue;
        // A shape of three bricks needs exactly three stored numbers, each from minValue to
        // maxValue; with two, SpawnFigure would quietly deal new ones instead of restoring the
        // figure.
        bool ok = (int)states[i].State.size() == RulesMake10::Shapes()[(size_t)storedFigures[i]].Bricks();
        for (int n : states[i].State) ok = ok && n >= minValue && n <= maxValue;
        if (!ok) {
            Log::Error(GameId() + ": a stored figure is not one the game deals; a new game starts");
            return false;
        }
    }
    for (int x = 0; x < bricksCount.x; ++x)
        for (int y = 0; y < bricksCount.y; ++y)
            if (int value = stored.At(x, y); value > 0) SpawnBrick({x, y}, value);
    figures = storedFigures;
    figureRotations = rotations;
    for (size_t i = 0; i < figures.size(); ++i)
        if (figures[i] >= 0 && tray.figureControllers[i])
            SpawnFigure(*tray.figureControllers[i], figures[i], figureRotations[i], states[i].State);
    return true;
}

NumberedBrick* GameController_Make10::SpawnBrick(Coords coords, int index) {
    return tray.SpawnBrick(coords, index, GetColorIndex(index));
}

Brick* GameController_Make10::SpawnEmptyBrick(Coords coords) { return tray.SpawnEmptyCell(emptyCellTemplate, coords); }

// ---- the counters ----

void GameController_Make10::SpawnNumbersText() {
    columnNumbers.clear();
    rawNumbers.clear();
    const Vec2 s = GetBrickSize();
    const Vec2 size = fieldTransform->size();
    // Column counters stand a quarter brick above the field: with bricks 100 high and a field 500
    // high, their bottom edge is at 525. Row counters are placed the same way to the right of the
    // field.
    for (int x = 0; x < bricksCount.x; ++x)
        columnNumbers.push_back(SpawnText({GetBrickPosition(Vec2(Coords{x, 0})).x, s.y * 0.25f + size.y}, {0.5f, 0}));
    for (int y = 0; y < bricksCount.y; ++y)
        rawNumbers.push_back(SpawnText({s.x * 0.25f + size.x, GetBrickPosition(Vec2(Coords{0, y})).y}, {0, 0.5f}));
}

NumberCounter* GameController_Make10::SpawnText(Vec2 position, Vec2 pivot) {
    View* parent = numbersParent ? numbersParent : fieldTransform;
    View* v = world().Instantiate(counterTemplate, parent);
    auto* counter = v ? v->Get<NumberCounter>() : nullptr;
    if (!counter) throw std::invalid_argument("Counter template \"" + counterTemplate + "\" has no NumberCounter");
    // Positions are measured from the parent's lower-left corner, the origin SpawnNumbersText
    // reckons from.
    v->anchorMin = v->anchorMax = {0, 0};
    v->pivot = pivot;
    v->anchoredPosition = position;
    return counter;
}

// Sums come from shown_, not the field, so a completed line keeps its total on the counters until
// its bricks have visibly merged.
void GameController_Make10::UpdateCounters() {
    if (shown_.width() != bricksCount.x || shown_.height() != bricksCount.y) return;
    const std::vector<int> columns = RulesMake10::ColumnSums(shown_);
    const std::vector<int> rows = RulesMake10::RowSums(shown_);
    for (size_t x = 0; x < columnNumbers.size() && x < columns.size(); ++x)
        columnNumbers[x]->UpdateValue(columns[x], maxNumber);
    for (size_t y = 0; y < rawNumbers.size() && y < rows.size(); ++y) rawNumbers[y]->UpdateValue(rows[y], maxNumber);
}

// Drops whatever shown_ still holds for merges in play, which is why PlayMerges calls it only
// after the last playback has ended.
void GameController_Make10::ShownFromField() { shown_ = BoardValues(); }

// ---- the tray ----

void GameController_Make10::SpawnNewFigures() { SpawnFigures(Rules().NewFigures(world().random())); }

void GameController_Make10::SpawnFigures(const FigureTrayValues& offers) {
    tray.DealFigures(offers, figures, figureRotations, [this](FigureController& figure, const FigureOffer& offer) {
        SpawnFigure(figure, offer.shape, offer.rotation, offer.values);
    });
}

void GameController_Make10::SpawnFigure(FigureController& figure, int figureIndex, float rotation,
                                        const std::vector<int>& indexes) {
    const FigureShape& shape = RulesMake10::Shapes()[(size_t)figureIndex];
    std::vector<int> numbers = indexes;
    // A list shorter than the shape, such as an empty one, means the numbers are to be dealt here.
    if ((int)numbers.size() < shape.Bricks()) numbers = Rules().NumberFigure(shape, world().random());
    tray.SpawnFigure(figure, shape, rotation, numbers, [](NumberedBrick& brick, int number) {
        brick.SetNumber(number);
        brick.SetColorIndex(GetColorIndex(number));
    });
}

NumberField GameController_Make10::BoardValues() const { return BoardNumbers(field); }

FigureTrayValues GameController_Make10::TrayValues() const {
    return tray.Values(figures, figureRotations, [](const NumberedBrick& b) { return b.Number(); });
}

// ---- the drop ----

bool GameController_Make10::DropFigureAt(FigureController& figure, int slot, const std::vector<Coords>& cells) {
    // The slot must be the figure's own and each live brick needs one cell, because bricks and
    // cells are paired by index from here on.
    if (slot < 0 || slot != tray.SlotOf(&figure) || cells.size() != figure.LiveBricks().size()) return false;
    // The rules change both copies; when the drop uses up the tray, offers comes back holding the
    // new set that SpawnFigures lays out below.
    NumberField board = BoardValues();
    FigureTrayValues offers = TrayValues();
    // The undo step has to be recorded before the score, field or tray changes; a refused drop
    // takes it back.
    SaveGameState();
    const RulesMake10::Drop drop = Rules().DropFigure(board, offers, slot, cells, world().random());
    if (!drop.placed) {
        gameState->UndoGameState();
        return false;
    }
    std::vector<NumberedBrick*> placed = tray.TakeBricks(figure, cells);
    for (size_t i = 0; i < placed.size(); ++i) shown_[cells[i]] = placed[i]->Number();
    gameState->SetScore(SaturatingAdd(gameState->Score(), drop.score));
    MergePlayer::BookCoins(world(), drop.coins);
    // A point per brick placed now; the merges show theirs as they play.
    ShowPoints(cells, (int)cells.size());
    PlaySound(SoundId::Landing);
    for (NumberedBrick* b : placed) b->DoLandingAnimation();
    figures[(size_t)slot] = -1;

    // Merged bricks leave the field before SaveGame, so a game left in mid-animation is stored
    // with its merges already done.
    std::shared_ptr<Playback> playback = TakeMerges(drop.merges, nullptr);
    if (drop.newSet) SpawnFigures(offers);
    UpdateCounters();
    SaveGame();
    // This comes last because a drop without merges finishes inside this call and tests for game
    // over at once, which must see the new tray.
    PlayMerges(playback, 0);
    return true;
}

// Moves the merging bricks from the field into a playback. It raises merging_ even when there are
// no merges, so each call must be followed by one PlayMerges from index 0, whose end lowers it
// again.
std::shared_ptr<GameController_Make10::Playback> GameController_Make10::TakeMerges(
    const std::vector<RulesMake10::Merge>& merges, std::function<void()> onComplete) {
    auto playback = std::make_shared<Playback>();
    playback->onComplete = std::move(onComplete);
    playback->generation = generation_;
    for (const RulesMake10::Merge& merge : merges) {
        Playback::Step step;
        step.merge = merge;
        step.target = field[merge.target];
        for (const std::vector<Coords>& path : merge.paths) step.movers.push_back(field[path.front()]);
        field[merge.target] = nullptr;
        for (const std::vector<Coords>& path : merge.paths) field[path.front()] = nullptr;
        // Once off the field these bricks can be reached only through the playback and this list,
        // which OnClearGame uses to destroy them.
        if (step.target) inFlight_.push_back(step.target);
        for (auto& m : step.movers)
            if (m) inFlight_.push_back(m);
        playback->steps.push_back(std::move(step));
    }
    ++merging_;
    return playback;
}

// Plays one step and calls itself with the next index when its animation ends; past the last step
// it closes the playback.
void GameController_Make10::PlayMerges(std::shared_ptr<Playback> playback, size_t index) {
    if (playback->generation != generation_) return;
    if (index >= playback->steps.size()) {
        --merging_;
        // If a second drop lands while the first is merging, the count goes from 2 to 1 when one
        // ends; copying the field then would wipe the other's bricks from the counters too early.
        if (merging_ == 0) {
            // Every merge decided so far has played: the counters read the board itself again.
            inFlight_.clear();
            ShownFromField();
        }
        UpdateCounters();
        if (!playback->steps.empty()) SaveGame();
        if (playback->onComplete) playback->onComplete();
        if (merging_ == 0 && !gameState->IsGameOver()) CheckGameOver();
        return;
    }
    // The delay and the animations may outlast the board, so the callbacks hold a reference they
    // can test instead of a bare this.
    Ref<GameController_Make10> self(this);
    auto play = [self, playback, index] {
        if (!self || playback->generation != self->generation_) return;
        GameController_Make10& g = *self;
        Playback::Step& step = playback->steps[index];
        if (!step.target) {
            g.PlayMerges(playback, index + 1);
            return;
        }
        // The target shows maxNumber only while the merge plays: its cell is already empty in the
        // field and the brick is destroyed afterwards.
        step.target->SetNumber(g.maxNumber);
        step.target->SetColorIndex(GetColorIndex(g.maxNumber));
        step.target->view().SetAsLastSibling();
        auto paths = std::make_shared<std::vector<MergePlayer::BrickPath>>();
        for (size_t k = 0; k < step.movers.size(); ++k) {
            Ref<NumberedBrick> mover = step.movers[k];
            if (!mover) continue;
            mover->SetColorIndex(GetColorIndex(g.maxNumber));
            mover->DisableNumber();
            const std::vector<Coords>& path = step.merge.paths[k];
            // The first cell is where the mover already stands, so it is left out: a path (0,0),
            // (1,0), (2,0) is walked as (1,0), (2,0).
            paths->push_back({mover, std::vector<Coords>(path.begin() + 1, path.end())});
        }
        g.player_.AnimateMerge(paths, [self, playback, index] {
            if (!self || playback->generation != self->generation_) return;
            GameController_Make10& g = *self;
            Playback::Step& step = playback->steps[index];
            g.PlaySound(SoundId::Merging);
            // A merge's point rises from the middle of its line, or from the crossing of its two.
            std::vector<Coords> lineCells{step.merge.target};
            if (step.merge.lines < 2)
                for (const std::vector<Coords>& path : step.merge.paths) lineCells.push_back(path.front());
            g.ShowPoints(lineCells, 1, (int)index + 1);
            // The movers' cells are cleared once they have arrived; the target's cell keeps its
            // number until its own animation is over.
            for (const std::vector<Coords>& path : step.merge.paths) g.shown_[path.front()] = 0;
            Ref<NumberedBrick> target = step.target;
            if (!target) {
                g.PlayMerges(playback, index + 1);
                return;
            }
            target->DoMergingAnimation([self, playback, index, target] {
                if (!self || playback->generation != self->generation_) return;
                GameController_Make10& g = *self;
                if (target) {
                    // The coin is shown from the brick, so this has to precede Destroy. The amount
                    // was booked when the merge was decided.
                    g.player_.PayCoin(*target);
                    target->Destroy();
                }
                g.shown_[playback->steps[index].merge.target] = 0;
                g.UpdateCounters();
                g.PlayMerges(playback, index + 1);
            });
        });
    };
    if (playback->steps[index].merge.delayed) MoveHelper::DelayedCall(*this, RulesMake10::kCheckDelay, play);
    else play();
}

// Looks for complete lines without a drop, after a booster or the last chance. Each merge adds one
// point and one coin, so two merges add two of each. With no merges, onComplete still runs, before
// this returns.
void GameController_Make10::CheckLines(std::function<void()> onComplete) {
    NumberField board = BoardValues();
    const std::vector<RulesMake10::Merge> merges = Rules().ResolveLines(board, nullptr);
    if (!merges.empty()) {
        gameState->SetScore(SaturatingAdd(gameState->Score(), (int)merges.size()));
        MergePlayer::BookCoins(world(), (int)merges.size());
    }
    std::shared_ptr<Playback> playback = TakeMerges(merges, std::move(onComplete));
    if (!merges.empty()) SaveGame();
    PlayMerges(playback, 0);
}

void GameController_Make10::CheckGameOver() {
    // The last chance clears this flag; until then a repeated test must not announce the end
    // again.
    if (gameState->IsGameOver()) return;
    tray.CheckGameOver();
}

// ---- saving and the frame's callbacks ----

void GameController_Make10::SaveGame() {
    // There is one entry per slot, left empty for a used-up figure, since LoadGame expects as many
    // states as slots. Numbers are kept in live-brick order, the order in which SpawnFigure hands
    // them out again.
    std::vector<FigureState> states(tray.Size());
    for (size_t i = 0; i < tray.Size(); ++i)
        if (FigureController* f = tray.figureControllers[i])
            for (NumberedBrick* b : f->LiveBricks()) states[i].State.push_back(b->Number());
    gameState->SetField(StoredNumbers(BoardValues()));
    gameState->SetFigures(figures, states, figureRotations);
    UserProgress::Current().SaveGameState(GameId());
    // Each saved change may alter which figures still fit, so the fading is refreshed along with
    // the save.
    tray.MarkFigures();
}

void GameController_Make10::OnLastChanceCompleted() {
    // PlayMerges skips its game-over test while this flag is set, so it is lowered before the
    // lines are checked.
    gameState->SetIsGameOver(false);
    gameState->ClearSave();
    ShownFromField();
    UpdateCounters();
    // CheckLines saves only when it finds merges; saving in the completion stores the board again
    // after ClearSave in either case.
    CheckLines([this] {
        UpdateCounters();
        SaveGame();
    });
}

void GameController_Make10::OnBoostersComplete() {
    ShownFromField();
    UpdateCounters();
    Ref<GameController_Make10> self(this);
    // The base class's completion waits until the lines completed by the booster have finished
    // playing.
    CheckLines([self] {
        if (!self) return;
        self->UpdateCounters();
        self->BaseGameController::OnBoostersComplete();
    });
}

void GameController_Make10::HighlightFigures(bool active) { tray.HighlightFigures(active); }

void GameController_Make10::OnFigureRemoved(FigureController* figure) {
    tray.OnFigureRemoved(
        figure, figures, [this] { SpawnNewFigures(); }, [this] { SaveGame(); },
        [this] {
            // While merges are playing the test is left to PlayMerges, which makes it when the
            // last of them ends.
            if (gameState && merging_ == 0) CheckGameOver();
        });
}

void GameController_Make10::OnClearGame() {
    tray.OnClearGame();
    // Merges in play die with the board being rebuilt; their bricks are off the field already.
    ++generation_;
    // Stopped playbacks return before lowering the count, so it is reset here; otherwise it would
    // never reach zero again and the game-over test would not run.
    merging_ = 0;
    for (Ref<NumberedBrick>& b : inFlight_)
        if (b) b->Destroy();
    inFlight_.clear();
}

void GameController_Make10::Update() {
    tray.UpdatePreview([this](const FigureController& figure, const std::vector<Coords>& cells) {
        std::vector<int> values;
        for (NumberedBrick* b : figure.LiveBricks()) values.push_back(b->Number());
        // Values and cells are paired by brick order. The board is read from the field, so cells
        // of merges still playing already count as empty in the preview.
        return Rules().LinesCompletedBy(BoardValues(), cells, values);
    });
}

void GameController_Make10::PlaySound(SoundId id) {
    // A board without a sound collection plays silently.
    if (soundCollection) soundCollection->Play(id);
}

}  // namespace septet
