#include "framework/lastchance/game_over_ads.h"

#include <algorithm>

#include "economy/ads_ids.h"
#include "framework/lastchance/last_chance_rules.h"
#include "framework/state/user_progress.h"
#include "platform/log.h"
#include "platform/world.h"

namespace septet {

void GameOverAds::Awake() {
    // The panel is what grants a last chance, so the rules the board needs for it come with it.
    InstallLastChanceRules();
    if (maskImage) maskSize = maskImage->size().x;
    if (lastChanceButton) Listen(lastChanceButton->onClick, [this] { OnWatchAdsClick(); });
    if (skipButton) Listen(skipButton->onClick, [this] { Skip(); });
    ads_ = &world().ads();
    ads_->AddListener(this);
}

void GameOverAds::OnEnable() {
    if (restartView) restartView->SetActive(true);
    if (lastChanceView) lastChanceView->SetActive(false);
    ShowScore();
}

void GameOverAds::ShowScore() {
    UserProgress& progress = UserProgress::Current();
    const GameState* state = progress.GetGameState<GameState>(progress.CurrentGameId());
    const int score = state ? state->Score() : 0, best = state ? state->TopScore() : 0;
    if (scoreText) scoreText->text = "Score " + std::to_string(score);
    if (bestText) bestText->text = "Best " + std::to_string(best);
    // The best follows the score as it rises, so a score that is the best is a new best (a game that
    // only ties an earlier best reads as one too).
    if (newBest) newBest->SetActive(score > 0 && score >= best);
}

void GameOverAds::SetLastChanceRule(const septet::LastChance& rule) { SetLastChanceText(DescribeLastChance(rule)); }

void GameOverAds::SetLastChanceText(const std::string& text) {
    if (ruleText) ruleText->text = text;
}

void GameOverAds::OnDisable() {
    StopAllSequences();
    isWatching = false;
}

void GameOverAds::OnDestroy() {
    if (ads_) ads_->RemoveListener(this);
    ads_ = nullptr;
}

void GameOverAds::LastChance() {
    if (UserProgress::Current().IsItemPurchased(NoAdsItem)) return;
    StopAllSequences();
    isWatching = false;
    if (restartView) restartView->SetActive(false);
    if (lastChanceView) lastChanceView->SetActive(true);
    SetBarWidth(maskSize);

    // Whether the button can show a video that is still loading is the service's business.
    AdsService& ads = world().ads();
    if (!ads.IsReady(PlacementId::RewardedVideo)) ads.Load(PlacementId::RewardedVideo);

    if (lastChanceButton) lastChanceButton->interactable = true;
    StartSequence(Countdown(lastChanceSeconds));
}

Sequence GameOverAds::Countdown(float time) {
    float remaining = time;
    while (remaining > 0) {
        remaining -= world().clock().deltaTime;
        SetBarWidth(std::max(remaining, 0.0f) / time * maskSize);
        co_await NextGameFrame{};
    }
    co_await WaitSeconds{kTimerOverDelay};
    OnTimerOver();
}

void GameOverAds::Skip() {
    StopAllSequences();
    OnTimerOver();
}

void GameOverAds::OnWatchAdsClick() {
    // One video at a time: a second press while it shows is not a second offer.
    if (isWatching) return;
    isWatching = true;
    StopAllSequences();
    world().ads().Show(PlacementId::RewardedVideo);
}

void GameOverAds::OnTimerOver() {
    if (lastChanceView) lastChanceView->SetActive(false);
    if (restartView) restartView->SetActive(true);
}

float GameOverAds::BarWidth() const { return maskImage ? maskImage->size().x : 0; }

void GameOverAds::SetBarWidth(float width) {
    if (!maskImage) return;
    // Through sizeDelta, so the bar keeps whatever anchors it was built with.
    maskImage->sizeDelta.x += width - maskImage->size().x;
}

void GameOverAds::OnAdsReady(const std::string&) {}

void GameOverAds::OnAdsError(const std::string& message) { Log::Error(message); }

void GameOverAds::OnAdsStart(const std::string&) {}

void GameOverAds::OnAdsFinish(const std::string&, ShowResult result) {
    // Any video that ends while this panel watches counts; the placement is not compared.
    if (!isWatching) return;
    isWatching = false;
    Ref<GameOverAds> self(this);
    OnTimerOver();
    if (result == ShowResult::Finished && self) LastChanceComplete.Raise();
}

}  // namespace septet
