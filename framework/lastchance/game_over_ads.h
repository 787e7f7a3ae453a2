// The game-over panel: for a few seconds of game time it offers a last chance for a watched video,
// then falls back to its restart view.
#pragma once

#include <string>

#include "framework/lastchance/last_chance.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/services.h"
#include "platform/view.h"
#include "platform/widgets.h"

namespace septet {

// The view fields are set where the panel is built (its template), before it wakes.
class GameOverAds : public Behaviour, public AdsListener {
public:
    // The progress record's item that switches the offer off.
    static constexpr const char* NoAdsItem = "no_ads";
    // The pause between the bar reaching zero and the restart view.
    static constexpr float kTimerOverDelay = 0.1f;

    float lastChanceSeconds = 3;      // length of the offer
    View* restartView = nullptr;      // shown when no last chance is (or is no longer) offered
    View* lastChanceView = nullptr;   // the offer: watch button and countdown bar
    Button* lastChanceButton = nullptr;
    Button* skipButton = nullptr;     // optional: ends the offer at once (Skip)
    View* maskImage = nullptr;        // the countdown bar; its width shrinks to 0
    float maskSize = 0;               // the bar's full width, measured when the panel wakes
    bool isWatching = false;          // a video started from this panel is on screen
    Text* scoreText = nullptr;        // "Score 600"
    Text* bestText = nullptr;         // "Best 800"
    View* newBest = nullptr;          // "New best!", shown when the score is the best
    Text* ruleText = nullptr;         // what the video clears

    // The player watched the video to the end: the board may clear part of itself and play on.
    Event<> LastChanceComplete;

    // Starts the offer, unless the player holds "no_ads". A running offer starts over.
    void LastChance();
    // The final score, the best and "New best!" of the current game, as its state holds them.
    void ShowScore();
    // Says on the offer what the video will clear by this rule.
    void SetLastChanceRule(const septet::LastChance& rule);
    // The same in the board's own words.
    void SetLastChanceText(const std::string& text);
    // Ends the offer at once.
    void Skip();

    void OnWatchAdsClick();
    // Hides the offer and shows the restart view.
    void OnTimerOver();

    // The bar's current width.
    float BarWidth() const;

    void OnAdsReady(const std::string& placementId) override;
    void OnAdsError(const std::string& message) override;
    void OnAdsStart(const std::string& placementId) override;
    void OnAdsFinish(const std::string& placementId, ShowResult result) override;

protected:
    void Awake() override;
    // Every time the panel becomes visible it starts on its restart view.
    void OnEnable() override;
    // A hidden panel offers nothing: its countdown stops and a video it started no longer counts.
    void OnDisable() override;
    void OnDestroy() override;

private:
    Sequence Countdown(float time);
    void SetBarWidth(float width);

    AdsService* ads_ = nullptr;
};

}  // namespace septet
