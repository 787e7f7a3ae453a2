// The theme picker on the hub screen: the theme button opens it over the reduced board, a click on a tile
// previews its theme on the whole screen, locked themes are sold there, and closing keeps only a free or
// bought theme.
#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "economy/ads_ids.h"
#include "economy/monetize_button.h"
#include "presentation/themes/theme_controller.h"
#include "presentation/themes/theme_panel.h"
#include "tests/games/hub/hub_test_support.h"

namespace septet {
namespace {

using testing::DataFolderCopy;
using testing::HubTest;

// Drives the picker by clicks on the running hub screen and compares what the tiles, the board,
// the progress record and the stored game state say afterwards. Start has to come first, since the
// helpers look their views up on the loaded screen at the moment they are called. Open then brings
// up the panel, Pick changes the current theme at once, and closing settles which theme stays and
// is stored under the game's id. Coins and video progress are set directly on the shared
// UserProgress, while a video ends only when the test tells t.ads() how it finished.
class ThemePickerTest : public HubTest {
protected:
    ThemePanel& Panel() { return *t.Require("ThemePanel").Get<ThemePanel>(); }
    // Goes by position, so it also reaches tiles that show no theme and tiles of a closed panel;
    // the overload below needs a tile that holds the named theme.
    ThemePreview& Tile(int i) { return *t.Require("ThemePreview_" + std::to_string(i)).Get<ThemePreview>(); }
    // The tile showing the named theme.
    ThemePreview& Tile(const std::string& theme) {
        // A tile can be without a theme, so both pointers are checked before the name is read.
        for (auto& tile : Panel().Previews())
            if (tile && tile->Theme() && tile->Theme()->name == theme) return *tile;
        throw std::runtime_error("no tile for " + theme);
    }
    std::vector<ThemePreset> Themes() { return ThemeController::Instance().GetThemes(); }
    const ThemePreset& Theme(const std::string& name) {
        // Themes() returns its vector by value, so a reference into it would dangle once the loop
        // is left. The static copy outlives the call, but the next call overwrites it: use one
        // result before asking for another.
        static ThemePreset found;
        for (const ThemePreset& theme : Themes())
            if (theme.name == name) return found = theme;
        throw std::runtime_error("no theme " + name);
    }
    std::string Current() { return ThemeController::Instance().CurrentTheme().name; }
    Color ScreenBackground() { return t.Require(kMainScreen).Get<Image>()->color; }
    std::string StoredThemeId(const std::string& gameId) {
        // A game with nothing stored is parsed from an empty object, and a null result becomes an
        // empty id, so a missing record fails the comparison instead of crashing the test.
        auto state = ParseJson<GameState>(t.store().GetString(gameId, "{}"));
        return state ? state->themeId : "";
    }
    View& BuyGroup() { return t.Require("ThemeBuyButton"); }
    bool GroupShows(const char* button) { return BuyGroup().Find(button)->activeSelf(); }

    // The reduced board stands clear above the card once both have settled, so it shows the theme picked.
    void ExpectBoardClearOfTheCard() {
        t.RunFor(0.4f);
        Vec3 board[4], card[4];
        Board().fieldTransform->GetWorldCorners(board);
        Panel().view().FindDeep("Card")->GetWorldCorners(card);
        // Index 0 is a lower corner and index 1 an upper one, with y growing upwards: the board's
        // bottom edge may touch the card's top edge but not go below it.
        EXPECT_GE(board[0].y, card[1].y);
    }

    void Open() {
        t.Click("Theme");
        // A failed ASSERT returns from this helper only. The test is marked as failed but carries
        // on with its next line.
        ASSERT_TRUE(Panel().IsShown());
    }
    void Close() { t.Click(*Panel().view().FindDeep("Close")); }
    void Pick(ThemePreview& tile) { t.Click(tile.view()); }
    // Counts as one watched video. It needs a locked theme picked whose group offers WatchAds, and
    // a rewarded video set ready beforehand; Finish reports the end, and one frame runs before the
    // caller reads the tiles.
    void WatchVideo() {
        t.Click(*BuyGroup().Find("WatchAds"));
        t.ads().Finish(ShowResult::Finished);
        t.RunFrames(1);
    }
};

TEST_F(ThemePickerTest, EveryGameShowsItsOwnThemesWithTheirColours) {
    GameSelector& hub = Start();
    const size_t games = hub.gamePresetsList.presets.size();
    for (size_t page = 0; page < games; ++page) {
        SCOPED_TRACE(hub.CurrentPreset().name);
        EXPECT_EQ(ThemeController::Instance().CurrentGameId(), hub.CurrentPreset().name);
        // Read before Open because the picker hides the locked notice; after Close the notice and
        // the board size are compared with this value.
        const bool locked = Shown("LockedGame");
        Open();
        EXPECT_FALSE(Shown("LockedGame"));
        EXPECT_NE(SizeTrigger(), "Big");
        EXPECT_FLOAT_EQ(TimeScale(), 0);
        EXPECT_FALSE(Shown("BoosterBar"));
        ExpectBoardClearOfTheCard();
        const std::vector<ThemePreset> themes = Themes();
        ASSERT_FALSE(themes.empty());
        for (int i = 0; i < (int)Panel().Previews().size(); ++i) {
            ThemePreview& tile = Tile(i);
            // The panel may have more tiles than the game has themes. With four themes, tiles 0 to
            // 3 must be active and those from 4 on inactive, and the latter are skipped because
            // there is no theme to compare.
            ASSERT_EQ(tile.view().activeSelf(), i < (int)themes.size()) << i;
            if (i >= (int)themes.size()) continue;
            const ThemePreset& theme = themes[(size_t)i];
            EXPECT_EQ(tile.Theme()->name, theme.name);
            // A few bricks in the theme's own palette on its board colour.
            ASSERT_GE(tile.bricks.size(), 3u);
            for (size_t b = 0; b < tile.bricks.size(); ++b) EXPECT_EQ(tile.bricks[b]->color, theme.ButtonColor((int)b));
            EXPECT_EQ(tile.background[0]->color, theme.fieldColor);
            EXPECT_EQ(tile.price->color, theme.text);
            EXPECT_EQ(tile.checkMarks[0]->activeSelf(), theme.name == Current());
        }
        Close();
        EXPECT_FALSE(Panel().IsShown());
        EXPECT_FALSE(Tile(0).view().activeSelf());
        EXPECT_EQ(Shown("LockedGame"), locked);
        // Closing does not always restore the big board: a locked game goes back to the middle
        // size.
        EXPECT_EQ(SizeTrigger(), locked ? "Middle" : "Big");
        t.Click("Next");
    }
}

TEST_F(ThemePickerTest, AFullCollectionFillsTwoRowsOfTilesAndTheBoardStaysClear) {
    DataFolderCopy data;
    // The classic collection twice over: eight themes, the copies priced in videos.
    std::ifstream in(DataPath("Themes/ThemesCollectionClassic.json"));
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json collection = nlohmann::json::parse(text.str());
    // A separate copy to append to, because pushing into the array the loop below walks would
    // invalidate its iterators.
    nlohmann::json themes = collection["themes"];
    for (nlohmann::json theme : collection["themes"]) {
        theme["name"] = theme["name"].get<std::string>() + "Copy";
        theme["price"] = {{"type", 1}, {"value", 12}};
        themes.push_back(theme);
    }
    // Doubling four themes gives eight, exactly the limit. If the source collection changes in
    // size, the test stops here rather than checking the wrong tile numbers.
    ASSERT_EQ(themes.size(), (size_t)ThemesCollection::kMaxThemes);
    collection["themes"] = themes;
    data.Write("Themes/ThemesCollectionClassic.json", collection.dump());
    // The fixture's world was built before the data folder was copied, so it has to restart after
    // the write to work from the enlarged collection.
    t.Restart();
    Start();
    Open();
    for (int i = 0; i < ThemesCollection::kMaxThemes; ++i) EXPECT_TRUE(Tile(i).view().activeSelf()) << i;
    EXPECT_EQ(Tile(7).price->text, "12");
    // Four tiles make a row, so tile 4 is the first of the second row and sits under tile 0.
    EXPECT_GT(t.CentreOf(Tile(0).view()).y, t.CentreOf(Tile(4).view()).y);  // a second row below
    ExpectBoardClearOfTheCard();
    Pick(Tile(7));
    EXPECT_EQ(Current(), Themes()[7].name);
    Close();
    // Theme 7 is a copy priced at 12 videos and none were watched, so closing returns to the first
    // theme.
    EXPECT_EQ(Current(), Themes()[0].name);
}

TEST_F(ThemePickerTest, ALockedThemeRepaintsTheScreenAndClosingWithoutBuyingTakesItBack) {
    GameSelector& hub = Start();
    const std::string before = Current();
    const Color background = ScreenBackground();

    // Each way of closing the panel takes the look back.
    const char* closers[] = {"Close", "Scrim", "Escape"};
    // Each pass ends with the starting theme back and nothing bought, so the next closer meets the
    // same state. Escape is a key and not a view, hence the branch further down.
    for (const char* closer : closers) {
        SCOPED_TRACE(closer);
        Open();
        Pick(Tile("ClassicOcean"));
        EXPECT_EQ(Current(), "ClassicOcean");
        EXPECT_EQ(ScreenBackground(), Theme("ClassicOcean").backgroundColor);
        EXPECT_TRUE(Tile("ClassicOcean").checkMarks[0]->activeSelf());
        EXPECT_FALSE(Tile(before).checkMarks[0]->activeSelf());
        // Sold here: its price and the selling button instead of Play.
        EXPECT_TRUE(BuyGroup().activeSelf());
        EXPECT_FALSE(t.Require("Play").activeSelf());
        EXPECT_EQ(t.Require("ThemePrice").FindDeep("PriceText")->Get<Text>()->text, "300");
        EXPECT_EQ(Tile("ClassicOcean").price->text, "300");

        if (std::string(closer) == "Escape") t.Press(Key::Escape);
        else t.Click(*Panel().view().FindDeep(closer));
        EXPECT_FALSE(Panel().IsShown());
        EXPECT_EQ(Current(), before);
        EXPECT_EQ(ScreenBackground(), background);
        EXPECT_EQ(StoredThemeId("Classic"), before);
        EXPECT_FALSE(UserProgress::Current().IsItemPurchased("ClassicOcean"));
        EXPECT_EQ(SizeTrigger(), "Big");
        EXPECT_FLOAT_EQ(TimeScale(), 1);
        EXPECT_TRUE(Shown("BoosterBar"));
    }
    // A free theme picked and closed with Play stays, also after a restart.
    Open();
    Pick(Tile("ClassicDark"));
    EXPECT_TRUE(t.Require("Play").activeSelf());
    EXPECT_FALSE(BuyGroup().activeSelf());
    t.Click("Play");
    EXPECT_EQ(Current(), "ClassicDark");
    EXPECT_EQ(StoredThemeId("Classic"), "ClassicDark");
    // Play closes the picker without moving to another game. The hub reference is not used past
    // this point, because Relaunch restarts the world it belongs to.
    EXPECT_EQ(hub.CurrentGameIndex(), 0);
    Relaunch();
    EXPECT_EQ(Current(), "ClassicDark");
}

TEST_F(ThemePickerTest, BuyingAThemeMarksItBoughtOnEveryTileAndKeepsItAfterARestart) {
    UserProgress::Current().SetCoins(350);
    Start();
    // Shown and hidden several times first: the purchase is still recorded once.
    for (int i = 0; i < 3; ++i) {
        Open();
        Close();
    }
    Open();
    Pick(Tile("ClassicOcean"));
    ASSERT_TRUE(GroupShows("Buy"));
    EXPECT_TRUE(Tile("ClassicOcean").coin->view().activeSelf());
    t.Click(*BuyGroup().Find("Buy"));

    // 350 coins less the price of 300 leaves 50; a purchase handled twice would show here or in
    // the count below.
    EXPECT_EQ(UserProgress::Current().Coins(), 50);
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("ClassicOcean"), 1);
    EXPECT_EQ(Current(), "ClassicOcean");
    EXPECT_TRUE(t.Require("Play").activeSelf());
    EXPECT_FALSE(BuyGroup().activeSelf());
    EXPECT_FALSE(t.Require("ThemePrice").activeSelf());
    // Every tile: the bought one lost its price, the one still locked keeps its own.
    for (auto& tile : Panel().Previews()) {
        if (!tile || !tile->view().activeSelf()) continue;
        SCOPED_TRACE(tile->Theme()->name);
        // ClassicShapes is the one theme expected to be still locked. Its price is in videos, so
        // its tile keeps the text and the ads icon, and no active tile shows a coin any more.
        const bool locked = tile->Theme()->name == "ClassicShapes";
        EXPECT_EQ(tile->price->text.empty(), !locked);
        EXPECT_EQ(tile->ads->view().activeSelf(), locked);
        EXPECT_FALSE(tile->coin->view().activeSelf());
    }

    Close();
    EXPECT_EQ(Current(), "ClassicOcean");
    EXPECT_EQ(StoredThemeId("Classic"), "ClassicOcean");
    Relaunch();
    EXPECT_EQ(Current(), "ClassicOcean");
    auto stored = StoredProgress();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetItemsPurchasedCount("ClassicOcean"), 1);
    Open();
    EXPECT_TRUE(Tile("ClassicOcean").price->text.empty());
    EXPECT_TRUE(t.Require("Play").activeSelf());
}

TEST_F(ThemePickerTest, AVideoPriceCountsTheVideosStillToWatch) {
    t.ads().SetReady(PlacementId::RewardedVideo);
    UserProgress::Current().OnItemPurchased("Hexagonal");
    // Two of the five videos count as watched before the screen opens, so the tile starts at 5 - 2
    // = 3. Owning the Hexagonal game comes first, as its themes are sold on its own page.
    UserProgress::Current().SetItemPurchaseProgress("HexGems", 2);
    Start();
    t.Click("Next");
    ASSERT_EQ(UserProgress::Current().CurrentGameId(), "Hexagonal");
    ASSERT_EQ(Theme("HexGems").price.value, 5);
    Open();
    ThemePreview& gems = Tile("HexGems");
    EXPECT_EQ(gems.price->text, "3");
    EXPECT_TRUE(gems.ads->view().activeSelf());
    EXPECT_FALSE(gems.coin->view().activeSelf());

    Pick(gems);
    EXPECT_EQ(t.Require("ThemePrice").FindDeep("PriceText")->Get<Text>()->text, "3");
    ASSERT_TRUE(GroupShows("WatchAds"));
    WatchVideo();
    EXPECT_EQ(gems.price->text, "2");
    WatchVideo();
    // Four of five videos are watched by now, and the theme must not be granted before the fifth.
    EXPECT_FALSE(UserProgress::Current().IsItemPurchased("HexGems"));
    WatchVideo();
    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("HexGems"), 1);
    EXPECT_TRUE(gems.price->text.empty());
    EXPECT_FALSE(gems.ads->view().activeSelf());
    Close();
    EXPECT_EQ(Current(), "HexGems");
    EXPECT_EQ(StoredThemeId("Hexagonal"), "HexGems");
}

TEST_F(ThemePickerTest, AVideoThatEndsAfterThePlayerMovedOnPaysForTheThemeItWasWatchedFor) {
    t.ads().SetReady(PlacementId::RewardedVideo);
    // With two videos already counted, the single one watched below completes the price.
    UserProgress::Current().SetItemPurchaseProgress("ClassicShapes", 2);
    Start();
    Open();
    Pick(Tile("ClassicShapes"));
    t.Click(*BuyGroup().Find("WatchAds"));
    // The pick falls between the click that starts the video and its end, so the reward must go to
    // the theme chosen at the click and not to the one current when it finishes. The purchase must
    // not switch the look back either.
    Pick(Tile("ClassicLight"));  // while the video still plays
    t.ads().Finish(ShowResult::Finished);
    t.RunFrames(1);

    EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount("ClassicShapes"), 1);
    EXPECT_FALSE(UserProgress::Current().IsItemPurchased("ClassicLight"));
    EXPECT_EQ(Current(), "ClassicLight");
    EXPECT_TRUE(Tile("ClassicShapes").price->text.empty());
    Close();
    EXPECT_EQ(StoredThemeId("Classic"), "ClassicLight");
}

TEST_F(ThemePickerTest, EveryGamesLockedThemesCanBeBought) {
    t.ads().SetReady(PlacementId::RewardedVideo);
    GameSelector& hub = Start();
    // Owning all the games first leaves only the themes to be paid for on the pages visited below.
    for (const GamePreset& preset : hub.gamePresetsList.presets) UserProgress::Current().OnItemPurchased(preset.name);
    const size_t games = hub.gamePresetsList.presets.size();
    for (size_t page = 0; page < games; ++page) {
        SCOPED_TRACE(hub.CurrentPreset().name);
        Open();
        for (const ThemePreset& theme : Themes()) {
            if (theme.IsFree()) continue;
            SCOPED_TRACE(theme.name);
            Pick(Tile(theme.name));
            if (theme.price.type == PriceType::Coins) {
                // The balance is set to exactly the price, so a correct purchase leaves 0 whatever
                // the theme costs.
                UserProgress::Current().SetCoins(theme.price.value);
                Pick(Tile(theme.name));  // the button follows the balance when the theme is picked
                t.Click(*BuyGroup().Find("Buy"));
                EXPECT_EQ(UserProgress::Current().Coins(), 0);
            } else {
                // No progress was set beforehand, so the full number of videos is needed: a price
                // of 5 takes five rounds.
                for (int v = 0; v < theme.price.value; ++v) WatchVideo();
            }
            EXPECT_EQ(UserProgress::Current().GetItemsPurchasedCount(theme.name), 1);
            EXPECT_EQ(Current(), theme.name);
        }
        Close();
        t.Click("Next");
    }
}

}  // namespace
}  // namespace septet
