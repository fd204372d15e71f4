/*
 * Pins the seeded random numbers to exact values, so that a stored seed keeps giving the same
 * results. The static GetNext forms take the seed by reference, return a draw and leave the
 * following draw in the seed, while the GetRandom forms leave the seed unchanged and the object
 * forms advance their own Seed field. The fixture installs a capturing logger as the process-wide
 * instance, because that is where a complaint about reversed bounds arrives.
 */
#include "foundation/korvel_randomizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/capturing_logger.h"

using Korvel::Shared::KorvelRandomizer;
using Korvel::Shared::LoggingLevel;

namespace {

// Installs a capturing logger as the process-wide instance for the test.
class KorvelRandomizerTest : public ::testing::Test {
protected:
    Testing::ScopedLoggerInstance keepInstance;
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();

    void SetUp() override { Korvel::Shared::IKorvelLogger::SetInstance(logger); }
};

}  // namespace

TEST_F(KorvelRandomizerTest, GetNextReturnsTheFirstDrawAndStoresTheSecond) {
    struct Case {
        int32_t seed;
        int32_t result;
        int32_t nextSeed;
    };
    // The sign of the seed makes no difference: 5 and -5 give the same pair. The lowest int32 has
    // no positive counterpart and gives the same pair as the highest, as does 0. It is spelled as
    // a subtraction because 2147483648 does not fit an int.
    const std::vector<Case> cases = {
        {0, 1559595546, 1755192844},
        {42, 1434747710, 302596119},
        {2147483647, 1559595546, 1755192844},
        {-2147483647 - 1, 1559595546, 1755192844},
        {5, 726643700, 610783965},
        {-5, 726643700, 610783965},
    };
    for (const Case& c : cases) {
        int32_t seed = c.seed;
        EXPECT_EQ(KorvelRandomizer::GetNext(seed), c.result) << c.seed;
        EXPECT_EQ(seed, c.nextSeed) << c.seed;
    }
}

TEST_F(KorvelRandomizerTest, SeedChainsReplayIdentically) {
    int32_t first = 42;
    int32_t second = 42;
    std::vector<int32_t> a;
    std::vector<int32_t> b;
    for (int i = 0; i < 5; ++i) {
        a.push_back(KorvelRandomizer::GetNext(first, 0, 100));
        b.push_back(KorvelRandomizer::GetNext(second, 0, 100));
    }
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, second);
}

TEST_F(KorvelRandomizerTest, BoundedDrawAdvancesTheSeedByTheFollowingDraw) {
    int32_t seed = 42;
    // The plain draw for seed 42 is 1434747710, about 0.668 of 2147483647. Scaled to a width of 10
    // that is 6.68, cut down to 6. The seed ends where the unbounded draw leaves it.
    EXPECT_EQ(KorvelRandomizer::GetNext(seed, 0, 10), 6);
    EXPECT_EQ(seed, 302596119);

    // An empty range returns its bound and is no error, but it still uses up a draw, so a chain of
    // seeds stays in step whatever the bounds are.
    int32_t equal = 42;
    EXPECT_EQ(KorvelRandomizer::GetNext(equal, 5, 5), 5);
    EXPECT_EQ(equal, 302596119);
    EXPECT_TRUE(logger->Entries().empty());
}

TEST_F(KorvelRandomizerTest, ReversedBoundsAreSwappedAndLoggedOnce) {
    int32_t reversed = 42;
    int32_t ordered = 42;
    // Each call has its own seed, so the order in which the two arguments are evaluated does not
    // matter. The right-hand call has ordered bounds, so the single log entry belongs to the
    // left-hand one.
    EXPECT_EQ(KorvelRandomizer::GetNext(reversed, 10, 0), KorvelRandomizer::GetNext(ordered, 0, 10));
    EXPECT_EQ(reversed, ordered);
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_EQ(logger->Entries()[0].Level, LoggingLevel::Error);
    EXPECT_EQ(logger->Entries()[0].Caller, "GetNext");
    EXPECT_EQ(logger->Entries()[0].Message,
              "inclusiveMin (10) must be less or equal to exclusiveMax (0) - flipping values");
}

TEST_F(KorvelRandomizerTest, ReversedBoundsWithoutALoggerStillSwap) {
    // With no instance installed the message is dropped, but the swap still happens and gives the
    // 6 of the ordered call.
    Korvel::Shared::IKorvelLogger::SetInstance(nullptr);
    int32_t seed = 42;
    EXPECT_EQ(KorvelRandomizer::GetNext(seed, 10, 0), 6);
}

TEST_F(KorvelRandomizerTest, FullRangeBoundsDoNotOverflow) {
    int32_t seed = 7;
    // After the swap the range is 4294967295 wide, which does not fit an int32, so the width needs
    // a larger type. The result lies about 0.69 of the way from the lowest to the highest value.
    EXPECT_EQ(KorvelRandomizer::GetNext(seed, 2147483647, -2147483647 - 1), 822959690);
    EXPECT_EQ(seed, 1419354884);
}

TEST_F(KorvelRandomizerTest, NormalizedDrawIsTheFractionInSinglePrecision) {
    int32_t seed = 42;
    // The expected value is narrowed to float in the same way as the result, which makes an exact
    // comparison possible.
    EXPECT_EQ(KorvelRandomizer::GetNextNormalized(seed), static_cast<float>(0.6681064659115423));
    EXPECT_EQ(seed, 302596119);
}

TEST_F(KorvelRandomizerTest, GetRandomLeavesTheSeedAlone) {
    const int32_t seed = 42;
    int32_t copy = seed;
    // The copy takes the advance, so the two calls below still start from 42.
    EXPECT_EQ(KorvelRandomizer::GetRandom(seed), KorvelRandomizer::GetNext(copy));
    EXPECT_EQ(KorvelRandomizer::GetRandom(seed, 0, 10), 6);
    EXPECT_EQ(KorvelRandomizer::GetRandomNormalized(seed), static_cast<float>(0.6681064659115423));
}

TEST_F(KorvelRandomizerTest, InstanceFormsAdvanceTheirOwnSeed) {
    KorvelRandomizer randomizer(42);
    EXPECT_EQ(randomizer.GetNext(), 1434747710);
    EXPECT_EQ(randomizer.Seed, 302596119);

    // A fresh object is needed for each form, since a draw moves Seed and the next one would no
    // longer start from 42.
    KorvelRandomizer bounded(42);
    EXPECT_EQ(bounded.GetNext(0, 10), 6);
    KorvelRandomizer normalized(42);
    EXPECT_EQ(normalized.GetNextNormalized(), static_cast<float>(0.6681064659115423));
    EXPECT_EQ(normalized.Seed, 302596119);
}

TEST_F(KorvelRandomizerTest, UnseededDrawsStayInRange) {
    for (int i = 0; i < 100; ++i) {
        // These draws cannot be predicted, so just the range is checked: the lower bound is
        // included and the upper one is not.
        const int32_t draw = KorvelRandomizer::GetRandom();
        ASSERT_GE(draw, 0);
        ASSERT_LT(draw, 2147483647);
        const int32_t number = KorvelRandomizer::GetRange(10000, 100000);
        ASSERT_GE(number, 10000);
        ASSERT_LT(number, 100000);
    }
}
