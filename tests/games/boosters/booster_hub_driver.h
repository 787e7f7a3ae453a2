// The calls the hub makes on the booster bar, the purchase panel and the game-over panel, made by a
// small driver, so the booster and last-chance flows run on a real board without the hub screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/boosters/booster_button.h"
#include "framework/boosters/boosters_controller.h"
#include "framework/boosters/boosters_panel.h"
#include "framework/lastchance/game_over_ads.h"
#include "framework/lastchance/last_chance.h"
#include "games/classic/game_controller.h"
#include "tests/games/classic/classic_test_support.h"

namespace septet::testing {

class HubDriver {
public:
    static constexpr int kHighlightOrder = 10;

    // Builds the bar, the blocker and both panels on the current screen and hands the bar to the
    // controller, as the hub does right after creating a board (before its start step).
    HubDriver(TestWorld& t, const std::vector<BoosterConfig>& configs, bool canBuy, LastChance rule = {})
        : t_(t), rule_(rule) {
        World& world = t.world();
        View* screen = world.root().child(0);
        BoostersController& controller = BoostersController::Instance();

        bar = screen->AddChild("BoosterBar");
        bar->anchorMin = bar->anchorMax = {0.5f, 0};
        bar->anchoredPosition = {0, 400};
        bar->sizeDelta = {1080, 180};
        bar->Add<LinearLayoutGroup>(LayoutAxis::Horizontal)->spacing = 24;

        View* blockerView = screen->AddChild("BoostersBlocker");
        blockerView->Stretch();
        blockerView->Add<Image>()->color = Color{0, 0, 0, 0.55f};
        blocker = blockerView->Add<septet::Button>();
        blockerView->SetActive(false);
        blocker->onClick.Subscribe([this] {
            if (const BoosterPreset* current = BoostersController::Instance().CurrentBooster()) OnBoosterDeselected(*current);
        });

        gameOver = world.Instantiate("GameOverPanel", screen)->Get<GameOverAds>();
        panel = world.Instantiate("BoostersPanel", screen)->Get<BoostersPanel>();
        gameOver->view().SetActive(false);
        gameOver->LastChanceComplete.Subscribe([this] { OnLastChance(); });

        for (const BoosterConfig& config : configs) {
            View* v = world.Instantiate("BoosterButton", bar);
            v->name = "Booster_" + config.booster;
            auto* button = v->Get<BoosterButton>();
            button->Init(*ResolveBooster(config), kHighlightOrder, canBuy);
            button->Select.Subscribe([this](const BoosterPreset& p, bool held) { OnBoosterSelected(p, held); });
            buttons.push_back(button);
        }
        controller.SetBoostersConfig(configs);
        proceeded_ = controller.BoosterProceeded.Subscribe([this](const BoosterPreset& p, bool) { OnBoosterDeselected(p); });
        purchased_ = controller.BoosterPurchased.Subscribe([this](const BoosterPreset& p) {
            const BoosterPreset bought = p;
            Time(1);
            OnBoosterSelected(bought, true);
        });
    }

    // The hub leaves the controller, which outlives it, when it goes. Its world must still run.
    ~HubDriver() {
        BoostersController& controller = BoostersController::Instance();
        controller.BoosterProceeded.Unsubscribe(proceeded_);
        controller.BoosterPurchased.Unsubscribe(purchased_);
    }
    HubDriver(const HubDriver&) = delete;
    HubDriver& operator=(const HubDriver&) = delete;

    // Once the board exists: its game over opens the panel.
    void Attach(BaseGameController& game) {
        board = &game;
        game.GameOver.Subscribe([this] {
            for (auto* b : buttons) b->SetRaycast(false);
            gameOver->view().SetActive(true);
            gameOver->LastChance();
        });
    }

    void OnBoosterSelected(const BoosterPreset& preset, bool held) {
        BoostersController::Instance().SetCurrentBooster(preset);
        Time(0);
        if (held) {
            blocker->view().SetActive(true);
            board->HighlightBoosterTarget(preset.Type(), true);
            return;
        }
        panel->Init(preset);
    }

    void OnBoosterDeselected(const BoosterPreset& preset) {
        const BoosterPreset deselected = preset;
        blocker->view().SetActive(false);
        for (auto* b : buttons)
            if (b->Preset() == deselected) {
                b->Deselect();
                break;
            }
        board->HighlightBoosterTarget(deselected.Type(), false);
        Time(1);
    }

    void OnLastChance() {
        gameOver->view().SetActive(false);
        for (auto* b : buttons) b->SetRaycast(true);
        board->LastChance(rule_);
        Time(1);
    }

    BoosterButton& ButtonOf(const std::string& preset) { return *t_.Require("Booster_" + preset).Get<BoosterButton>(); }
    std::string CountText(const std::string& preset) { return ButtonOf(preset).countText->text; }
    bool PanelOpen() { return panel->content->ActiveInHierarchy(); }
    bool OfferShown() { return gameOver->lastChanceView->ActiveInHierarchy(); }
    bool RestartShown() { return gameOver->restartView->ActiveInHierarchy(); }

    View* bar = nullptr;
    septet::Button* blocker = nullptr;
    GameOverAds* gameOver = nullptr;
    BoostersPanel* panel = nullptr;
    std::vector<BoosterButton*> buttons;
    BaseGameController* board = nullptr;

private:
    void Time(float scale) { t_.world().clock().timeScale = scale; }

    TestWorld& t_;
    LastChance rule_;
    int proceeded_ = 0;
    int purchased_ = 0;
};

inline BoosterConfig BarEntry(const std::string& preset, int startCount) {
    BoosterConfig c;
    c.booster = preset;
    c.startCount = startCount;
    c.preset = BoosterPresets::Get(preset);
    return c;
}

// Any game's board fixture with a booster bar, started as the hub starts it.
template <class Fixture>
class BoosterBarFixture : public Fixture {
protected:
    auto& StartWithBar(const std::vector<BoosterConfig>& configs, bool canBuy = true, LastChance rule = {}) {
        this->t.world().LoadScreen(this->screen);
        this->Board().coinProbability = this->coinProbability;
        hub = std::make_unique<HubDriver>(this->t, configs, canBuy, rule);
        hub->Attach(this->Board());
        this->t.RunFrames(1);
        return this->Board();
    }

    // The booster button, then the target, as a player taps them.
    void Use(const std::string& preset, View& target) {
        ASSERT_TRUE(this->t.Click(hub->ButtonOf(preset).view()));
        ASSERT_TRUE(this->t.Click(target));
    }

    // Gives the player boosters of this game, as bought ones.
    void Hold(const std::string& preset, int count) {
        for (int i = 0; i < count; ++i) UserProgress::Current().OnItemPurchased(this->gameId + preset);
    }

    std::unique_ptr<HubDriver> hub;
};

// A classic board with a booster bar, started as the hub starts it.
class ClassicBoostersTest : public BoosterBarFixture<ClassicBoardTest> {
protected:
    // As any board's, with the board's size set from the fixture's (the hexagonal tests change it).
    GameController& StartWithBar(const std::vector<BoosterConfig>& configs, bool canBuy = true, LastChance rule = {}) {
        t.world().LoadScreen(screen);
        Board().coinProbability = coinProbability;
        Board().bricksCount = size;
        hub = std::make_unique<HubDriver>(t, configs, canBuy, rule);
        hub->Attach(Board());
        t.RunFrames(1);
        return Board();
    }

    View& Cell(int x, int y) {
        NumberedBrick* b = Board().field.At(x, y).get();
        if (b) return b->view();
        char name[32];
        std::snprintf(name, sizeof name, "Cell_%d_%d", x, y);
        return t.Require(name);
    }
    // A new world on the same store, as after a restart of the application; the driver goes first.
    void RestartWorld() {
        hub.reset();
        t.Restart();
    }
    int Held(const std::string& preset) {
        return UserProgress::Current().GetItemsPurchasedCount(gameId + preset);
    }
};

}  // namespace septet::testing
