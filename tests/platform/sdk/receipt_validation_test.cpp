/*
 * Checks that the backend emulator grants the item of a signed store receipt once and to one
 * player, and that it refuses receipts that do not hold up. The store and the emulator are given
 * the same signing key, so what one signs the other can verify. Request has the store make a
 * receipt and unwraps it into what a client sends; Validate sends it as a given player and runs
 * frames until the answer is in. The last test stands apart and covers the parsing of decimal
 * prices.
 */
#include <gtest/gtest.h>

#include "platform/sdk/backend/backend_emulator.h"
#include "platform/sdk/purchasing/purchasing.h"
#include "platform/sdk/purchasing/receipt_signature.h"
#include "support/frame_fixture.h"
#include "support/test_backend_store.h"

namespace {

using namespace Platform::Sdk::Backend;
namespace Purchasing = Platform::Sdk::Purchasing;

// Two players redeeming store receipts on one emulator that shares the store's key.
class ReceiptValidationTest : public Testing::FrameFixture {
protected:
    // Must stay above the store, whose initializer uses it; members are initialized in the order
    // they are declared.
    std::string key = Purchasing::NewReceiptSigningKey();
    std::shared_ptr<Purchasing::StoreStandIn> store = Purchasing::StoreStandIn::Create({{}, key});
    std::shared_ptr<BackendEmulator> emulator;
    AuthenticationContext alice;
    AuthenticationContext bob;

    void SetUp() override {
        EmulatorSettings settings;
        settings.TitleId = "T";
        settings.ReceiptKey = key;
        emulator = BackendEmulator::Create(settings, Testing::OpenTestStore(), &clock);
        SeedData seed;
        CatalogItem gems;
        gems.ItemId = "GemPack";
        // Prices are whole numbers per currency. The EUR entry is the one that matches what
        // Request sends by default.
        gems.RealCurrencyPrices = OrderedMap<uint32_t>{{"RM", 499}, {"EUR", 499}};
        seed.Catalog = {gems};
        emulator->Seed(seed);
        Login(alice, "alice");
        Login(bob, "bob");
    }

    void Login(AuthenticationContext& player, const std::string& id) {
        // The login fills in the player's context through the pointer. Clients made later with the
        // same context act as that player, and Inventory takes the player's id from it.
        auto answer = emulator->CreateClient(&player)->LoginWithCustomID({"T", id, true, std::nullopt}, {}).Result();
        ASSERT_TRUE(answer.IsSuccess());
    }

    // The request a client sends for a receipt of the store.
    ValidateGooglePlayPurchaseRequest Request(const std::string& order, uint32_t price = 499) {
        // The receipt is JSON nested as text: Payload is a string that is parsed again, and its
        // json field is another string. That innermost text is passed on exactly as it is, because
        // the signature covers its bytes and writing it out anew could reorder the keys. The token
        // follows from the order, so asking twice for one order describes the same purchase.
        const auto receipt = nlohmann::json::parse(store->MakeReceipt("GemPack", order, "token-" + order));
        const auto payload = nlohmann::json::parse(receipt["Payload"].get<std::string>());
        return {"EUR", price, payload["json"].get<std::string>(), payload["signature"].get<std::string>()};
    }

    BackendResult<ValidateGooglePlayPurchaseResult> Validate(AuthenticationContext& player,
                                                             ValidateGooglePlayPurchaseRequest request) {
        auto answer = emulator->CreateClient(&player)->ValidateGooglePlayPurchase(std::move(request), {});
        RunUntilComplete(answer);
        return answer.Result();
    }

    size_t Inventory(const AuthenticationContext& player) {
        return emulator->GetUserInventory(player.PlayFabId).Payload.Inventory.size();
    }
};

TEST_F(ReceiptValidationTest, ValidReceiptGrantsItsItemOnce) {
    const auto first = Validate(alice, Request("GPA.1"));
    ASSERT_TRUE(first.IsSuccess());
    ASSERT_EQ(first.Payload.Fulfillments.size(), 1u);
    ASSERT_EQ(first.Payload.Fulfillments[0].FulfilledItems.size(), 1u);
    EXPECT_EQ(first.Payload.Fulfillments[0].FulfilledItems[0].ItemId, "GemPack");
    EXPECT_EQ(first.Payload.Fulfillments[0].RecordedTransactionTotal, 499u);

    // The same player again, as after an answer lost on the way: the same grant, nothing new.
    const auto again = Validate(alice, Request("GPA.1"));
    ASSERT_TRUE(again.IsSuccess());
    // The equal instance id shows that the first grant was returned, not a second item of the same
    // kind.
    EXPECT_EQ(again.Payload.Fulfillments[0].FulfilledItems[0].ItemInstanceId,
              first.Payload.Fulfillments[0].FulfilledItems[0].ItemInstanceId);
    EXPECT_EQ(Inventory(alice), 1u);

    // Another player replaying the receipt gets nothing.
    const auto replay = Validate(bob, Request("GPA.1"));
    ASSERT_FALSE(replay.IsSuccess());
    // A receipt stays tied to the player who redeemed it first, so its correct signature does not
    // help anyone else.
    EXPECT_EQ(replay.Error->Error, ReceiptAlreadyUsed);
    EXPECT_EQ(Inventory(bob), 0u);
}

TEST_F(ReceiptValidationTest, RefusedReceiptsGrantNothing) {
    struct Case {
        const char* name;
        ValidateGooglePlayPurchaseRequest request;
        ErrorCode code;
    };
    auto tampered = Request("GPA.2");
    // The replacement has the same length and leaves the JSON well formed, so only the signature
    // gives the change away.
    tampered.ReceiptJson.replace(tampered.ReceiptJson.find("GemPack"), 7, "GemPaxk");
    auto unsigned_ = Request("GPA.3");
    unsigned_.Signature.clear();
    auto otherKey = Request("GPA.4");
    // A proper signature over the unchanged data, but made with a freshly generated key that the
    // emulator does not know.
    otherKey.Signature = Purchasing::SignReceiptData(Purchasing::NewReceiptSigningKey(), otherKey.ReceiptJson);
    auto unpriced = Request("GPA.7", 1);
    unpriced.CurrencyCode = "XXX";
    // Signed as the store signs, with a state the store never writes as text.
    const std::string textState = nlohmann::ordered_json{
        {"orderId", "GPA.8"},
        {"productId", "GemPack"},
        {"purchaseState", "0"},
        {"purchaseToken",
         "token-GPA.8"}}.dump();
    // Signed with the shared key, so the signature matches and the refusal has to come from
    // reading the contents.
    const ValidateGooglePlayPurchaseRequest stateAsText{"EUR", 499, textState,
                                                        Purchasing::SignReceiptData(key, textState)};
    // Each case has an order of its own, so none can be refused as already used. Faults in the
    // receipt give InvalidReceipt; the two genuine receipts with a wrong price or currency give
    // InvalidParams.
    const std::vector<Case> cases{
        {"tampered data", tampered, InvalidReceipt},
        {"no signature", unsigned_, InvalidReceipt},
        {"signed with another key", otherKey, InvalidReceipt},
        {"price off the catalog", Request("GPA.5", 99), ErrorCode::InvalidParams},
        {"a currency the catalog does not price", unpriced, ErrorCode::InvalidParams},
        {"purchase state as text", stateAsText, InvalidReceipt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = Validate(alice, c.request);
        ASSERT_FALSE(answer.IsSuccess());
        EXPECT_EQ(answer.Error->Error, c.code);
        // The JSON library puts "json.exception" in its error texts; finding it would mean that a
        // parser error had reached the client unhandled.
        EXPECT_EQ(answer.Error->ErrorMessage.find("json.exception"), std::string::npos)
            << answer.Error->ErrorMessage;
    }
    // Counted once after the loop, which covers all cases, as they share one player.
    EXPECT_EQ(Inventory(alice), 0u);
}

TEST_F(ReceiptValidationTest, WithoutAKeyEveryReceiptIsRefused) {
    EmulatorSettings settings;
    settings.TitleId = "T";
    // Replaces the emulator from SetUp with one that has no receipt key, so alice has to log in
    // again here.
    emulator = BackendEmulator::Create(settings, Testing::OpenTestStore(), &clock);
    Login(alice, "alice");
    // The receipt itself is correctly signed by the store. Without a key it cannot be checked, and
    // it is refused rather than let through.
    const auto answer = Validate(alice, Request("GPA.6"));
    ASSERT_FALSE(answer.IsSuccess());
    EXPECT_EQ(answer.Error->Error, InvalidReceipt);
}

TEST_F(ReceiptValidationTest, DecimalPricesInHundredths) {
    struct Case {
        const char* text;
        std::optional<uint32_t> hundredths;
    };
    // Digits past the hundredths are cut, not rounded: 0.999 gives 99. 42949672.95 gives
    // 4294967295, the largest 32-bit value, and one hundredth more gives no value. The long
    // numbers guard the multiplication: eighteen nines times 100 is beyond 64 bits, so a check
    // made only on the product could be fooled by wrapping.
    for (const Case& c : {Case{"4.99", 499u}, Case{"0.999", 99u}, Case{"12", 1200u}, Case{".5", 50u},
                          Case{"42949672.95", 4294967295u}, Case{"42949672.96", std::nullopt},
                          Case{"12345678901234567", std::nullopt}, Case{"999999999999999999", std::nullopt},
                          Case{"99999999999999999.9", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        const auto value = Purchasing::Decimal::Parse(c.text);
        // Parsing succeeds even where the hundredths do not fit; being readable and being in range
        // are separate answers.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->HundredthsTruncated(), c.hundredths);
    }
    // Eighteen digits are accepted above, and the nineteen here are refused. So are signs, commas,
    // exponents, a second point and a point without digits, although ".5" is a number.
    for (const char* bad : {"", ".", "-1", "4,99", "1.2.3", "1e3", "1234567890123456789"}) {
        EXPECT_FALSE(Purchasing::Decimal::Parse(bad).has_value()) << bad;
    }
}

}  // namespace
