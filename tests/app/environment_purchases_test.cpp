/*
 * Buys a product for real money in a production and a development environment and follows the
 * purchase from the store to the player's inventory. The constructor sets up the backend emulator
 * and the platform store with one shared receipt key and logs the player in. Started then brings
 * an environment up with the product already in its database. The login and SDK settings are
 * static and outlive a test, so they are cleared on both ends.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/environment_fixture.h"
#include "data/store_models.h"
#include "monetization/i_iap_service.h"
#include "platform/sdk/backend/backend_emulator.h"
#include "platform/sdk/backend/backend_sdk.h"
#include "platform/sdk/purchasing/purchasing.h"
#include "platform/sdk/purchasing/receipt_signature.h"

namespace {

using namespace Korvel::Services;
namespace Backend = Platform::Sdk::Backend;
namespace Purchasing = Platform::Sdk::Purchasing;

// A player on the backend emulator and the platform store, both holding one receipt key; the
// catalogue sells "GemPack" for real money (4.99 EUR in the store).
class EnvironmentPurchases : public Testing::EnvironmentFixture {
protected:
    static constexpr const char* TitleId = "QUELLMARK";

    // Given to both the store and the emulator: a receipt signed with one key would not pass a
    // check against another.
    std::string key = Purchasing::NewReceiptSigningKey();
    std::shared_ptr<Purchasing::StoreStandIn> store =
        Purchasing::StoreStandIn::Create({{{"GemPack", "4.99", "EUR", "Gem pack"}}, key});
    Purchasing::StoreStandIn::Scope storeScope{*store};
    std::shared_ptr<Backend::BackendEmulator> emulator;
    Backend::BackendSdk sdk;
    // Optional, so that it can start late, once the SDK has its clients, and end early, in the
    // destructor.
    std::optional<Backend::BackendSdk::Scope> sdkScope;

    EnvironmentPurchases() {
        // Clears a login that an earlier test may have left in the static player.
        Backend::StaticPlayer() = Backend::AuthenticationContext{};
        Backend::EmulatorSettings settings;
        settings.TitleId = TitleId;
        settings.HostCredential = "purchases-host";
        settings.ReceiptKey = key;
        // The emulator runs on the fixture's manual clock, so its time moves only with the frames
        // the test runs.
        emulator = Backend::BackendEmulator::Create(settings, &clock);
        Backend::SeedData seed;
        Backend::CatalogItem gems;
        gems.ItemId = "GemPack";
        // The price is in hundredths: 499 here stands against 4.99 in the store.
        gems.RealCurrencyPrices = Backend::OrderedMap<uint32_t>{{"RM", 499}};
        gems.Bundle = Backend::CatalogItemBundleInfo{std::nullopt, Backend::OrderedMap<uint32_t>{{"HC", 60}}};
        seed.Catalog = {gems};
        seed.Currencies = {{"HC", "Gems", 20, 0, 0}};
        emulator->Seed(seed);
        sdk.Client = emulator->CreateClient();
        sdk.CloudScript = emulator->CreateCloudScript();
        sdkScope.emplace(sdk);
        Backend::BackendSettings::Static().TitleId = TitleId;
        const auto login = sdk.Client->LoginWithCustomID({TitleId, "buyer", true, std::nullopt}, {}).Result();
        EXPECT_TRUE(login.IsSuccess());
        // The purchase does not complete at once but after 100 ms of clock time, so Await has to
        // run frames for it.
        store->Configuration.PurchaseDelay = Platform::TimeSpan::FromMilliseconds(100);
    }
    ~EnvironmentPurchases() override {
        // Ends the scope while the SDK object still exists, then resets the static state for the
        // next test.
        sdkScope.reset();
        Backend::StaticPlayer() = Backend::AuthenticationContext{};
        Backend::BackendSettings::Static().Reset();
    }

    // Starts the environment with the catalogue's products on the device, as a login leaves them.
    template <typename TEnvironment>
    std::shared_ptr<Testing::TestEnvironment<TEnvironment>> Started() {
        auto environment = MakeEnvironment<TEnvironment>();
        // The order is fixed: local content first, then the product written into the database,
        // then the synchronization, which has to find the product there.
        EXPECT_TRUE(Await(environment->InitializeLocalContent({})));
        // Carries the catalogue's id and its price of 499, so that game, store and backend agree
        // on the product.
        const Korvel::Models::ProductModel gems(
            "GemPack", Korvel::Models::ResourceModel(Korvel::Models::ResourceModel::RealMoney, 499, false),
            Platform::Array<Platform::String>::Empty(), Platform::Array<Korvel::Models::ResourceModel>::Empty(), -1,
            "", "");
        Await(environment->template Resolve<Korvel::Shared::IAsynchronousDatabase>()->Upsert(gems, {}, "test"));
        EXPECT_TRUE(Await(environment->SynchronizeServices({})));
        RunFrames(3);
        return environment;
    }
};

TEST_F(EnvironmentPurchases, EveryEnvironmentSellsThroughThePlatformStore) {
    // Generic, because each environment is a type of its own. A failed ASSERT leaves only this
    // lambda, so the second environment is still checked.
    const auto check = [this](auto environment) {
        const auto purchases = environment->template TryResolve<IIAPService>();
        ASSERT_NE(purchases, nullptr);
        // The store is shared by both runs and already holds one finished transaction in the
        // second, so only the difference is checked: 1 becomes 2.
        const auto before = store->FinishedTransactions().size();
        const auto result = Await(purchases->PurchaseProductWithRealMoney("GemPack", {}));
        EXPECT_EQ(result.ResultType, Korvel::Shared::ResultType::Succeeded) << result.DeveloperErrorMessage.Value();
        EXPECT_EQ(store->FinishedTransactions().size(), before + 1) << "the purchase is confirmed to the store";
        EXPECT_TRUE(store->PendingPurchases().empty());
    };
    check(Started<QmProductionGameEnvironment>());
    check(Started<QmDevelopmentGameEnvironment>());
    // One validation for each environment, and both purchases end up with the same player, hence
    // two inventory entries.
    EXPECT_EQ(emulator->CallCount("ValidateGooglePlayPurchase"), 2);
    EXPECT_EQ(emulator->GetUserInventory(Backend::StaticPlayer().PlayFabId).Payload.Inventory.size(), 2u);
}

}  // namespace
