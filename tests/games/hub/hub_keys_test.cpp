// The hub's keys and its idle world: the keyboard focus (Tab order, pressing, panels, the board's
// hand-off, the ring), paging with keys, the key list, and Escape leaving what lies under a playing
// video alone.
#include <set>

#include "app/content/key_list.h"
#include "app/content/keyboard_focus.h"
#include "economy/ads_ids.h"
#include "framework/boosters/boosters_panel.h"
#include "framework/kit/board_cursor.h"
#include "framework/kit/keyboard_board.h"
#include "economy/monetize_button.h"
#include "presentation/sound/sfx_button.h"
#include "tests/games/hub/hub_test_support.h"

namespace septet {
namespace {

using content::KeyboardFocus;
using testing::HubTest;

// A board's keyboard side that uses the keys a board would (arrows up and down, Enter, Space, digits,
// R) and gives the others back.
class FakeKeyboardBoard : public KeyboardBoard {
public:
    std::vector<Key> taken;
    int focusChanges = 0;
    std::set<Key> uses = {Key::Up, Key::Down, Key::Enter, Key::Space, Key::Digit1, Key::R};

    bool TakeKey(Key key) override {
        if (!uses.count(key)) return false;
        taken.push_back(key);
        return true;
    }
    void FocusChanged(bool focused) override {
        ++focusChanges;
        KeyboardBoard::FocusChanged(focused);
    }
};

class HubFocusTest : public HubTest {
protected:
    // A panel's part, by its path under the hub screen, shows.
    bool Open(const std::string& path) {
        View* v = t.Require(kMainScreen).Find(path);
        return v && v->ActiveInHierarchy();
    }
    KeyboardFocus& Focus() { return *t.Require(kMainScreen).Get<KeyboardFocus>(); }
    std::string Focused() {
        View* v = Focus().FocusedButton();
        return v ? v->name : "";
    }
    // The board's own keyboard side steps aside for the fake one.
    FakeKeyboardBoard& FakeBoard() {
        std::vector<KeyboardBoard*> boards;
        Board().view().GetInChildren(boards);
        for (KeyboardBoard* board : boards) board->SetEnabled(false);
        return *Board().view().Add<FakeKeyboardBoard>();
    }
    bool RingShown() { return Shown("FocusRing"); }
    // The ring sits centred on the view it marks and is larger than it.
    void ExpectRingAround(const std::string& name) {
        ASSERT_TRUE(RingShown());
        t.RunFrames(12);  // the ring's settling
        View& ring = t.Require("FocusRing");
        View& target = t.Require(name);
        EXPECT_NEAR(t.CentreOf(ring).x, t.CentreOf(target).x, 1) << name;
        EXPECT_NEAR(t.CentreOf(ring).y, t.CentreOf(target).y, 1) << name;
        EXPECT_GT(ring.size().x, target.size().x) << name;
    }
    // Tabs until the named control has the focus.
    void TabTo(const std::string& name) {
        for (int i = 0; i < 20 && Focused() != name; ++i) t.Press(Key::Tab);
        ASSERT_EQ(Focused(), name);
    }
    void PressTimes(Key key, int times) {
        for (int i = 0; i < times; ++i) t.Press(key);
    }
};

TEST_F(HubTest, ArrowKeysPageBetweenGames) {
    GameSelector& hub = Start();
    const int count = (int)hub.gamePresetsList.presets.size();
    t.Press(Key::Right);
    EXPECT_EQ(hub.CurrentGameIndex(), 1 % count);
    t.Press(Key::Left);
    EXPECT_EQ(hub.CurrentGameIndex(), 0);
    t.Press(Key::Left);
    EXPECT_EQ(hub.CurrentGameIndex(), count - 1);
}

TEST_F(HubFocusTest, ArrowKeysDoNotPageWhileABoosterWaitsOrAPanelIsOpen) {
    GameSelector& hub = Start();
    t.Click(Booster("Undo").view());  // held from the start
    ASSERT_TRUE(Board().isBoosterSelected);
    t.Press(Key::Right);
    t.Press(Key::PageDown);
    EXPECT_EQ(hub.CurrentGameIndex(), 0);
    EXPECT_TRUE(Board().isBoosterSelected);
    t.Press(Key::Escape);
    EXPECT_FALSE(Board().isBoosterSelected);

    t.Press(Key::F1);
    ASSERT_TRUE(Open("KeysPanel/Content"));
    t.Press(Key::Right);
    t.Press(Key::PageDown);
    EXPECT_EQ(hub.CurrentGameIndex(), 0);
}

TEST_F(HubTest, PageKeysPageBetweenGames) {
    GameSelector& hub = Start();
    const int count = (int)hub.gamePresetsList.presets.size();
    t.Press(Key::PageDown);
    EXPECT_EQ(hub.CurrentGameIndex(), 1 % count);
    t.Press(Key::PageUp);
    t.Press(Key::PageUp);
    EXPECT_EQ(hub.CurrentGameIndex(), count - 1);
}

TEST_F(HubFocusTest, TabCyclesTheTopBarTheBoardAndTheBoosterBar) {
    Start();
    FakeKeyboardBoard& board = FakeBoard();
    EXPECT_FALSE(RingShown());  // nothing has the focus at start
    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i) {
        t.Press(Key::Tab);
        order.push_back(Focused());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Help", "Sound", "Theme", "Restart", ""}));
    EXPECT_EQ(Focus().FocusedBoard(), &board);
    EXPECT_TRUE(board.HasKeyboardFocus());
    EXPECT_FALSE(RingShown());  // the board shows its own cursor

    // Tab is the hub's on the board: on to the booster bar, through it and round to the top bar.
    const size_t boosters = Hub().Boosters().size();
    ASSERT_GT(boosters, 1u);
    t.Press(Key::Tab);
    EXPECT_EQ(Focused(), Hub().Boosters()[0]->view().name);
    EXPECT_FALSE(board.HasKeyboardFocus());
    ExpectRingAround(Focused());
    PressTimes(Key::Tab, (int)boosters);
    EXPECT_EQ(Focused(), "Help");
    t.Press(Key::BackTab);
    EXPECT_EQ(Focused(), Hub().Boosters()[boosters - 1]->view().name);
    // Left and right stay in the bar; they page no game while a button has the focus.
    t.Press(Key::Right);
    EXPECT_EQ(Focused(), Hub().Boosters()[0]->view().name);
    t.Press(Key::Left);
    EXPECT_EQ(Focused(), Hub().Boosters()[boosters - 1]->view().name);
    EXPECT_EQ(Hub().CurrentGameIndex(), 0);
    EXPECT_TRUE(board.taken.empty());
}

TEST_F(HubFocusTest, EnterAndSpacePressTheFocusedButton) {
    Start();
    const bool soundOn = SfxButton::IsOn();
    PressTimes(Key::Tab, 2);
    ASSERT_EQ(Focused(), "Sound");
    ExpectRingAround("Sound");
    t.Press(Key::Enter);
    EXPECT_NE(SfxButton::IsOn(), soundOn);
    t.Press(Key::Space);
    EXPECT_EQ(SfxButton::IsOn(), soundOn);
    // A toggle is pressed as a click flips it: the theme picker opens.
    t.Press(Key::Right);
    ASSERT_EQ(Focused(), "Theme");
    t.Press(Key::Enter);
    EXPECT_TRUE(Open("ThemePanel/Content"));
}

TEST_F(HubFocusTest, APanelsButtonsTakeTheFocusAndTheFocusComesBackWhenItCloses) {
    StoreClassic({{{4, 4}, 512}}, {2, 2, 2});
    Start();
    TabTo("Restart");
    t.Press(Key::Enter);
    ASSERT_TRUE(Open("RestartConfirm/Content"));
    // The safe answer first; only the panel's buttons take the focus, the scrim beside the card none.
    EXPECT_EQ(Focused(), "KeepPlaying");
    ExpectRingAround("KeepPlaying");
    std::set<std::string> reached;
    for (int i = 0; i < 4; ++i) {
        t.Press(Key::Tab);
        reached.insert(Focused());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"ConfirmRestart", "KeepPlaying"}));
    t.Press(Key::Escape);
    EXPECT_FALSE(Open("RestartConfirm/Content"));
    EXPECT_EQ(Focused(), "Restart");

    // Through to the answer: the board starts over.
    t.Press(Key::Enter);
    ASSERT_EQ(Focused(), "KeepPlaying");
    t.Press(Key::Up);
    ASSERT_EQ(Focused(), "ConfirmRestart");
    t.Press(Key::Enter);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_FALSE(Open("RestartConfirm/Content"));
    for (int number : Bricks()) EXPECT_NE(number, 512);
}

TEST_F(HubFocusTest, TheBoardTakesTheFocusWithItsFirstKeyAndGivesBackWhatItDeclines) {
    GameSelector& hub = Start();
    FakeKeyboardBoard& board = FakeBoard();
    struct Case {
        Key key;
        bool handed;  // the board got it at once, and has the focus
    };
    for (Case c : {Case{Key::Down, true}, Case{Key::Enter, true}, Case{Key::Space, true}, Case{Key::Digit1, true},
                   Case{Key::R, true}, Case{Key::Up, true}, Case{Key::Tab, false}}) {
        SCOPED_TRACE(KeyName(c.key));
        board.taken.clear();
        t.Press(c.key);
        EXPECT_EQ(board.HasKeyboardFocus(), c.handed);
        EXPECT_EQ(board.taken, c.handed ? std::vector<Key>{c.key} : std::vector<Key>{});
        // Escape, which the board declines here, takes the focus away again.
        t.Press(Key::Escape);
        EXPECT_FALSE(board.HasKeyboardFocus());
        EXPECT_FALSE(RingShown());
    }
    EXPECT_EQ(hub.CurrentGameIndex(), 0);
}

TEST_F(HubFocusTest, KeysTheBoardDeclinesKeepTheirHubMeaning) {
    GameSelector& hub = Start();
    FakeKeyboardBoard& board = FakeBoard();
    t.Press(Key::Down);
    ASSERT_TRUE(board.HasKeyboardFocus());
    // An arrow the board declines (at its edge) pages nothing while the board has the focus.
    t.Press(Key::Right);
    EXPECT_EQ(hub.CurrentGameIndex(), 0);
    EXPECT_TRUE(board.HasKeyboardFocus());
    t.Press(Key::F1);
    EXPECT_TRUE(Open("KeysPanel/Content"));
    EXPECT_FALSE(board.HasKeyboardFocus());
    t.Press(Key::Escape);
    EXPECT_FALSE(Open("KeysPanel/Content"));
    EXPECT_TRUE(board.HasKeyboardFocus());  // back where it was
    t.Press(Key::PageDown);
    EXPECT_EQ(hub.CurrentGameIndex(), 1);
}

TEST_F(HubFocusTest, AWaitingBoosterGivesTheBoardTheFocusAndEscapeCancelsIt) {
    Start();
    FakeKeyboardBoard& board = FakeBoard();
    TabTo("Booster_Undo");
    t.Press(Key::Enter);
    ASSERT_TRUE(Board().isBoosterSelected);
    EXPECT_TRUE(board.HasKeyboardFocus());
    t.Press(Key::Tab);  // the target comes first: no leaving the board
    EXPECT_TRUE(board.HasKeyboardFocus());
    t.Press(Key::Escape);
    EXPECT_FALSE(Board().isBoosterSelected);
}

TEST_F(HubFocusTest, ABoosterIsBoughtAndUsedWithKeysAlone) {
    UserProgress::Current().SetCoins(100);
    StoreClassic({{{4, 4}, 16}, {{0, 0}, 8}}, {2, 2, 2});
    Start();
    auto& panel = *t.Require("BoostersPanel").Get<BoostersPanel>();
    TabTo("Booster_ClearHorizontalLine");
    t.Press(Key::Enter);
    ASSERT_TRUE(panel.content->activeSelf());
    EXPECT_EQ(Focused(), "Close");  // opening the panel spends nothing
    t.Press(Key::Tab);
    ASSERT_EQ(Focus().FocusedButton(), &panel.monetizeButton->buy->view());
    t.Press(Key::Enter);
    EXPECT_EQ(UserProgress::Current().Coins(), 50);
    ASSERT_TRUE(Board().isBoosterSelected);
    // The board holds the focus while the booster waits; its cursor starts on the middle cell.
    ASSERT_TRUE(Focus().FocusedBoard());
    t.Press(Key::Enter);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_FALSE(Board().isBoosterSelected);
    EXPECT_EQ(Held("ClassicClearHorizontalLine"), 0);
    EXPECT_EQ(Bricks(), (std::vector<int>{8})) << "the line through the middle cell went";
}

TEST_F(HubFocusTest, APointerPressTakesTheFocusAwayButTheCursorsOwnTapsDoNot) {
    Start();
    FakeKeyboardBoard& board = FakeBoard();
    t.Press(Key::Tab);
    ASSERT_TRUE(RingShown());
    t.world().PointerDown(t.CentreOf(t.Require("Score")), kKeyboardPointerId);
    t.world().PointerUp(t.CentreOf(t.Require("Score")), kKeyboardPointerId);
    t.RunFrames(1);
    EXPECT_EQ(Focused(), "Help");
    t.TapAt(t.CentreOf(t.Require("Score")));  // on nothing that takes a tap
    EXPECT_EQ(Focused(), "");
    EXPECT_FALSE(RingShown());

    t.Press(Key::Down);
    ASSERT_TRUE(board.HasKeyboardFocus());
    t.TapAt(t.CentreOf(t.Require("Score")));
    EXPECT_FALSE(board.HasKeyboardFocus());
}

TEST_F(HubFocusTest, TheKeyListOpensWithF1TheQuestionKeyAndItsButton) {
    Start();
    for (Key key : {Key::F1, Key::Help}) {
        SCOPED_TRACE(KeyName(key));
        t.Press(key);
        ASSERT_TRUE(Open("KeysPanel/Content"));
        EXPECT_TRUE(t.Require("Help").Get<Toggle>()->isOn());
        t.Press(Key::Escape);
        EXPECT_FALSE(Open("KeysPanel/Content"));
        EXPECT_FALSE(t.Require("Help").Get<Toggle>()->isOn());
    }
    t.Click("Help");
    ASSERT_TRUE(Open("KeysPanel/Content"));
    // Every key of the table, with what it does.
    View& content = *t.Require("KeysPanel").Find("Content");
    for (size_t i = 0; i < content::PlayKeys().size(); ++i) {
        View* row = content.FindDeep("Row_" + std::to_string(i));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->Find("Keys")->Get<Text>()->text, content::PlayKeys()[i].keys);
        EXPECT_EQ(row->Find("Action")->Get<Text>()->text, content::PlayKeys()[i].action);
    }
    EXPECT_FLOAT_EQ(TimeScale(), 0);
    // F1 again closes it, as its button would.
    t.Press(Key::F1);
    EXPECT_FALSE(Open("KeysPanel/Content"));
}

TEST_F(HubFocusTest, TheRingOnAPanelsCloseCrossStaysInsideTheCardWhileItSettlesAndAfter) {
    struct Case {
        const char* panel;
        std::vector<Key> opening;
    };
    const Case cases[] = {{"KeysPanel", {Key::Tab, Key::F1}}, {"ThemePanel", {Key::Tab, Key::Tab, Key::Right, Key::Enter}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Start();
        for (Key key : c.opening) t.Press(key);
        ASSERT_TRUE(Open(std::string(c.panel) + "/Content"));
        ASSERT_EQ(Focused(), "Close");
        View& close = *Focus().FocusedButton();
        View& card = *t.Require(c.panel).FindDeep("Card");
        ASSERT_TRUE(close.IsChildOf(&card)) << close.name;
        View& ring = t.Require("FocusRing");
        // From the frame the ring appears until long after it settled, also while the card grows in.
        for (int frame = 0; frame < 20; ++frame) {
            SCOPED_TRACE(frame);
            Vec3 r[4], k[4];
            ring.GetWorldCorners(r);
            card.GetWorldCorners(k);
            EXPECT_GE(r[0].x, k[0].x);
            EXPECT_GE(r[0].y, k[0].y);
            EXPECT_LE(r[2].x, k[2].x);
            EXPECT_LE(r[2].y, k[2].y);
            t.RunFrames(1);
        }
        // Still a ring round the cross, not on it.
        EXPECT_GT(ring.size().x, close.size().x);
        t.Press(Key::Escape);
        ASSERT_FALSE(Open(std::string(c.panel) + "/Content"));
    }
}

TEST_F(HubFocusTest, TheGameOverCardTakesTheBoardsPlace) {
    StoreAlmostFullClassic();
    Start();
    FakeKeyboardBoard& board = FakeBoard();
    t.Press(Key::Down);
    ASSERT_TRUE(board.HasKeyboardFocus());
    LoseClassic();  // the pointer takes the focus away
    ASSERT_TRUE(Shown("GameOverPanel"));
    ASSERT_TRUE(t.RunUntilIdle());
    ASSERT_TRUE(Shown("RestartView"));
    t.Press(Key::Enter);  // shows the focus on the card, presses nothing yet
    EXPECT_EQ(Focused(), "PlayAgain");
    t.Press(Key::Enter);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_FALSE(Board().State()->IsGameOver());
}

TEST_F(HubTest, EscapeDuringAVideoLeavesThePanelUnderneathOpen) {
    StoreAlmostFullClassic();
    t.ads().SetReady(PlacementId::RewardedVideo);
    Start();
    LoseClassic();
    ASSERT_TRUE(Shown("LastChanceView"));
    t.Click("WatchVideo");
    ASSERT_TRUE(t.ads().IsShowing());
    t.Press(Key::Escape);
    EXPECT_TRUE(Shown("GameOverPanel"));
    t.ads().Finish(ShowResult::Finished);
    ASSERT_TRUE(t.RunUntilIdle());
    EXPECT_FALSE(Board().State()->IsGameOver());
}

TEST_F(HubTest, ALockedPageLetsTheWorldGoIdle) {
    GameSelector& hub = Start();
    t.Click("Next");  // the hexagonal board is locked behind coins
    ASSERT_FALSE(hub.IsCurrentGameAvailable());
    ASSERT_FLOAT_EQ(TimeScale(), 0);
    // The page dot's pop runs in real time and ends; nothing else moves.
    t.RunFor(1.0f);
    EXPECT_TRUE(t.world().IsIdle());
}

}  // namespace
}  // namespace septet
