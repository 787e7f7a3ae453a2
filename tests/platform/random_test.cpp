/*
 * Checks two sources of random numbers behind one Random interface: one repeats its draws from a
 * seed, the other plays back pushed values and then falls back to a seeded source. The range tests
 * draw many values from fixed seeds, so a failure shows up again on the next run. Floats may land
 * on both ends of their range, ints stop short of max, and an int range with nothing in it gives
 * min. The scripted tests depend on call order, because values come back in the order they were
 * pushed.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace septet {
namespace {

// Mixes float and int draws from one source, so the comparison also covers how the two overloads
// share its state. A double holds these floats and ints exactly, so comparing the vectors with ==
// loses nothing.
std::vector<double> Draws(Random& random, int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(random.Range(-10.0f, 10.0f));
        out.push_back(random.Range(0, 1000));
    }
    return out;
}

TEST(SeededRandom, TheSameSeedRepeatsTheSameDraws) {
    SeededRandom first(42), second(42), other(43);
    std::vector<double> drawn = Draws(first, 50);
    EXPECT_EQ(drawn, Draws(second, 50));
    EXPECT_NE(drawn, Draws(other, 50));

    // Seeding again must discard the state left by the draws above and start the sequence over.
    first.Seed(42);
    EXPECT_EQ(Draws(first, 50), drawn);
}

TEST(SeededRandom, FloatRangeStaysInsideAndSpreadsToBothEnds) {
    struct Case {
        float min, max;
    };
    // The range at 1000 is only 16 float steps wide, so a rounding slip would leave it. The last
    // case is given backwards, which is why the ends are sorted below.
    const Case cases[] = {{0, 1}, {-1, 1}, {0.1f, 0.3f}, {1000, 1000.001f}, {5, -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        SeededRandom random(7);
        float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        // The two start at the opposite ends, so the first draw replaces both.
        float seenLo = hi, seenHi = lo;
        for (int i = 0; i < 100000; ++i) {
            float v = random.Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        // For -1 .. 1 the lowest draw must be at most -0.98 and the highest at least 0.98.
        EXPECT_LE(seenLo, lo + (hi - lo) * 0.01f);
        EXPECT_GE(seenHi, hi - (hi - lo) * 0.01f);
    }
    SeededRandom random(7);
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

TEST(SeededRandom, IntRangeIsHalfOpenAndCoversEveryValue) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 3}, {-2, 2}, {5, 6}, {0, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        SeededRandom random(11);
        std::set<int> seen;
        for (int i = 0; i < 10000; ++i) {
            int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // With the bounds already checked, the count proves that no value is missing: -2 .. 2 must
        // give -2, -1, 0 and 1, four values.
        EXPECT_EQ(int(seen.size()), c.max - c.min);
    }

    // The widest range must neither overflow nor reach max.
    SeededRandom random(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        int v = random.Range(INT_MIN, INT_MAX);
        ASSERT_NE(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, EmptyIntRangeReturnsMin) {
    SeededRandom seeded(1);
    ScriptedRandom scripted(1);
    // Gives the scripted source a value that it must not hand out for an empty range.
    scripted.PushInt(9);
    for (Random* random : {static_cast<Random*>(&seeded), static_cast<Random*>(&scripted)}) {
        EXPECT_EQ(random->Range(3, 3), 3);
        EXPECT_EQ(random->Range(5, 2), 5);
        EXPECT_EQ(random->Range(INT_MAX, INT_MIN), INT_MAX);
    }
}

TEST(ScriptedRandom, ReturnsScriptedFloatsAsGivenIncludingBothEnds) {
    ScriptedRandom random;
    random.PushFloat(0);
    random.PushFloat(1);
    random.PushFloat(0.25f);
    EXPECT_EQ(random.Range(0.0f, 1.0f), 0.0f);
    EXPECT_EQ(random.Range(0.0f, 1.0f), 1.0f);
    EXPECT_EQ(random.Range(0.0f, 1.0f), 0.25f);
    EXPECT_EQ(random.floatDraws, 3);
    EXPECT_EQ(random.PendingFloats(), 0u);
}

TEST(ScriptedRandom, ClampsScriptedIntsIntoTheHalfOpenRange) {
    ScriptedRandom random;
    // In 0 .. 10 both 10 and 11 become 9 and -4 becomes 0; in 3 .. 10 the 0 becomes 3.
    for (int v : {2, 10, 11, -4, 0, 9}) random.PushInt(v);
    EXPECT_EQ(random.Range(0, 10), 2);
    EXPECT_EQ(random.Range(0, 10), 9);
    EXPECT_EQ(random.Range(0, 10), 9);
    EXPECT_EQ(random.Range(0, 10), 0);
    EXPECT_EQ(random.Range(3, 10), 3);
    EXPECT_EQ(random.Range(3, 10), 9);
    EXPECT_EQ(random.intDraws, 6);
}

TEST(ScriptedRandom, FallsBackToItsSeededSourceWhenTheScriptRunsOut) {
    ScriptedRandom random(99);
    SeededRandom reference(99);
    random.PushInt(4);
    random.PushFloat(0.5f);

    EXPECT_EQ(random.Range(0, 100), 4);
    EXPECT_EQ(random.Range(0.0f, 1.0f), 0.5f);
    EXPECT_EQ(random.PendingInts(), 0u);
    // Scripted draws do not advance the fallback, so it starts where a fresh source would.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(random.Range(0, 100), reference.Range(0, 100));
        EXPECT_EQ(random.Range(-1.0f, 1.0f), reference.Range(-1.0f, 1.0f));
    }
    // One scripted draw and 20 from the fallback: both kinds are counted.
    EXPECT_EQ(random.intDraws, 21);
    EXPECT_EQ(random.floatDraws, 21);

    // A value pushed after the fallback has started goes first again, and it takes nothing from
    // the fallback, or the last comparison would be out of step.
    random.PushInt(7);
    EXPECT_EQ(random.Range(0, 100), 7);
    random.PushFloat(3);
    random.ClearScript();
    EXPECT_EQ(random.Range(0.0f, 1.0f), reference.Range(0.0f, 1.0f));
}

}  // namespace
}  // namespace septet
