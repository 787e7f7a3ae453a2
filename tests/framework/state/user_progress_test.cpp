/*
 * Exercises the player's progress record and the cache of game states it serves, from loading
 * stored text to the writes that later changes cause. After the first test, each one makes a
 * TestWorld, reaches the record through UserProgress::Current() and checks the record, the store's
 * keys and write count, or the log. Restart keeps the store but begins a new log and loads records
 * from their text again. Loading is expected to write nothing; text that was damaged is copied to
 * a side key by the next write of that record. Tests of bad text therefore store it before the
 * first lookup and take the side key from the log before restarting.
 */
#include "framework/state/user_progress.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/state/undo.h"
#include "tests/framework/state/state_test_types.h"
#include "tests/support/harness.h"

namespace septet {
namespace {

using testing::GameStateOther;
using testing::GameStateSample;
using testing::TestWorld;

// The record with nothing set, which is also what text that cannot be read at all must load as.
constexpr const char* kNewProgress = R"({"coins":0,"purchasedItems":[],"purchaseInProgress":[],"currentGameId":""})";
constexpr const char* kUnreadable = "cannot be read";

// The key is part of the searched text, so a message about another record is not counted by
// mistake.
std::string Unreadable(const std::string& key) { return "Stored record \"" + key + "\" cannot be read"; }
// The milder outcome: the record loads, but at least one of its members could not be taken from
// the text.
std::string PartlyUnreadable(const std::string& key) { return "Stored record \"" + key + "\" is partly unreadable"; }

// The side key the one error line about a stored record names.
std::string SideKeyInLog(TestWorld& w) {
    // The first line that holds the marker decides, and an empty result means that no line named a
    // side key.
    for (const auto& line : w.log().Lines()) {
        const std::string marker = "its text goes to \"";
        size_t at = line.text.find(marker);
        if (at == std::string::npos) continue;
        // The marker itself ends in a quote. Without this step the search for the closing quote
        // would stop at that opening one and return nothing useful.
        at += marker.size();
        return line.text.substr(at, line.text.find('"', at) - at);
    }
    return "";
}

TEST(UserProgressJson, NewAndFilledRecordsHaveTheExactStoredForm) {
    UserProgress progress;
    EXPECT_EQ(ToJson(progress), kNewProgress);

    progress.coins = 12;
    // The repeated item must come back twice, since the list counts purchases and is not a set.
    progress.purchasedItems = {"Classic", "ClassicUndo", "ClassicUndo"};
    progress.purchaseInProgress.emplace_back("Ocean", 2);
    progress.currentGameId = "Classic";
    const std::string text = ToJson(progress);
    EXPECT_EQ(text,
              R"({"coins":12,"purchasedItems":["Classic","ClassicUndo","ClassicUndo"],)"
              R"("purchaseInProgress":[{"item":"Ocean","value":2}],"currentGameId":"Classic"})");
    auto back = ParseJson<UserProgress>(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ToJson(*back), text);
}

TEST(UserProgressLoad, FreshInstallReadsTheDefaultAndWritesNothing) {
    TestWorld w;
    UserProgress& progress = UserProgress::Current();
    // Every caller has to share one object; a second one would hold changes that the first does
    // not see.
    EXPECT_EQ(&UserProgress::Current(), &progress);
    EXPECT_EQ(progress.Coins(), 0);
    EXPECT_EQ(progress.CurrentGameId(), "");
    EXPECT_TRUE(progress.purchasedItems.empty());
    // The default text is two characters long and is logged just like a stored one. It is not
    // written back, so the key stays absent until a real change.
    EXPECT_EQ(w.LogCount("UserProgress : 2 characters"), 1);
    EXPECT_EQ(w.LogCount("", /*errorsOnly=*/true), 0);
    EXPECT_EQ(w.store().writeCount, 0);
    EXPECT_FALSE(w.store().HasKey("UserProgress"));
}

TEST(UserProgressLoad, StoredRecordIsLoggedAndSurvivesARestart) {
    TestWorld w;
    {
        // This reference ends with the block, and the record is fetched again after Restart.
        UserProgress& progress = UserProgress::Current();
        progress.SetCoins(7);
        progress.OnItemPurchased("Rings");
        progress.SetItemPurchaseProgress("Ocean", 1);
        progress.SetCurrentGameId("Rings");
    }
    // Taken from the store and not from the object, so the comparison after Restart shows that the
    // setters saved without a separate call.
    const std::string stored = w.store().GetString("UserProgress");
    w.Restart();
    const int writes = w.store().writeCount;

    UserProgress& progress = UserProgress::Current();
    // Only the size: the record is the player's data and may be large.
    EXPECT_EQ(w.log().Lines().at(0).text, "UserProgress : " + std::to_string(stored.size()) + " characters");
    EXPECT_EQ(ToJson(progress), stored);
    EXPECT_EQ(progress.Coins(), 7);
    EXPECT_EQ(progress.CurrentGameId(), "Rings");
    EXPECT_EQ(w.store().writeCount, writes);
}

TEST(UserProgressItems, PurchasesAreAMultiset) {
    TestWorld w;
    UserProgress& progress = UserProgress::Current();
    progress.OnItemPurchased("ClassicUndo");
    progress.OnItemPurchased("Classic");
    progress.OnItemPurchased("ClassicUndo");
    EXPECT_EQ(progress.GetItemsPurchasedCount("ClassicUndo"), 2);
    EXPECT_TRUE(progress.IsItemPurchased("Classic"));
    // Item names are compared with their case.
    EXPECT_FALSE(progress.IsItemPurchased("classic"));

    // Takes away one of the two copies, while RemoveAllItemPurchase further down drops every copy
    // at once.
    progress.RemoveItemPurchase("ClassicUndo");
    EXPECT_EQ(progress.GetItemsPurchasedCount("ClassicUndo"), 1);
    progress.OnItemPurchased("ClassicUndo");
    progress.RemoveAllItemPurchase("ClassicUndo");
    EXPECT_EQ(progress.GetItemsPurchasedCount("ClassicUndo"), 0);
    EXPECT_FALSE(progress.IsItemPurchased("ClassicUndo"));
    // Removing an item that was never bought is allowed and leaves the list alone.
    progress.RemoveItemPurchase("Nothing");
    progress.RemoveAllItemPurchase("Nothing");
    EXPECT_EQ(progress.purchasedItems, (std::vector<std::string>{"Classic"}));
}

TEST(UserProgressItems, PurchaseProgressKeepsOneEntryPerItemAtTheEnd) {
    TestWorld w;
    UserProgress& progress = UserProgress::Current();
    progress.SetItemPurchaseProgress("Ocean", 2);
    progress.SetItemPurchaseProgress("Forest", 1);
    // A second write for an item drops its old entry and appends the new one: Ocean 2, Forest 1
    // becomes Forest 1, Ocean 3. Without the removal the list would hold two values for Ocean.
    progress.SetItemPurchaseProgress("Ocean", 3);
    ASSERT_EQ(progress.purchaseInProgress.size(), 2u);
    EXPECT_EQ(progress.purchaseInProgress[0].item, "Forest");
    EXPECT_EQ(progress.purchaseInProgress[1].item, "Ocean");
    EXPECT_EQ(progress.GetItemPurchaseProgress("Ocean"), 3);
    // An item without an entry reads as 0, the same as one with no progress yet.
    EXPECT_EQ(progress.GetItemPurchaseProgress("Unknown"), 0);
}

TEST(UserProgressEvents, ChangesThatSaveRaiseProgressUpdate) {
    TestWorld w;
    UserProgress& progress = UserProgress::Current();
    progress.SetGameState("Classic", std::make_unique<GameState>());
    progress.SetCurrentGameId("Classic");
    int raised = 0;
    // Subscribed after the set-up calls so that their events are not counted.
    progress.ProgressUpdate.Subscribe([&] { ++raised; });

    progress.SetCoins(1);
    // The id is already Classic, yet the event is raised: listeners are called for each write and
    // not only for a different value.
    progress.SetCurrentGameId("Classic");
    progress.OnItemPurchased("a");
    progress.SetItemPurchaseProgress("a", 1);
    // Choosing a theme writes both records but raises the event once, which brings the total to
    // five.
    progress.SetCurrentThemeId("Dark");
    EXPECT_EQ(raised, 5);
    // None of these four calls may raise the event, not even the direct Save.
    progress.RemoveItemPurchase("a");
    progress.RemoveAllItemPurchase("a");
    progress.SaveGameState("Classic");
    progress.Save();
    EXPECT_EQ(raised, 5);
}

// Which records each operation writes. Both keys are deleted before the operation, so a key present
// afterwards was written by it, and the write count shows that each was written once.
TEST(UserProgressWrites, EachOperationWritesExactlyItsRecords) {
    // The two flags say which keys must exist afterwards, and their sum is the number of writes
    // allowed.
    struct Case {
        const char* name;
        std::function<void(UserProgress&, GameState&)> action;
        bool progressWritten;
        bool stateWritten;
    };
    // The rows with two false flags matter as much as the others. Removing a purchase changes only
    // memory until something else saves the record, registering or looking up a state does not
    // store it, and saving an id with no cached state does nothing.
    const Case cases[] = {
        {"coins change", [](UserProgress& p, GameState&) { p.SetCoins(40); }, true, false},
        {"current game changes", [](UserProgress& p, GameState&) { p.SetCurrentGameId("Classic"); }, true, false},
        {"item bought", [](UserProgress& p, GameState&) { p.OnItemPurchased("ClassicUndo"); }, true, false},
        {"video progress", [](UserProgress& p, GameState&) { p.SetItemPurchaseProgress("Ocean", 1); }, true, false},
        {"theme chosen", [](UserProgress& p, GameState&) { p.SetCurrentThemeId("Dark"); }, true, true},
        {"game saves after a move",
         [](UserProgress& p, GameState& s) {
             s.SetScore(8);
             p.SaveGameState("Classic");
         },
         false, true},
        {"game over saved",
         [](UserProgress& p, GameState& s) {
             s.SetIsGameOver(true);
             p.SaveGameState("Classic");
         },
         false, true},
        {"undo executed", [](UserProgress&, GameState& s) { Undo::Execute(s, nullptr); }, true, true},
        {"booster removed from memory", [](UserProgress& p, GameState&) { p.RemoveItemPurchase("ClassicUndo"); },
         false, false},
        {"all boosters removed", [](UserProgress& p, GameState&) { p.RemoveAllItemPurchase("ClassicUndo"); }, false,
         false},
        {"state registered", [](UserProgress& p, GameState&) { p.SetGameState("Other", std::make_unique<GameState>()); },
         false, false},
        {"state looked up", [](UserProgress& p, GameState&) { p.GetGameState<GameState>("Classic"); }, false, false},
        {"uncached state saved", [](UserProgress& p, GameState&) { p.SaveGameState("Unknown"); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        UserProgress& progress = UserProgress::Current();
        GameState* state = progress.SetGameState("Classic", std::make_unique<GameState>());
        // This is the state's own method, which pushes a snapshot in memory and gives the undo row
        // a step to take. The method of the same name on the progress record is the one that
        // writes to the store.
        state->SaveGameState();
        progress.SetCurrentGameId("Classic");
        // Gives the two removal rows a purchase to remove.
        progress.OnItemPurchased("ClassicUndo");
        w.store().DeleteKey("UserProgress");
        w.store().DeleteKey("Classic");
        const int before = w.store().writeCount;

        c.action(progress, *state);

        EXPECT_EQ(w.store().HasKey("UserProgress"), c.progressWritten);
        EXPECT_EQ(w.store().HasKey("Classic"), c.stateWritten);
        // For the theme row this allows exactly two writes, so a record written twice fails even
        // though both keys are present.
        EXPECT_EQ(w.store().writeCount - before, (int)c.progressWritten + (int)c.stateWritten);
        if (c.progressWritten) {
            // Comparing with the record as it stands now shows that the write came after the
            // change and not before it.
            EXPECT_EQ(w.store().GetString("UserProgress"), ToJson(progress));
        }
        if (c.stateWritten) {
            EXPECT_EQ(w.store().GetString("Classic"), ToJson(*state));
        }
        EXPECT_FALSE(w.store().HasKey("Unknown"));
    }
}

TEST(UserProgressTheme, FollowsTheCurrentGamesState) {
    TestWorld w;
    UserProgress& progress = UserProgress::Current();
    // No current game: nothing is written.
    int before = w.store().writeCount;
    // With no current game there is no state to hold a theme, so the call must not store one under
    // an empty key.
    progress.SetCurrentThemeId("Dark");
    EXPECT_EQ(w.store().writeCount, before);
    EXPECT_FALSE(w.store().HasKey(""));

    progress.SetCurrentGameId("Classic");
    // The game has no state yet, so the theme is empty. This miss is not remembered: text stored
    // afterwards is found by the next lookup.
    EXPECT_EQ(progress.CurrentThemeId(), "");
    // A state only in the store is loaded through the cache and written back with the theme.
    w.store().SetString("Classic", R"({"score":5,"themeId":"Light"})");
    EXPECT_EQ(progress.CurrentThemeId(), "Light");
    progress.SetCurrentThemeId("Dark");
    EXPECT_EQ(progress.CurrentThemeId(), "Dark");
    // The theme is stored as part of the whole state, so writing it must carry the score along.
    EXPECT_EQ(progress.GetGameState<GameState>("Classic")->Score(), 5);
    auto stored = ParseJson<GameState>(w.store().GetString("Classic"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->ThemeId(), "Dark");
    EXPECT_EQ(stored->Score(), 5);
}

// The theme and the counters read the current game's state as the base type, before the board has
// fetched it as its own; writing that copy back must keep the members only the game's type knows.
TEST(UserProgressTheme, WritesBeforeTheBoardFetchedItsStateKeepTheGamesOwnMembers) {
    // Both cases write a state that is cached as the base type, and they differ in the theme and
    // the game-over flag expected afterwards.
    struct Case {
        const char* what;
        std::function<void(UserProgress&)> write;
        const char* themeId;
        bool over;
    };
    const Case cases[] = {
        {"theme chosen", [](UserProgress& p) { p.SetCurrentThemeId("Dark"); }, "Dark", false},
        {"restart", [](UserProgress& p) {
             // Reset marks the game as over but leaves the theme, which is why this case expects
             // Light and true.
             p.GetGameState<GameState>("Rings")->Reset();
             p.SaveGameState("Rings");
         }, "Light", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        // The bonus member belongs to GameStateOther, and no type here knows the one called later.
        // The base type has to carry both through a write.
        w.store().SetString("Rings", R"({"score":5,"topScore":9,"themeId":"Light","bonus":4,"later":{"a":[1,2]}})");
        UserProgress& progress = UserProgress::Current();
        progress.SetCurrentGameId("Rings");
        EXPECT_EQ(progress.CurrentThemeId(), "Light");  // the base type is now in the cache
        c.write(progress);

        const std::string stored = w.store().GetString("Rings");
        // The unknown member is an object with a nested list, and it must come back with the very
        // same text.
        EXPECT_NE(stored.find(R"("later":{"a":[1,2]})"), std::string::npos) << stored;
        // The cached base state is not of this type, so it is read from the store again. A bonus
        // of 4 can therefore only come from the text that the base type wrote.
        auto* state = progress.GetGameState<GameStateOther>("Rings");
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->bonus, 4);
        EXPECT_EQ(state->ThemeId(), c.themeId);
        EXPECT_EQ(state->IsGameOver(), c.over);
        // The game's own save writes its members, and still keeps the one it does not know.
        state->bonus = 6;
        progress.SaveGameState("Rings");
        auto again = ParseJson<GameStateOther>(w.store().GetString("Rings"));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->bonus, 6);
        EXPECT_NE(w.store().GetString("Rings").find(R"("later":{"a":[1,2]})"), std::string::npos);
        // Members that a type does not know are no fault and must not be logged as one.
        EXPECT_EQ(w.LogCount("", /*errorsOnly=*/true), 0);
    }
}

TEST(UserProgressTheme, ThemeChosenBeforeTheGameHasAStateStartsAFreshGameInIt) {
    TestWorld w;
    UserProgress& progress = UserProgress::Current();
    progress.SetCurrentGameId("Rings");
    int raised = 0;
    progress.ProgressUpdate.Subscribe([&] { ++raised; });
    progress.SetCurrentThemeId("Dark");
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(progress.CurrentThemeId(), "Dark");
    // The board, fetching its own type later, finds the theme in a state marked over: a fresh game,
    // never an empty board taken for a running one.
    auto* state = progress.GetGameState<GameStateOther>("Rings");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->ThemeId(), "Dark");
    EXPECT_TRUE(state->IsGameOver());
    // Reading the theme back after a restart shows that choosing it stored a state, although no
    // board had made one.
    w.Restart();
    UserProgress::Current().SetCurrentGameId("Rings");
    EXPECT_EQ(UserProgress::Current().CurrentThemeId(), "Dark");
}

TEST(UserProgressCache, EmptyIdIsNeverLookedUp) {
    TestWorld w;
    // A readable record does exist under the empty key, so a null result shows that the id itself
    // is refused and not merely absent from the store.
    w.store().SetString("", R"({"score":3})");
    UserProgress& progress = UserProgress::Current();
    EXPECT_EQ(progress.GetGameState<GameState>(""), nullptr);
    EXPECT_EQ(w.LogCount(kUnreadable), 0);
}

TEST(UserProgressCache, NoStoredStateMeansNone) {
    TestWorld w;
    // Null is the normal answer for a game never played, so it comes without an error line.
    EXPECT_EQ(UserProgress::Current().GetGameState<GameState>("Classic"), nullptr);
    EXPECT_EQ(w.LogCount("", /*errorsOnly=*/true), 0);
}

TEST(UserProgressCache, StateIsReadOnceAndThenServedFromTheCache) {
    TestWorld w;
    w.store().SetString("Classic", R"({"score":5,"level":2})");
    UserProgress& progress = UserProgress::Current();
    // The pointer is kept to compare identity: the lookups below must return this very object and
    // not an equal copy.
    GameStateSample* state = progress.GetGameState<GameStateSample>("Classic");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->level, 2);

    // Later lookups return the cached state even when the store changes, also as a base type.
    w.store().SetString("Classic", R"({"score":6})");
    EXPECT_EQ(progress.GetGameState<GameStateSample>("Classic"), state);
    EXPECT_EQ(progress.GetGameState<GameState>("Classic"), state);
}

TEST(UserProgressCache, AnEntryOfAnotherTypeIsReplacedFromTheStore) {
    TestWorld w;
    w.store().SetString("Rings", R"({"score":5,"bonus":4})");
    UserProgress& progress = UserProgress::Current();
    // Read as the base type first (as a theme lookup does), then by the game itself.
    ASSERT_NE(progress.GetGameState<GameState>("Rings"), nullptr);
    // The cached object is a plain GameState, so the text is read again as the requested type and
    // the result takes the entry over. A pointer from the earlier lookup no longer refers to the
    // cached state.
    GameStateOther* state = progress.GetGameState<GameStateOther>("Rings");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->bonus, 4);
    // The new entry also answers for the base type, so asking for that does not replace it again.
    EXPECT_EQ(progress.GetGameState<GameState>("Rings"), state);
}

TEST(UserProgressCache, AnEntryOfAnotherTypeStaysWhenNothingIsStored) {
    TestWorld w;
    UserProgress& progress = UserProgress::Current();
    GameStateSample* sample = progress.SetGameState("Classic", std::make_unique<GameStateSample>());
    // There is no stored text to build the other type from, so the answer is null. The entry must
    // stay, because the state in it has not been saved and dropping it would lose the game.
    EXPECT_EQ(progress.GetGameState<GameStateOther>("Classic"), nullptr);
    EXPECT_EQ(progress.GetGameState<GameStateSample>("Classic"), sample);
}

TEST(UserProgressCache, SetGameStateReplacesTheEntryAndSavesWriteItsOwnType) {
    TestWorld w;
    UserProgress& progress = UserProgress::Current();
    progress.SetGameState("Classic", std::make_unique<GameState>());
    auto fresh = std::make_unique<GameStateSample>();
    fresh->level = 9;
    // The cache takes ownership here and returns a plain pointer, which is of use as long as the
    // entry stays. The local pointer is empty after the move.
    GameStateSample* cached = progress.SetGameState("Classic", std::move(fresh));
    EXPECT_EQ(progress.GetGameState<GameStateSample>("Classic"), cached);
    // Registering a state only caches it, so the key appears with the save that follows.
    EXPECT_FALSE(w.store().HasKey("Classic"));

    progress.SaveGameState("Classic");
    EXPECT_EQ(w.store().GetString("Classic"), ToJson(*cached));
    w.Restart();
    GameStateSample* back = UserProgress::Current().GetGameState<GameStateSample>("Classic");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->level, 9);

    const int writes = w.store().writeCount;
    // A null state removes the entry. The type has to be spelled out because it cannot be deduced
    // from nullptr.
    UserProgress::Current().SetGameState<GameState>("Classic", nullptr);
    UserProgress::Current().SaveGameState("Classic");
    EXPECT_EQ(w.store().writeCount, writes) << "a removed entry is not written";
    EXPECT_EQ(UserProgress::Current().GetGameState<GameStateSample>("Classic")->level, 9)
        << "with the entry gone, the state is read from the store again";
}

// ---- stored data that cannot be read ----

struct BadText {
    // Names the case in the trace when a check fails.
    const char* why;
    const char* text;
};

// Text that is no record at all.
const BadText kBadProgress[] = {
    {"empty text", ""},
    {"cut short", R"({"coins":3,"purchasedItems":["a")"},
    {"trailing comma", R"({"coins":3,})"},
    {"not JSON at all", "coins=3"},
    {"an array, not a record", R"([{"coins":3}])"},
    {"a string, not a record", R"("coins")"},
};

// Text refused as a whole gives a new record, one error line and an unchanged store. The text is
// replaced only by the next change, and only after it has been copied.
TEST(UserProgressBadData, UnreadableProgressStartsFreshOnceReportedAndUntouched) {
    for (const BadText& bad : kBadProgress) {
        SCOPED_TRACE(bad.why);
        TestWorld w;
        w.store().SetString("UserProgress", bad.text);
        // Sampled once the bad text is in place, so that only writes caused by loading would show.
        const int writes = w.store().writeCount;

        UserProgress& progress = UserProgress::Current();
        EXPECT_EQ(ToJson(progress), kNewProgress);
        // This counts errors of every kind and the next line counts the expected message. Both
        // being 1 means that the one error is the right one.
        EXPECT_EQ(w.LogCount("", /*errorsOnly=*/true), 1);
        EXPECT_EQ(w.LogCount(Unreadable("UserProgress"), /*errorsOnly=*/true), 1);
        EXPECT_EQ(w.store().writeCount, writes);
        EXPECT_EQ(w.store().GetString("UserProgress"), bad.text);

        // The next normal write keeps the bad text under the side key the log named, then replaces it.
        const std::string side = SideKeyInLog(w);
        // Only the beginning of the side key is fixed, so the tests take the full key from the log
        // instead of building it.
        EXPECT_EQ(side.rfind("UserProgress.unreadable.", 0), 0u) << side;
        progress.SetCoins(4);
        // The fallback makes an absent side key differ from a copied text that is empty.
        EXPECT_EQ(w.store().GetString(side, "(none)"), bad.text);
        w.Restart();
        EXPECT_EQ(UserProgress::Current().Coins(), 4);
        EXPECT_EQ(w.LogCount("", /*errorsOnly=*/true), 0);
    }
}

// A record with one member a reader cannot take, as a damaged or a later program's record may have:
// the other members are kept.
struct PartText {
    const char* why;
    const char* text;
    // The complete record expected after loading, so the members that must survive are checked
    // along with the one that is lost.
    const char* loaded;
};

// A wrong element costs only itself, so a, 7, b loads as a, b. An entry that is a record goes as a
// whole when one of its members is wrong, as Ocean does with its value in quotes. 4294967296 is 2
// to the power 32, and cutting it to 32 bits would also give 0, so it is the error line that shows
// the value was refused.
const PartText kPartProgress[] = {
    {"coins as text", R"({"coins":"3","purchasedItems":["Rings"],"currentGameId":"Rings"})",
     R"({"coins":0,"purchasedItems":["Rings"],"purchaseInProgress":[],"currentGameId":"Rings"})"},
    {"coins with a fraction", R"({"coins":2.5,"purchasedItems":["Rings"]})",
     R"({"coins":0,"purchasedItems":["Rings"],"purchaseInProgress":[],"currentGameId":""})"},
    {"coins beyond an int", R"({"coins":4294967296,"currentGameId":"Classic"})",
     R"({"coins":0,"purchasedItems":[],"purchaseInProgress":[],"currentGameId":"Classic"})"},
    {"a string where the items belong", R"({"coins":3,"purchasedItems":"ClassicUndo"})",
     R"({"coins":3,"purchasedItems":[],"purchaseInProgress":[],"currentGameId":""})"},
    {"an item that is a number", R"({"coins":3,"purchasedItems":["a",7,"b"]})",
     R"({"coins":3,"purchasedItems":["a","b"],"purchaseInProgress":[],"currentGameId":""})"},
    {"a progress entry that is a number", R"({"coins":3,"purchaseInProgress":[3,{"item":"Ocean","value":1}]})",
     R"({"coins":3,"purchasedItems":[],"purchaseInProgress":[{"item":"Ocean","value":1}],"currentGameId":""})"},
    {"a progress entry with a wrong member", R"({"coins":3,"purchaseInProgress":[{"item":"Ocean","value":"2"}]})",
     R"({"coins":3,"purchasedItems":[],"purchaseInProgress":[],"currentGameId":""})"},
    {"a record as the game id", R"({"coins":3,"currentGameId":{"name":"Classic"}})",
     R"({"coins":3,"purchasedItems":[],"purchaseInProgress":[],"currentGameId":""})"},
    {"a later program's item records", R"({"coins":9,"purchasedItems":[{"id":"Rings","count":2},"Classic"]})",
     R"({"coins":9,"purchasedItems":["Classic"],"purchaseInProgress":[],"currentGameId":""})"},
};

TEST(UserProgressBadData, AMemberThatCannotBeReadCostsOnlyThatMember) {
    for (const PartText& bad : kPartProgress) {
        SCOPED_TRACE(bad.why);
        TestWorld w;
        w.store().SetString("UserProgress", bad.text);
        const int writes = w.store().writeCount;

        UserProgress& progress = UserProgress::Current();
        EXPECT_EQ(ToJson(progress), bad.loaded);
        EXPECT_EQ(w.LogCount("", /*errorsOnly=*/true), 1);
        EXPECT_EQ(w.LogCount(PartlyUnreadable("UserProgress"), /*errorsOnly=*/true), 1);
        EXPECT_EQ(w.store().writeCount, writes) << "nothing is written at load";

        const std::string side = SideKeyInLog(w);
        // Any change that saves the record would do; the copy belongs to the write and not to the
        // member that was damaged.
        progress.OnItemPurchased("Ocean");
        EXPECT_EQ(w.store().GetString(side, "(none)"), bad.text) << "the whole text is kept aside";
        w.Restart();
        EXPECT_TRUE(UserProgress::Current().IsItemPurchased("Ocean"));
        // The rewritten record reads in full, so the fault is not reported at every start.
        EXPECT_EQ(w.LogCount("", /*errorsOnly=*/true), 0);
    }
}

TEST(UserProgressBadData, ImpossibleValuesAreMendedWithOneLine) {
    TestWorld w;
    // The text parses and its types are right, but two values are out of range: coins of -40 and a
    // progress of -2. Both become 0.
    const std::string text = R"({"coins":-40,"purchasedItems":["Rings"],"purchaseInProgress":[{"item":"Ocean","value":-2}]})";
    w.store().SetString("UserProgress", text);
    UserProgress& progress = UserProgress::Current();
    EXPECT_EQ(ToJson(progress),
              R"({"coins":0,"purchasedItems":["Rings"],"purchaseInProgress":[{"item":"Ocean","value":0}],"currentGameId":""})");
    // Two values are mended but one line covers them, so the number of errors does not grow with
    // the amount of damage.
    EXPECT_EQ(w.LogCount("", /*errorsOnly=*/true), 1);
    EXPECT_EQ(w.LogCount("coins -40 set to 0", /*errorsOnly=*/true), 1);
    const std::string side = SideKeyInLog(w);
    // Mending counts as damage too: the first write must put the stored text aside before the
    // corrected record replaces it.
    progress.SetCoins(1);
    EXPECT_EQ(w.store().GetString(side, "(none)"), text);
}

TEST(UserProgressBadData, NoWriteReplacesTheTextBeforeItsSideCopyIsMade) {
    TestWorld w;
    w.store().SetString("UserProgress", "{broken");
    UserProgress& progress = UserProgress::Current();
    const std::string side = SideKeyInLog(w);
    // The side copy cannot be made while the store refuses writes, so the main key must keep its
    // text as well. Replacing it first would destroy the only copy of what the player had.
    w.store().failWrites = true;
    progress.SetCoins(5);
    w.store().failWrites = false;
    EXPECT_EQ(w.store().GetString("UserProgress"), "{broken");
    EXPECT_FALSE(w.store().HasKey(side));
    // Once the store takes writes again, the copy comes first.
    progress.SetCoins(6);
    EXPECT_EQ(w.store().GetString(side), "{broken");
    // The write now goes through with the latest value, 6, and the refused 5 leaves no trace.
    EXPECT_EQ(ParseJson<UserProgress>(w.store().GetString("UserProgress"))->coins, 6);
}

// The last two are valid JSON but not objects, so they are refused for their shape and not for
// their syntax.
const BadText kBadState[] = {
    {"empty text", ""},
    {"cut short", R"({"score":3,"field":[1,2)"},
    {"not JSON at all", "score: 3"},
    {"an array, not a record", "[3,0,0]"},
    {"a number, not a record", "42"},
};

TEST(UserProgressBadData, UnreadableStateBehavesAsMissingUntilTheGameSaves) {
    for (const BadText& bad : kBadState) {
        SCOPED_TRACE(bad.why);
        TestWorld w;
        w.store().SetString("Classic", bad.text);
        UserProgress& progress = UserProgress::Current();
        const int writes = w.store().writeCount;

        // Damaged text gives the same null as no text, so a game needs no separate path for it and
        // simply starts fresh.
        EXPECT_EQ(progress.GetGameState<GameStateSample>("Classic"), nullptr);
        // Asking again, as a second reader of the same game does, reports nothing new.
        EXPECT_EQ(progress.GetGameState<GameStateSample>("Classic"), nullptr);
        EXPECT_EQ(w.LogCount("", /*errorsOnly=*/true), 1);
        EXPECT_EQ(w.LogCount(Unreadable("Classic"), /*errorsOnly=*/true), 1);
        EXPECT_EQ(w.store().writeCount, writes);
        EXPECT_EQ(w.store().GetString("Classic"), bad.text);

        // The game starts fresh, and its first save keeps the bad text aside, then replaces it.
        const std::string side = SideKeyInLog(w);
        // The new state did not come from the bad text, yet saving it must still make the copy.
        // The pending copy therefore has to be tied to the key and not to the cached object.
        GameStateSample* state = progress.SetGameState("Classic", std::make_unique<GameStateSample>());
        state->SetScore(2);
        progress.SaveGameState("Classic");
        EXPECT_EQ(w.store().GetString(side, "(none)"), bad.text);
        // The copy and the new text are both in the store by now, so the second load must find
        // score 2 and report nothing.
        w.Restart();
        GameStateSample* back = UserProgress::Current().GetGameState<GameStateSample>("Classic");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Score(), 2);
        EXPECT_EQ(w.LogCount("", /*errorsOnly=*/true), 0);
    }
}

// Stored states that read, but not as written: what a game can go on from is kept, the rest mended.
struct StateCase {
    // Each case gives the stored text, then the members expected after loading, then a piece of
    // the message expected in the log.
    const char* why;
    const char* text;
    int score, topScore;
    bool isGameOver;
    // Expected length of fieldSaves. The tray's own undo list has no column because it must be
    // empty in every case.
    size_t undoDepth;
    const char* themeId;
    const char* logged;  // in the one error line
};

// A damaged board, piece list or member of the game's own ends the game, since play cannot go on
// without it, but the score, best score and theme are kept. A damaged score, flag or theme falls
// back to its new value and the game goes on. One bad snapshot drops the whole history, including
// the readable ones beside it, and a best of 5 under a score of 70 is raised to 70.
const StateCase kMendedStates[] = {
    {"a board that is text", R"({"score":30,"topScore":90,"field":"1,2,0","fieldSaves":[{"score":1}],"themeId":"Sea"})",
     30, 90, true, 0, "Sea", "member \"field\" has the wrong type"},
    {"a flag as a number", R"({"score":3,"topScore":5,"field":[2,0],"isGameOver":1})", 3, 5, false, 0, "",
     "member \"isGameOver\""},
    {"a score of null", R"({"score":null,"topScore":5,"field":[2,0]})", 0, 5, false, 0, "", "member \"score\""},
    {"a theme that is a number", R"({"score":3,"topScore":5,"themeId":3})", 3, 5, false, 0, "", "member \"themeId\""},
    {"a game member of the wrong shape", R"({"score":3,"topScore":5,"tray":"full","fieldSaves":[{}]})", 3, 5, true, 0, "",
     "member \"tray\""},
    {"a snapshot that is a number", R"({"score":3,"topScore":5,"fieldSaves":[{"score":1},5]})", 3, 5, false, 0, "",
     "the undo history is dropped"},
    {"a negative score", R"({"score":-7,"topScore":5,"field":[2,0]})", 0, 5, false, 0, "", "score -7 set to 0"},
    {"a best below the score", R"({"score":70,"topScore":5,"field":[2,0]})", 70, 70, false, 0, "",
     "best score 5 raised to the score 70"},
    {"a negative brick", R"({"score":3,"topScore":5,"field":[2,-4],"fieldSaves":[{}],"themeId":"Sea"})", 3, 5, true, 0,
     "Sea", "the board holds a value no game makes"},
    {"a brick no merge makes", R"({"score":3,"topScore":5,"field":[2,2147483647]})", 3, 5, true, 0, "",
     "the board holds a value no game makes"},
    {"a piece no game offers", R"({"score":3,"topScore":5,"nextBricks":[-1]})", 3, 5, true, 0, "",
     "the board holds a value no game makes"},
    {"a snapshot with a negative score", R"({"score":3,"topScore":5,"fieldSaves":[{"score":-1},{"score":2}]})", 3, 5,
     false, 0, "", "the undo history is dropped"},
};

TEST(UserProgressBadData, StatesThatReadOnlyInPartKeepWhatAGameCanGoOnFrom) {
    for (const StateCase& c : kMendedStates) {
        SCOPED_TRACE(c.why);
        TestWorld w;
        w.store().SetString("Classic", c.text);
        UserProgress& progress = UserProgress::Current();
        const int writes = w.store().writeCount;
        GameStateSample* state = progress.GetGameState<GameStateSample>("Classic");
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->Score(), c.score);
        EXPECT_EQ(state->TopScore(), c.topScore);
        EXPECT_EQ(state->IsGameOver(), c.isGameOver);
        EXPECT_EQ(state->fieldSaves.size(), c.undoDepth);
        EXPECT_TRUE(state->traySaves.empty());
        EXPECT_EQ(state->ThemeId(), c.themeId);
        EXPECT_EQ(w.LogCount("", /*errorsOnly=*/true), 1);
        // The count before this one allows a single error, so this piece of text has to be found
        // in that very line.
        EXPECT_EQ(w.LogCount(c.logged, /*errorsOnly=*/true), 1);
        EXPECT_EQ(w.store().writeCount, writes);

        const std::string side = SideKeyInLog(w);
        // Nothing was changed since loading, yet this must write: the mended state differs from
        // the stored text, and the check after Restart would otherwise report the damage again.
        progress.SaveGameState("Classic");
        EXPECT_EQ(w.store().GetString(side, "(none)"), c.text);
        // What was written reads cleanly: nothing is mended twice.
        w.Restart();
        ASSERT_NE(UserProgress::Current().GetGameState<GameStateSample>("Classic"), nullptr);
        EXPECT_EQ(w.LogCount("", /*errorsOnly=*/true), 0);
    }
}

TEST(UserProgressBadData, AStoredHistoryDeeperThanTheCapLosesItsOldestSnapshots) {
    GameState deep;
    // Fills the list directly, because SaveGameState would trim it at the cap. The scores run from
    // 0 to the cap plus 29, so loading must drop 0 to 29 and keep 30 as the oldest.
    for (int i = 0; i < (int)GameState::kMaxUndoSnapshots + 30; ++i) deep.fieldSaves.emplace_back(i, std::vector<int>{2}, std::vector<int>{});
    TestWorld w;
    w.store().SetString("Classic", ToJson(deep));
    GameState* state = UserProgress::Current().GetGameState<GameState>("Classic");
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->fieldSaves.size(), GameState::kMaxUndoSnapshots);
    EXPECT_EQ(state->fieldSaves.front().score, 30);
    EXPECT_EQ(state->fieldSaves.back().score, (int)GameState::kMaxUndoSnapshots + 29);
    EXPECT_EQ(w.LogCount("", /*errorsOnly=*/true), 0) << "an older program's history is no fault";
}

TEST(UserProgressBadData, ThemeLookupAndGameStartReportABadStateOnce) {
    TestWorld w;
    // The stored game id lets the theme lookup below reach the broken state without any setter,
    // and so without a write.
    w.store().SetString("UserProgress", R"({"currentGameId":"Classic"})");
    w.store().SetString("Classic", "{broken");
    UserProgress& progress = UserProgress::Current();
    // This lookup reads the broken state first and logs the error. The lookup as a game start on
    // the next line gets null for the same text and adds no second line.
    EXPECT_EQ(progress.CurrentThemeId(), "");
    EXPECT_EQ(progress.GetGameState<GameState>("Classic"), nullptr);
    EXPECT_EQ(w.LogCount(Unreadable("Classic"), /*errorsOnly=*/true), 1);

    // Different bad text later is a new fault and is reported again.
    w.store().SetString("Classic", "[]");
    EXPECT_EQ(progress.GetGameState<GameState>("Classic"), nullptr);
    EXPECT_EQ(w.LogCount(Unreadable("Classic"), /*errorsOnly=*/true), 2);
}

TEST(UserProgressBadData, TextReadableInFullOnlyAsTheBaseTypeEndsTheGameOfTheSubtype) {
    TestWorld w;
    // To the base type the tray is an unknown member and is ignored, so this text reads in full.
    // As GameStateSample the same member has the wrong type.
    w.store().SetString("Classic", R"({"score":3,"topScore":8,"field":[2],"tray":"full"})");
    UserProgress& progress = UserProgress::Current();
    GameState* base = progress.GetGameState<GameState>("Classic");
    ASSERT_NE(base, nullptr);
    // Reading as the base type must not end the game, since nothing that this type knows is
    // damaged.
    EXPECT_FALSE(base->IsGameOver());
    EXPECT_EQ(w.LogCount("", /*errorsOnly=*/true), 0);
    // Read as the game's own type, the tray is unreadable: the board cannot go on without it.
    GameStateSample* sample = progress.GetGameState<GameStateSample>("Classic");
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->IsGameOver());
    // The best score outlives the ended game, as it does for the other mended states.
    EXPECT_EQ(sample->TopScore(), 8);
    // The first read logged nothing, so this one line comes from reading the text again as the
    // game's own type.
    EXPECT_EQ(w.LogCount(PartlyUnreadable("Classic"), /*errorsOnly=*/true), 1);
}

}  // namespace
}  // namespace septet
