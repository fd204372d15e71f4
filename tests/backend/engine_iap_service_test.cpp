/*
 * Drives real-money purchases through the purchase service, a scripted store and the backend
 * emulator. A purchase goes from the service to the store, comes back with a signed receipt, is
 * validated and granted by the backend, and is then confirmed at the store. One that is not
 * confirmed stays on the store's pending list, so tests read that list to tell a finished purchase
 * from one that will be delivered again. Tests call Started before Buy, because Buy uses the
 * service made there.
 */
#include <gtest/gtest.h>

#include "backend/engine_iap_service.h"
#include "data/store_models.h"
#include "platform/sdk/purchasing/receipt_signature.h"
#include "support/backend_fixture.h"

namespace {

using Korvel::Services::Engine::EngineIAPService;
using Korvel::Shared::ResultType;
namespace Purchasing = Platform::Sdk::Purchasing;
namespace Backend = Platform::Sdk::Backend;

// The purchase service over the store stand-in and the backend emulator, both holding one
// receipt key; "GemPack" is on sale for 4.99 EUR.
class EngineIAPServiceTest : public Testing::BackendServicesFixture {
protected:
    // Declared before the store because the store's initialiser reads it. The scope comes after
    // the store it refers to, so it is destroyed first.
    std::string key = Purchasing::NewReceiptSigningKey();
    std::shared_ptr<Purchasing::StoreStandIn> store =
        Purchasing::StoreStandIn::Create({{{"GemPack", "4.99", "EUR", "Gem pack"}}, key});
    Purchasing::StoreStandIn::Scope storeScope{*store};
    std::shared_ptr<EngineIAPService> service;

    // Sets up an emulator that knows the receipt key and takes the client, server and cloud script
    // interfaces from it. All three are replaced before the login, or calls would reach a
    // different backend than the one the tests inspect.
    EngineIAPServiceTest() {
        Backend::EmulatorSettings settings;
        settings.TitleId = TitleId;
        settings.HostCredential = HostCredential;
        settings.ReceiptKey = key;
        emulator = Backend::BackendEmulator::Create(settings, &clock);
        emulator->Seed(DefaultSeed());
        sdk.Client = emulator->CreateClient();
        sdk.Server = emulator->CreateServer(HostCredential);
        sdk.CloudScript = emulator->CreateCloudScript();
        LoginDirectly("buyer");
        // The delay keeps a purchase open after the call that starts it, so a second request can
        // arrive while the first one waits.
        store->Configuration.PurchaseDelay = Platform::TimeSpan::FromMilliseconds(100);
    }

    static Korvel::Models::ProductModel Product(const std::string& id) {
        Korvel::Models::ProductModel product;
        product.ID = id;
        return product;
    }

    // Builds a new service on each call and waits until the store is up, since a purchase asked
    // for earlier faults. A second call within a test plays a restart of the game: the store and
    // its pending purchases live on in the fixture.
    std::shared_ptr<EngineIAPService> Started() {
        service = std::make_shared<EngineIAPService>(dependencies, Korvel::Services::NetworkConfig());
        EXPECT_TRUE(Completed(service->SynchronizeWithServers({Product("GemPack")})));
        return service;
    }

    EngineIAPService::PurchaseResult Buy(const std::string& id = "GemPack") {
        return Completed(service->PurchaseProductWithRealMoney(id, ct));
    }

    std::vector<std::string> Messages(Korvel::Shared::LoggingLevel level) const {
        std::vector<std::string> messages;
        for (const auto& entry : logger->Entries()) {
            if (entry.Level == level) {
                messages.push_back(entry.Message.Value());
            }
        }
        return messages;
    }

    size_t GrantedOnBackend() { return emulator->GetUserInventory(Backend::StaticPlayer().PlayFabId).Payload.Inventory.size(); }
};

// The task itself faults here, unlike a refusal by the store, which comes back as an error Result.
TEST_F(EngineIAPServiceTest, PurchaseBeforeTheStoreIsUpThrows) {
    service = std::make_shared<EngineIAPService>(dependencies, Korvel::Services::NetworkConfig());
    const auto request = service->PurchaseProductWithRealMoney("GemPack", ct);
    ASSERT_TRUE(request.IsFaulted());
    EXPECT_EQ(request.Exception()->GetBaseException(request.Exception())->Message(), "IAP Service is not initialized.");
}

// Both cases script the text "no store", but just the second kind puts it in the log line. Each
// round clears the log and builds a new service, because the error lines are compared as a whole
// list.
TEST_F(EngineIAPServiceTest, FailedInitialisationLogsAndLeavesPurchasesRefused) {
    struct Case {
        Purchasing::InitializationOutcome::Kind kind;
        std::string line;
    };
    for (const Case& c :
         {Case{Purchasing::InitializationOutcome::Kind::Fail, "OnInitializeFailed InitializationFailureReason:AppNotKnown"},
          Case{Purchasing::InitializationOutcome::Kind::FailWithMessage,
               "OnInitializeFailed message:\"no store\", InitializationFailureReason:AppNotKnown"}}) {
        logger->Clear();
        store->NextInitialization = {c.kind, Purchasing::InitializationFailureReason::AppNotKnown, "no store"};
        service = std::make_shared<EngineIAPService>(dependencies, Korvel::Services::NetworkConfig());
        EXPECT_FALSE(Completed(service->SynchronizeWithServers({Product("GemPack")})));
        EXPECT_EQ(Messages(Korvel::Shared::LoggingLevel::Error), std::vector<std::string>{c.line});
        EXPECT_TRUE(service->PurchaseProductWithRealMoney("GemPack", ct).IsFaulted());
    }
}

// Synchronising again succeeds with a warning, and the unchanged number of calls shows that the
// store was not initialised a second time.
TEST_F(EngineIAPServiceTest, SecondSynchronisationLeavesTheStoreAlone) {
    Started();
    EXPECT_EQ(store->CoreEnvironments(), std::vector<std::string>{"production"});
    const auto calls = store->Calls().size();
    EXPECT_TRUE(Completed(service->SynchronizeWithServers({Product("GemPack")})));
    EXPECT_EQ(store->Calls().size(), calls);
    EXPECT_EQ(Messages(Korvel::Shared::LoggingLevel::Warning),
              std::vector<std::string>{"EngineIAPService is already initialized"});
}

TEST_F(EngineIAPServiceTest, PriceReachesTheBackendInHundredthsExactly) {
    struct Case {
        std::string price;
        uint32_t hundredths;
    };
    for (const Case& c : {Case{"4.99", 499}, Case{"0.999", 99}, Case{"19.99", 1999}, Case{"0.1", 10}, Case{"3", 300},
                          Case{"0.29", 29}, Case{"1.005", 100}}) {
        SCOPED_TRACE(c.price);
        Purchasing::Product product;
        product.metadata.localizedPrice = *Purchasing::Decimal::Parse(c.price);
        product.metadata.isoCurrencyCode = "EUR";
        product.receipt = store->MakeReceipt("GemPack", "GPA.1", "token-1");
        const auto request = EngineIAPService::MakeValidationRequest(product);
        EXPECT_EQ(request.PurchasePrice, c.hundredths);
        EXPECT_EQ(request.CurrencyCode, "EUR");
        // The signature is checked against the request's own ReceiptJson, so that text must leave
        // the receipt exactly as it was signed.
        EXPECT_TRUE(Purchasing::VerifyReceiptSignature(key, request.ReceiptJson, request.Signature));
    }
}

TEST_F(EngineIAPServiceTest, ValidatedPurchaseIsGrantedStoredAndConfirmed) {
    Started();
    const auto result = Buy();
    ASSERT_EQ(result.ResultType, ResultType::Succeeded);
    ASSERT_EQ(result.Model.Rewards.RewardedItems.size(), 1u);
    EXPECT_EQ(result.Model.Rewards.RewardedItems[0].TypeId(), "GemPack");
    EXPECT_EQ(GrantedOnBackend(), 1u);
    const auto id = result.Model.Rewards.RewardedItems[0].ID;
    EXPECT_TRUE(local->GetOrDefault<Korvel::Models::InventoryItemModel>(id, "test").ID == id);
    EXPECT_TRUE(store->PendingPurchases().empty());
    EXPECT_EQ(store->FinishedTransactions().size(), 1u);
    EXPECT_EQ(emulator->CallCount("ValidateGooglePlayPurchase"), 1);
}

TEST_F(EngineIAPServiceTest, FailedValidationNeitherConfirmsNorGrants) {
    // The store signs with another key than the backend checks with: a forged receipt.
    store->Configuration.SigningKey = Purchasing::NewReceiptSigningKey();
    Started();
    logger->SilenceContaining("signature");
    const auto result = Buy();
    EXPECT_EQ(result.ResultType, ResultType::GenericError);
    EXPECT_EQ(result.PlayerMessageLocalizationKey, "");
    EXPECT_EQ(store->CallCount("ConfirmPendingPurchase(GemPack)"), 0);
    EXPECT_EQ(store->PendingPurchases().size(), 1u);
    EXPECT_EQ(GrantedOnBackend(), 0u);
    EXPECT_EQ(local->GetAll<Korvel::Models::InventoryItemModel>("test").ToList().size(), 0u);
}

// The injected fault hits one validation call, and the one after the second Started goes through.
// The item must appear once on each side although the store hands over the same purchase twice.
TEST_F(EngineIAPServiceTest, PurchaseLeftPendingIsValidatedOnceAtTheNextStart) {
    Started();
    emulator->FailNext("ValidateGooglePlayPurchase", Backend::ErrorCode::ConnectionError);
    logger->SilenceContaining("Injected fault");
    EXPECT_EQ(Buy().ResultType, ResultType::GenericError);
    ASSERT_EQ(store->PendingPurchases().size(), 1u);

    // The next start: a new service, the store hands the purchase over again.
    Started();
    // No request waits for the purchase that is handed over again, so frames are run by hand until
    // its validation has finished.
    RunFrames(3);
    EXPECT_TRUE(store->PendingPurchases().empty());
    EXPECT_EQ(GrantedOnBackend(), 1u);
    EXPECT_EQ(local->GetAll<Korvel::Models::InventoryItemModel>("test").ToList().size(), 1u);
}

// The field pending is the expected change of the store's list, not its length. The list carries
// over between rounds: the purchase without a receipt raises it from 0 to 1, and the unknown
// product then leaves it at 1.
TEST_F(EngineIAPServiceTest, StoreRefusalsFailTheRequest) {
    struct Case {
        Purchasing::PurchaseOutcome outcome;
        std::string message;
        size_t pending;
    };
    const std::vector<Case> cases{
        {Purchasing::PurchaseOutcome::Failed(Purchasing::PurchaseFailureReason::UserCancelled),
         "OnPurchaseFailed: FAIL. Product: 'GemPack', PurchaseFailureReason: UserCancelled", 0},
        {{Purchasing::PurchaseOutcome::Kind::BoughtWithoutReceipt}, "", 1},
        {{Purchasing::PurchaseOutcome::Kind::BoughtUnknownProduct}, "", 0}};
    Started();
    logger->SilenceContaining("OnPurchaseFailed");
    logger->SilenceContaining("Purchase returned without a receipt");
    logger->SilenceContaining("unknown product");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const size_t pendingBefore = store->PendingPurchases().size();
        store->ScriptPurchase(c.outcome);
        const auto result = Buy();
        EXPECT_EQ(result.ResultType, ResultType::GenericError);
        EXPECT_EQ(result.DeveloperErrorMessage, c.message);
        // A purchase without a receipt is kept, not consumed: the store delivers it again.
        EXPECT_EQ(store->PendingPurchases().size(), pendingBefore + c.pending);
    }
    EXPECT_EQ(GrantedOnBackend(), 0u);
}

// The first request is started but not awaited, so it is still open when the second arrives. The
// second is refused without reaching the store, hence the single InitiatePurchase, and its refusal
// must not end the request that waits.
TEST_F(EngineIAPServiceTest, SecondRequestWhileOneWaitsIsRefusedAndTheFirstStillEnds) {
    Started();
    const auto first = service->PurchaseProductWithRealMoney("GemPack", ct);
    const auto second = Completed(service->PurchaseProductWithRealMoney("GemPack", ct));
    EXPECT_EQ(second.ResultType, ResultType::GenericError);
    EXPECT_EQ(second.DeveloperErrorMessage, "A purchase is already under way");
    EXPECT_EQ(Completed(first).ResultType, ResultType::Succeeded);
    EXPECT_EQ(store->CallCount("InitiatePurchase(GemPack)"), 1);
}

}  // namespace
