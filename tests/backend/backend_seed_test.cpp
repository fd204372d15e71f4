/*
 * Checks the backend seed data read from the game's source assets. CommittedSeed reads it afresh
 * for each test, so the tests share no state and run in any order. Two of them inspect the parsed
 * data itself: the title records, then the currencies and catalog, which must agree with the ids
 * the game's models declare. The last loads the seed into an emulator, then logs in, buys and
 * reads the inventory, which shows that the data also works once served.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/crew_models.h"
#include "data/model_contracts.h"
#include "data/store_models.h"
#include "foundation/serialization_extension.h"
#include "platform/sdk/backend/backend_emulator.h"
#include "support/test_backend_store.h"

namespace {

using namespace Platform::Sdk::Backend;
using Korvel::Models::ProductModel;
using Korvel::Models::ResourceModel;

SeedData CommittedSeed() {
    return ReadSeedData(std::filesystem::path(KORVEL_SOURCE_ASSETS) / "backend");
}

TEST(BackendSeed, TitleDataValuesAreGameDataRecordsUnderTheirOwnIds) {
    const SeedData seed = CommittedSeed();
    // With an empty map the loop below would run zero times and the test would pass without
    // checking a record.
    ASSERT_FALSE(seed.TitleData.empty());
    for (const auto& [key, text] : seed.TitleData) {
        SCOPED_TRACE(key);
        auto record = Korvel::Shared::SerializationExtension::FromJsonWithTypeCastTo<
            Korvel::Shared::Boxed<Korvel::Shared::IGameDataModel>>(text);
        // An assertion rather than an expectation, because the next line dereferences the record.
        ASSERT_FALSE(record.IsNull());
        EXPECT_EQ(record->Id().Value(), key);
    }
}

TEST(BackendSeed, CatalogSellsTheGamesProductsInItsCurrencies) {
    const SeedData seed = CommittedSeed();
    const std::set<std::string> virtualCodes = {ResourceModel::Coins, ResourceModel::Gems,
                                                ResourceModel::Energy};
    std::set<std::string> seededCodes;
    for (const auto& currency : seed.Currencies) {
        seededCodes.insert(currency.Code);
    }
    // Set equality fails both for a currency the game lacks and for one the seed lacks; order and
    // repeats do not matter.
    EXPECT_EQ(seededCodes, virtualCodes);

    // Filled completely before the second loop, since a bundle may name an item that stands later
    // in the catalog.
    std::set<std::string> productIds;
    for (const auto& item : seed.Catalog) {
        productIds.insert(item.ItemId);
    }
    EXPECT_EQ(productIds, (std::set<std::string>{ProductModel::TestBundle, ProductModel::CoinProduct1,
                                                 ProductModel::CoinProduct2, ProductModel::CoinProduct3,
                                                 ProductModel::GemProduct1, ProductModel::GemProduct2,
                                                 ProductModel::GemProduct3, ProductModel::FreeStoreReward}));
    for (const auto& item : seed.Catalog) {
        SCOPED_TRACE(item.ItemId);
        // The display name is a key built from the id: an item "X" must carry "Products.X.Name".
        EXPECT_EQ(item.DisplayName, "Products." + item.ItemId + ".Name");
        // An item without prices gets an empty map here, so it passes with nothing to compare.
        for (const auto& [code, price] : item.VirtualCurrencyPrices.value_or(OrderedMap<uint32_t>{})) {
            EXPECT_TRUE(virtualCodes.count(code)) << code;
        }
        for (const auto& [code, price] : item.RealCurrencyPrices.value_or(OrderedMap<uint32_t>{})) {
            EXPECT_EQ(code, ResourceModel::RealMoney);
        }
        if (item.Bundle) {
            for (const auto& [code, amount] :
                 item.Bundle->BundledVirtualCurrencies.value_or(OrderedMap<uint32_t>{})) {
                EXPECT_TRUE(virtualCodes.count(code)) << code;
            }
            for (const auto& content : item.Bundle->BundledItems.value_or(std::vector<std::string>{})) {
                EXPECT_TRUE(productIds.count(content)) << content;
            }
        }
    }
}

TEST(BackendSeed, SeedsAnEmulatorThatSellsAProductForCoins) {
    // Declared before the emulator, which is handed its address, so the clock is destroyed after
    // the local emulator handle.
    Platform::ManualClock clock;
    EmulatorSettings settings;
    settings.TitleId = "T";
    auto emulator = BackendEmulator::Create(settings, Testing::OpenTestStore(), &clock);
    emulator->Seed(CommittedSeed());
    AuthenticationContext player;
    auto client = emulator->CreateClient(&player);
    ASSERT_TRUE(client->LoginWithCustomID({"T", "device", true, std::nullopt}, {}).Result().IsSuccess());
    auto bought = client->PurchaseItem({ProductModel::TestBundle, ResourceModel::Coins, 100}, {}).Result();
    ASSERT_TRUE(bought.IsSuccess());
    auto inventory = client->GetUserInventory({}, {}).Result().Payload;
    // The purchase costs 100 coins and 150 must remain, so the starting balance plus any coins in
    // the bundle has to come to 250. Changing either amount in the seed changes this number.
    EXPECT_EQ(inventory.VirtualCurrency[ResourceModel::Coins], 150);
}

}  // namespace
