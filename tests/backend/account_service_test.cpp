/*
 * Drives the account service against a backend emulator through login, synchronisation, heart
 * beat, reset, deletion and account creation. A login takes one of three roads: it answers from
 * the local account record, synchronises with the SDK session that is already open, or logs in at
 * the backend and then synchronises. Which road was taken is read from the emulator's call log and
 * the analytics events. The SDK's player and the most recently used login id are static, so they
 * are state shared by every service instance in a test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "backend/account_service.h"
#include "data/account_models.h"
#include "foundation/serialization_extension.h"
#include "support/backend_fixture.h"

namespace {

using namespace Platform::Sdk::Backend;
using namespace Korvel::Services;
using Korvel::Models::AccountModel;
using Korvel::Models::AcquisitionSourceModel;
using Korvel::Models::AnalyticsModel;
using Korvel::Shared::ResultType;
using Korvel::Shared::SerializationExtension;

// Holds one service over the base fixture's databases, emulator, logger and analytics. Tests
// change the world underneath it, by dropping local records, removing backend keys or injecting
// faults, and then call the service again.
class AccountServiceTest : public Testing::BackendServicesFixture {
protected:
    AccountServiceTest() {
        logger->SilenceContaining("WaitPlayFabWithRetry");
        logger->SilenceContaining("Sending local request");
    }

    // Reads the fixture's dependencies at the time of the call. A service already built keeps
    // working with what it was given, so a test that swaps the cache or the dependencies has to
    // call this again.
    std::shared_ptr<AccountService> NewService() {
        return std::make_shared<AccountService>(dependencies, NetworkConfig::Local(), backendDatabase,
                                                "device-1", 60);
    }
    static AcquisitionSourceModel Source() {
        AcquisitionSourceModel source;
        source.CampaignId = "campaign";
        return source;
    }
    // Runs the login to its end with the fixture's token, so the checks that follow see the stored
    // records and the events it caused.
    Result<AccountModel> Login(const std::string& id) {
        return Completed(service->LoginWithCustomId(id, Source(), ct));
    }
    int Logins() const { return emulator->CallCount("LoginWithCustomID"); }
    std::vector<std::string> Events() const { return analytics->EventNames(); }

    // The base fixture is constructed before this member, which is why the initialiser can already
    // use dependencies and backendDatabase.
    std::shared_ptr<AccountService> service = NewService();
};

TEST_F(AccountServiceTest, NewPlayerIsCreatedOnceWithExactlyTwoReadOnlyEntriesAndLoggedInAfterTheSync) {
    const auto login = Login("player-a");
    ASSERT_FALSE(login.IsError()) << login.DeveloperErrorMessage.Value();
    EXPECT_TRUE(login.Model.IsNewAccount);
    EXPECT_TRUE(login.Model.RequiresPlayerCreation);
    // The comparison covers the order too: the creation is reported before the login, and nothing
    // else is reported.
    EXPECT_EQ(Events(), (std::vector<std::string>{"PlayerAccountCreated", "PlayerLoggedIn"}));

    const auto readOnly = Store(BackendEmulator::ReadOnlyDataStore);
    // This has to be fatal, because the next lines dereference the first and second entries.
    ASSERT_EQ(readOnly.size(), 2u);
    EXPECT_EQ(readOnly.begin()->first, "AccountModel");
    EXPECT_EQ(std::next(readOnly.begin())->first, "AnalyticsModel");
    auto stored =
        SerializationExtension::FromJsonWithTypeCastTo<AccountModel>(readOnly.at("AccountModel").Value);
    EXPECT_EQ(stored.PlayerId, login.Model.PlayerId);
    // Start-up relies on both singletons being stored.
    EXPECT_TRUE(local->ContainsSingleton<AccountModel>());
    EXPECT_EQ(local->GetSingleton<AnalyticsModel>("test").PlayerAnalyticsId.Value(), "analytics-id");
    EXPECT_TRUE(local->ContainsSingleton<Korvel::Models::TimeModel>());
    // The login writes nothing back but the creation: the player data it read stays as it is.
    EXPECT_EQ(emulator->CallCount("Server.UpdateUserReadOnlyData"), 1);
    EXPECT_EQ(emulator->CallCount("Server.UpdateUserData"), 0);
    EXPECT_TRUE(service->IsLoggedIn());
}

TEST_F(AccountServiceTest, LoginRoads) {
    ASSERT_FALSE(Login("player-a").IsError());
    const AccountModel first = service->CurrentAccountModel();

    // Same id again: the local record, no backend call at all.
    emulator->ClearCallLog();
    // With the call log and the events both emptied, whatever shows up below belongs to the second
    // login alone.
    analytics->events.clear();
    auto again = Login("player-a");
    EXPECT_EQ(again.Model, first);
    EXPECT_TRUE(emulator->CallLog().empty());
    EXPECT_TRUE(Events().empty());

    // Another id while the SDK is logged in: the full road.
    ASSERT_FALSE(Login("player-b").IsError());
    // Nothing was cleared since the repeated login of player-a. That one made no call and no
    // event, so the one login and both events here are player-b's.
    EXPECT_EQ(Logins(), 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"PlayerAccountCreated", "PlayerLoggedIn"}));

    // After ForgetAllCredentials the local record no longer counts and the login goes to the backend;
    // the existing player is found, not created again.
    RunFor(Platform::TimeSpan::FromSeconds(1));
    service->ForgetAllCredentials();
    EXPECT_FALSE(service->IsLoggedIn());
    EXPECT_TRUE(local->ContainsSingleton<AccountModel>());
    emulator->ClearCallLog();
    analytics->events.clear();
    auto back = Login("player-a");
    ASSERT_FALSE(back.IsError());
    EXPECT_EQ(Logins(), 1);
    EXPECT_FALSE(back.Model.RequiresPlayerCreation);
    EXPECT_FALSE(back.Model.IsNewAccount);
    // The same PlayerId as in the first login shows that the backend found the old player,
    // although the local session had been forgotten.
    EXPECT_EQ(back.Model.PlayerId, first.PlayerId);
    EXPECT_EQ(Events(), std::vector<std::string>{"PlayerLoggedIn"});
    EXPECT_EQ(emulator->CallCount("Server.UpdateUserReadOnlyData"), 0) << "no new player data, no echo";
    EXPECT_EQ(emulator->CallCount("Server.UpdateUserData"), 0);
}

TEST_F(AccountServiceTest, SdkOnlyLoginSynchronisesAndTakesTheAccountFromTheSynchronisedData) {
    ASSERT_FALSE(Login("player-a").IsError());
    const AccountModel first = service->CurrentAccountModel();
    // Empties the local database but leaves the SDK's session open. The next login then finds no
    // local record and still needs no LoginWithCustomID; it gets the account by synchronising.
    Completed(local->DeleteAll(ct, "test"));
    emulator->ClearCallLog();
    analytics->events.clear();

    auto result = Login("player-a");
    ASSERT_FALSE(result.IsError());
    EXPECT_EQ(result.Model.PlayerId, first.PlayerId);
    EXPECT_EQ(Logins(), 0);
    EXPECT_EQ(Events(), std::vector<std::string>{"PlayerLoggedIn"});

    // Without an account record on the backend the road fails and leaves the last id as it was.
    Completed(local->DeleteAll(ct, "test"));
    // The key is removed in the emulator directly, so the service is not told. As the local
    // records are gone too, the synchronisation succeeds but brings no account.
    UpdateUserDataRequest removal;
    removal.PlayFabId = StaticPlayer().PlayFabId;
    removal.KeysToRemove = std::vector<std::string>{"AccountModel"};
    ASSERT_TRUE(emulator->UpdateUserData(removal, BackendEmulator::ReadOnlyDataStore).IsSuccess());
    logger->Clear();
    auto missing = Login("player-a");
    EXPECT_EQ(missing.ResultType, ResultType::GenericError);
    EXPECT_EQ(missing.PlayerMessageLocalizationKey.Value(), "Generic.Errors.Exception");
    EXPECT_EQ(missing.DeveloperErrorMessage.Value(),
              "No account was found in the synchronized data - this should not happen");
    // The id was recorded by the earlier successful login, and the failed one does not clear it.
    EXPECT_EQ(AccountService::MostRecentlyUsedLoginId().Value(), "player-a");
    EXPECT_EQ(Logins(), 0);
}

TEST_F(AccountServiceTest, SynchronisationFailsOnTheFirstFailingPartAndSendsNoLogin) {
    struct Case {
        const char* api;
        ErrorCode code;
        ResultType type;
        const char* key;
    };
    // The error code decides type and key, whichever call fails: NotAuthenticated keeps its own
    // result type and message, while InternalServerError becomes GenericError with the connection
    // message.
    const std::vector<Case> cases = {
        {"GetCatalogItems", ErrorCode::NotAuthenticated, ResultType::NotAuthenticated,
         "Generic.Errors.NotAuthenticated"},
        {"GetTime", ErrorCode::InternalServerError, ResultType::GenericError,
         "Generic.Errors.ConnectionFailed"},
        {"GetPlayerCombinedInfo", ErrorCode::InternalServerError, ResultType::GenericError,
         "Generic.Errors.ConnectionFailed"},
        {"Server.GetPlayerCombinedInfo", ErrorCode::NotAuthenticated, ResultType::NotAuthenticated,
         "Generic.Errors.NotAuthenticated"},
    };
    logger->SilenceContaining("Injected fault");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.api);
        // Logs the SDK out, as the player is static and would carry the session of the previous
        // case into this one, which would then skip the backend login.
        StaticPlayer() = AuthenticationContext{};
        // A new cache keeps a catalog fetched in one case from answering in the next. The order of
        // these three steps is fixed: the dependencies take the cache, and the service takes the
        // dependencies.
        cache = std::make_shared<Korvel::Services::InMemoryCache>(logger);
        dependencies = std::make_shared<ServiceDependencies>("1.0.0", local, cache, logger, analytics);
        service = NewService();
        analytics->events.clear();
        emulator->FailNext(c.api, c.code);
        // Each case uses its own id, such as player-GetTime, so it does not meet a player created
        // by an earlier case. The local database is the same throughout.
        auto result = Login(std::string("player-") + c.api);
        EXPECT_EQ(result.ResultType, c.type);
        EXPECT_EQ(result.PlayerMessageLocalizationKey.Value(), c.key);
        EXPECT_NE(result.DeveloperErrorMessage.Value().find(c.api), std::string::npos)
            << result.DeveloperErrorMessage.Value();
        const auto events = Events();
        EXPECT_EQ(std::count(events.begin(), events.end(), "PlayerLoggedIn"), 0);
        // The id is recorded only when the whole login has succeeded. Here the backend accepted
        // the login, but the synchronisation after it failed, so the id stays empty.
        EXPECT_TRUE(AccountService::MostRecentlyUsedLoginId().Value().empty());
        EXPECT_TRUE(local->ContainsSingleton<AccountModel>()) << "the login's own record stays";
    }
}

TEST_F(AccountServiceTest, EarlierPartWinsWhenTwoFail) {
    logger->SilenceContaining("Injected fault");
    // GetTime is armed first, yet the error must name GetCatalogItems. The fixed order of the
    // parts decides, not the order in which the faults were set or occur.
    emulator->FailNext("GetTime", ErrorCode::InternalServerError);
    emulator->FailNext("GetCatalogItems", ErrorCode::InternalServerError);
    auto result = Login("player-a");
    EXPECT_NE(result.DeveloperErrorMessage.Value().find("GetCatalogItems"), std::string::npos);
}

TEST_F(AccountServiceTest, SecondSynchronisationTakesTheCatalogFromTheCache) {
    ASSERT_FALSE(Login("player-a").IsError());
    emulator->ClearCallLog();
    auto sync = Completed(service->SynchronizeAllData(ct));
    ASSERT_FALSE(sync.IsError());
    // The login already fetched the catalog and left it in the cache. Time and player data are
    // asked for again on every synchronisation, which is why their counts are 1.
    EXPECT_EQ(emulator->CallCount("GetCatalogItems"), 0);
    EXPECT_EQ(emulator->CallCount("GetTime"), 1);
    EXPECT_EQ(emulator->CallCount("GetPlayerCombinedInfo"), 1);
    EXPECT_EQ(emulator->CallCount("Server.GetPlayerCombinedInfo"), 1);
    // The store versions read from the backend travel no further.
    EXPECT_EQ(sync.Model.AllPlayerDataDto.PlayerReadOnlyData.DataVersion.DataVersion, 0u);
    EXPECT_EQ(sync.Model.AllPlayerDataDto.PlayerReadOnlyData.Id().Value(), "IModel");
    EXPECT_FALSE(sync.Model.CatalogDto.Products.empty());
}

TEST_F(AccountServiceTest, DeveloperLoginIdNeverReachesTheLogInFull) {
    ASSERT_FALSE(Login("developer-login-7").IsError());
    for (const auto& entry : logger->Entries()) {
        EXPECT_EQ(entry.Line.find("developer-login-7"), std::string::npos) << entry.Line;
    }
    // The first three characters stay and the rest become asterisks, one for one: 17 characters
    // give dev and 14 asterisks. An id of three characters or fewer would be shown whole by that
    // rule, so abc is masked completely.
    EXPECT_EQ(MaskedLoginId{"developer-login-7"}.ToString(), "dev**************");
    EXPECT_EQ(MaskedLoginId{"abc"}.ToString(), "***");
}

// Starts every heart beat test with a logged-in player. A fatal failure in SetUp keeps the test
// body from running, so the bodies need not check the login again.
class HeartBeatTest : public AccountServiceTest {
protected:
    void SetUp() override { ASSERT_FALSE(Login("player-a").IsError()); }
    // The login's own synchronisation asks for the time as well, so the count is not 0 when a test
    // begins and has to be compared with a value taken beforehand.
    int TimeRequests() const { return emulator->CallCount("GetTime"); }
};

TEST_F(HeartBeatTest, AsksForTheTimeOneIntervalAfterStartAndAfterEveryAnswerFailuresIncluded) {
    const int before = TimeRequests();
    logger->Clear();
    Platform::CancellationTokenSource source;
    auto heartBeat = service->StartHeartBeat(source.Token());
    // The message is logged during the call itself, before a frame has run. It is entry 0 only
    // because the logger was cleared just above.
    EXPECT_EQ(logger->Entries().at(0).Message.Value(), "Starting HeartBeat");
    // At 59 seconds the first request is still due, and 1.5 seconds more make 60.5, just past the
    // interval. The spare half second matters later, as every wait starts at the previous answer
    // and not at an exact multiple of 60.
    RunFor(Platform::TimeSpan::FromSeconds(59));
    EXPECT_EQ(TimeRequests(), before);
    RunFor(Platform::TimeSpan::FromSeconds(1.5));
    EXPECT_EQ(TimeRequests(), before + 1);

    logger->SilenceContaining("Injected fault");
    emulator->FailNext("GetTime", ErrorCode::InternalServerError);
    RunFor(Platform::TimeSpan::FromSeconds(60));
    EXPECT_EQ(TimeRequests(), before + 2);
    RunFor(Platform::TimeSpan::FromSeconds(60));
    EXPECT_EQ(TimeRequests(), before + 3) << "a failed answer does not stop it";
    EXPECT_FALSE(heartBeat.IsCompleted());

    source.Cancel();
    // The waiting task notices the cancellation when frames run, not inside Cancel, and must then
    // end as cancelled.
    RunFrames(2);
    EXPECT_TRUE(heartBeat.IsCanceled());
}

TEST_F(HeartBeatTest, LostSessionLogsInAgainAndBeatsOn) {
    logger->SilenceContaining("Injected fault");
    logger->SilenceContaining("Lost the backend session");
    logger->SilenceContaining("Forgot credentials");
    // A copy is needed, because the new login replaces the ticket in the static player.
    const std::string before = StaticPlayer().SessionTicket;
    emulator->FailNext("GetTime", ErrorCode::NotAuthenticated);
    emulator->ClearCallLog();
    auto heartBeat = service->StartHeartBeat(ct);
    RunFor(Platform::TimeSpan::FromSeconds(61));
    EXPECT_FALSE(heartBeat.IsCompleted());
    EXPECT_EQ(emulator->CallCount("LoginWithCustomID"), 1);
    EXPECT_TRUE(service->IsLoggedIn());
    EXPECT_NE(StaticPlayer().SessionTicket, before) << "a new session";
    // The count is taken afresh because the new login synchronises and so asks for the time
    // itself. Only the request one interval later may add to it.
    const int requests = TimeRequests();
    RunFor(Platform::TimeSpan::FromSeconds(60));
    EXPECT_EQ(TimeRequests(), requests + 1);
}

TEST_F(HeartBeatTest, ExpiredTicketAnswersNotAuthenticated) {
    // A PlayFab session ticket lasts 24 hours, so 25 hours puts the one from SetUp an hour past
    // its end.
    clock.Advance(Platform::TimeSpan::FromHours(25));
    logger->SilenceContaining("1074");
    auto time = Completed(service->GetTime(ct));
    EXPECT_EQ(time.ResultType, ResultType::NotAuthenticated);
}

TEST_F(AccountServiceTest, ResetRemovesThePlayersRecordsOnBothSidesUnderTwoNames) {
    ASSERT_FALSE(Login("player-a").IsError());
    WriteEntry(BackendEmulator::UserDataStore, "AcquisitionSourceModel",
               SerializationExtension::ToJsonWithType(Source()));
    // This key names no record type. The reset removes only the keys it can match to a record, so
    // this one must be the single entry left in the player's data.
    WriteEntry(BackendEmulator::UserDataStore, "NotARecordType", "{}");
    Completed(local->UpsertUnsafe(Source(), ct, "test"));
    emulator->ClearCallLog();

    auto reset = Completed(service->ResetCurrentPlayer(ct));
    ASSERT_FALSE(reset.IsError()) << reset.DeveloperErrorMessage.Value();
    EXPECT_TRUE(Store(BackendEmulator::ReadOnlyDataStore).empty());
    const auto playerData = Store(BackendEmulator::UserDataStore);
    ASSERT_EQ(playerData.size(), 1u);
    EXPECT_EQ(playerData.begin()->first, "NotARecordType");
    // Deleted locally too: the references name concrete record types.
    EXPECT_FALSE(local->ContainsSingleton<AccountModel>());
    EXPECT_FALSE(local->ContainsSingleton<AnalyticsModel>());
    EXPECT_FALSE(local->Contains<AcquisitionSourceModel>("AcquisitionSourceModel"));
    // Each store reset once.
    EXPECT_EQ(std::count(emulator->CallLog().begin(), emulator->CallLog().end(), "Server.UpdateUserData"), 2)
        << "the reset, then the backend database's removal of what it names";
    // The reset also reports what it removed, and callers can rely on the account being in that
    // list.
    const auto names = reset.Model.DeletedModels;
    EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                            [](const auto& deleted) { return deleted.Id().Value() == "AccountModel"; }));
}

TEST_F(AccountServiceTest, DeletingTheCurrentAccountRemovesThePlayerAndItsLogin) {
    ASSERT_FALSE(Login("player-a").IsError());
    // Copied before the deletion, since the next login stores another player's id in the same
    // place. Comparing the two proves that a second player was made and not the first one revived.
    const std::string playFabId = StaticPlayer().PlayFabId;
    auto deleted = Completed(service->DeleteCurrentAccount(ct));
    ASSERT_FALSE(deleted.IsError());
    EXPECT_EQ(emulator->CallCount("Server.DeletePlayer"), 1);
    EXPECT_FALSE(service->IsLoggedIn());
    auto login = Login("player-a");
    ASSERT_FALSE(login.IsError());
    EXPECT_TRUE(login.Model.RequiresPlayerCreation) << "a new player under the same id";
    EXPECT_NE(StaticPlayer().PlayFabId, playFabId);
}

TEST_F(AccountServiceTest, DeleteAccountsWaitsAfterEveryDeletionAndReportsTheLastFailure) {
    const std::string first = LoginDirectly("first").PlayFabId;
    const std::string second = LoginDirectly("second").PlayFabId;
    // An empty list is a success, not an error.
    auto empty = Completed(service->DeleteAccounts(Platform::Array<Platform::String>::Empty(),
                                                   Platform::TimeSpan::FromSeconds(5), ct));
    EXPECT_FALSE(empty.IsError());

    const auto start = clock.Monotonic();
    auto deletion = service->DeleteAccounts(
        Platform::Array<Platform::String>(std::vector<Platform::String>{first, second}),
        Platform::TimeSpan::FromSeconds(5), ct);
    // Two deletions with 5 seconds after each take at least 10 seconds, so at 9 the task must
    // still be running. With a wait only between the two it would have ended after about 5.
    RunFor(Platform::TimeSpan::FromSeconds(9));
    EXPECT_FALSE(deletion.IsCompleted());
    RunUntilComplete(deletion);
    EXPECT_GE((clock.Monotonic() - start).TotalSeconds(), 10.0);
    EXPECT_FALSE(deletion.Result().IsError());
    EXPECT_EQ(emulator->CallCount("Server.DeletePlayer"), 2);

    logger->SilenceContaining("DeleteCurrentAccountWithServerAPI");
    // Neither id names an existing player: the first was never created and the second was deleted
    // above. The wait of 0 seconds keeps the run short.
    auto failed = service->DeleteAccounts(
        Platform::Array<Platform::String>(std::vector<Platform::String>{"NOSUCHPLAYER1", first}),
        Platform::TimeSpan::FromSeconds(0), ct);
    RunUntilComplete(failed);
    EXPECT_TRUE(failed.Result().IsError());
}

TEST_F(AccountServiceTest, CreateNewAccountForAnExistingIdFailsAndForgetsTheLogin) {
    ASSERT_FALSE(Login("player-a").IsError());
    logger->SilenceContaining("Attempting to create player");
    auto again = Completed(service->CreateNewAccount("player-a", Source(), {}, ct));
    EXPECT_EQ(again.ResultType, ResultType::GenericError);
    EXPECT_EQ(again.PlayerMessageLocalizationKey.Value(), "Generic.Errors.InvalidAction");
    // A refused creation also ends the session of the player who was logged in, so the caller has
    // to log in again before using the service.
    EXPECT_FALSE(StaticPlayer().IsLoggedIn());

    // The source is passed in two roles. As the second argument it describes the acquisition,
    // which a login does not write to the player's data; in the list it is initial player data and
    // is stored there.
    auto fresh = Completed(service->CreateNewAccount("player-new", Source(), {Source()}, ct));
    ASSERT_FALSE(fresh.IsError()) << fresh.DeveloperErrorMessage.Value();
    EXPECT_EQ(Store(BackendEmulator::ReadOnlyDataStore).size(), 2u);
    EXPECT_EQ(Store(BackendEmulator::UserDataStore).count("AcquisitionSourceModel"), 1u)
        << "the initial player data reaches the backend";
    // The refused creation dropped player-a as the last id, and the successful one does not record
    // player-new in its place.
    EXPECT_TRUE(AccountService::MostRecentlyUsedLoginId().Value().empty());
}

}  // namespace
