/*
 * Plays a finished merge chain on the board's bricks as a relay of callbacks. PlayStep takes the
 * travelling bricks off the field and sends them along their paths, OnConverged grows the
 * survivors, OnGrown pays coins and starts the destruction, and PlayFalls slides the rest before
 * PlayStep takes the next index. A shared Playback carries the chain through these stages, and
 * each one first compares its generation with generation_, so a cancelled chain stops at the next
 * stage. Travelling and falling bricks change cells in the field before they move on screen.
 */
#include "framework/board/merge_player.h"

#include <algorithm>

#include "economy/counters.h"
#include "framework/board/base_game_controller.h"
#include "framework/board/boosters_helper.h"
#include "framework/bricks/move_helper.h"
#include "framework/state/user_progress.h"
#include "platform/sequence.h"
#include "platform/world.h"
#include "presentation/sound/sound_collection.h"

namespace septet {

NumberField BoardNumbers(const Field<Ref<NumberedBrick>>& field) {
    NumberField numbers(field.width(), field.height());
    for (int x = 0; x < field.width(); ++x)
        for (int y = 0; y < field.height(); ++y)
            if (NumberedBrick* b = field.At(x, y).get()) numbers.At(x, y) = b->Number();
    return numbers;
}

// ReadStoredNumbers copies back in this same iteration order, so the two must change together.
std::vector<int> StoredNumbers(const NumberField& numbers) { return std::vector<int>(numbers.begin(), numbers.end()); }

bool ReadStoredNumbers(const std::vector<int>& stored, Coords size, NumberField& out) {
    // Negative sizes are refused before the casts: -1 by -1 would wrap around to a product of 1
    // and accept a one-element array.
    if (size.x < 0 || size.y < 0 || stored.size() != (size_t)size.x * (size_t)size.y) return false;
    NumberField numbers(size.x, size.y);
    std::copy(stored.begin(), stored.end(), numbers.begin());
    out = std::move(numbers);
    return true;
}

// Shared by the pending callbacks, so the copied chain lives as long as one of them may still run.
// The generation is the player's at the moment Play was called.
struct MergePlayer::Playback {
    MergeChain chain;
    std::function<void()> onComplete;
    int generation = 0;
    Ref<BaseGameController> board;
};

// PlayStep, OnConverged and OnGrown ask this before they use board_, a raw pointer that cannot
// tell whether the board still exists; the Ref can.
bool MergePlayer::Live(const Playback& playback) const {
    return playback.board && playback.generation == generation_;
}

void MergePlayer::Play(const MergeChain& chain, std::function<void()> onComplete) {
    auto playback = std::make_shared<Playback>();
    playback->chain = chain;
    playback->onComplete = std::move(onComplete);
    playback->generation = generation_;
    playback->board = board_;
    PlayStep(playback, 0);
}

void MergePlayer::PlayStep(const std::shared_ptr<Playback>& playback, size_t index) {
    if (!Live(*playback)) return;
    // An empty chain gets here on the first call; otherwise the falls of the last step lead here.
    if (index >= playback->chain.steps.size()) {
        if (playback->onComplete) playback->onComplete();
        return;
    }
    BaseGameController& board = *board_;
    const MergeStep& step = playback->chain.steps[index];
    // Held as Refs because the survivors are needed again after the animations, when a brick may
    // be gone.
    auto survivors = std::make_shared<std::vector<Ref<NumberedBrick>>>();
    Join converged;
    for (const MergeGroup& group : step.groups) {
        survivors->push_back(board.field[group.target]);
        auto paths = std::make_shared<std::vector<BrickPath>>();
        for (const std::vector<Coords>& path : group.paths) {
            if (path.empty()) continue;
            // The brick's own cell is left out, so the path length equals the moves still to make:
            // cells A, B, target leave two moves.
            paths->push_back({board.field[path.front()], std::vector<Coords>(path.begin() + 1, path.end())});
        }
        // Cleared only after the loop above has taken the bricks from these cells. The target
        // keeps its brick, the survivor.
        for (const std::vector<Coords>& path : group.paths)
            if (!path.empty() && path.front() != group.target) board.field[path.front()] = nullptr;
        AnimateMerge(paths, converged.Arrival());
    }
    // One Join spans all groups of the step, so a group with short paths waits for the longest
    // before its survivor grows.
    converged.Then([this, playback, index, survivors] { OnConverged(playback, index, survivors); });
}

void MergePlayer::OnConverged(const std::shared_ptr<Playback>& playback, size_t index,
                              std::shared_ptr<std::vector<Ref<NumberedBrick>>> survivors) {
    if (!Live(*playback)) return;
    const MergeStep& step = playback->chain.steps[index];
    GameState* state = board_->State();
    Join grown;
    for (size_t i = 0; i < step.groups.size(); ++i) {
        NumberedBrick* survivor = (*survivors)[i].get();
        // The survivor went with an undo; its chain is over.
        if (!survivor) return;
        const int number = step.groups[i].newNumber;
        if (board_->soundCollection) board_->soundCollection->Play(SoundId::Merging);
        survivor->SetNumber(number);
        if (colorIndex) survivor->SetColorIndex(colorIndex(number));
        if (survivorToFront) survivor->view().SetAsLastSibling();
        survivor->DoMergingAnimation(grown.Arrival());
        // With scoreBooked the board has already added this number, and adding it here would count
        // it twice.
        if (state && !scoreBooked) state->SetScore(SaturatingAdd(state->Score(), number));
        // Each link of a chain shows its points, the later ones marked with their place in it.
        board_->ShowPoints(Vec2(step.groups[i].target), number, (int)index + 1);
    }
    grown.Then([this, playback, index, survivors] { OnGrown(playback, index, survivors); });
}

void MergePlayer::OnGrown(const std::shared_ptr<Playback>& playback, size_t index,
                          std::shared_ptr<std::vector<Ref<NumberedBrick>>> survivors) {
    if (!Live(*playback)) return;
    const MergeStep& step = playback->chain.steps[index];
    // Coins go first because PayCoin reads the survivor's position, and PlayDestroyed may remove
    // that survivor.
    for (size_t i = 0; i < step.groups.size(); ++i)
        if (step.groups[i].coin && (*survivors)[i]) PayCoin(*(*survivors)[i]);
    for (const MergeGroup& group : step.groups)
        if (!group.destroyed.empty()) PlayDestroyed(playback, group);

    // The falls do not wait for the delayed part of PlayDestroyed; the next step waits only for
    // the falls.
    PlayFalls(step.falls, [this, playback, index] { PlayStep(playback, index + 1); });
}

void MergePlayer::PlayFalls(const std::vector<GravityMove>& falls, std::function<void()> onComplete) {
    BaseGameController& board = *board_;
    std::vector<std::pair<Ref<NumberedBrick>, Coords>> slides;
    // The order of the moves matters. With 2 to 0 and then 3 to 2, the second fills the cell the
    // first has left; reversed, it would overwrite the brick still standing at 2.
    for (const GravityMove& m : falls) {
        Ref<NumberedBrick> brick = board.field[m.from];
        board.field[m.from] = nullptr;
        board.field[m.to] = brick;
        slides.push_back({brick, m.to});
    }
    if (slides.empty()) {
        if (onComplete) onComplete();
        return;
    }
    // This can be called without a chain, so it takes its own generation and board Ref in place of
    // a Playback.
    const int generation = generation_;
    Ref<BaseGameController> self(board_);
    Join landed;
    bool first = true;
    for (auto& [brick, cell] : slides) {
        auto next = landed.Arrival();
        // A missing brick must still report its arrival, or the Join would wait forever. It also
        // leaves the landing sound to the next brick that exists.
        if (!brick) {
            next();
            continue;
        }
        const bool sound = first && fallSound;
        first = false;
        Ref<NumberedBrick> moved = brick;
        // With landFalls the arrival is passed on to the landing animation, so onComplete waits
        // for the squash as well as the slide.
        brick->DoLocalMove(board.GetBrickPosition(Vec2(cell)), [this, moved, sound, next] {
            if (!landFalls || !moved) {
                next();
                return;
            }
            if (sound && board_->soundCollection) board_->soundCollection->Play(SoundId::Landing);
            moved->DoLandingAnimation(next);
        });
    }
    landed.Then([this, generation, self, onComplete] {
        if (self && generation == generation_ && onComplete) onComplete();
    });
}

void MergePlayer::PlayDestroyed(const std::shared_ptr<Playback>& playback, const MergeGroup& group) {
    BaseGameController& board = *board_;
    // The bricks are taken now, so the delayed part takes exactly these, wherever a later move stands.
    std::vector<std::pair<Coords, Ref<NumberedBrick>>> around;
    for (Coords c : group.destroyed)
        if (c != group.target && board.field.Contains(c)) around.push_back({c, board.field[c]});
    // The survivor goes only if the group names its own cell, while the effect below is shown
    // either way.
    if (std::find(group.destroyed.begin(), group.destroyed.end(), group.target) != group.destroyed.end())
        BoostersHelper::DestroyBrick(board.field, group.target, nullptr);
    board.SpawnDestroyAnimation(group.target);
    if (around.empty()) return;
    MoveHelper::DelayedCall(board, BaseGameController::kExplosionDelay, [this, playback, around] {
        if (!Live(*playback)) return;
        for (const auto& [cell, brick] : around)
            if (brick && board_->field[cell] == brick) BoostersHelper::DestroyBrick(board_->field, cell, nullptr);
    });
}

// Zero or negative amounts change nothing, and the balance stops at the limit instead of
// overflowing.
void MergePlayer::BookCoins(World& world, int coins, bool flown) {
    if (coins <= 0) return;
    // On the way first, so the counter never shows the new balance before the coins land.
    if (flown) CoinsOnTheWay::Of(world).Book(coins);
    UserProgress& progress = UserProgress::Current();
    progress.SetCoins(SaturatingAdd(progress.Coins(), coins));
}

void MergePlayer::PayCoin(NumberedBrick& from) {
    World& world = board_->world();
    // Without the effect's template no coin will ever land, so the coin must not be booked as on
    // its way.
    const bool flown = world.HasTemplate(coinVfx);
    if (!scoreBooked) BookCoins(world, 1, flown);
    if (!flown) return;
    View* field = board_->fieldTransform;
    View* container = field && field->parent() ? field->parent() : &board_->view();
    View* vfx = world.Instantiate(coinVfx, container);
    vfx->SetPosition(from.view().position().xy());
    world.Destroy(vfx, 1.5f);
}

// Works in rounds, calling itself after each until no path has cells left, and uses up the
// caller's list as it goes. Remaining lengths 3, 2, 1 become 2, 2, 1, then 1, 1, 1, then 0, 0, 0,
// so all bricks enter the target together.
void MergePlayer::AnimateMerge(std::shared_ptr<std::vector<BrickPath>> brickPaths, std::function<void()> onComplete) {
    auto& paths = *brickPaths;
    std::stable_sort(paths.begin(), paths.end(),
                     [](const BrickPath& a, const BrickPath& b) { return a.path.size() > b.path.size(); });
    size_t longest = paths.empty() ? 0 : paths.front().path.size();
    // Every traveller now stands on the target and vanishes there. A group without travellers
    // completes here at once.
    if (longest == 0) {
        for (auto& p : paths)
            if (p.brick) p.brick->Destroy();
        if (onComplete) onComplete();
        return;
    }
    // Count the moves of this step first: a move may finish before the next one starts.
    std::vector<std::pair<Ref<NumberedBrick>, Coords>> moves;
    for (auto& p : paths) {
        // The list is sorted by length, so the first shorter path ends this round's movers.
        if (p.path.size() != longest) break;
        moves.push_back({p.brick, p.path.front()});
        p.path.erase(p.path.begin());
    }
    Join step;
    for (auto& [brick, cell] : moves) {
        auto arrived = step.Arrival();
        if (brick) brick->DoLocalMove(board_->GetBrickPosition(Vec2(cell)), arrived);
        else arrived();  // a brick that vanished still counts as arrived
    }
    step.Then([this, brickPaths, onComplete] { AnimateMerge(brickPaths, onComplete); });
}

}  // namespace septet
