#include "framework/hub/game_selector.h"

#include <algorithm>
#include <stdexcept>

#include "economy/monetize_button.h"
#include "economy/price_label.h"
#include "framework/board/base_game_controller.h"
#include "framework/boosters/booster_button.h"
#include "framework/boosters/booster_preset.h"
#include "framework/boosters/boosters_controller.h"
#include "framework/boosters/boosters_panel.h"
#include "framework/hub/game_registry.h"
#include "framework/lastchance/game_over_ads.h"
#include "framework/state/user_progress.h"
#include "platform/animator.h"
#include "platform/world.h"

namespace septet {

namespace {

void SetActive(View* view, bool active) {
    if (view) view->SetActive(active);
}

template <class C>
void SetActive(C* component, bool active) {
    if (component) component->view().SetActive(active);
}

}  // namespace

// ---- start-up ----

void GameSelector::Awake() {
    if (gamePresetsList.presets.empty()) throw std::invalid_argument("GameSelector: no game presets");
    const int count = (int)gamePresetsList.presets.size();
    currentGameIndex_ = std::max(0, gamePresetsList.IndexOf(UserProgress::Current().CurrentGameId()));

    if (count >= 2 && togglesParent) {
        for (int i = 0; i < count; ++i) {
            View* v = world().Instantiate(pageToggleTemplate, togglesParent);
            v->name = "Page_" + std::to_string(i);
            toggles_.emplace_back(v->Get<Toggle>());
        }
    }

    // Subscribed before the first board is shown: videos watched in an earlier session may already pay
    // for a locked game, and then the purchase completes while it is shown.
    if (monetizeButton) Listen(monetizeButton->PurchaseComplete, [this] { OnGamePurchased(); });
    if (gameOver) Listen(gameOver->LastChanceComplete, [this] { OnLastChance(); });
    BoostersController& boostersController = BoostersController::Instance();
    Listen(boostersController.BoosterProceeded,
           [this](const BoosterPreset& preset, bool succeed) { OnBoosterProceeded(preset, succeed); });
    Listen(boostersController.BoosterPurchased, [this](const BoosterPreset& preset) { OnBoosterPurchased(preset); });

    UpdateCurrentGame();

    const bool paging = count >= 2;
    SetActive(next, paging);
    SetActive(previous, paging);
    if (next) Listen(next->onClick, [this] { OnNextClick(); });
    if (previous) Listen(previous->onClick, [this] { OnPreviousClick(); });
    if (boostersBlocker) {
        Listen(boostersBlocker->onClick, [this] {
            if (const BoosterPreset* current = BoostersController::Instance().CurrentBooster())
                OnBoosterDeselected(*current);
        });
    }
}

// ---- paging ----

void GameSelector::OnNextClick() {
    const int count = (int)gamePresetsList.presets.size();
    currentGameIndex_ = (currentGameIndex_ + 1) % count;
    UpdateCurrentGame();
}

void GameSelector::OnPreviousClick() {
    const int count = (int)gamePresetsList.presets.size();
    currentGameIndex_ = currentGameIndex_ - 1;
    if (currentGameIndex_ < 0) currentGameIndex_ += count;
    UpdateCurrentGame();
}

// ---- the current game ----

bool GameSelector::IsCurrentGameAvailable() const {
    const GamePreset& preset = CurrentPreset();
    return preset.IsFree() || UserProgress::Current().IsItemPurchased(preset.name);
}

BaseGameController* GameSelector::CreateBoard(View& parent, const GamePreset& preset) {
    BaseGameController* board = GameRegistry::Current().CreateBoard(world(), parent, preset);
    // The hub changes the board's size exactly when it stops game time (a locked game, a panel over the
    // board), so the size clips run on real time.
    if (board->fieldAnimator) board->fieldAnimator->unscaledTime = true;
    return board;
}

void GameSelector::UpdateCurrentGame() {
    // At once, not at the end of the frame: nothing the old board started may run next to the new one.
    if (BaseGameController* old = currentGame_.get()) world().DestroyImmediate(&old->view());
    currentGame_ = nullptr;

    const GamePreset& preset = CurrentPreset();
    // The board's own start step runs in the next frame, so it finds its name set.
    BaseGameController* board = CreateBoard(boardParent ? *boardParent : world().root(), preset);
    board->view().name = preset.name;
    currentGame_ = board;

    UserProgress::Current().SetCurrentGameId(preset.name);

    // The engine draws one canvas with the world's camera, so the board needs no camera of its own.
    board->SetHighlightSortingOrder(highlightSortingOrder);

    for (size_t i = 0; i < toggles_.size(); ++i)
        if (Toggle* toggle = toggles_[i].get()) toggle->SetIsOn((int)i == currentGameIndex_);
    if (gameTitle) gameTitle->text = preset.name;

    UpdateBoosters();
    SetActive(gameOver, false);
    if (boostersParent) boostersParent->SetActive(true);

    const bool available = IsCurrentGameAvailable();
    SetTimeScale(available ? 1.0f : 0.0f);
    SetActive(priceLabel, !available);
    SetActive(monetizeButton, !available);
    SetActive(fieldBlocker, !available);

    if (available) {
        Ref<GameSelector> self(this);
        board->GameOver.Subscribe([self] {
            if (self) self->OnGameOver();
        });
        return;
    }
    if (priceLabel) priceLabel->SetPrice(preset.name, preset.price);
    SetSize("Middle");
    // Last: videos watched earlier may already cover the price, and then the purchase completes here
    // and the board is built again.
    if (monetizeButton) monetizeButton->SetPrice(preset.name, preset.price);
}

void GameSelector::OnGamePurchased() {
    // The purchase button has taken the coins or counted the videos.
    UserProgress::Current().OnItemPurchased(CurrentPreset().name);
    UpdateCurrentGame();
}

// ---- booster bar ----

void GameSelector::UpdateBoosters() {
    for (auto& button : boosters_)
        if (BoosterButton* b = button.get()) world().DestroyImmediate(&b->view());
    boosters_.clear();

    const GamePreset& preset = CurrentPreset();
    if (boostersParent) {
        for (const BoosterConfig& config : preset.BoosterConfigs()) {
            std::shared_ptr<const BoosterPreset> booster = ResolveBooster(config);
            View* v = world().Instantiate(boosterButtonTemplate, boostersParent);
            auto* button = v->Get<BoosterButton>();
            if (!button) throw std::invalid_argument("Booster button template \"" + boosterButtonTemplate + "\" has no button");
            v->name = "Booster_" + config.booster;
            button->Init(*booster, highlightSortingOrder, preset.canBuyBoosters);
            Ref<GameSelector> self(this);
            button->Select.Subscribe([self](const BoosterPreset& selected, bool isPurchased) {
                if (self) self->OnBoosterSelected(selected, isPurchased);
            });
            boosters_.emplace_back(button);
        }
    }
    // Also an empty list: a game without boosters receives none when its board starts fresh.
    BoostersController::Instance().SetBoostersConfig(preset.BoosterConfigs());
}

// ---- display sizes ----

void GameSelector::SetSize(const char* trigger) {
    BaseGameController* board = currentGame_.get();
    if (board && board->fieldAnimator) board->fieldAnimator->SetTrigger(trigger);
}

// The hub holds one pause request for a locked game or a panel over the board.
void GameSelector::SetTimeScale(float value) {
    if (value == 0) world().PauseGameTime(this);
    else world().ResumeGameTime(this);
}

bool GameSelector::IsGameOverShowing() const { return gameOver && gameOver->view().activeSelf(); }

void GameSelector::MinimizeCurrentGame(bool value) {
    if (!value) {
        MaximizeCurrentGame();
        return;
    }
    SetTimeScale(0);
    SetSize("Small");
    SetActive(navigation, false);
}

void GameSelector::MaximizeCurrentGame() {
    if (!IsCurrentGameAvailable() || IsGameOverShowing()) {
        // Back beside the price or the game-over panel; time stays as it is.
        SetSize("Middle");
        SetActive(navigation, true);
        SetActive(fieldBlocker, true);
        return;
    }
    SetTimeScale(1);
    SetSize("Big");
    SetActive(navigation, true);
}

// ---- boosters ----

void GameSelector::OnBoosterSelected(const BoosterPreset& preset, bool isPurchased) {
    BoostersController::Instance().SetCurrentBooster(preset);
    SetTimeScale(0);
    if (isPurchased) {
        SetActive(boostersBlocker, true);
        if (BaseGameController* board = currentGame_.get()) board->HighlightBoosterTarget(preset.Type(), true);
        return;
    }
    // Minimize first: a booster whose price is already paid is bought inside Init, and its purchase
    // restores the board to wait for the target, which must not be minimized again afterwards.
    MinimizeCurrentGame(true);
    if (boostersPanel) boostersPanel->Init(preset);
}

void GameSelector::OnBoosterDeselected(const BoosterPreset& preset) {
    // A copy: the preset may belong to a button destroyed below.
    const BoosterPreset deselected = preset;
    SetActive(boostersBlocker, false);
    for (auto& button : boosters_) {
        BoosterButton* b = button.get();
        if (b && b->Preset() == deselected) {
            b->Deselect();
            break;
        }
    }
    if (BaseGameController* board = currentGame_.get()) board->HighlightBoosterTarget(deselected.Type(), false);
    SetTimeScale(1);
}

void GameSelector::OnBoosterProceeded(const BoosterPreset& preset, bool) { OnBoosterDeselected(preset); }

void GameSelector::OnBoosterPurchased(const BoosterPreset& preset) {
    const BoosterPreset bought = preset;
    MinimizeCurrentGame(false);
    OnBoosterSelected(bought, true);
}

// ---- game over and last chance ----

void GameSelector::OnGameOver() {
    SetSize("Middle");
    SetActive(fieldBlocker, true);
    // The card covers the bar's band; a bar of six buttons is wider than the card, so it goes.
    if (boostersParent) boostersParent->SetActive(false);
    for (auto& button : boosters_)
        if (BoosterButton* b = button.get()) b->SetRaycast(false);
    if (gameOver) {
        if (BaseGameController* board = CurrentGame())
            gameOver->SetLastChanceText(board->LastChanceDescription(CurrentPreset().lastChance));
        else
            gameOver->SetLastChanceRule(CurrentPreset().lastChance);
        gameOver->view().SetActive(true);
        gameOver->LastChance();
    }
}

void GameSelector::OnLastChance() {
    SetActive(gameOver, false);
    SetActive(fieldBlocker, false);
    if (boostersParent) boostersParent->SetActive(true);
    for (auto& button : boosters_)
        if (BoosterButton* b = button.get()) b->SetRaycast(true);
    if (BaseGameController* board = currentGame_.get()) board->LastChance(CurrentPreset().lastChance);
    MinimizeCurrentGame(false);
}

}  // namespace septet
