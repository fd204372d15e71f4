/*
 * Builds an emulated backend for a test and takes it down again. The constructor clears the static
 * player, creates and seeds the emulator, fills `sdk` with its client, server and cloud-script
 * interfaces and installs them through a scope. Login goes through the client interface, while
 * store reads and writes go straight to the emulator under the static player's id, so a test logs
 * in before it uses them.
 */
#include "support/backend_fixture.h"

#include "support/test_backend_store.h"

namespace Testing {

using namespace Platform::Sdk::Backend;

BackendFixture::BackendFixture() {
    StaticPlayer() = AuthenticationContext{};
    EmulatorSettings settings;
    settings.TitleId = TitleId;
    settings.HostCredential = HostCredential;
    emulator = BackendEmulator::Create(settings, OpenTestStore(), &clock);
    emulator->Seed(DefaultSeed());
    sdk.Client = emulator->CreateClient();
    sdk.Server = emulator->CreateServer(HostCredential);
    sdk.CloudScript = emulator->CreateCloudScript();
    sdkScope_ = std::make_unique<BackendSdk::Scope>(sdk);
    BackendSettings::Static().TitleId = TitleId;
}

BackendFixture::~BackendFixture() {
    // The scope ends before the static state is cleared, so the emulator's interfaces are no
    // longer installed when the player and settings go back to blank.
    sdkScope_.reset();
    StaticPlayer() = AuthenticationContext{};
    BackendSettings::Static().Reset();
}

SeedData BackendFixture::DefaultSeed() {
    SeedData seed;
    CatalogItem coins;
    coins.ItemId = "SC100";
    coins.DisplayName = "Products.SC100.Name";
    coins.VirtualCurrencyPrices = OrderedMap<uint32_t>{{"SC", 100}};
    // The coins carry an empty item list and the gems below no list at all, so the seed covers
    // both forms of a bundle that grants only currency.
    coins.Bundle = CatalogItemBundleInfo{std::vector<std::string>{}, OrderedMap<uint32_t>{{"HC", 5}}};
    CatalogItem gems;
    gems.ItemId = "GemPack";
    gems.RealCurrencyPrices = OrderedMap<uint32_t>{{"RM", 499}};
    gems.Bundle = CatalogItemBundleInfo{std::nullopt, OrderedMap<uint32_t>{{"HC", 60}}};
    seed.Catalog = {coins, gems};
    seed.Currencies = {{"SC", "Coins", 250, 0, 0}, {"HC", "Gems", 20, 0, 0}, {"EN", "Energy", 100, 240, 100}};
    return seed;
}

LoginResult BackendFixture::LoginDirectly(const std::string& customId) {
    // The result is taken without running frames, unlike Completed. A failed login is reported but
    // does not stop the test, and the payload is returned either way.
    auto answer = sdk.Client->LoginWithCustomID({TitleId, customId, true, std::nullopt}, ct).Result();
    EXPECT_TRUE(answer.IsSuccess());
    return answer.Payload;
}

void BackendFixture::WriteEntry(int store, const std::string& key, const std::string& value) {
    UpdateUserDataRequest request;
    request.PlayFabId = StaticPlayer().PlayFabId;
    request.Data = OrderedMap<std::string>{{key, value}};
    auto answer = emulator->UpdateUserData(request, store);
    EXPECT_TRUE(answer.IsSuccess());
}

// Members are initialised in the order the header declares them, and the later ones need the
// earlier: the backend database takes `local` and `cache`, the dependencies take both and
// `analytics`.
BackendServicesFixture::BackendServicesFixture()
    : local(std::make_shared<Korvel::Services::InMemoryDatabase>(logger)),
      cache(std::make_shared<Korvel::Services::InMemoryCache>(logger)),
      backendDatabase(std::make_shared<Korvel::Services::BackendDatabase>(logger, local, cache)),
      analytics(std::make_shared<RecordingAnalyticsAggregationService>()),
      dependencies(std::make_shared<Korvel::Services::ServiceDependencies>("1.0.0", local, cache, logger,
                                                                           analytics)) {}

OrderedMap<UserDataRecord> BackendServicesFixture::Store(int store) {
    return emulator->GetUserData(StaticPlayer().PlayFabId, store, std::nullopt, false).Payload.Data;
}

}  // namespace Testing
