/*
 * Drives the backend emulator through its client, server and cloud-script interfaces and checks
 * accounts, sessions, data stores, purchases, currencies and injected faults. The fixture builds
 * one emulator on a controllable clock, seeds it with a small catalog, and hands out a client and
 * a server handle. Logging in through the client fills the shared player context, which later
 * client calls use as their credentials and the helpers use as the target player, so a test logs
 * in before it reads or writes player data. Calls return tasks that are expected to be complete at
 * once, unless a delay was injected.
 */
#include "platform/sdk/backend/backend_emulator.h"

#include <gtest/gtest.h>

#include "support/frame_fixture.h"
#include "support/temp_folder.h"
#include "support/test_backend_store.h"

namespace {

using namespace Platform::Sdk::Backend;
using Platform::CancellationToken;
using Platform::TimeSpan;

constexpr const char* HostKey = "test-host-credential";

// Builds a catalog entry with just an id and optional prices; callers add the consumable or bundle
// part afterwards.
CatalogItem Item(std::string id, std::optional<OrderedMap<uint32_t>> virtualPrices = std::nullopt) {
    CatalogItem item;
    item.ItemId = std::move(id);
    item.VirtualCurrencyPrices = std::move(virtualPrices);
    return item;
}

// The expected numbers in the tests below come from this data: a new player has 250 SC, 20 HC and
// 10 EN, a Potion has 3 uses, and a Sword at 300 SC costs more than a new player owns. Changing a
// price, a starting balance or the order of entries breaks those tests.
SeedData TestSeed() {
    SeedData seed;
    seed.TitleData["First"] = "{\"a\":1}";
    seed.TitleData["Second"] = "{\"b\":2}";
    CatalogItem potion = Item("Potion", OrderedMap<uint32_t>{{"SC", 10}});
    potion.Consumable = CatalogItemConsumableInfo{3};
    CatalogItem bundle = Item("Bundle", OrderedMap<uint32_t>{{"SC", 100}});
    bundle.Bundle =
        CatalogItemBundleInfo{std::vector<std::string>{"Potion", "Sword"}, OrderedMap<uint32_t>{{"HC", 5}}};
    // "Missing" has no catalog entry, so this bundle can be priced and paid for but not fully
    // granted. The valid Potion comes first, so a grant made item by item would already have begun
    // when the failure shows.
    CatalogItem broken = Item("BrokenBundle", OrderedMap<uint32_t>{{"SC", 50}});
    broken.Bundle = CatalogItemBundleInfo{std::vector<std::string>{"Potion", "Missing"}, std::nullopt};
    seed.Catalog = {potion, Item("Sword", OrderedMap<uint32_t>{{"SC", 300}}), bundle, broken};
    // The numbers are the starting balance, the units regained per day and the recharge maximum.
    // EN regains 24 a day up to 12; SC, with zeros, gets no recharge entry in the inventory.
    seed.Currencies = {{"SC", "Coins", 250, 0, 0}, {"HC", "Gems", 20, 0, 0}, {"EN", "Energy", 10, 24, 12}};
    return seed;
}

// Unwraps a task without running any frames, so it also asserts that the emulator answered
// synchronously. A call with an injected delay must be waited for with RunUntilComplete instead.
template <typename T>
T Done(const Platform::Task<T>& task) {
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
}

class BackendEmulatorTest : public Testing::FrameFixture {
public:
    void SetUp() override { Open(":memory:"); }

    // Replaces the emulator and both handles, and can be called again within a test to imitate a
    // restart. The old objects are released before the new emulator is created, because the same
    // database file may be reopened. The player context is left as it was, so a test logs in again
    // afterwards.
    void Open(const std::filesystem::path& file, TimeSpan lifetime = TimeSpan::FromHours(1)) {
        client.reset();
        server.reset();
        emulator.reset();
        EmulatorSettings settings;
        settings.DatabaseFile = file;
        settings.TitleId = "T1";
        settings.HostCredential = HostKey;
        settings.SessionLifetime = lifetime;
        // ":memory:" selects the store that the test support supplies; any other path makes the
        // emulator open its own database from settings.DatabaseFile.
        emulator = file == ":memory:" ? BackendEmulator::Create(settings, Testing::OpenTestStore(), &clock)
                                      : BackendEmulator::Create(settings, &clock);
        emulator->Seed(TestSeed());
        client = emulator->CreateClient(&player);
        server = emulator->CreateServer(HostKey);
    }

    // Creates the account on first use of the id and signs in to it afterwards. The ticket and
    // player id also land in the player member, through the pointer given to CreateClient, so a
    // later login switches the current player.
    LoginResult Login(const std::string& customId) {
        auto answer = Done(client->LoginWithCustomID({"T1", customId, true, std::nullopt}, ct));
        EXPECT_TRUE(answer.IsSuccess());
        return answer.Payload;
    }

    // Gives -1 for a code the inventory does not list, which keeps an absent currency apart from a
    // balance of 0. The count check comes first so that a missing code is not read through
    // operator[].
    int32_t Balance(const std::string& code) {
        auto inventory = Done(client->GetUserInventory({}, ct));
        return inventory.Payload.VirtualCurrency.count(code) ? inventory.Payload.VirtualCurrency[code] : -1;
    }

    // Addresses the player logged in at the time of the call; a request built earlier keeps its
    // old target after another login.
    UpdateUserDataRequest Write(const std::string& key, const std::string& value) {
        UpdateUserDataRequest request;
        request.PlayFabId = player.PlayFabId;
        request.Data = OrderedMap<std::string>{{key, value}};
        return request;
    }

    using FrameFixture::clock;
    CancellationToken ct;
    // The client and the cloud-script handle hold a pointer to this context, so tests can change
    // or clear it to spoil the credentials. It is declared before the emulator and the handles so
    // that it is destroyed after them.
    AuthenticationContext player;
    std::shared_ptr<BackendEmulator> emulator;
    std::shared_ptr<IBackendClientApi> client;
    std::shared_ptr<IBackendServerApi> server;
};

TEST_F(BackendEmulatorTest, LoginCreatesTheAccountOnceAndFindsItAgain) {
    LoginResult first = Login("device-1");
    EXPECT_TRUE(first.NewlyCreated);
    EXPECT_FALSE(first.LastLoginTime.has_value());
    EXPECT_EQ(player.PlayFabId, first.PlayFabId);
    EXPECT_EQ(player.SessionTicket, first.SessionTicket);

    // Moving the clock separates the two logins. The second one keeps the player id and entity
    // token but issues a new session ticket.
    clock.Advance(TimeSpan::FromMinutes(5));
    LoginResult again = Login("device-1");
    EXPECT_FALSE(again.NewlyCreated);
    EXPECT_EQ(again.PlayFabId, first.PlayFabId);
    EXPECT_EQ(again.EntityToken, first.EntityToken);
    EXPECT_NE(again.SessionTicket, first.SessionTicket);
    ASSERT_TRUE(again.LastLoginTime.has_value());

    EXPECT_NE(Login("device-2").PlayFabId, first.PlayFabId);
}

TEST_F(BackendEmulatorTest, LoginAccountInfoHasCreatedEqualToLastLoginOnlyOnCreation) {
    GetPlayerCombinedInfoRequestParams info;
    info.GetUserAccountInfo = true;
    auto created = Done(client->LoginWithCustomID({"T1", "d", true, info}, ct)).Payload;
    // Refers into the first answer, which stays alive to the end of the test, so the creation time
    // can still be compared after the second login.
    const auto& title = created.InfoResultPayload->AccountInfo->TitleInfo;
    EXPECT_EQ(title.LastLogin, title.Created);
    EXPECT_EQ(title.Origination, "CustomId");

    clock.Advance(TimeSpan::FromMinutes(1));
    auto later = Done(client->LoginWithCustomID({"T1", "d", true, info}, ct)).Payload;
    EXPECT_NE(later.InfoResultPayload->AccountInfo->TitleInfo.LastLogin, title.Created);
}

TEST_F(BackendEmulatorTest, LoginWithoutCreationOrWithAnotherTitleIsRefused) {
    auto missing = Done(client->LoginWithCustomID({"T1", "nobody", false, std::nullopt}, ct));
    ASSERT_FALSE(missing.IsSuccess());
    EXPECT_EQ(missing.Error->Error, ErrorCode::AccountNotFound);
    auto otherTitle = Done(client->LoginWithCustomID({"T2", "d", true, std::nullopt}, ct));
    ASSERT_FALSE(otherTitle.IsSuccess());
    // Neither refused login may leave credentials behind in the shared context.
    EXPECT_FALSE(player.IsLoggedIn());
}

TEST_F(BackendEmulatorTest, ClientCallsNeedALiveTicket) {
    struct Case {
        const char* name;
        std::function<void(BackendEmulatorTest&)> arrange;
    };
    const std::vector<Case> cases = {
        {"never logged in", [](BackendEmulatorTest& t) { t.player = {}; }},
        {"wrong ticket", [](BackendEmulatorTest& t) { t.player.SessionTicket = "forged-ticket"; }},
        {"expired ticket", [](BackendEmulatorTest& t) { t.clock.Advance(TimeSpan::FromHours(1)); }},
        {"forgotten credentials", [](BackendEmulatorTest& t) { t.client->ForgetAllCredentials(); }},
    };
    // Each round logs in afresh, because the previous case has left the context or the session
    // unusable.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Login("device-1");
        c.arrange(*this);
        auto answer = Done(client->GetTime({}, ct));
        ASSERT_FALSE(answer.IsSuccess());
        EXPECT_EQ(answer.Error->Error, ErrorCode::NotAuthenticated);
        EXPECT_EQ(Done(client->GetUserData({}, ct)).Error->Error, ErrorCode::NotAuthenticated);
    }
    // The lifetime is one hour and its end is exclusive: the ticket still works after 59 minutes,
    // while the expired case above is refused at exactly 60.
    Login("device-1");
    clock.Advance(TimeSpan::FromMinutes(59));
    EXPECT_TRUE(Done(client->GetTime({}, ct)).IsSuccess());
}

TEST_F(BackendEmulatorTest, EveryWriteRaisesItsStoreVersionByOne) {
    Login("device-1");
    EXPECT_EQ(Done(server->UpdateUserData(Write("A", "1"), ct)).Payload.DataVersion, 1U);
    EXPECT_EQ(Done(server->UpdateUserData(Write("B", "2"), ct)).Payload.DataVersion, 2U);
    // Removing a key counts as a write too: two additions and one removal give version 3 with only
    // A left.
    UpdateUserDataRequest removal;
    removal.PlayFabId = player.PlayFabId;
    removal.KeysToRemove = std::vector<std::string>{"B"};
    EXPECT_EQ(Done(server->UpdateUserData(removal, ct)).Payload.DataVersion, 3U);
    // The read-only store keeps its own version.
    EXPECT_EQ(Done(server->UpdateUserReadOnlyData(Write("R", "x"), ct)).Payload.DataVersion, 1U);

    auto data = Done(client->GetUserData({}, ct)).Payload;
    EXPECT_EQ(data.DataVersion, 3U);
    ASSERT_EQ(data.Data.size(), 1U);
    EXPECT_EQ(data.Data["A"].Value, "1");
    EXPECT_EQ(Done(client->GetUserReadOnlyData({}, ct)).Payload.DataVersion, 1U);
}

TEST_F(BackendEmulatorTest, ReadsKeepTheOrderOfFirstWrite) {
    Login("device-1");
    UpdateUserDataRequest request;
    request.PlayFabId = player.PlayFabId;
    request.Data = OrderedMap<std::string>{{"Zeta", "1"}, {"Alpha", "2"}, {"Mid", "3"}};
    Done(server->UpdateUserData(request, ct));
    // Overwriting a key changes its value but not its place, so Alpha stays between Zeta and Mid.
    Done(server->UpdateUserData(Write("Alpha", "changed"), ct));

    auto data = Done(client->GetUserData({}, ct)).Payload.Data;
    std::vector<std::string> keys;
    for (const auto& [key, record] : data) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));
    EXPECT_EQ(data["Alpha"].Value, "changed");

    // The key filter selects entries without ordering them: asking for Mid, then Zeta, still
    // answers Zeta first.
    auto limited = Done(client->GetUserData({"", std::vector<std::string>{"Mid", "Zeta"}}, ct)).Payload.Data;
    EXPECT_EQ(limited.size(), 2U);
    EXPECT_EQ(limited.begin()->first, "Zeta");
}

TEST_F(BackendEmulatorTest, AnotherPlayersDataShowsOnlyPublicEntries) {
    Login("owner");
    // Copied, because the visitor's login overwrites player.PlayFabId.
    const std::string owner = player.PlayFabId;
    // Permission is left unset here, and the entry must then be treated as private.
    UpdateUserDataRequest hidden = Write("Hidden", "h");
    UpdateUserDataRequest shown = Write("Shown", "s");
    shown.Permission = UserDataPermission::Public;
    Done(server->UpdateUserData(hidden, ct));
    Done(server->UpdateUserData(shown, ct));

    Login("visitor");
    auto seen = Done(client->GetUserData({owner, std::nullopt}, ct)).Payload.Data;
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen.begin()->first, "Shown");
}

TEST_F(BackendEmulatorTest, ServerCallsNeedTheHostCredential) {
    Login("device-1");
    // A handle is handed out whatever the credential; the refusal comes with the calls made on it.
    // The last candidate has the length of the real key and differs only in its final character,
    // so a comparison of length or prefix would not be enough.
    for (const std::string credential : {"", "wrong-credential", "test-host-credentiaX"}) {
        SCOPED_TRACE(credential);
        auto intruder = emulator->CreateServer(credential);
        auto answer = Done(intruder->UpdateUserReadOnlyData(Write("AccountModel", "{}"), ct));
        ASSERT_FALSE(answer.IsSuccess());
        EXPECT_EQ(answer.Error->Error, ErrorCode::NotAuthorizedByTitle);
        EXPECT_EQ(Done(intruder->GetTitleData({}, ct)).Error->Error, ErrorCode::NotAuthorizedByTitle);
    }
    // The error code alone would not show whether the refused writes were stored, so the store is
    // read back.
    EXPECT_TRUE(Done(client->GetUserReadOnlyData({}, ct)).Payload.Data.empty());

    // Settings left at their defaults must not open the server interface.
    EmulatorSettings open;
    auto keyless = BackendEmulator::Create(open, Testing::OpenTestStore(), &clock);
    EXPECT_EQ(Done(keyless->CreateServer("")->GetTime({}, ct)).Error->Error, ErrorCode::NotAuthorizedByTitle);
}

TEST_F(BackendEmulatorTest, PurchaseWithTooLittleCurrencyChangesNothing) {
    Login("device-1");
    // 300 is the correct catalog price, so the refusal comes from the balance of 250 and not from
    // a price mismatch.
    auto answer = Done(client->PurchaseItem({"Sword", "SC", 300}, ct));
    ASSERT_FALSE(answer.IsSuccess());
    EXPECT_EQ(answer.Error->Error, ErrorCode::InsufficientFunds);
    EXPECT_EQ(Balance("SC"), 250);
    EXPECT_TRUE(Done(client->GetUserInventory({}, ct)).Payload.Inventory.empty());
}

TEST_F(BackendEmulatorTest, PurchaseNeedsTheCatalogPrice) {
    Login("device-1");
    struct Case {
        PurchaseItemRequest request;
        ErrorCode code;
    };
    // The buyer states the currency and price, and both must agree with the catalog: Potion costs
    // 10 SC, so 1 SC is refused, and so is HC, in which it has no price.
    for (const auto& c : std::vector<Case>{{{"Potion", "SC", 1}, ErrorCode::InvalidParams},
                                           {{"Potion", "HC", 10}, ErrorCode::InvalidParams},
                                           {{"Nothing", "SC", 10}, ErrorCode::ItemNotFound}}) {
        SCOPED_TRACE(c.request.ItemId + " " + c.request.VirtualCurrency);
        EXPECT_EQ(Done(client->PurchaseItem(c.request, ct)).Error->Error, c.code);
    }
    EXPECT_EQ(Balance("SC"), 250);
}

TEST_F(BackendEmulatorTest, BundlePurchaseGrantsEverythingOrNothing) {
    Login("device-1");
    auto bought = Done(client->PurchaseItem({"Bundle", "SC", 100}, ct));
    ASSERT_TRUE(bought.IsSuccess());
    // The bundle itself comes first, followed by its contents in catalog order, each pointing back
    // to it through BundleParent. The currency in the bundle is credited to the balance and does
    // not appear as an item.
    const auto& items = bought.Payload.Items;
    ASSERT_EQ(items.size(), 3U);
    EXPECT_EQ(items[0].ItemId, "Bundle");
    EXPECT_EQ(items[0].BundleContents, (std::vector<std::string>{"Potion", "Sword"}));
    EXPECT_EQ(items[1].ItemId, "Potion");
    EXPECT_EQ(items[1].RemainingUses, 3);
    EXPECT_EQ(items[1].BundleParent, items[0].ItemInstanceId);
    EXPECT_EQ(items[2].ItemId, "Sword");
    EXPECT_FALSE(items[2].RemainingUses.has_value());
    // 250 - 100 = 150 SC for the price, and 20 + 5 = 25 HC from the bundle's contents.
    EXPECT_EQ(Balance("SC"), 150);
    EXPECT_EQ(Balance("HC"), 25);

    // A bundle whose contents cannot all be granted takes no money and grants nothing.
    auto broken = Done(client->PurchaseItem({"BrokenBundle", "SC", 50}, ct));
    ASSERT_FALSE(broken.IsSuccess());
    EXPECT_EQ(broken.Error->Error, ErrorCode::InternalServerError);
    // 150 SC would have covered the price of 50, so the unchanged balance shows that the failed
    // grant cost nothing. The three items are those of the first purchase.
    EXPECT_EQ(Balance("SC"), 150);
    EXPECT_EQ(Done(client->GetUserInventory({}, ct)).Payload.Inventory.size(), 3U);
}

TEST_F(BackendEmulatorTest, ConsumeCountsDownAndRemovesTheSpentInstance) {
    Login("device-1");
    const std::string potion =
        Done(client->PurchaseItem({"Potion", "SC", 10}, ct)).Payload.Items[0].ItemInstanceId;
    // A Potion starts with 3 uses. Taking 2 leaves 1; asking for 2 again is refused and leaves
    // that 1 in place; taking the last one removes the instance, so a further call no longer finds
    // it.
    EXPECT_EQ(Done(client->ConsumeItem({"", potion, 2}, ct)).Payload.RemainingUses, 1);
    EXPECT_EQ(Done(client->ConsumeItem({"", potion, 2}, ct)).Error->Error, ErrorCode::InvalidParams);
    EXPECT_EQ(Done(client->ConsumeItem({"", potion, 1}, ct)).Payload.RemainingUses, 0);
    EXPECT_TRUE(Done(client->GetUserInventory({}, ct)).Payload.Inventory.empty());
    EXPECT_EQ(Done(client->ConsumeItem({"", potion, 1}, ct)).Error->Error, ErrorCode::ItemNotFound);
}

TEST_F(BackendEmulatorTest, RevokeReportsEveryItemItCouldNotRemove) {
    Login("device-1");
    // Unlike a bundle purchase, a grant is settled item by item: the unknown id gets a failed
    // result while the Sword and the Potion are still granted.
    auto granted =
        Done(server->GrantItemsToUser({player.PlayFabId, {"Sword", "Potion", "Unknown"}}, ct)).Payload;
    ASSERT_EQ(granted.ItemGrantResults.size(), 3U);
    EXPECT_FALSE(granted.ItemGrantResults[2].Result);
    const std::string sword = granted.ItemGrantResults[0].ItemInstanceId;
    const std::string potion = granted.ItemGrantResults[1].ItemInstanceId;

    // One entry is valid, one names an instance that does not exist, and one pairs a real instance
    // with the wrong player. The last must fail as well, so the Potion stays with its owner.
    RevokeInventoryItemsRequest revoke{
        {{player.PlayFabId, sword}, {player.PlayFabId, "no-such-instance"}, {"someone-else", potion}}};
    auto errors = Done(server->RevokeInventoryItems(revoke, ct)).Payload.Errors;
    ASSERT_EQ(errors.size(), 2U);
    EXPECT_EQ(errors[0].Item.ItemInstanceId, "no-such-instance");
    EXPECT_EQ(errors[0].Error, ErrorCode::ItemNotFound);
    EXPECT_EQ(errors[1].Item.ItemInstanceId, potion);
    auto left = Done(client->GetUserInventory({}, ct)).Payload.Inventory;
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(left[0].ItemInstanceId, potion);
}

TEST_F(BackendEmulatorTest, AddCurrencyAnswersTheChangeAndRefusesUnknownCodes) {
    Login("device-1");
    auto added = Done(server->AddUserVirtualCurrency({player.PlayFabId, "SC", 500}, ct)).Payload;
    // BalanceChange is the amount added and Balance the new total: 250 + 500 = 750.
    EXPECT_EQ(added.BalanceChange, 500);
    EXPECT_EQ(added.Balance, 750);
    EXPECT_EQ(Done(server->AddUserVirtualCurrency({player.PlayFabId, "XX", 5}, ct)).Error->Error,
              ErrorCode::InvalidParams);
    // A negative amount is refused, so this call cannot be used to take currency away.
    EXPECT_EQ(Done(server->AddUserVirtualCurrency({player.PlayFabId, "SC", -5}, ct)).Error->Error,
              ErrorCode::InvalidParams);
}

TEST_F(BackendEmulatorTest, RechargingCurrencyRegainsUnitsUpToItsMaximum) {
    Login("device-1");
    // 24 a day is one an hour, up to 12; the player starts with 10.
    clock.Advance(TimeSpan::FromMinutes(90));
    // The 90 minutes outlast the one-hour session, so the client needs a new ticket before it can
    // read the inventory.
    Login("device-1");
    auto inventory = Done(client->GetUserInventory({}, ct)).Payload;
    // 90 minutes at one unit an hour add one whole unit, 10 + 1 = 11, and the remaining half hour
    // counts towards the next, which is therefore due in 1800 seconds.
    EXPECT_EQ(inventory.VirtualCurrency["EN"], 11);
    EXPECT_EQ(inventory.VirtualCurrencyRechargeTimes["EN"].RechargeMax, 12);
    EXPECT_EQ(inventory.VirtualCurrencyRechargeTimes["EN"].SecondsToRecharge, 30 * 60);
    clock.Advance(TimeSpan::FromHours(10));
    Login("device-1");
    // Ten more hours would bring 11 to 21 or above, but recharging stops at the maximum of 12.
    EXPECT_EQ(Balance("EN"), 12);
    EXPECT_FALSE(inventory.VirtualCurrencyRechargeTimes.count("SC"));
}

TEST_F(BackendEmulatorTest, CombinedInfoAndTitleDataKeepTheBackendOrder) {
    Login("device-1");
    GetPlayerCombinedInfoRequest request;
    request.PlayFabId = player.PlayFabId;
    request.InfoRequestParameters.GetTitleData = true;
    request.InfoRequestParameters.GetUserVirtualCurrency = true;
    auto info = Done(server->GetPlayerCombinedInfo(request, ct)).Payload.InfoResultPayload;
    ASSERT_TRUE(info.TitleData.has_value());
    // Entries come back in seed order, and parts that the request did not ask for stay unset
    // instead of being returned empty.
    EXPECT_EQ(info.TitleData->begin()->first, "First");
    EXPECT_EQ(info.UserVirtualCurrency->begin()->first, "SC");
    EXPECT_FALSE(info.UserData.has_value());
    EXPECT_EQ(Done(server->GetTitleData({std::vector<std::string>{"Second"}}, ct)).Payload.Data.size(), 1U);
}

TEST_F(BackendEmulatorTest, DeletePlayerRemovesTheAccountAndItsSessions) {
    Login("device-1");
    Done(server->UpdateUserData(Write("A", "1"), ct));
    EXPECT_TRUE(Done(server->DeletePlayer({player.PlayFabId}, ct)).IsSuccess());
    // The client still presents its old ticket, so this shows that deletion ended the session as
    // well as the account.
    EXPECT_EQ(Done(client->GetTime({}, ct)).Error->Error, ErrorCode::NotAuthenticated);
    EXPECT_EQ(Done(server->DeletePlayer({player.PlayFabId}, ct)).Error->Error, ErrorCode::AccountNotFound);
    // The custom id is free again after the deletion, so the same device gets a new account.
    EXPECT_TRUE(Login("device-1").NewlyCreated);
}

TEST_F(BackendEmulatorTest, InjectedFaultsHitOnlyTheNamedCallsInOrder) {
    Login("device-1");
    // Faults are queued by call name, with the prefix "Server." for the server interface, and the
    // count says how many calls fail. The GetUserData call in between uses up none of them.
    emulator->FailNext("GetTime", ErrorCode::ConnectionError, 2);
    emulator->FailNext("Server.GetTitleData", ErrorCode::NotAuthenticated);
    EXPECT_TRUE(Done(client->GetUserData({}, ct)).IsSuccess());
    EXPECT_EQ(Done(client->GetTime({}, ct)).Error->Error, ErrorCode::ConnectionError);
    EXPECT_EQ(Done(client->GetTime({}, ct)).Error->Error, ErrorCode::ConnectionError);
    EXPECT_TRUE(Done(client->GetTime({}, ct)).IsSuccess());
    EXPECT_EQ(Done(server->GetTitleData({}, ct)).Error->Error, ErrorCode::NotAuthenticated);
    // Calls that failed by injection are counted too: two failures and one success make 3.
    EXPECT_EQ(emulator->CallCount("GetTime"), 3);
}

TEST_F(BackendEmulatorTest, InjectedDelayRunsTheCallAfterItOnTheFrameClock) {
    Login("device-1");
    emulator->DelayNext("Server.UpdateUserData", TimeSpan::FromSeconds(1));
    auto write = server->UpdateUserData(Write("A", "1"), ct);
    EXPECT_FALSE(write.IsCompleted());
    // The delay holds back the whole call and not just its answer, so the write is not visible
    // yet.
    EXPECT_TRUE(Done(client->GetUserData({}, ct)).Payload.Data.empty());
    // 900 ms of frames fall short of the one-second delay, so the write must still be pending.
    RunFor(TimeSpan::FromMilliseconds(900));
    EXPECT_FALSE(write.IsCompleted());
    ASSERT_TRUE(RunUntilComplete(write));
    EXPECT_EQ(write.Result().Payload.DataVersion, 1U);
}

TEST_F(BackendEmulatorTest, TheDatabaseFileHoldsWhatWasWrittenAfterARestart) {
    Testing::TempFolder folder;
    const auto file = folder.Path() / "backend.sqlite";
    Open(file);
    const std::string id = Login("device-1").PlayFabId;
    Done(server->UpdateUserReadOnlyData(Write("AccountModel", "{\"x\":1}"), ct));
    Done(client->PurchaseItem({"Potion", "SC", 10}, ct));

    // Closes the first emulator and opens a second on the same file. Seeding runs again here and
    // must not reset what existing players own.
    Open(file);
    LoginResult again = Login("device-1");
    EXPECT_EQ(again.PlayFabId, id);
    EXPECT_FALSE(again.NewlyCreated);
    auto readOnly = Done(client->GetUserReadOnlyData({}, ct)).Payload;
    EXPECT_EQ(readOnly.DataVersion, 1U);
    EXPECT_EQ(readOnly.Data["AccountModel"].Value, "{\"x\":1}");
    // 250 - 10 for the Potion; a balance of 250 would mean that the purchase was lost or the
    // account was seeded anew.
    EXPECT_EQ(Balance("SC"), 240);
    EXPECT_EQ(Done(client->GetUserInventory({}, ct)).Payload.Inventory.size(), 1U);
}

TEST_F(BackendEmulatorTest, CloudFunctionsRunAsTheCallingPlayer) {
    Login("device-1");
    std::string seenPlayer;
    // The handler sets only the result. The emulator passes in the id of the calling player and
    // adds the function name to the answer.
    emulator->RegisterFunction(
        "Echo", [&](ExecuteFunctionRequest request, std::string playFabId, CancellationToken) {
            seenPlayer = playFabId;
            ExecuteFunctionResult result;
            result.FunctionResult = request.FunctionParameter;
            return Platform::FromResult(BackendResult<ExecuteFunctionResult>::Success(result));
        });
    // Shares the player context with the client, so the client's login and ForgetAllCredentials
    // also decide what this handle may do.
    auto cloud = emulator->CreateCloudScript(&player);
    ExecuteFunctionRequest request;
    request.FunctionName = "Echo";
    request.FunctionParameter = {{"x", 1}};
    auto answer = Done(cloud->ExecuteFunction(request, ct));
    ASSERT_TRUE(answer.IsSuccess());
    EXPECT_EQ(answer.Payload.FunctionName, "Echo");
    EXPECT_EQ((*answer.Payload.FunctionResult)["x"], 1);
    EXPECT_EQ(seenPlayer, player.PlayFabId);

    request.FunctionName = "Unknown";
    // An unknown function is reported inside the payload as a script error, whereas a missing
    // login is reported as an error of the call itself.
    EXPECT_EQ(Done(cloud->ExecuteFunction(request, ct)).Payload.Error->Error, "CloudScriptNotFound");
    client->ForgetAllCredentials();
    // The request still names the unknown function, so this answer also shows that the login is
    // checked before the function is looked up.
    EXPECT_EQ(Done(cloud->ExecuteFunction(request, ct)).Error->Error, ErrorCode::NotAuthenticated);
}

TEST(BackendSeed, ReadsTheCommittedSeedFiles) {
    // Reads the seed files from the source assets directory, whose path is a macro set by the
    // build, so a change to those files can fail this test.
    SeedData seed = ReadSeedData(std::filesystem::path(KORVEL_SOURCE_ASSETS) / "backend");
    EXPECT_FALSE(seed.Catalog.empty());
    EXPECT_FALSE(seed.TitleData.empty());
    EXPECT_EQ(seed.Currencies.size(), 3U);
}

}  // namespace
