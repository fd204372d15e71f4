#include "services/backend_utility.h"

#include <gtest/gtest.h>

namespace Korvel::Shared {
namespace {

struct ServiceBase {};
struct InventoryFunctions : ServiceBase {};
struct MergeFunctions {};

MethodInfo Method(std::string name, std::shared_ptr<const ApiMarker> marker) {
    MethodInfo method;
    method.Name = std::move(name);
    method.Marker = std::move(marker);
    return method;
}

class BackendUtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        BackendUtility::RegisterMethods<InventoryFunctions, ServiceBase>({
            Method("GetTestValue_V1", std::make_shared<MinimumGameVersionAttribute>(0, 0, 1)),
            Method("GetTestValue_V2", std::make_shared<MinimumGameVersionAttribute>(0, 2, 0)),
            Method("GetTestValue_V3", std::make_shared<MinimumGameVersionAttribute>(0, 3, 0)),
            Method("GetTestValueLegacy", std::make_shared<MinimumGameVersionAttribute>(0, 0, 1)),
            Method("ClaimReward", std::make_shared<APITarget::ServerOnly>(Release::Alpha())),
            Method("GetInventory", std::make_shared<APITarget::AllTargets>(Release::Alpha())),
            Method("PurchaseProductWithInGameResource", std::make_shared<APITarget::ClientOnly>()),
        });
        BackendUtility::RegisterMethods<ServiceBase>({
            Method("ForceUpsertDTO", std::make_shared<APITarget::ServerOnly>(Release::Alpha())),
        });
        BackendUtility::RegisterMethods<MergeFunctions>({
            Method("MoveMergeItem", std::make_shared<APITarget::ServerOnly>(Release::Alpha())),
            Method("MoveMergeItemFromHolder", std::make_shared<APITarget::ServerOnly>(Release::Alpha())),
        });
    }
};

TEST_F(BackendUtilityTest, PicksTheHighestVersionAtOrBelowTheRequestedOne) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"0.2.5", "GetTestValue_V2"}, {"0.3.0", "GetTestValue_V3"}, {"0.3", "GetTestValue_V2"},
        {"0.0.1", "GetTestValue_V1"}, {"0.0.0", nullptr},           {"1.0.0.7", "GetTestValue_V3"}};
    for (const auto& [version, expected] : cases) {
        auto chosen =
            BackendUtility::GetVersionedMethodOrDefault(typeid(InventoryFunctions), "GetTestValue", version);
        if (expected == nullptr) {
            EXPECT_FALSE(chosen.HasValue()) << version;
            try {
                BackendUtility::GetVersionedMethod(typeid(InventoryFunctions), "GetTestValue", version);
                ADD_FAILURE() << "expected version mismatch for " << version;
            } catch (const Platform::ArgumentException& e) {
                EXPECT_EQ(e.Message(),
                          std::string("Unable to find supported method GetTestValue for version ") + version);
            }
        } else {
            ASSERT_TRUE(chosen.HasValue()) << version;
            EXPECT_EQ(chosen.Value()->Name, expected) << version;
        }
    }
}

TEST_F(BackendUtilityTest, AlphaMarkersNeedAtLeastZeroOneZero) {
    EXPECT_FALSE(BackendUtility::IsVersionedMethod(typeid(InventoryFunctions), "ClaimReward", "0.1"));
    EXPECT_TRUE(BackendUtility::IsVersionedMethod(typeid(InventoryFunctions), "ClaimReward", "0.1.0"));
    EXPECT_TRUE(BackendUtility::IsVersionedMethod(typeid(InventoryFunctions), "ClaimReward", "0.1.0.0"));
}

TEST_F(BackendUtilityTest, ServerOnlyTestHonoursAllTargetsAndClientOnly) {
    EXPECT_TRUE(BackendUtility::IsServerOnlyMethod(typeid(InventoryFunctions), "ClaimReward", "1.0.0"));
    EXPECT_FALSE(BackendUtility::IsServerOnlyMethod(typeid(InventoryFunctions), "GetInventory", "1.0.0"));
    EXPECT_FALSE(BackendUtility::IsServerOnlyMethod(typeid(InventoryFunctions),
                                                    "PurchaseProductWithInGameResource", "1.0.0"));
    EXPECT_TRUE(BackendUtility::IsServerOnlyMethod(typeid(InventoryFunctions), "ForceUpsertDTO", "1.0.0"));
    EXPECT_FALSE(BackendUtility::IsServerOnlyMethod(typeid(MergeFunctions), "Unknown", "1.0.0"));
}

TEST_F(BackendUtilityTest, NamesMatchExactlyOrWithAVersionSuffixNeverByPrefix) {
    auto move = BackendUtility::GetVersionedMethodsOrEmpty(typeid(MergeFunctions), "MoveMergeItem");
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(move[0].Method().Name, "MoveMergeItem");
    EXPECT_TRUE(BackendUtility::GetVersionedMethodsOrEmpty(typeid(MergeFunctions), "Move").empty());
    EXPECT_TRUE(BackendUtility::GetVersionedMethodsOrEmpty(typeid(InventoryFunctions), "Get").empty());
    EXPECT_FALSE(BackendUtility::MatchesName("GetTestValue_Vx", "GetTestValue"));
    EXPECT_FALSE(BackendUtility::MatchesName("GetTestValue_V", "GetTestValue"));
    EXPECT_EQ(BackendUtility::GetVersionedMethodsOrEmpty(typeid(InventoryFunctions), "GetTestValue").size(),
              3u);
}

TEST_F(BackendUtilityTest, UnreadableVersionTextRaisesTheVersionError) {
    EXPECT_THROW(BackendUtility::IsServerOnlyMethod(typeid(InventoryFunctions), "ClaimReward", "1.0.3b"),
                 Platform::FormatException);
    EXPECT_THROW(GameVersion::Parse("1"), Platform::ArgumentException);
    EXPECT_THROW(GameVersion::Parse("1.2.3.4.5"), Platform::ArgumentException);
    EXPECT_LT(GameVersion::Parse("0.1"), GameVersion::Parse("0.1.0"));
    EXPECT_LT(GameVersion::Parse("0.1.0"), GameVersion::Parse("0.1.0.0"));
    EXPECT_EQ(GameVersion::Parse("2.10.3").ToString(), "2.10.3");
}

TEST_F(BackendUtilityTest, InvokeHelperRunsMarkedOperationsAndReportsFailuresInOneError) {
    MethodInfo echo = Method("Echo", std::make_shared<APITarget::AllTargets>(Release::Alpha()));
    echo.Parameters = {{"System.String", "text"}};
    echo.Invoke = [](ServiceInstance, const std::vector<std::string>& json, Platform::CancellationToken) {
        return Platform::FromResult(json.at(0));
    };
    auto answered = BackendUtility::InvokeHelper(ServiceInstance{}, echo, {"\"hi\""}, {});
    EXPECT_EQ(answered.Result(), "\"hi\"");

    auto wrongCount = BackendUtility::InvokeHelper(ServiceInstance{}, echo, {}, {});
    ASSERT_TRUE(wrongCount.IsFaulted());
    const std::string message = wrongCount.Exception()->InnerExceptions()[0]->Message();
    EXPECT_EQ(message.rfind(
                  "Unable to invoke method: Echo.. accepting parameters Type: System.String - Name: text\n"
                  "with parameters \nException: ",
                  0),
              0u);

    MethodInfo clientOnly = Method("Local", std::make_shared<APITarget::ClientOnly>());
    clientOnly.Invoke = echo.Invoke;
    EXPECT_TRUE(BackendUtility::InvokeHelper(ServiceInstance{}, clientOnly, {}, {}).IsFaulted());
}

}  // namespace
}  // namespace Korvel::Shared
