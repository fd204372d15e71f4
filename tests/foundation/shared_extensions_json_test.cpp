/*
 * Checks how JSON turns into an optional record, using the field names registered for Reward
 * through KORVEL_TYPE. A null token, an all-default result and a failed conversion all end as an
 * empty option, not as an exception.
 */
#include "foundation/shared_extensions_json.h"

#include <gtest/gtest.h>

using namespace Korvel::Shared;
using Platform::JsonToken;
using Platform::String;

namespace JsonOptionTest {

struct Reward {
    String ID;
    int32_t Amount = 0;
    bool operator==(const Reward&) const = default;
};

}  // namespace JsonOptionTest

KORVEL_TYPE(JsonOptionTest::Reward, "Korvel.HelperTests.Reward", "Korvel.Shared") {
    type.Field("ID", &Self::ID).Field("Amount", &Self::Amount);
}

using JsonOptionTest::Reward;

TEST(SharedExtensions, GetAsOptionReadsPlainMembers) {
    // The "$type" entry names a different type and "Extra" matches no registered field; neither
    // disturbs the result.
    const JsonToken json = JsonToken::parse(R"({"$type":"Other, Lib","ID":"gems","Amount":5,"Extra":1})");
    const Option<Reward> reward = SharedExtensions::GetAsOption<Reward>(json);
    ASSERT_TRUE(reward.HasValue());
    EXPECT_EQ(reward.Value(), (Reward{"gems", 5}));
}

TEST(SharedExtensions, GetAsOptionIsEmptyForNullDefaultsAndFailures) {
    EXPECT_FALSE(SharedExtensions::GetAsOption<Reward>(JsonToken()).HasValue());
    // An empty object leaves Reward at its defaults, which counts as no value.
    EXPECT_FALSE(SharedExtensions::GetAsOption<Reward>(JsonToken::parse("{}")).HasValue());
    EXPECT_FALSE(SharedExtensions::GetAsOption<Reward>(JsonToken::parse(R"({"Amount":"many"})")).HasValue());
    EXPECT_FALSE(SharedExtensions::GetAsOption<Reward>(JsonToken::parse("[1, 2]")).HasValue());
}
