/*
 * Runs the inventory service against the emulator and checks that the local database, the backend
 * and the analytics events agree after each action. The fixture seeds a catalogue, logs in so that
 * the catalogue and balances are stored locally, then clears the events and the call log, so a
 * test sees only its own effects. Purchases, claims, added resources and deletions change the
 * backend first and the local copy only on success. Failure cases therefore compare both sides.
 * The last test needs no service and checks a helper on products with a small database of its own.
 */
#include <gtest/gtest.h>

#include "backend/account_service.h"
#include "backend/inventory_service.h"
#include "data/store_models.h"
#include "support/backend_fixture.h"
#include "support/lost_answer_client.h"

namespace {

using namespace Platform::Sdk::Backend;
using namespace Korvel::Services;
using Korvel::Models::InventoryItemModel;
using Korvel::Models::ProductModel;
using Korvel::Models::ResourceModel;
using Korvel::Shared::ResultType;

// Tests start from a logged-in player with 250 SC and 20 HC, an empty event list and an empty call
// log.
class InventoryServiceTest : public Testing::BackendServicesFixture {
protected:
    void SetUp() override {
        logger->SilenceContaining("WaitPlayFabWithRetry");
        logger->SilenceContaining("Sending local request");
        SeedData seed = DefaultSeed();
        // This product gets no price of either kind, which is what makes it claimable as a free
        // reward. Its bundle has resources only, 50 SC and 3 HC.
        CatalogItem free;
        free.ItemId = "FreeReward";
        free.Bundle =
            CatalogItemBundleInfo{std::vector<std::string>{}, OrderedMap<uint32_t>{{"SC", 50}, {"HC", 3}}};
        seed.Catalog.push_back(free);
        // Seeding has to come before the login, because the login is what copies the catalogue
        // into the local cache. A product added later would be missing from the service's lookups.
        emulator->Seed(seed);
        // The start-up login: the account, the catalog (cached) and the balances are stored.
        auto login = Completed(
            account->LoginWithCustomId("player-a", Korvel::Models::AcquisitionSourceModel::Developer(), ct));
        ASSERT_FALSE(login.IsError()) << login.DeveloperErrorMessage.Value();
        // The login may have left events and backend calls behind; without this, checks such as
        // zero catalogue calls would count them.
        analytics->events.clear();
        emulator->ClearCallLog();
    }

    // Reads the locally stored amount. Its counterpart below asks the emulator directly, and tests
    // compare the two to catch a change that reached only one side.
    int Balance(const char* code) { return local->Get<ResourceModel>(code, "test").Amount; }
    int BackendBalance(const char* code) {
        return emulator->GetUserInventory(StaticPlayer().PlayFabId).Payload.VirtualCurrency.at(code);
    }
    // Turns an event into one line of text. The keys are tried in a fixed order, so the text does
    // not depend on how the event stores them, and keys that are absent are skipped. Only string
    // and 32-bit integer values are printed.
    std::string Describe(const AnalyticsEventEntry& event) {
        std::string text = event.first;
        for (const char* key : {"ProductId", "ResourceId", "Amount", "SpendTarget", "GainedSource"}) {
            if (const auto* value = event.second.Find(key)) {
                text += std::string(" ") + key + "=";
                if (const auto* s = std::get_if<std::string>(value)) {
                    text += *s;
                } else if (const auto* i = std::get_if<int32_t>(value)) {
                    text += std::to_string(*i);
                }
            }
        }
        return text;
    }
    std::vector<std::string> Events() {
        std::vector<std::string> described;
        for (const auto& event : analytics->events) {
            described.push_back(Describe(event));
        }
        return described;
    }

    // Both services are built from the same dependencies and backend database, so what the
    // account's login stores is what the inventory service reads. They are created before SetUp
    // runs, which needs the account.
    std::shared_ptr<AccountService> account = std::make_shared<AccountService>(
        dependencies, NetworkConfig::Local(), backendDatabase, "device-1", 60);
    std::shared_ptr<InventoryService> service =
        std::make_shared<InventoryService>(dependencies, NetworkConfig::Local(), backendDatabase);
};

TEST_F(InventoryServiceTest, PurchaseForOneHundredOfTwoHundredFiftyLeavesOneHundredFiftyAndReportsInOrder) {
    ASSERT_EQ(Balance("SC"), 250);
    ASSERT_EQ(Balance("HC"), 20);
    // SC100 costs 100 SC and contains 5 HC, so SC goes from 250 to 150 and HC from 20 to 25.
    auto bought = Completed(service->PurchaseProductWithInGameResource("SC100", ct));
    ASSERT_FALSE(bought.IsError()) << bought.DeveloperErrorMessage.Value();
    EXPECT_EQ(Balance("SC"), 150);
    EXPECT_EQ(BackendBalance("SC"), 150);
    EXPECT_EQ(Balance("HC"), 25) << "the bundle's resources are added";
    // The order matters as well as the content: the purchase itself, then what was spent, then
    // what was gained.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"InGameCurrencyPurchase ProductId=SC100",
                                        "ResourceSpent ResourceId=SC Amount=100 SpendTarget=Purchase",
                                        "ResourceGained ResourceId=HC Amount=5 GainedSource=Purchase"}));
    EXPECT_EQ(emulator->CallCount("GetCatalogItems"), 0) << "the start-up's cached catalog serves the lookup";
}

// The backend bought, but its answer was lost: the game's retry of the connection error carries the
// tap's request id, so it is answered with that purchase instead of buying again.
TEST_F(InventoryServiceTest, ARetriedPurchaseWhoseAnswerWasLostBuysOnce) {
    // The wrapper goes around the real client after the service was built, so this works only
    // while the service looks up the client at call time.
    auto lossy = std::make_shared<Testing::LostAnswerClient>(sdk.Client);
    sdk.Client = lossy;
    // The first two attempts reach the backend but their answers are dropped; the third answer
    // arrives and ends the retries.
    lossy->LoseNext("PurchaseItem", 2);
    auto bought = Completed(service->PurchaseProductWithInGameResource("SC100", ct));
    ASSERT_FALSE(bought.IsError()) << bought.DeveloperErrorMessage.Value();
    // Had the second attempt bought again, the backend balance would be 50 instead of 150, with
    // more than one item in the inventory.
    EXPECT_EQ(BackendBalance("SC"), 150);
    EXPECT_EQ(Balance("SC"), 150);
    EXPECT_EQ(emulator->GetUserInventory(StaticPlayer().PlayFabId).Payload.Inventory.size(), 1u);
    const auto ids = lossy->RequestIds();
    ASSERT_EQ(ids.size(), 3u) << "the first attempt and its two retries";
    EXPECT_FALSE(ids[0].empty());
    EXPECT_EQ(ids[1], ids[0]);
    EXPECT_EQ(ids[2], ids[0]);

    // The next tap is a purchase of its own.
    ASSERT_FALSE(Completed(service->PurchaseProductWithInGameResource("SC100", ct)).IsError());
    // The second tap takes another 100 from 150. It must carry a new request id, or the backend
    // would answer it with the first purchase and nothing would be bought.
    EXPECT_EQ(BackendBalance("SC"), 50);
    EXPECT_NE(lossy->RequestIds().back(), ids[0]);
}

TEST_F(InventoryServiceTest, PurchaseFailures) {
    // Two purchases bring SC from 250 down to 50, which is less than the price of 100, so the next
    // one has to fail.
    Completed(service->PurchaseProductWithInGameResource("SC100", ct));
    Completed(service->PurchaseProductWithInGameResource("SC100", ct));
    ASSERT_EQ(Balance("SC"), 50);
    analytics->events.clear();
    logger->SilenceContaining("Store.Errors.NotEnoughResource");
    logger->SilenceContaining("1059");
    // A snapshot of the whole local state catches any stray write, not just a changed balance.
    const std::string before = local->GetStateJson();

    auto poor = Completed(service->PurchaseProductWithInGameResource("SC100", ct));
    EXPECT_EQ(poor.ResultType, ResultType::GenericError);
    EXPECT_EQ(poor.PlayerMessageLocalizationKey.Value(), "Store.Errors.NotEnoughResource");
    EXPECT_EQ(local->GetStateJson(), before) << "nothing stored";
    EXPECT_EQ(BackendBalance("SC"), 50);
    EXPECT_TRUE(Events().empty());

    // The earlier purchases are in the call log, so it is cleared to make the zero below speak for
    // the unknown product alone.
    emulator->ClearCallLog();
    logger->SilenceContaining("failed a task");
    // The id is not in the catalogue, so the action ends at the lookup, before a purchase is sent,
    // and the player sees the general exception message.
    auto unknown = Completed(service->PurchaseProductWithInGameResource("NoSuchProduct", ct));
    EXPECT_EQ(unknown.ResultType, ResultType::GenericError);
    EXPECT_EQ(unknown.PlayerMessageLocalizationKey.Value(), "Generic.Errors.Exception");
    EXPECT_EQ(emulator->CallCount("PurchaseItem"), 0);
    EXPECT_TRUE(Events().empty());

    logger->SilenceContaining("Injected fault");
    // An expired login keeps its own result type, so callers can tell it from an ordinary failure.
    // The injected fault decides the answer here, although 50 SC would not pay for the product
    // either.
    emulator->FailNext("PurchaseItem", ErrorCode::NotAuthenticated);
    auto expired = Completed(service->PurchaseProductWithInGameResource("SC100", ct));
    EXPECT_EQ(expired.ResultType, ResultType::NotAuthenticated);
    EXPECT_EQ(expired.PlayerMessageLocalizationKey.Value(), "Generic.Errors.NotAuthenticated");
}

TEST_F(InventoryServiceTest, ClaimGrantsTheFreeRewardsResourcesAndRefusesPricedProducts) {
    // The claim adds the bundle to both sides: 250 + 50 = 300 SC and 20 + 3 = 23 HC.
    auto claimed = Completed(service->ClaimReward("FreeReward", ct));
    ASSERT_FALSE(claimed.IsError()) << claimed.DeveloperErrorMessage.Value();
    ASSERT_EQ(claimed.Model.RewardedResources.size(), 2u);
    EXPECT_EQ(Balance("SC"), 300);
    EXPECT_EQ(Balance("HC"), 23);
    EXPECT_EQ(BackendBalance("SC"), 300);
    EXPECT_TRUE(Events().empty()) << "a claim sends no event";

    logger->SilenceContaining("has a price");
    // SC100 costs something, so claiming it would hand out its 5 HC for free. The refusal leaves
    // HC at 23, not 28.
    auto priced = Completed(service->ClaimReward("SC100", ct));
    EXPECT_EQ(priced.PlayerMessageLocalizationKey.Value(), "Generic.Errors.InvalidAction");
    EXPECT_EQ(BackendBalance("HC"), 23) << "nothing granted";
}

TEST_F(InventoryServiceTest, AddResourcesAddsAndRefusesATake) {
    // The last argument is the Negative flag, so this is a gain: 250 + 500 = 750 on both sides.
    auto added = Completed(service->AddResources(ResourceModel("SC", 500, false), ct));
    ASSERT_FALSE(added.IsError()) << added.DeveloperErrorMessage.Value();
    EXPECT_EQ(BackendBalance("SC"), 750);
    EXPECT_EQ(Balance("SC"), 750);

    logger->SilenceContaining("negative amount");
    // The same amount marked as a take is refused before the backend is asked; the single call
    // counted below is the one from the successful add.
    auto take = Completed(service->AddResources(ResourceModel("SC", 500, true), ct));
    EXPECT_TRUE(take.IsError());
    EXPECT_EQ(BackendBalance("SC"), 750);
    EXPECT_EQ(emulator->CallCount("Server.AddUserVirtualCurrency"), 1);
}

TEST_F(InventoryServiceTest, RevokeRefusedByTheBackendKeepsTheItem) {
    // The item is written straight into the local database, so the backend knows nothing of it and
    // will refuse to revoke it.
    Completed(local->UpsertUnsafe(InventoryItemModel("not-on-backend", "SC100", 1, false), ct, "test"));
    logger->SilenceContaining("not-on-backend");
    auto deleted = Completed(service->DeleteItems(
        Platform::Array<Platform::String>(std::vector<Platform::String>{"not-on-backend"}), ct));
    // Either an error or a success without this id is accepted. What must hold is that a refused
    // item is not reported as deleted and is still stored locally.
    if (!deleted.IsError()) {
        for (const auto& reference : deleted.Model.DeletedModels) {
            EXPECT_NE(reference.Id().Value(), "not-on-backend");
        }
    }
    EXPECT_TRUE(local->Contains<InventoryItemModel>("not-on-backend"));
}

TEST_F(InventoryServiceTest, StoreReadsComeFromTheLocalDatabase) {
    Korvel::Models::StoreModel store;
    // The flag is set to true and stored so that the read below can be told from a default.
    store.SetFeatureFlag(true);
    Completed(local->UpsertUnsafe(store, ct, "test"));
    EXPECT_TRUE(service->FeatureFlag());
    EXPECT_EQ(service->GetProduct("SC100").ID.Value(), "SC100") << "the synchronised catalog is stored";
    // The call log was emptied after the login, so an empty log shows that neither read went to
    // the backend.
    EXPECT_TRUE(emulator->CallLog().empty());
}

TEST(InventoryExtensions, HasSingleReward) {
    auto database = std::make_shared<InMemoryDatabase>(std::make_shared<Testing::CapturingLogger>());
    // The 7 is this product's usage count. It is stored in the database because a product refers
    // to its bundled products by id only.
    ProductModel bundled("Bundled", ResourceModel("SC", 1, true), Platform::Array<Platform::String>::Empty(),
                         Platform::Array<ResourceModel>::Empty(), 7, "", "");
    database->UpsertUnsafe(bundled, {}, "test");
    // Builds a product that differs only in its contents; its own usage count of -1 must not show
    // up in the results.
    auto product = [](std::vector<Platform::String> products, std::vector<ResourceModel> resources) {
        return ProductModel("P", ResourceModel("SC", 1, true),
                            Platform::Array<Platform::String>(std::move(products)),
                            Platform::Array<ResourceModel>(std::move(resources)), -1, "", "");
    };
    struct Case {
        const char* name;
        ProductModel product;
        bool expected;
        int32_t count;
    };
    // A single resource gives its amount, 50, and a single product gives the stored usage count,
    // 7. One of each is two rewards, so it is refused like an empty product, with a count of 0.
    const std::vector<Case> cases = {
        {"one resource", product({}, {ResourceModel("HC", 50, false)}), true, 50},
        {"one product", product({"Bundled"}, {}), true, 7},
        {"a bundle", product({"Bundled"}, {ResourceModel("HC", 50, false)}), false, 0},
        {"nothing", product({}, {}), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at -1 shows that the helper writes the count even when it answers false, since
        // 0 is expected then.
        int32_t count = -1;
        EXPECT_EQ(InventoryExtensions::HasSingleReward(c.product, *database, count), c.expected);
        EXPECT_EQ(count, c.count);
    }
}

}  // namespace
