/*
 * Checks the inventory calls at two levels. The plain tests feed hand-written catalogue, item and
 * currency records to the mapping functions and compare the models that come out, with no backend
 * involved. Apart from one that only borrows the logger, the fixture tests log a player in, send
 * requests through the call wrappers to the emulator and read the mapped result. An injected fault
 * and the emulator's call count show how a refusal is translated and whether it was repeated.
 * Amounts are expected without a sign, with the direction carried by a separate Negative flag.
 */
#include <gtest/gtest.h>

#include "backend/inventory_backend_calls.h"
#include "backend/inventory_mappings.h"
#include "support/backend_fixture.h"

namespace {

using namespace Platform::Sdk::Backend;
using namespace Korvel::Services;
using Korvel::Models::ProductModel;
using Korvel::Shared::ResultType;

// One row of the price table. Both price lists are optional because an absent list and an empty
// one are different inputs, and the rows cover both; an empty code stands for a cost without a
// resource ID.
struct PriceCase {
    const char* name;
    std::optional<OrderedMap<uint32_t>> real;
    std::optional<OrderedMap<uint32_t>> virtualPrices;
    std::string code;
    int32_t amount;
    bool negative;
};

TEST(InventoryMappings, CatalogueCostTakesTheFirstRealPriceThenTheFirstVirtualOne) {
    // A real price wins as soon as its list has an entry, even at zero: RM 0 beside SC 100 gives
    // RM 0, not SC. An empty real list counts as none, so HC 20 is taken from the virtual list,
    // and SC 5 behind it is ignored.
    const std::vector<PriceCase> cases = {
        {"real and virtual", OrderedMap<uint32_t>{{"RM", 499}}, OrderedMap<uint32_t>{{"SC", 100}}, "RM", 499,
         true},
        {"empty real list", OrderedMap<uint32_t>{}, OrderedMap<uint32_t>{{"HC", 20}, {"SC", 5}}, "HC", 20,
         true},
        {"real price zero", OrderedMap<uint32_t>{{"RM", 0}}, OrderedMap<uint32_t>{{"SC", 100}}, "RM", 0,
         false},
        {"no price at all", std::nullopt, std::nullopt, "", 0, false},
        {"virtual only", std::nullopt, OrderedMap<uint32_t>{{"SC", 30}}, "SC", 30, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CatalogItem item;
        item.ItemId = "P";
        item.RealCurrencyPrices = c.real;
        item.VirtualCurrencyPrices = c.virtualPrices;
        ProductModel product = InventoryMappings::ConvertToProductModel(item);
        // With no price the ID may be null, so it is folded into an empty string and one
        // comparison serves all rows.
        EXPECT_EQ(product.Cost.ID.IsNull() ? std::string() : product.Cost.ID.Value(), c.code);
        EXPECT_EQ(product.Cost.Amount, c.amount);
        // Negative marks a cost that takes something away, so it is true for 499, 20 and 30 but
        // false for an amount of 0.
        EXPECT_EQ(product.Cost.Negative, c.negative);
    }
}

TEST(InventoryMappings, CatalogueBundlesUsageCountsAndKeys) {
    CatalogItem item;
    item.ItemId = "Bundle";
    item.DisplayName = "Products.Bundle.Name";
    item.Description = "Products.Bundle.Description";
    // The bundle holds two product ids and one currency entry. They end up in separate lists of
    // the model, and HC 5 is a gain, hence not Negative.
    item.Bundle = CatalogItemBundleInfo{std::vector<std::string>{"A", "B"}, OrderedMap<uint32_t>{{"HC", 5}}};
    item.Consumable = CatalogItemConsumableInfo{5};
    ProductModel product = InventoryMappings::ConvertToProductModel(item);
    EXPECT_EQ(product.BundledProducts.size(), 2U);
    ASSERT_EQ(product.BundledResources.size(), 1U);
    EXPECT_EQ(product.BundledResources[0].Amount, 5);
    EXPECT_FALSE(product.BundledResources[0].Negative);
    EXPECT_EQ(product.UsageCount, 5);
    EXPECT_EQ(product.NameLocalizationKey.Value(), "Products.Bundle.Name");
    EXPECT_EQ(product.DescriptionLocalizationKey.Value(), "Products.Bundle.Description");

    CatalogItem plain;
    plain.ItemId = "Plain";
    // A consumable record without a count must give the same "no usage limit set" value of -1, not
    // 0, which would read as used up.
    plain.Consumable = CatalogItemConsumableInfo{};
    ProductModel none = InventoryMappings::ConvertToProductModel(plain);
    EXPECT_EQ(none.UsageCount, -1);
    EXPECT_EQ(none.BundledProducts.size(), 0U);
    EXPECT_EQ(none.BundledResources.size(), 0U);
}

TEST(InventoryMappings, InstancesSkipBundlesAndCountRemainingUses) {
    // The bundle's own instance comes first and lists its contents; Sword and Potion follow as
    // instances that name "b" as their parent. Mapping the bundle too would count it beside the
    // things it unpacked into, so three instances give two items.
    std::vector<ItemInstance> instances = {
        {"b", "Bundle", std::nullopt, std::vector<std::string>{"Sword", "Potion"}, ""},
        {"s", "Sword", std::nullopt, std::nullopt, "b"},
        {"p", "Potion", 3, std::nullopt, "b"},
    };
    auto items = InventoryMappings::MapItemInstancesToInventoryItems(instances);
    ASSERT_EQ(items.size(), 2U);
    // Without a remaining-uses value the item counts as a single one that cannot stack; Potion's 3
    // becomes its stack count and makes it stackable.
    EXPECT_EQ(items[0].StackCount(), 1);
    EXPECT_FALSE(items[0].CanStack());
    EXPECT_EQ(items[1].StackCount(), 3);
    EXPECT_TRUE(items[1].CanStack());
    // An absent inventory list maps to an empty result instead of failing.
    EXPECT_TRUE(InventoryMappings::MapItemInstancesToInventoryItems(std::nullopt).empty());
}

TEST(InventoryMappings, CurrenciesCarryRechargeOnlyWhereTheBackendGivesIt) {
    const Platform::DateTime next(2030, 1, 1);
    // The result keeps the order of the currency map, which lets the checks go by index: SC, EN,
    // HC. Only EN has a recharge entry, so SC keeps a maximum of 0.
    auto resources = InventoryMappings::MapVirtualCurrenciesToResources(
        OrderedMap<int32_t>{{"SC", 10}, {"EN", 3}, {"HC", -4}},
        OrderedMap<VirtualCurrencyRechargeTime>{{"EN", {100, next, 60}}});
    ASSERT_EQ(resources.size(), 3U);
    EXPECT_EQ(resources[0].RechargeMax, 0);
    EXPECT_EQ(resources[1].RechargeMax, 100);
    Platform::DateTime recharge;
    EXPECT_TRUE(resources[1].TryGetNextRechargeTime(recharge));
    EXPECT_EQ(recharge, next);
    // A balance of -4 is split into amount 4 and the Negative flag.
    EXPECT_EQ(resources[2].Amount, 4);
    EXPECT_TRUE(resources[2].Negative);
}

TEST(InventoryMappings, AddCurrencyAnswerWithANegativeChange) {
    // The change of -50 is what gets reported, not the 100 that follows it: the reward holds
    // amount 50 with Negative set.
    auto reward = AddResourcesServerAPI::MapModifyUserVirtualCurrencyToRewards({"P", "SC", -50, 100});
    EXPECT_EQ(reward.ID.Value(), "AddResourcesWithServerAPI");
    ASSERT_EQ(reward.RewardedResources.size(), 1U);
    EXPECT_EQ(reward.RewardedResources[0].Amount, 50);
    EXPECT_TRUE(reward.RewardedResources[0].Negative);
}

class InventoryCallsTest : public Testing::BackendFixture {};

TEST_F(InventoryCallsTest, RevokeLeavesOutOnlyCodedErrors) {
    // The same three items are mapped against three different backend answers below, so the list
    // must not be changed by a call.
    auto items = DeleteItemsServerAPI::MapDeletedItemIdsToRevokeInventoryItems({"a", "b", "c"}, "P");
    // The error names "b" and has a code, which means that item was not revoked. It is left out of
    // the deletion and logged once, while "a" and "c" stay in their order.
    RevokeInventoryItemsResult coded{{{ErrorCode::ItemNotFound, "missing", {"P", "b"}}}};
    auto deleted = DeleteItemsServerAPI::MapRevokeInventoryItemsToItemDeletion(coded, items, logger);
    ASSERT_EQ(deleted.DeletedModels.size(), 2U);
    EXPECT_EQ(deleted.DeletedModels[0].Id().Value(), "a");
    EXPECT_EQ(deleted.DeletedModels[1].Id().Value(), "c");
    EXPECT_EQ(deleted.DeletedModels[0].Type,
              Korvel::Shared::ModelTypeOf<Korvel::Models::InventoryItemModel>());
    const auto errors = logger->Lines(Korvel::Shared::LoggingLevel::Error);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_NE(errors[0].find("while revoking item with id \"b\""), std::string::npos);

    // An error without a code does not exclude its item, so all three are still reported as
    // deleted.
    RevokeInventoryItemsResult uncoded{{{std::nullopt, "odd", {"P", "b"}}}};
    EXPECT_EQ(DeleteItemsServerAPI::MapRevokeInventoryItemsToItemDeletion(uncoded, items, logger)
                  .DeletedModels.size(),
              3U);
    // Two coded errors for one item id are refused with an exception rather than merged.
    RevokeInventoryItemsResult twice{
        {{ErrorCode::ItemNotFound, "x", {"P", "b"}}, {ErrorCode::ItemNotFound, "y", {"P", "b"}}}};
    EXPECT_THROW(DeleteItemsServerAPI::MapRevokeInventoryItemsToItemDeletion(twice, items, logger),
                 Platform::ArgumentException);
}

TEST_F(InventoryCallsTest, RevokeAgainstTheBackendDeletesWhatItRemoved) {
    LoginDirectly("device-1");
    auto granted =
        sdk.Server->GrantItemsToUser({StaticPlayer().PlayFabId, {"SC100", "GemPack"}}, ct).Result().Payload;
    // The backend picks the instance id while granting, so the test has to read it from the
    // answer.
    const std::string first = granted.ItemGrantResults[0].ItemInstanceId;
    logger->SilenceContaining("while revoking item");
    // "gone" was never granted, so the backend refuses it while it revokes the first item. A
    // partial refusal is still a success, and only the revoked id is listed.
    auto request = RevokeInventoryItemsRequest{DeleteItemsServerAPI::MapDeletedItemIdsToRevokeInventoryItems(
        {first, "gone"}, StaticPlayer().PlayFabId)};
    auto result = Completed(DeleteItemsServerAPI::DeleteItemsWithServerAPI(request, ct, logger));
    ASSERT_FALSE(result.IsError());
    ASSERT_EQ(result.Model.DeletedModels.size(), 1U);
    EXPECT_EQ(result.Model.DeletedModels[0].Id().Value(), first);
}

TEST_F(InventoryCallsTest, PurchaseMapsTheGrantAndTheNegativeCost) {
    LoginDirectly("device-1");
    auto catalog = Completed(GetCatalogClientAPI::GetCatalogWithClientAPI({}, ct, logger));
    ASSERT_FALSE(catalog.IsError());
    const ProductModel product = catalog.Model.Products[0];
    EXPECT_EQ(product.ID.Value(), "SC100");
    // The price goes out as a plain 100 and comes back as a cost of 100 with Negative set. The
    // product from the catalogue is handed in along with the request, and the reward is the HC
    // that SC100 contains.
    auto result =
        Completed(PurchaseProductWithInGameResourceClientAPI::PurchaseProductWithInGameResourceWithClientAPI(
            {"SC100", "SC", 100}, product, ct, logger));
    ASSERT_FALSE(result.IsError()) << result.DeveloperErrorMessage.Value();
    EXPECT_EQ(result.Model.ID.Value(), "SC100");
    EXPECT_EQ(result.Model.Cost.Amount, 100);
    EXPECT_TRUE(result.Model.Cost.Negative);
    ASSERT_EQ(result.Model.Rewards.RewardedResources.size(), 1U);
    EXPECT_EQ(result.Model.Rewards.RewardedResources[0].ID.Value(), "HC");
}

TEST_F(InventoryCallsTest, RefusedPurchaseIsNotEnoughResourceAfterOneAttempt) {
    LoginDirectly("device-1");
    // The fault stands for a backend that sees too little money. Trying again could not help, so
    // the call count must stay at 1 and the player gets the specific message instead of a general
    // one.
    emulator->FailNext("PurchaseItem", ErrorCode::InsufficientFunds);
    logger->SilenceContaining("PurchaseProductWithInGameResourceWithClientAPI");
    auto result =
        Completed(PurchaseProductWithInGameResourceClientAPI::PurchaseProductWithInGameResourceWithClientAPI(
            {"SC100", "SC", 100}, ProductModel{}, ct, logger));
    EXPECT_EQ(result.ResultType, ResultType::GenericError);
    EXPECT_EQ(result.PlayerMessageLocalizationKey.Value(), ResultKeys::NotEnoughResource);
    EXPECT_EQ(emulator->CallCount("PurchaseItem"), 1);
}

TEST_F(InventoryCallsTest, InventoryAndConsumeThroughTheClient) {
    LoginDirectly("device-1");
    auto inventory = Completed(GetInventoryClientAPI::GetInventoryWithClientAPI({}, ct, logger));
    ASSERT_FALSE(inventory.IsError());
    // A fresh player has a balance entry for three currencies and owns no items yet.
    EXPECT_EQ(inventory.Model.Resources.size(), 3U);
    EXPECT_EQ(inventory.Model.Items.size(), 0U);
    auto added = Completed(
        AddResourcesServerAPI::AddResourcesWithServerAPI({StaticPlayer().PlayFabId, "SC", 50}, ct, logger));
    ASSERT_FALSE(added.IsError());
    EXPECT_EQ(added.Model.RewardedResources[0].Amount, 50);
}

}  // namespace
