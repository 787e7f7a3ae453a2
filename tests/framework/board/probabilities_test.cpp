/*
 * Checks weighted random choice: single and repeated draws, rejected lists, and the default random
 * source. The rule behind the expected values is that a draw between 0 and the sum of the weights
 * picks the first value whose running sum is at least the draw. Scripted draws make results exact
 * and count how many were taken, a recorder captures the requested range, and a seeded source
 * checks frequencies.
 */
#include "framework/board/probabilities.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/random.h"

namespace septet {
namespace {

TEST(Probabilities, DrawPicksFirstValueWhoseRunningWeightReachesIt) {
    struct Case {
        std::vector<int> values;
        std::vector<float> probabilities;
        float draw;
        int expected;
    };
    // Weights 1, 1, 2 give running sums 1, 2, 4. A draw of 1.5 passes 1 and stops at 2, picking
    // the second value; 2.001 goes on to the third. A draw equal to a running sum belongs to the
    // lower value.
    const Case cases[] = {
        // Zero weights still win a draw of exactly 0, since the test is r <= running.
        {{1, 2, 3}, {0, 0, 5}, 0.0f, 1},
        {{1, 2, 3}, {0, 0, 5}, 0.001f, 3},
        {{1, 2, 3}, {0, 0, 5}, 5.0f, 3},
        {{1, 2, 3}, {1, 1, 2}, 1.0f, 1},
        {{1, 2, 3}, {1, 1, 2}, 1.5f, 2},
        {{1, 2, 3}, {1, 1, 2}, 2.0f, 2},
        {{1, 2, 3}, {1, 1, 2}, 2.001f, 3},
        {{1, 2, 3}, {1, 1, 2}, 4.0f, 3},
        {{9}, {1}, 0.5f, 9},
        // Values past the weights are never chosen, except the last one.
        {{1, 2, 3, 4}, {1, 1}, 1.0f, 1},
        {{1, 2, 3, 4}, {1, 1}, 1.5f, 4},
        {{5, 6}, {}, 0.0f, 6},
        // One value fewer than weights: the last weight goes to the last value.
        {{7, 8}, {1, 1, 1}, 2.5f, 8},
    };
    for (const Case& c : cases) {
        ScriptedRandom random;
        random.PushFloat(c.draw);
        EXPECT_EQ(Probabilities::GetRandomValue(c.values, c.probabilities, random), c.expected)
            << "draw " << c.draw << " over " << c.values.size() << " values";
        // A choice takes one draw whatever the list lengths, so a shared random sequence advances
        // predictably.
        EXPECT_EQ(random.floatDraws, 1);
    }
}

// Records the range asked for and answers its upper end.
class RangeRecorder : public Random {
public:
    // Starts outside the expected ranges, so a range that was never requested shows up as -1.
    float min = -1;
    float max = -1;
    float Range(float lo, float hi) override {
        min = lo;
        max = hi;
        return hi;
    }
    int Range(int lo, int) override { return lo; }
};

TEST(Probabilities, DrawsOverTheSingleFloatSumInArrayOrder) {
    RangeRecorder random;
    // The recorder answers 4, the full running sum, which selects the last value.
    EXPECT_EQ(Probabilities::GetRandomValue<int>({1, 2, 3}, {1, 1, 2}, random), 3);
    EXPECT_EQ(random.min, 0.0f);
    EXPECT_EQ(random.max, 4.0f);

    // 2^24 + 1 rounds back to 2^24 in single precision, twice; a double sum or another order gives 2^24 + 2.
    Probabilities::GetRandomValue<int>({1, 2, 3}, {16777216.0f, 1.0f, 1.0f}, random);
    EXPECT_EQ(random.max, 16777216.0f);
}

TEST(Probabilities, UnusableListsAreRejected) {
    ScriptedRandom random;
    EXPECT_THROW(Probabilities::GetRandomValue<int>({}, {1}, random), std::invalid_argument);
    EXPECT_THROW(Probabilities::GetRandomValue<int>({}, {}, random), std::invalid_argument);
    // One surplus weight is accepted, as {7, 8} with three weights shows above; here there are
    // two.
    EXPECT_THROW(Probabilities::GetRandomValue<int>({1}, {1, 1, 1}, random), std::invalid_argument);
    EXPECT_THROW(Probabilities::GetRandomValues<int>({1, 2}, {1, 1}, -1, random), std::invalid_argument);
    // The lists are checked before drawing, so a rejected call leaves the random source untouched.
    EXPECT_EQ(random.floatDraws, 0);
    // Asking for nothing needs no values.
    EXPECT_TRUE(Probabilities::GetRandomValues<int>({}, {}, 0, random).empty());
}

TEST(Probabilities, SeveralValuesAreIndependentDraws) {
    ScriptedRandom random;
    for (float draw : {0.0f, 4.0f, 1.0f, 1.5f}) random.PushFloat(draw);
    // Against running sums 1, 2, 4 the draws 0, 4, 1 and 1.5 pick 1, 3, 1 and 2. The repeated 1
    // shows that a chosen value stays available.
    EXPECT_EQ(Probabilities::GetRandomValues<int>({1, 2, 3}, {1, 1, 2}, 4, random), (std::vector<int>{1, 3, 1, 2}));
    EXPECT_EQ(random.floatDraws, 4);
}

TEST(Probabilities, OverloadsWithoutASourceUseTheCurrentOne) {
    ScriptedRandom random;
    Random::SetCurrent(&random);
    // Clears the current source on scope exit, even by an exception. Being declared after
    // `random`, it is destroyed first, so the current pointer never dangles.
    struct Restore {
        ~Restore() { Random::SetCurrent(nullptr); }
    } restore;
    random.PushFloat(0.5f);
    random.PushFloat(3.0f);
    random.PushFloat(1.5f);
    EXPECT_EQ(Probabilities::GetRandomValue<int>({1, 2, 3}, {1, 1, 2}), 1);
    EXPECT_EQ(Probabilities::GetRandomValues<int>({1, 2, 3}, {1, 1, 2}, 2), (std::vector<int>{3, 2}));
    EXPECT_EQ(random.floatDraws, 3);
}

TEST(Probabilities, WeightsAreRelativeChances) {
    SeededRandom random(2024);
    const int draws = 40000;
    int counts[3] = {0, 0, 0};
    // The values are 0, 1 and 2, so the chosen value serves directly as the index to count.
    for (int i = 0; i < draws; ++i) ++counts[Probabilities::GetRandomValue<int>({0, 1, 2}, {1, 1, 2}, random)];
    // Over 40000 draws the standard deviation of a share is at most 0.0025, so a tolerance of 0.02
    // is at least eight deviations wide.
    EXPECT_NEAR(counts[0] / double(draws), 0.25, 0.02);
    EXPECT_NEAR(counts[1] / double(draws), 0.25, 0.02);
    EXPECT_NEAR(counts[2] / double(draws), 0.5, 0.02);
}

}  // namespace
}  // namespace septet
