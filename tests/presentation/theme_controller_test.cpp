/*
 * Checks how the theme controller picks, changes, saves and rejects themes, and how themed views
 * follow it. The fixture writes small theme collections into a temporary data root, points the
 * program at it and builds a fresh world. A test then sets the current game and asks for the
 * controller, which loads that game's collection and takes the stored theme or the first one.
 * Later changes of game reach the controller through the user's progress, and ThemeChanged passes
 * them on to the views. Since the controller loads when first asked for, tests of that load
 * prepare the progress beforehand.
 */
#include "presentation/themes/theme_controller.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/state/user_progress.h"
#include "platform/data_files.h"
#include "presentation/themes/theme_widgets.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

namespace fs = std::filesystem;
using testing::TestWorld;

// One theme as authored text; the colours tell the themes apart.
std::string ThemeText(const std::string& name, const std::string& background, int priceValue = 0,
                      const std::string& sprites = "") {
    // The sprites argument goes into the array as it is, so a caller supplies the names already
    // quoted and separated by commas. Leaving it empty selects the label type that needs no
    // sprites.
    std::string label = sprites.empty() ? R"({"labelType":0})"
                                        : R"({"labelType":1,"collection":{"sprites":[)" + sprites + "]}}";
    // Edited searches this text for exact pieces such as "price":{"type":0,"value":0}, so a change
    // of spacing or member order here has to be matched there. The empty colour has an alpha of 80
    // so that a view which keeps its own alpha can be told from one that takes the theme's.
    return R"({"name":")" + name + R"(","price":{"type":0,"value":)" + std::to_string(priceValue) +
           R"(},"label":)" + label +
           R"(,"labelColors":["#111111FF","#FFFFFFFF"],"spriteColors":["#EEE4DAFF","#EDE0C8FF","#F2B179FF"],)"
           R"("buttonColors":["#3366CCFF"],"emptyColor":"#CCC0B380","fieldColor":"#BBADA0FF","text":"#776E65FF",)"
           R"("backgroundColor":")" +
           background + R"(","backgroundSprite":"paper"})";
}

std::string CollectionText(const std::vector<std::string>& themes) {
    std::string text = R"({"themes":[)";
    // The comma goes before each theme but the first, so one theme gives [A] and two give [A,B].
    for (size_t i = 0; i < themes.size(); ++i) text += (i ? "," : "") + themes[i];
    return text + "]}";
}

// A one-theme collection with one piece of its text replaced.
std::string Edited(const std::string& from, const std::string& to) {
    // Name, background and price are plain valid values, so the replaced piece is the only thing
    // that can be wrong with the result.
    std::string text = CollectionText({ThemeText("A", "#000000FF")});
    size_t at = text.find(from);
    // Without this stop, a piece that is no longer in the sample would leave the text valid, and
    // the case would test nothing. Only the first match is replaced.
    if (at == std::string::npos) throw std::logic_error("no \"" + from + "\" in the sample theme");
    return text.replace(at, from.size(), to);
}

// A data root of its own per test, holding the theme files the test writes.
class ThemeControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two test runs on one machine (the release and the sanitizer suites) apart.
        root = fs::temp_directory_path() /
               (std::string("septet-themes-") + std::to_string(getpid()) + "-" + info->name());
        // Clears what an earlier process with the same id may have left, so the directory holds
        // just the files written below.
        fs::remove_all(root);
        fs::create_directories(root / "Themes");
        // The first theme of a collection has to be free, so the price goes on the second one; 200
        // is read back later to show that prices are loaded.
        WriteCollection("Alpha", CollectionText({ThemeText("AlphaLight", "#FAF8EFFF"),
                                                 ThemeText("AlphaDark", "#101010FF", 200)}));
        WriteCollection("Beta", CollectionText({ThemeText("BetaLight", "#EEF2F8FF"),
                                                ThemeText("BetaNight", "#0A0F1EFF", 3)}));
        // The previous root is remembered for TearDown, and the new one is in force before the
        // world is built, so nothing in that world starts out with another set of files.
        previousRoot = DataRoot();
        SetDataRoot(root.string());
        tw = std::make_unique<TestWorld>();
    }
    void TearDown() override {
        // The world goes first, while its data root still exists; then the old root is restored
        // and the files are removed.
        tw.reset();
        SetDataRoot(previousRoot);
        fs::remove_all(root);
    }

    void WriteCollection(const std::string& gameId, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a controller can read it. Binary mode keeps the bytes as given on every platform.
        std::ofstream(root / ("Themes/ThemesCollection" + gameId + ".json"), std::ios::binary) << text;
    }
    // Gives the game a state (so it can remember a theme) with that theme id.
    static void GiveState(const std::string& gameId, const std::string& themeId) {
        // The state is filled in before it is handed over, since the progress record owns it
        // afterwards.
        auto state = std::make_unique<GameState>();
        state->themeId = themeId;
        UserProgress::Current().SetGameState(gameId, std::move(state));
    }
    // Gives the message of an invalid_argument, or an empty string if nothing was thrown. Other
    // exception types pass through and fail the test, so the expected type is checked as well as
    // the text.
    static std::string ThrownBy(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "";
    }

    fs::path root;
    std::string previousRoot;
    // Held by pointer so that it can be built after the data root is set and destroyed before the
    // root is restored.
    std::unique_ptr<TestWorld> tw;
};

TEST_F(ThemeControllerTest, LoadsTheCurrentGamesStoredThemeAndFallsBackToTheFirst) {
    // Besides a missing and an empty id, the table has a theme that belongs to another game and
    // one that differs only in letter case. Both fall back to the first theme, so names are
    // matched exactly and within the game's own collection.
    struct Case {
        std::string storedTheme;  // "-" for a game without state
        std::string expected;
    } cases[] = {{"-", "AlphaLight"}, {"", "AlphaLight"}, {"AlphaDark", "AlphaDark"}, {"BetaNight", "AlphaLight"},
                 {"alphadark", "AlphaLight"}};
    for (const Case& c : cases) {
        // Starts each case without the progress and controller of the one before, so the theme
        // comes from a new load.
        tw->Restart();
        UserProgress::Current().SetCurrentGameId("Alpha");
        if (c.storedTheme != "-") GiveState("Alpha", c.storedTheme);
        ThemeController& controller = ThemeController::Instance();
        EXPECT_EQ(controller.CurrentTheme().name, c.expected) << "stored \"" << c.storedTheme << "\"";
        EXPECT_EQ(controller.CurrentGameId(), "Alpha");
        ASSERT_EQ(controller.GetThemes().size(), 2u);
        EXPECT_EQ(controller.GetThemes()[1].price.value, 200);
    }
}

TEST_F(ThemeControllerTest, FollowsTheCurrentGameAndRepaintsOnEveryChange) {
    UserProgress& progress = UserProgress::Current();
    progress.SetCurrentGameId("Alpha");
    // Stored before the switch to Beta, so the controller finds it when it loads that collection.
    // BetaNight is the second theme there, which tells a remembered choice from the fallback.
    GiveState("Beta", "BetaNight");
    ThemeController& controller = ThemeController::Instance();
    int changes = 0;
    // Subscribed after the controller exists, so its initial load is not counted.
    controller.ThemeChanged.Subscribe([&] { ++changes; });

    // Same game, other progress news: nothing reloads.
    progress.SetCoins(5);
    EXPECT_EQ(changes, 0);

    progress.SetCurrentGameId("Beta");
    // No frame runs in between: the new collection is loaded and announced before SetCurrentGameId
    // returns.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(controller.CurrentGameId(), "Beta");
    EXPECT_EQ(controller.CurrentTheme().name, "BetaNight");
    EXPECT_EQ(controller.GetThemes().front().name, "BetaLight");

    // Back to a game without a stored theme: its first theme.
    progress.SetCurrentGameId("Alpha");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(controller.CurrentTheme().name, "AlphaLight");

    // Setting the theme already in force still tells every listener.
    controller.SetCurrentTheme(controller.CurrentTheme());
    EXPECT_EQ(changes, 3);
}

TEST_F(ThemeControllerTest, SavesTheCurrentThemeForTheCurrentGameOnly) {
    UserProgress& progress = UserProgress::Current();
    progress.SetCurrentGameId("Alpha");
    GiveState("Alpha", "");
    GiveState("Beta", "BetaLight");
    ThemeController& controller = ThemeController::Instance();
    // Choosing a theme and saving it are separate steps; it is the save that puts the name into
    // the game's record.
    controller.SetCurrentTheme(controller.GetThemes()[1]);
    controller.SaveCurrentTheme();
    EXPECT_NE(tw->store().GetString("Alpha").find(R"("themeId":"AlphaDark")"), std::string::npos);

    // After a restart AlphaDark has to come from the store. Falling back to the first theme would
    // give AlphaLight.
    tw->Restart();
    UserProgress::Current().SetCurrentGameId("Alpha");
    EXPECT_EQ(ThemeController::Instance().CurrentTheme().name, "AlphaDark");
    UserProgress::Current().SetCurrentGameId("Beta");
    EXPECT_EQ(ThemeController::Instance().CurrentTheme().name, "BetaLight");
}

TEST_F(ThemeControllerTest, PurchaseIsRecordedAndAnnounced) {
    UserProgress::Current().SetCurrentGameId("Alpha");
    ThemeController& controller = ThemeController::Instance();
    // Taken as a copy, so the preset passed to the controller does not depend on its list of
    // themes.
    ThemePreset dark = controller.GetThemes()[1];
    std::vector<std::string> announced;
    controller.ThemePurchased.Subscribe([&](const ThemePreset& t) { announced.push_back(t.name); });
    EXPECT_FALSE(controller.IsThemePurchased(dark));
    controller.OnThemePurchased(dark);
    EXPECT_TRUE(controller.IsThemePurchased(dark));
    EXPECT_EQ(announced, std::vector<std::string>{"AlphaDark"});
    // The purchase is kept in the user's progress and not in the game's own record, where the
    // chosen theme is stored.
    EXPECT_NE(tw->store().GetString("UserProgress").find("\"AlphaDark\""), std::string::npos);
}

TEST_F(ThemeControllerTest, BeforeAnyGameIsChosenANeutralThemeIsInForce) {
    ThemeController& controller = ThemeController::Instance();
    EXPECT_TRUE(controller.GetThemes().empty());
    // The neutral theme has no collection behind it, so this checks that its labels can still be
    // read on its own tiles, at a contrast of at least 4.5 to 1.
    EXPECT_GE(Color::ContrastRatio(controller.CurrentTheme().LabelColor(0), controller.CurrentTheme().SpriteColor(0)),
              4.5f);
    // The controller already in use picks up the game; it does not have to be created again.
    UserProgress::Current().SetCurrentGameId("Beta");
    EXPECT_EQ(controller.CurrentTheme().name, "BetaLight");
}

TEST_F(ThemeControllerTest, UnreadableCollectionsStopWithTheFileAndTheFault) {
    // Each text should fail for its own reason, so the edits leave the rest of the theme valid.
    // Shortening "#EDE0C8FF", the second sprite colour, must therefore be reported as
    // spriteColors[1], counting from 0. The nine themes have different names, so their number is
    // at fault and not a repeated name.
    struct Case {
        const char* what;
        std::string text;
        std::string fault;
    } cases[] = {
        {"not JSON", "{\"themes\": [", "not valid JSON"},
        {"not an object", "[1,2]", "not a JSON object"},
        {"no themes", "{\"themes\": []}", "holds no theme"},
        {"themes not a list", "{\"themes\": {}}", "\"themes\" is missing or not an array"},
        {"too many themes",
         CollectionText({ThemeText("A", "#000000FF"), ThemeText("B", "#000000FF"), ThemeText("C", "#000000FF"),
                         ThemeText("D", "#000000FF"), ThemeText("E", "#000000FF"), ThemeText("F", "#000000FF"),
                         ThemeText("G", "#000000FF"), ThemeText("H", "#000000FF"), ThemeText("I", "#000000FF")}),
         "holds 9 themes"},
        {"colour without alpha", CollectionText({ThemeText("A", "#FAF8EF")}),
         "themes[0] (\"A\"): \"backgroundColor\" is \"#FAF8EF\", not a \"#RRGGBBAA\" colour"},
        {"colour not hex", CollectionText({ThemeText("A", "#FAF8EFZZ")}), "not a \"#RRGGBBAA\" colour"},
        {"colour as a number", Edited(R"("text":"#776E65FF")", R"("text":7)"), "\"text\" is 7, not a"},
        {"colour in a table", Edited(R"("#EDE0C8FF")", R"("#EDE0C8")"), "spriteColors[1] is \"#EDE0C8\""},
        {"first theme priced", CollectionText({ThemeText("A", "#000000FF", 100)}), "must be free"},
        {"repeated name", CollectionText({ThemeText("A", "#000000FF"), ThemeText("A", "#FFFFFFFF")}),
         "themes[1] (\"A\") repeats the name"},
        {"pictures without sprites",
         Edited(R"("labelType":0)", R"("labelType":1)"),
         "has no sprites"},
        {"wrong member type",
         Edited(R"("price":{"type":0,"value":0})", R"("price":7)"),
         "member \"price\" has the wrong type"},
        {"colour table missing",
         Edited(R"("buttonColors")", R"("buttonColours")"),
         "has no \"buttonColors\""},
        {"empty colour table",
         Edited(R"(["#3366CCFF"])", "[]"),
         "\"buttonColors\" is empty"},
    };
    for (const Case& c : cases) {
        // The same file is overwritten for each case, so the restart that follows is needed to
        // have the new text read.
        WriteCollection("Broken", c.text);
        tw->Restart();
        UserProgress::Current().SetCurrentGameId("Broken");
        std::string message = ThrownBy([] { ThemeController::Instance(); });
        // The message must name the file as well as the fault, because the fault alone does not
        // say which game's collection to mend.
        EXPECT_NE(message.find("ThemesCollectionBroken.json"), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.fault), std::string::npos) << c.what << ": " << message;
    }
}

TEST_F(ThemeControllerTest, ABrokenCollectionOfTheNextGameKeepsTheCurrentLook) {
    WriteCollection("Broken", "not json");
    UserProgress& progress = UserProgress::Current();
    progress.SetCurrentGameId("Alpha");
    ThemeController& controller = ThemeController::Instance();
    // The controller loads the new collection inside this call, so its exception comes out of the
    // setter to whoever changed the game.
    std::string message = ThrownBy([&] { progress.SetCurrentGameId("Broken"); });
    EXPECT_NE(message.find("ThemesCollectionBroken.json: the text is not valid JSON"), std::string::npos) << message;
    // The theme and the list are both still Alpha's: a failed load must not leave one replaced
    // without the other.
    EXPECT_EQ(controller.CurrentTheme().name, "AlphaLight");
    EXPECT_EQ(controller.GetThemes().size(), 2u);
}

TEST_F(ThemeControllerTest, AStoredGameIdThatNamesNoGameShowsTheNeutralThemeUntilTheHubPutsOneInItsPlace) {
    // A collection outside Themes/ that a crafted id would reach.
    std::ofstream(root / "ThemesCollectionEvil.json") << CollectionText({ThemeText("Evil", "#000000FF")});
    // Unlike a collection that exists but cannot be read, these ids do not throw. An id in plain
    // letters passes the name check and fails because no collection has that name; the others are
    // turned down for their characters.
    struct Case {
        const char* id;
        const char* logged;
    } cases[] = {
        {"Gamma", "names no theme collection"},  // well formed, from another build or a damaged record
        {"../ThemesCollectionEvil", "is not a plain name"},
        {"x/../../Evil", "is not a plain name"},
        {"Alpha.json", "is not a plain name"},
        {"Al pha", "is not a plain name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        tw->Restart();
        // Written straight into the store after the restart, so the id arrives as part of a saved
        // record and not through the setter.
        tw->store().SetString("UserProgress", std::string(R"({"currentGameId":")") + c.id + R"("})");
        ThemeController* controller = nullptr;
        EXPECT_EQ(ThrownBy([&] { controller = &ThemeController::Instance(); }), "");
        ASSERT_NE(controller, nullptr);
        EXPECT_TRUE(controller->GetThemes().empty());
        EXPECT_EQ(controller->CurrentTheme().name, "Neutral");
        // Exactly one error, so the fallback is reported once and not again on each use of the
        // theme.
        EXPECT_EQ(tw->LogCount(c.logged, /*errorsOnly=*/true), 1);
        // A valid game chosen afterwards replaces the neutral theme in the same controller,
        // without a restart.
        UserProgress::Current().SetCurrentGameId("Alpha");
        EXPECT_EQ(controller->CurrentTheme().name, "AlphaLight");
    }
}

TEST(ThemePresetTest, ColourTablesClampTheirIndex) {
    ThemePreset theme;
    theme.spriteColors = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
    theme.label.collection.sprites = {"circle", "ring"};
    // Indexes below 0 use the first entry and those past the end use the last: with three colours,
    // -4 reads entry 0 and 99 reads entry 2.
    EXPECT_EQ(theme.SpriteColor(-4), Color(1, 0, 0));
    EXPECT_EQ(theme.SpriteColor(1), Color(0, 1, 0));
    EXPECT_EQ(theme.SpriteColor(99), Color(0, 0, 1));
    EXPECT_EQ(theme.LabelSprite(7), "ring");
    EXPECT_EQ(theme.LabelColor(3), Color::White());  // an empty table cannot index out of range
}

TEST(ThemePresetTest, ColoursRoundTripAsRgbaText) {
    ThemePreset theme;
    theme.name = "T";
    // Half alpha is 0.5 * 255 = 127.5, which is written as 128, or 80 in hexadecimal.
    theme.labelColors = {Color(1, 0, 0, 0.5f)};
    std::string text = ToJson(theme);
    EXPECT_NE(text.find(R"("labelColors":["#FF000080"])"), std::string::npos) << text;
    ThemePreset back;
    ASSERT_TRUE(FromJson(text, back));
    // Compared as text because the alpha comes back as 128/255, about 0.502, and no longer equals
    // 0.5.
    EXPECT_EQ(back.labelColors[0].ToHex(), "#FF000080");
}

// ---- themed views ----

class ThemedViewTest : public ThemeControllerTest {
protected:
    // Puts a graphic and then the themed widget W on a new view under the root. The graphic goes
    // on first so that the widget has something to colour, and it is handed back through the
    // reference because the return value is the widget.
    template <class W>
    W* Make(const std::string& name, Graphic*& graphic, bool text = false) {
        View* view = tw->world().root().AddChild(name);
        // Both branches are cast to Graphic because a conditional expression needs one common
        // type, and Text and Image pointers do not convert to each other.
        graphic = text ? static_cast<Graphic*>(view->Add<Text>()) : static_cast<Graphic*>(view->Add<Image>());
        return view->Add<W>();
    }
};

TEST_F(ThemedViewTest, PaintAtStartAndRepaintWhenTheGameChanges) {
    UserProgress::Current().SetCurrentGameId("Alpha");
    Graphic *swatch, *keepAlpha, *clamped, *text, *background;
    auto* fill = Make<SetThemeColor>("Fill", swatch);
    fill->colorType = SetThemeColor::ColorType::Sprite;
    fill->index = 1;
    auto* empty = Make<SetThemeColor>("Empty", keepAlpha);
    empty->colorType = SetThemeColor::ColorType::Empty;
    empty->setAlpha = false;
    // The view's own alpha of 0.25 becomes 0.25 * 255 = 63.75, written as 40 in hexadecimal. With
    // setAlpha off, the result should join the theme's colour CCC0B3 to this 40.
    keepAlpha->color = Color(0, 0, 0, 0.25f);
    auto* last = Make<SetThemeColor>("Clamped", clamped);
    last->colorType = SetThemeColor::ColorType::Label;
    // The sample theme has two label colours, so index 40 is clamped to the second, which is
    // white.
    last->index = 40;
    Make<SetThemeColor>("Score", text, /*text=*/true)->colorType = SetThemeColor::ColorType::Text;
    Make<SetThemeBackground>("Background", background);
    tw->world().root().Add<SetCameraColor>();
    // The widgets paint when they start, in this frame, so their colour type and index have to be
    // set before it.
    tw->RunFrames(1);

    EXPECT_EQ(swatch->color.ToHex(), "#EDE0C8FF");
    EXPECT_EQ(keepAlpha->color.ToHex(), "#CCC0B340");  // the theme's 0x80 alpha is not taken
    EXPECT_EQ(clamped->color.ToHex(), "#FFFFFFFF");
    EXPECT_EQ(text->color.ToHex(), "#776E65FF");
    EXPECT_EQ(background->color.ToHex(), "#FAF8EFFF");
    EXPECT_EQ(static_cast<Image*>(background)->sprite, "paper");
    EXPECT_EQ(tw->world().cameraColor.ToHex(), "#FAF8EFFF");

    GiveState("Beta", "BetaNight");
    UserProgress::Current().SetCurrentGameId("Beta");
    // Read without running another frame: the repaint happens while the game is being changed,
    // through ThemeChanged.
    EXPECT_EQ(background->color.ToHex(), "#0A0F1EFF");
    EXPECT_EQ(tw->world().cameraColor.ToHex(), "#0A0F1EFF");
    // The camera colour must also reach the draw list, where it becomes the colour the screen is
    // cleared to.
    EXPECT_EQ(tw->world().BuildDrawList().clearColor.ToHex(), "#0A0F1EFF");
}

TEST_F(ThemedViewTest, ADestroyedViewStopsListening) {
    UserProgress::Current().SetCurrentGameId("Alpha");
    Graphic* graphic;
    Make<SetThemeBackground>("Background", graphic);
    tw->RunFrames(1);
    // Counted after a frame, when the widget has subscribed, and compared as a difference so that
    // other listeners do not matter.
    size_t listening = ThemeController::Instance().ThemeChanged.ListenerCount();
    tw->world().Destroy(tw->Find("Background"));
    // Destroy is given a frame to take effect before the listeners are counted again.
    tw->RunFrames(1);
    EXPECT_EQ(ThemeController::Instance().ThemeChanged.ListenerCount(), listening - 1);
    UserProgress::Current().SetCurrentGameId("Beta");  // must not touch the destroyed view
}

}  // namespace
}  // namespace septet
