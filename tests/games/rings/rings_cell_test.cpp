// The ring cell and the ring set: slots, merging, the three-of-a-kind event, clearing and its delayed
// animation, painting from the theme with each colour's mark.
#include <set>

#include "framework/hub/game_preset.h"
#include "presentation/themes/theme_controller.h"
#include "presentation/themes/theme_preset.h"
#include "tests/games/rings/rings_test_support.h"

namespace septet {
namespace {

class RingCellTest : public testing::RingsBoardTest {
protected:
    void SetUp() override { Start(); }

    // A cell of the board's template, outside the board (no game listens to it).
    RingsController& NewCell(RingSlots slots = kNone) {
        View* v = t.world().Instantiate("RingCell", t.world().root().child(0));
        auto* cell = v->Get<RingsController>();
        cell->marks = &Board().ringMarks;
        t.RunFrames(1);
        cell->Merge(slots);
        return *cell;
    }
    const ThemePreset& Theme() { return ThemeController::Instance().CurrentTheme(); }
};

TEST_F(RingCellTest, ANewCellIsEmpty) {
    RingsController& cell = NewCell();
    EXPECT_EQ(cell.States(), kNone);
    EXPECT_TRUE(cell.IsEmpty());
    EXPECT_FALSE(cell.IsFull());
    EXPECT_EQ(cell.FreeStates(), 3);
    EXPECT_TRUE(cell.GetColors().empty());
    EXPECT_TRUE(cell.CanMerge(kNone));
}

TEST_F(RingCellTest, ACellTakesRingsOnlyIntoFreeSlots) {
    RingsController& cell = NewCell({2, -1, -1});
    EXPECT_FALSE(cell.CanMerge(RingSlots{5, -1, -1}));
    ASSERT_TRUE(cell.CanMerge(RingSlots{-1, 4, -1}));
    cell.Merge(RingSlots{-1, 4, -1});
    EXPECT_EQ(cell.States(), (RingSlots{2, 4, -1}));
    EXPECT_EQ(cell.GetColors(), (std::vector<int>{2, 4}));
    EXPECT_EQ(cell.FreeStates(), 1);
    // One ring into a taken slot changes nothing.
    cell.Merge(0, 6);
    EXPECT_EQ(cell.States(), (RingSlots{2, 4, -1}));
    cell.Merge(2, 2);
    EXPECT_EQ(cell.GetColors(), (std::vector<int>{2, 4, 2}));
}

TEST_F(RingCellTest, ThreeRingsOfOneColourRaiseMergeColorOnceAndPlayTheClear) {
    RingsController& cell = NewCell({3, 3, -1});
    std::vector<int> raised;
    cell.MergeColor.Subscribe([&](int c) { raised.push_back(c); });
    cell.Merge(RingSlots{-1, -1, 3});
    EXPECT_EQ(raised, std::vector<int>{3});
    EXPECT_EQ(cell.clearAnimator->current(), "Clear");
    EXPECT_EQ(cell.animatedImage->color, Theme().spriteColors[3]);
    // A cell of mixed colours raises nothing.
    RingsController& mixed = NewCell({3, 3, -1});
    int mixedRaised = 0;
    mixed.MergeColor.Subscribe([&](int) { ++mixedRaised; });
    mixed.Merge(RingSlots{-1, -1, 1});
    EXPECT_EQ(mixedRaised, 0);
}

TEST_F(RingCellTest, ClearEmptiesEverySlotAtOnceWithOneSequencePerColour) {
    RingsController& cell = NewCell({1, 5, 1});
    const int before = cell.RunningSequences();
    cell.Clear();
    EXPECT_EQ(cell.RunningSequences() - before, 2);
    EXPECT_EQ(cell.States(), kNone);
    // The rings keep their colour until they fade.
    EXPECT_EQ(cell.bigRing->image->color, Theme().spriteColors[1]);
    t.RunFor(RingsController::kClearDelay + 0.05f);
    EXPECT_EQ(cell.RunningSequences(), before);
    EXPECT_EQ(cell.bigRing->view().Get<Animator>()->current(), "Fade");
    EXPECT_EQ(cell.middleRing->view().Get<Animator>()->current(), "Fade");
}

// A set dropped within the quarter second into a slot just cleared keeps its ring on screen.
TEST_F(RingCellTest, ARingDroppedIntoASlotThatIsStillFadingStaysShown) {
    RingsController& cell = NewCell({2, 1, -1});
    cell.Clear(2);
    t.RunFrames(3);
    cell.Merge(RingSlots{4, -1, -1});
    t.RunFor(RingsController::kClearDelay + 0.1f);
    EXPECT_EQ(cell.States(), (RingSlots{4, 1, -1}));
    EXPECT_NE(cell.bigRing->view().Get<Animator>()->current(), "Fade");
    EXPECT_EQ(cell.bigRing->view().animAlpha, 1.0f);
    EXPECT_EQ(cell.bigRing->image->color, Theme().spriteColors[4]);
}

TEST_F(RingCellTest, ClearingAColourTheCellLacksStillAnimatesAfterAQuarterSecond) {
    RingsController& cell = NewCell({2, -1, 4});
    cell.Clear(6);
    EXPECT_EQ(cell.States(), (RingSlots{2, -1, 4}));
    t.RunFor(RingsController::kClearDelay - 0.05f);
    EXPECT_NE(cell.clearAnimator->current(), "Clear");
    t.RunFor(0.1f);
    EXPECT_EQ(cell.clearAnimator->current(), "Clear");
    EXPECT_EQ(cell.animatedImage->color, Theme().spriteColors[6]);
    EXPECT_EQ(cell.States(), (RingSlots{2, -1, 4}));
}

TEST_F(RingCellTest, AThemeWithTooFewRingColoursFailsWithItsMessage) {
    ThemePreset eight = Theme();
    eight.spriteColors.resize(8);
    ThemeController::Instance().SetCurrentTheme(eight);
    RingsController& cell = NewCell({7, -1, -1});  // colour 7 is the last of eight
    EXPECT_EQ(cell.bigRing->image->color, eight.spriteColors[7]);
    try {
        cell.Merge(1, 8);
        ADD_FAILURE() << "no error for colour 8 of 8";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Current theme has not enough ring colors");
    }
    // Clearing a colour the theme lacks fails the same way, before any slot changes.
    EXPECT_THROW(cell.Clear(9), std::invalid_argument);
    EXPECT_EQ(cell.States()[0], 7);
}

// Colour is never the only cue: every colour in play has a mark of its own on its rings, drawn in the
// theme's label colour for that index, readable on the ring, in every theme of the game.
TEST_F(RingCellTest, EveryColourCarriesItsOwnReadableMarkInEveryTheme) {
    const std::vector<std::string>& marks = Board().ringMarks;
    ASSERT_GE(marks.size(), (size_t)Board().colorsCount);
    const std::vector<ThemePreset> themes = ThemeController::Instance().GetThemes();
    ASSERT_GE(themes.size(), 4u);
    for (const ThemePreset& theme : themes) {
        SCOPED_TRACE(theme.name);
        ThemeController::Instance().SetCurrentTheme(theme);
        ASSERT_GE(theme.spriteColors.size(), (size_t)Board().colorsCount);
        std::set<std::string> seen;
        for (int k = 0; k < Board().colorsCount; ++k) {
            RingsController& cell = NewCell({-1, k, -1});
            Ring& ring = *cell.middleRing;
            ASSERT_NE(ring.mark, nullptr);
            EXPECT_TRUE(ring.mark->view().ActiveInHierarchy()) << k;
            EXPECT_EQ(ring.mark->sprite, marks[(size_t)k]);
            EXPECT_EQ(ring.image->color, theme.spriteColors[(size_t)k]);
            EXPECT_GE(Color::ContrastRatio(ring.mark->color, ring.image->color), 4.5f) << k;
            seen.insert(ring.mark->sprite);
            // An empty slot shows neither ring nor mark.
            EXPECT_FALSE(cell.bigRing->mark->view().ActiveInHierarchy());
            EXPECT_EQ(cell.bigRing->image->color.a, 0.0f);
        }
        EXPECT_EQ(seen.size(), (size_t)Board().colorsCount);
    }
}

TEST_F(RingCellTest, TheSetHoldsOneCellThatTakesNoPointerOfItsOwn) {
    NextRingController& set = *Board().nextRing;
    ASSERT_NE(set.ringsController, nullptr);
    EXPECT_FALSE(set.boardScaleWhileHeld);
    EXPECT_EQ(set.bricks.size(), 1u);
    std::vector<Graphic*> graphics;
    set.ringsController->view().GetInChildren(graphics);
    for (Graphic* g : graphics) EXPECT_FALSE(g->raycastTarget) << g->view().name;
    const RingSlots before = set.State();
    for (int i = 0; i < 3; ++i) set.SetState(i, 7);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(set.State()[(size_t)i], before[(size_t)i] == -1 ? 7 : before[(size_t)i]);
}

}  // namespace
}  // namespace septet
