/*
 * Pins the exact output of Random for known seeds, then the range, scaling and error rules of its
 * bounded draws. Several tests follow a bounded draw with a plain Next(), which reveals how many
 * samples the first call used up.
 */
#include "platform/runtime/random.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/exception.h"

using Platform::Random;

namespace {

struct SequenceCase {
    int32_t seed;
    std::vector<int32_t> draws;
};

std::vector<int32_t> Draws(int32_t seed, size_t count) {
    Random random(seed);
    std::vector<int32_t> result;
    for (size_t i = 0; i < count; ++i) {
        result.push_back(random.Next());
    }
    return result;
}

}  // namespace

TEST(Random, SeededSequencesMatchTheRuntimeGenerator) {
    // The sign of a seed is dropped, so 5 and -5 agree. The minimum has no positive counterpart in
    // 32 bits and shares the sequence of the maximum. Seed 0 differs from those two only in the
    // third draw here.
    const std::vector<SequenceCase> cases = {
        {0, {1559595546, 1755192844, 1649316166, 1198642031, 442452829}},
        {42, {1434747710, 302596119, 269548474, 1122627734, 361709742}},
        {2147483647, {1559595546, 1755192844, 1649316172, 1198642031, 442452829}},
        {-2147483648, {1559595546, 1755192844, 1649316172, 1198642031, 442452829}},
        {5, {726643700, 610783965, 564707973, 1342984399, 995276750}},
        {-5, {726643700, 610783965, 564707973, 1342984399, 995276750}},
        {123456789, {1091672793, 381850644, 1335622286, 865414785, 1968738143}},
    };
    for (const SequenceCase& c : cases) {
        EXPECT_EQ(Draws(c.seed, c.draws.size()), c.draws) << "seed " << c.seed;
    }
}

TEST(Random, LongSequencesStayInRange) {
    // Wraps both table indices many times.
    Random random(-1);
    for (int i = 0; i < 2000; ++i) {
        const int32_t draw = random.Next();
        ASSERT_GE(draw, 0);
        ASSERT_LT(draw, 2147483647);
    }
}

TEST(Random, BoundedDrawScalesTheFraction) {
    Random random(42);
    // The first sample of seed 42 is 1434747710, about 0.668 of the maximum, and times 10 that
    // truncates to 6. The next draw is the second of the seed's sequence, so one sample was used.
    EXPECT_EQ(random.Next(0, 10), 6);
    EXPECT_EQ(random.Next(), 302596119);

    Random seven(7);
    EXPECT_EQ(seven.Next(0, 100), 38);
    EXPECT_EQ(seven.Next(), 1871007331);
}

TEST(Random, BoundedDrawOverTheFullRangeUsesTwoSamples) {
    Random random(7);
    // The range is wider than int32. The draw after it is not 1871007331, the second sample of
    // seed 7 seen above, because this call has already used that one.
    EXPECT_EQ(random.Next(-2147483647 - 1, 2147483647), 822959690);
    EXPECT_EQ(random.Next(), 1419354884);
}

TEST(Random, EqualBoundsGiveTheBound) {
    Random random(1);
    // An empty range returns its bound instead of throwing.
    EXPECT_EQ(random.Next(5, 5), 5);
    EXPECT_EQ(random.Next(0), 0);
}

TEST(Random, ReversedBoundsThrow) {
    Random random(1);
    EXPECT_THROW(random.Next(10, 0), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(random.Next(-1), Platform::ArgumentOutOfRangeException);
}

TEST(Random, FractionIsTheSampleTimesTheInverseOfMBig) {
    Random random(42);
    // The comparison is exact, so even a last-bit change in the arithmetic fails.
    EXPECT_EQ(random.NextDouble(), 0.6681064659115423);
}

TEST(Random, UnseededGeneratorsDiffer) {
    // Both are created back to back, so seeding from a coarse clock alone would make them match.
    Random a;
    Random b;
    std::vector<int32_t> first;
    std::vector<int32_t> second;
    for (int i = 0; i < 4; ++i) {
        first.push_back(a.Next());
        second.push_back(b.Next());
    }
    EXPECT_NE(first, second);
}
