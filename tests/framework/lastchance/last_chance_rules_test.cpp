// The last-chance clearing rules on a small board: which cells each clears, and that the board resumes
// exactly once.
#include <gtest/gtest.h>

#include <set>

#include "framework/lastchance/last_chance_rules.h"
#include "tests/framework/boosters/booster_test_board.h"
#include "tests/framework/lastchance/last_chance_rule.h"

namespace septet {
namespace {

using boostertest::CountingBoardFixture;

TEST(LastChanceRules, EveryRuleClearsItsCellsAndResumesPlayExactlyOnce) {
    struct Case {
        const char* name;
        Coords size;
        // In the line rules the 4 only fills the place before the line count; whole lines go,
        // including the 8 and 16 cells.
        LastChance rule;
        std::set<std::pair<int, int>> cleared;
    } cases[] = {
        // Numbers: the board below holds 1, 2, 4, 8, 16 by column.
        {"numbers", {5, 4}, Rule(LastChanceType::Numbers, 4), {}},
        {"cross", {5, 4}, Rule(LastChanceType::CrossLines), {}},
        {"two rows", {5, 4}, Rule(LastChanceType::LinesHorizontal, 4, 2), {}},
        {"one column", {5, 4}, Rule(LastChanceType::LinesVertical, 4, 1), {}},
        {"explosion", {5, 4}, Rule(LastChanceType::Explosion), {}},
    };
    // Columns 0 to 2 hold 1, 2 and 4, and the limit of 4 is inclusive, so 12 cells go.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 4; ++y) cases[0].cleared.insert({x, y});
    // Row 2 and column 2 share the cell (2, 2), which the set keeps once: 5 + 4 - 1 = 8 cells.
    for (int x = 0; x < 5; ++x) cases[1].cleared.insert({x, 2});
    for (int y = 0; y < 4; ++y) cases[1].cleared.insert({2, y});
    for (int x = 0; x < 5; ++x) cases[2].cleared.insert({x, 1}), cases[2].cleared.insert({x, 2});
    for (int y = 0; y < 4; ++y) cases[3].cleared.insert({2, y});
    // The 3 by 3 block around (2, 2).
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 3; ++y) cases[4].cleared.insert({x, y});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingBoardFixture f;
        f.CreateBoard(c.size);
        // Called for its side effect: reaching the controller installs the rules, without which
        // the board would have none to run.
        BoostersController::Instance();
        f.Fill([](int x, int) { return 1 << x; });
        f.board->LastChance(c.rule);
        f.t.RunFor(1.5f);
        // Compares both ways, so a cell cleared outside the expected set fails just like one left
        // standing inside it.
        for (int x = 0; x < c.size.x; ++x)
            for (int y = 0; y < c.size.y; ++y)
                EXPECT_EQ(f.board->field.At(x, y) == nullptr, c.cleared.count({x, y}) == 1) << x << "," << y;
        EXPECT_EQ(f.board->lastChanceComplete, 1);
        // More time passes to catch a second resume from an animation that ends late.
        f.t.RunFor(1);
        EXPECT_EQ(f.board->lastChanceComplete, 1);
    }
}

TEST(LastChanceRules, NothingToClearResumesAtOnceOnTheUnchangedBoard) {
    CountingBoardFixture f;
    f.CreateBoard();
    InstallLastChanceRules();
    // Every cell is above the limit of 4, so the rule finds nothing to remove.
    f.Fill([](int, int) { return 8; });
    const auto before = f.Cells();
    f.board->LastChance(Rule(LastChanceType::Numbers, 4));
    // No time has run since the call, so play must resume within it and not wait for an animation.
    EXPECT_EQ(f.board->lastChanceComplete, 1);
    EXPECT_EQ(f.Cells(), before);
}

TEST(LastChanceRules, CrossClearsTheRowThenTheColumnWithTheCompletionOnItsTopCell) {
    CountingBoardFixture f;
    f.CreateBoard({6, 6});
    // Gives each cell its own value, from 1 to 56, so no two cells match.
    f.Fill([](int x, int y) { return 1 + x + 10 * y; });
    // The column's top cell is already empty: the completion runs at once, though the row still
    // animates.
    BoostersHelper::DestroyBrick(f.board->field, {3, 5}, nullptr);
    int completions = 0;
    // On a 6 by 6 board the cross is row 3 and column 3, which makes (3, 5) the column's top cell.
    ClearCrossLines::Execute(f.board->field, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    // The cells leave the field during the call itself, before any frame has run.
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(f.board->field.At(i, 3)) << i;
        EXPECT_FALSE(f.board->field.At(3, i)) << i;
    }
    EXPECT_TRUE(f.board->field.At(2, 2));
    f.t.RunFor(1);
    // The bricks that were still animating must not run the completion again when they finish.
    EXPECT_EQ(completions, 1);
}

TEST(LastChanceRules, WithoutTheBoosterCodeTouchedABoardHasNoRule) {
    CountingBoardFixture f;
    f.CreateBoard();
    // With no rule installed the board logs the lack and does not report completion, so play is
    // not resumed.
    f.board->LastChance(Rule(LastChanceType::CrossLines));
    EXPECT_EQ(f.board->lastChanceComplete, 0);
    EXPECT_EQ(f.t.LogCount("no last-chance rules are installed", true), 1);
}

}  // namespace
}  // namespace septet
