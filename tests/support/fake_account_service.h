/*
 * Answers account calls from public fields that a test sets, and logs the calls a test may want to
 * check. Both login methods add to Calls and hand over to Login, which either refuses or writes
 * Account and Analytics through Database before it answers. GetTime has its own switches for
 * holding, throwing and failing. The fields are read while a call runs, so a test can change them
 * between calls. Database starts out null and must be set before a login that is to succeed.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/i_account_service.h"
#include "data/i_database.h"
#include "platform/runtime/task.h"

namespace Testing {

// An account service with scripted answers that records what it was asked. A successful login
// stores the AccountModel and AnalyticsModel in the database, as the real one does.
class FakeAccountService final : public Korvel::Services::IAccountService {
public:
    using AccountResult = Korvel::Services::Result<Korvel::Models::AccountModel>;
    using TimeResult = Korvel::Services::Result<Korvel::Models::TimeModel>;

    std::shared_ptr<Korvel::Shared::ISynchronousDatabase> Database;
    // ResultType of the next logins; 0 succeeds.
    Korvel::Shared::ResultType LoginResultType = Korvel::Shared::ResultType::Succeeded;
    Korvel::Models::AccountModel Account = [] {
        Korvel::Models::AccountModel account;
        account.PlayerId = "player-1";
        account.ThirdPartyServicePlayerId = "ABC123";
        account.IsNewAccount = true;
        return account;
    }();
    Korvel::Models::AnalyticsModel Analytics = [] {
        Korvel::Models::AnalyticsModel analytics;
        analytics.PlayerAnalyticsId = "analytics-1";
        return analytics;
    }();
    // ResultType of GetTime.
    Korvel::Shared::ResultType TimeResultType = Korvel::Shared::ResultType::Succeeded;
    // When set, GetTime answers only when this completes.
    Platform::TaskCompletionSource<bool>* TimeGate = nullptr;
    // When set, GetTime throws instead of answering.
    bool TimeThrows = false;

    // Entries are in call order. A custom login includes its id, so logging in with the id abc
    // adds "LoginWithCustomId abc".
    std::vector<std::string> Calls;
    int HeartBeats = 0;
    int ForgottenCredentials = 0;

    bool IsLoggedIn() const override { return !Calls.empty(); }
    Korvel::Models::AccountModel CurrentAccountModel() const override { return Account; }
    void ForgetAllCredentials() override { ++ForgottenCredentials; }

    Platform::Task<AccountResult> LoginWithDevice(Korvel::Models::AcquisitionSourceModel,
                                                  Platform::CancellationToken ct) override {
        Calls.push_back("LoginWithDevice");
        return Login(ct);
    }
    Platform::Task<AccountResult> LoginWithCustomId(Platform::String loginId,
                                                    Korvel::Models::AcquisitionSourceModel,
                                                    Platform::CancellationToken ct) override {
        Calls.push_back("LoginWithCustomId " + loginId.Value());
        return Login(ct);
    }
    // The call is logged before the wait, so a test can see a request that is still held.
    // TimeThrows and TimeResultType are read after it, which lets a test choose the outcome while
    // the gate is closed; a throw wins over a failure. The token is ignored, so cancelling does
    // not end the wait.
    Platform::Task<TimeResult> GetTime(Platform::CancellationToken) override {
        Calls.push_back("GetTime");
        if (TimeGate != nullptr) {
            co_await TimeGate->GetTask();
        }
        if (TimeThrows) {
            throw Platform::InvalidOperationException("the time request broke");
        }
        if (TimeResultType != Korvel::Shared::ResultType::Succeeded) {
            co_return TimeResult::Failure("no time", "Generic.Errors.ConnectionFailed", TimeResultType);
        }
        // The clock is read twice in no fixed order, so the two times can differ slightly and
        // neither is sure to be the earlier.
        co_return TimeResult(
            Korvel::Models::TimeModel(Platform::DateTime::UtcNow(), Platform::DateTime::UtcNow()));
    }
    // Gives a default-constructed Result, as do the delete, reset and create methods below; none
    // of them is logged or touches Database.
    Platform::Task<Korvel::Services::Result<Korvel::Models::DataSynchronizationDTO>> SynchronizeAllData(
        Platform::CancellationToken) override {
        co_return Korvel::Services::Result<Korvel::Models::DataSynchronizationDTO>();
    }
    Platform::Task<Korvel::Services::Result<>> DeleteCurrentAccount(Platform::CancellationToken) override {
        co_return Korvel::Services::Result<>();
    }
    Platform::Task<Korvel::Services::Result<>> DeleteAccounts(Platform::Array<Platform::String>,
                                                              Platform::TimeSpan,
                                                              Platform::CancellationToken) override {
        co_return Korvel::Services::Result<>();
    }
    // The count goes up at the call itself, not when the task ends. The one-hour delay keeps the
    // task pending through a test unless ct is cancelled.
    Platform::Task<> StartHeartBeat(Platform::CancellationToken ct) override {
        ++HeartBeats;
        return Platform::Delay(Platform::TimeSpan::FromHours(1), ct);
    }
    Platform::Task<Korvel::Services::Result<Korvel::Models::DeletedModelsDTO>> ResetCurrentPlayer(
        Platform::CancellationToken) override {
        co_return Korvel::Services::Result<Korvel::Models::DeletedModelsDTO>();
    }
    Platform::Task<Korvel::Services::Result<Korvel::Models::DataVersionModel>> CreateNewPlayerData(
        Korvel::Models::AccountModel, Korvel::Models::AnalyticsModel, Platform::CancellationToken) override {
        co_return Korvel::Services::Result<Korvel::Models::DataVersionModel>();
    }
    Platform::Task<AccountResult> CreateNewAccount(Platform::String, Korvel::Models::AcquisitionSourceModel,
                                                   std::vector<Korvel::Shared::ModelBox>,
                                                   Platform::CancellationToken) override {
        co_return AccountResult();
    }

private:
    // The refusal is decided first, so a refused login leaves the database untouched and works
    // even with Database unset.
    Platform::Task<AccountResult> Login(Platform::CancellationToken ct) {
        if (LoginResultType != Korvel::Shared::ResultType::Succeeded) {
            co_return AccountResult::Failure("login refused", "Generic.Errors.ConnectionFailed",
                                             LoginResultType);
        }
        // Each write is awaited, so both models are stored by the time the caller gets the
        // account. If the account write throws, the analytics write is not reached.
        co_await Database->Upsert(Account, ct, "FakeAccountService");
        co_await Database->Upsert(Analytics, ct, "FakeAccountService");
        co_return AccountResult(Account);
    }
};

}  // namespace Testing
