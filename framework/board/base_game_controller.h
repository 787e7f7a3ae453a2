// The board frame every game derives from: the grid and its bricks, cell geometry, neighbourhoods, the
// highlight used while a booster waits for its target, the destroy effect, and the operations the hub,
// the booster flow and the last-chance flow call on whatever game is current.
//
// BaseGameController is the non-generic part that the hub and the boosters hold; BaseGameControllerT<T>
// adds the game's state record of type T (GameState or a subclass) and the start protocol. A game
// derives from BaseGameControllerT<its state>.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/board/brick.h"
#include "framework/board/field.h"
#include "framework/boosters/booster_type.h"
#include "framework/lastchance/last_chance.h"
#include "framework/state/game_state.h"
#include "framework/state/user_progress.h"
#include "platform/animator.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/view.h"

namespace septet {

class BaseGameController;
class FigureController;
class SoundCollection;

// What a booster acts on. The targets the games route here are all components or views: a numbered
// brick, an empty-cell brick, a piece on offer, or the board rectangle. A single argument type stands in
// for the generic target of the booster operations, which a virtual function cannot take; As<C>() asks
// for the kind a booster needs. Both references read as null once their object is destroyed.
class BoosterTarget {
public:
    BoosterTarget() = default;
    BoosterTarget(std::nullptr_t) {}
    BoosterTarget(Behaviour* component) : component_(component), view_(component ? &component->view() : nullptr) {}
    BoosterTarget(View* view) : view_(view) {}

    // The clicked component as a C, or else the first C on the clicked view; null when neither is one.
    template <class C>
    C* As() const {
        if (auto* c = dynamic_cast<C*>(component_.get())) return c;
        return view_ ? view_->Get<C>() : nullptr;
    }
    Behaviour* component() const { return component_.get(); }
    View* view() const { return view_.get(); }
    explicit operator bool() const { return (bool)view_; }

private:
    Ref<Behaviour> component_;
    Ref<View> view_;
};

// The bodies of three frame operations that the booster and last-chance code own. That code builds on
// the board frame, so it installs its bodies here rather than the frame naming it. The hooks are a
// service of the world, like the other process-wide singletons, so each test starts without them.
struct BoardFrameHooks {
    // The shared booster effect, for BaseGameController::BoosterExecute.
    std::function<void(BaseGameController& board, const BoosterTarget& target)> boosterExecute;
    // The last-chance clearing by rule, ending in the board's OnLastChanceCompleted.
    std::function<void(BaseGameController& board, const septet::LastChance& lastChance)> lastChance;
    // Resets the current game's boosters to their start counts.
    std::function<void()> setStartBoosters;

    static BoardFrameHooks& Current();
};

// Points a move made, for the score pop-ups: where they were made, in cell units as GetBrickPosition
// takes them (a merge's cell, or a point between cells for a line or a placed figure), and which link of
// a chain made them (1 for a single merge or a chain's first).
struct ScorePoints {
    Vec2 cell;
    int points = 0;
    int link = 1;
};

class BaseGameController : public Behaviour {
public:
    static constexpr float kExplosionDelay = 0.25f;  // centre first, then the ring around it
    static constexpr float kEffectTime = 1.0f;       // the destroy effect view's life

    // Raised by the game when it is lost; the hub listens.
    Event<> GameOver;
    // Raised with every undo snapshot the board records, which it does exactly when the player makes a
    // move or uses a booster (a refused move records none); the first-run hint listens.
    Event<> Moved;
    // Raised as the board shows points being made; the points of one move add up to what its score
    // rose by.
    Event<const ScorePoints&> ScoreMade;

    // Editor settings.
    Coords bricksCount;
    View* fieldTransform = nullptr;  // the board rectangle: parent of the bricks and the destroy effect
    std::string brickTemplate;       // template name of the game's numbered bricks
    SoundCollection* soundCollection = nullptr;
    float coinProbability = 0;       // chance that a merge pays one coin
    Animator* fieldAnimator = nullptr;  // the board's size states "Big", "Middle", "Small"
    std::string destroyVfx = "DestroyVFX";

    // The board, indexed [x, y]; created by the game when it starts. A destroyed brick reads as empty.
    Field<Ref<NumberedBrick>> field;

    // Set and cleared only through HighlightBoosterTarget.
    bool isBoosterSelected = false;
    BoosterType boosterType = BoosterType::Undo;

    int HighlightSortingOrder() const { return highlightSortingOrder; }
    void SetHighlightSortingOrder(int value) { highlightSortingOrder = value; }

    // The board's game id, which the hub gives it as its view's name.
    const std::string& GameId() const { return view().name; }

    // ---- Overridable operations, in this order ----

    // Resumes the stored game, or begins a fresh board (score 0, not over, SetStartBoosters, SaveGame).
    virtual void StartGame() = 0;
    // Writes the board into the state and persists it under the game id.
    virtual void SaveGame() = 0;
    // Up, down, left, right, inside the board. The order steers the grid searches; overrides must return
    // a list that GetAdjacentAreaCoords can extend.
    virtual std::vector<Coords> GetAdjacentCoords(Coords coords);
    // Anchored position (from the board's lower-left corner) of a brick standing at a cell; a Vec2, so
    // that bricks may be placed between cells.
    virtual Vec2 GetBrickPosition(Vec2 coords);
    // Clears part of the lost board by the rule, then OnLastChanceCompleted. The body is the last-chance
    // code's, through BoardFrameHooks; without it this logs an error and does nothing. Inside a board
    // class the name is this function, so overrides spell the record septet::LastChance.
    virtual void LastChance(const septet::LastChance& lastChance);
    // Resumes play after a last chance.
    virtual void OnLastChanceCompleted() = 0;
    // What LastChance clears by the rule, in the words the offer shows; a board that clears otherwise
    // than the shared rule says so.
    virtual std::string LastChanceDescription(const septet::LastChance& lastChance) const;
    // Records the selection (isBoosterSelected = active, boosterType = type), then raises or lowers what
    // the type's targets are: the board rectangle for Undo, Explosion and the two line boosters, the
    // bricks for ClearBrick and ClearNumber, the pieces for RemoveFigure, nothing for any other value.
    virtual void HighlightBoosterTarget(BoosterType type, bool active);
    virtual void HighlightField(bool active);
    virtual void HighlightBricks(bool active);
    virtual void HighlightFigures(bool active);
    // Runs the selected booster on the clicked target. The shared body is the booster code's, through
    // BoardFrameHooks; without it this logs an error and does nothing.
    virtual void BoosterExecute(const BoosterTarget& target);
    // Records an undo snapshot of the state, then raises Moved. Overrides call the base.
    virtual void SaveGameState();
    // A booster's effect has finished; saves.
    virtual void OnBoostersComplete();
    // The remove-figure booster has removed a piece.
    virtual void OnFigureRemoved(FigureController* figure);
    // The undo booster has destroyed every brick and is about to rebuild the board.
    virtual void OnClearGame();

    // The game's state record; BaseGameControllerT gives its own. Null before the board has started.
    virtual GameState* State() const { return nullptr; }

    // ---- Other operations ----

    void OnGameOver();
    // Raises ScoreMade for points above 0: at a point of the board, or at the middle of some cells.
    void ShowPoints(Vec2 cell, int points, int link = 1);
    void ShowPoints(const std::vector<Coords>& cells, int points, int link = 1);
    // Gives the player the current game's starting boosters (through BoardFrameHooks; nothing without
    // them). Only for a fresh board, never when resuming.
    void SetStartBoosters();

    // GetAdjacentCoords (the overridable one), then the diagonals inside the board: up-left, up-right,
    // down-left, down-right.
    std::vector<Coords> GetAdjacentAreaCoords(Coords coords);

    // One cell in the board's own units, and in world units.
    Vec2 GetBrickSize() const;
    Vec2 GetWorldBrickSize() const;

    // The cell under a world position of a view with that pivot, halves rounded to the even cell. It
    // may lie outside the board.
    Coords BrickPositionToCoords(Vec3 position, Vec2 pivot) const;
    Coords GetCoords(const View& view) const;
    Coords GetCoords(const Brick& brick) const { return GetCoords(brick.view()); }
    Coords GetCoords(const Brick* brick) const { return GetCoords(brick->view()); }

    // Where a group of bricks (a dragged figure) would land: one cell per brick, in list order, kept in
    // the same arrangement as the bricks. False as soon as a brick falls outside the board or on an
    // occupied cell (the cells found so far stay in coords), and for an empty or broken list. Takes any
    // list of brick pointers or references.
    template <class List>
    bool TryGetCoords(const List& bricks, std::vector<Coords>& coords) const;
    bool TryGetCoords(const std::vector<Brick*>& bricks, std::vector<Coords>& coords) const;
    // The same against another idea of which cells are taken (a board whose views still play a move
    // already decided).
    template <class List>
    bool TryGetCoords(const List& bricks, std::vector<Coords>& coords,
                      const std::function<bool(Coords)>& occupied) const;
    bool TryGetCoords(const std::vector<Brick*>& bricks, std::vector<Coords>& coords,
                      const std::function<bool(Coords)>& occupied) const;

    // The clickable view of one cell, made from a template under the board rectangle: anchored at its
    // lower-left corner, of the given size, standing at the cell and named "Cell_<x>_<y>". Throws
    // std::invalid_argument when the template has no Brick. The game routes its click.
    Brick* SpawnCellView(const std::string& templateName, Coords coords, Vec2 size);
    // "Cell_<x>_<y>", the name of a cell's view.
    static std::string CellViewName(Coords coords);

    // Raises a view into the highlight layer, or lets it down again.
    void SetSortingOrder(View* view, bool active);

    // A click on a booster target: ignored unless a booster is selected; otherwise plays the destroying
    // sound and hands the target to BoosterExecute.
    void OnHighlightedTargetClick(const BoosterTarget& target);

    // The explosion: the centre cell at once, its neighbourhood kExplosionDelay later, and the effect
    // view; onComplete runs when the effect view goes, kEffectTime after the call, also when every cell
    // was empty. Nothing runs once the board has been destroyed.
    void AnimateDestroy(Coords coords, std::function<void()> onComplete = nullptr);
    // The destroy effect view over the 3 × 3 cells around a cell, removed after kEffectTime, then
    // onComplete.
    void SpawnDestroyAnimation(Coords coords, std::function<void()> onComplete = nullptr);

protected:
    // A numbered brick of brickTemplate on the board rectangle, anchored at its lower-left corner, one
    // cell in size, standing at the cell and showing the number in the colours of the index. Not stored
    // in field; the game subscribes its click.
    NumberedBrick* InstantiateBrick(Coords coords, int number, int colorIndex);

    // The pivot of the brick template's rectangle, read once from a built copy; the centre when the
    // board names no known template.
    Vec2 BrickTemplatePivot();

    int highlightSortingOrder = 0;

private:
    static Brick* AsBrick(Brick* brick) { return brick; }
    template <class B>
    static Brick* AsBrick(const Ref<B>& brick) {
        return brick.get();
    }

    std::optional<Vec2> brickPivot_;
};

template <class List>
bool BaseGameController::TryGetCoords(const List& bricks, std::vector<Coords>& coords) const {
    std::vector<Brick*> list;
    for (const auto& b : bricks) list.push_back(AsBrick(b));
    return TryGetCoords(list, coords);
}

template <class List>
bool BaseGameController::TryGetCoords(const List& bricks, std::vector<Coords>& coords,
                                      const std::function<bool(Coords)>& occupied) const {
    std::vector<Brick*> list;
    for (const auto& b : bricks) list.push_back(AsBrick(b));
    return TryGetCoords(list, coords, occupied);
}

// The start protocol, run in the board's start step (once, before its first frame):
//   1. CreateField: an empty bricksCount.x × bricksCount.y field; then CreateCellViews (the game's).
//   2. FetchGameState: the cached or stored state of the game id, or a new T registered in the cache.
//   3. The game id becomes the progress record's current game.
//   4. StartGame().
// A game that needs its own order overrides Start and calls the steps itself.
template <class T>
class BaseGameControllerT : public BaseGameController {
public:
    // Owned by the state cache (UserProgress); the board writes into it and never replaces it.
    T* gameState = nullptr;

    GameState* State() const override { return gameState; }

protected:
    void Start() override {
        CreateField();
        CreateCellViews();
        FetchGameState();
        UserProgress::Current().SetCurrentGameId(GameId());
        StartGame();
    }

    // The game's cell views (empty cells and the like), made once per board.
    virtual void CreateCellViews() {}

    void CreateField() { field = Field<Ref<NumberedBrick>>(bricksCount.x, bricksCount.y); }

    void FetchGameState() {
        UserProgress& progress = UserProgress::Current();
        gameState = progress.template GetGameState<T>(GameId());
        if (!gameState) gameState = progress.SetGameState(GameId(), std::make_unique<T>());
    }
};

}  // namespace septet
