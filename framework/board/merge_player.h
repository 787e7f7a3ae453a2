// Plays a merge chain (framework/board/merge_rules.h) on a board's bricks: the travelling bricks
// converge on their merge cell step by step, longest remaining path first, and vanish; the survivor
// grows with the Merging sound and its pop, the score rises with a pop-up of its points, a paid coin
// flies from it, and settling moves slide bricks to their new cells. Every number-merge board plays
// its merges through one of these.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/board/brick.h"
#include "framework/board/field.h"
#include "framework/board/merge_rules.h"

namespace septet {

class BaseGameController;

// The board's numbers as a plain grid, and the stored form of such a grid (x outer, y inner, 0 empty).
NumberField BoardNumbers(const Field<Ref<NumberedBrick>>& field);
std::vector<int> StoredNumbers(const NumberField& numbers);
// The stored array read back; false, with `out` untouched, when its length does not fit the board.
bool ReadStoredNumbers(const std::vector<int>& stored, Coords size, NumberField& out);

class MergePlayer {
public:
    // One brick travelling towards the merge cell; path holds the cells still ahead.
    struct BrickPath {
        Ref<NumberedBrick> brick;
        std::vector<Coords> path;
    };

    explicit MergePlayer(BaseGameController& board) : board_(&board) {}

    // The colour index that goes with a number; the survivor is repainted with it.
    std::function<int(int number)> colorIndex;
    std::string coinVfx = "CoinVFX";
    // The survivor is drawn above its neighbours while it pops.
    bool survivorToFront = true;
    // Bricks moved by settling land with their squash when they arrive, the first with the Landing sound.
    bool landFalls = false;
    bool fallSound = false;
    // True for a board that adds a move's score and coins when it decides the move (so that they are
    // saved with it at once): the playback then only shows them.
    bool scoreBooked = false;

    // Plays the chain on the board's field of bricks, which must hold the board as it was before the
    // chain, and leaves it holding the chain's result. onComplete runs once at the end, at once for an
    // empty chain, and never once Cancel has been called or the board is gone.
    void Play(const MergeChain& chain, std::function<void()> onComplete);
    // Drops every chain in play: their remaining steps never run (their bricks are being destroyed).
    void Cancel() { ++generation_; }

    // The travelling part of one group, exposed for boards that converge bricks of their own.
    void AnimateMerge(std::shared_ptr<std::vector<BrickPath>> brickPaths, std::function<void()> onComplete);
    // Settling moves on the board's bricks: the cells change at once, the bricks slide after (and land,
    // with landFalls); onComplete when every brick has arrived, at once when nothing moves.
    void PlayFalls(const std::vector<GravityMove>& falls, std::function<void()> onComplete);
    // One coin for the player (unless scoreBooked), and the coin effect from the brick towards the
    // counter.
    void PayCoin(NumberedBrick& from);
    // Adds coins to the progress record at once; when their coins will fly (PayCoin), the counter shows
    // each as it lands. A board that books a move's coins when deciding it calls this.
    static void BookCoins(World& world, int coins, bool flown = true);

private:
    struct Playback;
    void PlayStep(const std::shared_ptr<Playback>& playback, size_t index);
    void OnConverged(const std::shared_ptr<Playback>& playback, size_t index,
                     std::shared_ptr<std::vector<Ref<NumberedBrick>>> survivors);
    void OnGrown(const std::shared_ptr<Playback>& playback, size_t index,
                 std::shared_ptr<std::vector<Ref<NumberedBrick>>> survivors);
    bool Live(const Playback& playback) const;
    // A survivor that took bricks down with it: it goes at once with the destroy effect, the bricks
    // around it after the explosion's delay.
    void PlayDestroyed(const std::shared_ptr<Playback>& playback, const MergeGroup& group);

    BaseGameController* board_;
    int generation_ = 0;
};

}  // namespace septet
