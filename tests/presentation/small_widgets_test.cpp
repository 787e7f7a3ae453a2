/*
 * Drives a panel, a pause view and the quit, restart and open-address buttons in a simulated world
 * and checks the effects they leave behind. A screen is registered as a template, loaded, and
 * given one frame before clicks are sent to it by view name. Results are then read from the
 * widgets, the clock, the recorded app requests and the store. ScreenCounter keeps one static
 * count across screen instances, so a test that reads it has to reset it first.
 */
#include "presentation/sound/small_widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/state/user_progress.h"
#include "presentation/sound/panel.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

using testing::TestWorld;

// The view is 160 units square, so positions must differ by more than that for clicks to stay
// apart: buttons at x = -300 and x = 0 leave a gap of 140 between their edges.
View* AddButton(View& parent, const std::string& name, Vec2 position) {
    View* view = parent.AddChild(name);
    view->anchoredPosition = position;
    view->sizeDelta = {160, 160};
    view->Add<Image>();
    view->Add<Button>();
    return view;
}

// ---- panel ----

class CountingPanel : public Panel {
public:
    int shows = 0, hides = 0;
    void Show() override {
        ++shows;
        Panel::Show();
    }
    void Hide() override {
        ++hides;
        Panel::Hide();
    }
};

void PanelScreen(World& world) {
    world.RegisterTemplate("PanelScreen", [](View& parent) {
        View* screen = parent.AddChild("PanelScreen");
        View* toggleView = AddButton(*screen, "Options", {-300, 600});
        // Starts off to agree with the content, which is hidden at the end of the template.
        toggleView->Add<Toggle>()->SetIsOn(false, false);
        View* content = screen->AddChild("Content");
        content->sizeDelta = {900, 900};
        View* close = AddButton(*content, "Close", {0, -300});
        View* back = AddButton(*content, "Back", {300, -300});
        // The panel sits on the screen, not on the content it hides, so hiding the content does
        // not deactivate the panel itself.
        auto* panel = screen->Add<CountingPanel>();
        panel->showToggle = toggleView->Get<Toggle>();
        panel->hideButtons = {close->Get<Button>(), back->Get<Button>()};
        panel->content = content;
        // Hidden last, once the buttons inside exist; the first click on Options must be what
        // reveals them.
        content->SetActive(false);
        return screen;
    });
}

TEST(PanelTest, TheToggleOpensAndEveryHideButtonClosesThroughIt) {
    TestWorld tw(PanelScreen);
    tw.world().LoadScreen("PanelScreen");
    tw.RunFrames(1);
    auto* panel = tw.Require("PanelScreen").Get<CountingPanel>();
    auto* toggle = tw.Require("Options").Get<Toggle>();
    View& content = tw.Require("Content");

    // The second round starts from the closed state the first one left, so it also shows that
    // closing by a button leaves the toggle ready to open again.
    for (const char* hideButton : {"Close", "Back"}) {
        ASSERT_TRUE(tw.Click("Options"));
        EXPECT_TRUE(toggle->isOn());
        EXPECT_TRUE(content.activeSelf());
        ASSERT_TRUE(tw.Click(hideButton));
        EXPECT_FALSE(toggle->isOn()) << hideButton;
        EXPECT_FALSE(content.activeSelf()) << hideButton;
    }
    // The derived panel's overrides ran: the virtual operations, not the base ones, are called.
    EXPECT_EQ(panel->shows, 2);
    // Two rounds with one close each; a further Hide while the screen was starting would make this
    // 3.
    EXPECT_EQ(panel->hides, 2);
}

// ---- pause ----

TEST(PauseTest, GameTimeStandsStillWhileTheViewIsActive) {
    TestWorld tw;
    View* view = tw.world().root().AddChild("PauseOverlay");
    // Inactive before Pause is added, so the scale of 1 checked below is the clock's state before
    // the overlay has been shown.
    view->SetActive(false);
    view->Add<Pause>();
    EXPECT_EQ(tw.world().clock().timeScale, 1);
    view->SetActive(true);
    EXPECT_EQ(tw.world().clock().timeScale, 0);
    double before = tw.world().clock().time;
    tw.RunFrames(10);
    // Exact comparison of doubles is fine here: with a scale of 0 each frame adds exactly nothing.
    EXPECT_EQ(tw.world().clock().time, before);
    view->SetActive(false);
    EXPECT_EQ(tw.world().clock().timeScale, 1);
}

// ---- quit, restart, open url ----

struct ScreenCounter : Behaviour {
    // Static because a reload replaces the screen, and a count kept in the instance would go with
    // it.
    static int awakes;
    void Awake() override { ++awakes; }
};
int ScreenCounter::awakes = 0;

void ButtonsScreen(World& world) {
    world.RegisterTemplate("Game", [](View& parent) {
        View* screen = parent.AddChild("Game");
        screen->Add<ScreenCounter>();
        AddButton(*screen, "Quit", {-300, 0})->Add<QuitButton>();
        AddButton(*screen, "Restart", {0, 0})->Add<RestartButton>();
        AddButton(*screen, "Site", {300, 0})->Add<OpenUrlButton>()->url = "https://example.org/septet";
        AddButton(*screen, "Mail", {300, 300})->Add<OpenUrlButton>()->url = "file:///etc/passwd";
        return screen;
    });
}

TEST(QuitButtonTest, ClickQuits) {
    TestWorld tw(ButtonsScreen);
    tw.world().LoadScreen("Game");
    tw.RunFrames(1);
    ASSERT_TRUE(tw.Click("Quit"));
    EXPECT_TRUE(tw.app().quitRequested);
}

TEST(RestartButtonTest, MarksTheGameOverDropsItsUndoWritesBothRecordsAndReloads) {
    TestWorld tw(ButtonsScreen);
    UserProgress& progress = UserProgress::Current();
    progress.SetCurrentGameId("Classic");
    auto state = std::make_unique<GameState>();
    // Saves at 80 and 120, then an unsaved 40, give the game undo entries to drop and a top score
    // that differs from its current score.
    state->SetScore(80);
    state->SaveGameState();
    state->SetScore(120);
    state->SaveGameState();
    state->SetScore(40);
    // Ownership moves to the progress record; the returned raw pointer lets the test look at the
    // same state after the restart.
    GameState* live = progress.SetGameState("Classic", std::move(state));
    ASSERT_FALSE(live->IsGameOver());  // a game in the middle still restarts
    tw.world().LoadScreen("Game");
    tw.RunFrames(1);
    // Cleared after the first load, so the 1 expected at the end counts the reload alone.
    ScreenCounter::awakes = 0;
    // A Ref reads as empty once its view is destroyed, which tells a rebuilt screen from the old
    // one left in place.
    Ref<View> oldScreen(tw.Find("Game"));
    int writes = tw.store().writeCount;

    ASSERT_TRUE(tw.Click("Restart"));
    tw.RunFrames(1);

    EXPECT_TRUE(live->IsGameOver());
    EXPECT_TRUE(live->fieldSaves.empty());
    EXPECT_EQ(live->TopScore(), 120);
    std::string stored = tw.store().GetString("Classic");
    EXPECT_NE(stored.find(R"("fieldSaves":[],"isGameOver":true)"), std::string::npos) << stored;
    EXPECT_NE(tw.store().GetString("UserProgress").find(R"("currentGameId":"Classic")"), std::string::npos);
    // At least two writes, one for the game's record and one for the user's progress.
    EXPECT_GE(tw.store().writeCount - writes, 2);
    EXPECT_FALSE(oldScreen);
    EXPECT_EQ(ScreenCounter::awakes, 1);
    EXPECT_NE(tw.Find("Game"), nullptr);
}

TEST(RestartButtonTest, AGameWithNoStateStillReloads) {
    TestWorld tw(ButtonsScreen);
    UserProgress::Current().SetCurrentGameId("Classic");
    tw.world().LoadScreen("Game");
    tw.RunFrames(1);
    ScreenCounter::awakes = 0;
    ASSERT_TRUE(tw.Click("Restart"));
    tw.RunFrames(1);
    EXPECT_EQ(ScreenCounter::awakes, 1);
    // With no state to mark as over, the restart must not create a record for the game.
    EXPECT_FALSE(tw.store().HasKey("Classic"));
}

TEST(OpenUrlButtonTest, OpensWebAddressesOnlyAndSaysWhenItRefuses) {
    TestWorld tw(ButtonsScreen);
    tw.world().LoadScreen("Game");
    tw.RunFrames(1);
    ASSERT_TRUE(tw.Click("Site"));
    // The click itself succeeds, since it reaches the button; the refusal shows in the opened list
    // and the log.
    ASSERT_TRUE(tw.Click("Mail"));
    EXPECT_EQ(tw.app().openedUrls, std::vector<std::string>{"https://example.org/septet"});
    EXPECT_EQ(tw.LogCount("file:///etc/passwd", true), 1);

    OpenUrlButton* button = tw.Require("Mail").Get<OpenUrlButton>();
    // Covers other schemes, an empty address, a bare path, and "http:" without the two slashes.
    for (const char* url : {"javascript:alert(1)", "", "ftp://example.org", "/usr/bin/xterm", "http:example"}) {
        button->url = url;
        EXPECT_FALSE(button->OnClick()) << url;
    }
    button->url = "http://example.org";
    EXPECT_TRUE(button->OnClick());
    // The Site click and the last address make two; the refused ones in between added nothing.
    EXPECT_EQ(tw.app().openedUrls.size(), 2u);
}

}  // namespace
}  // namespace septet
