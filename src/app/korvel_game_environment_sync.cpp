/*
 * Brings the game's services up one after another while the loading screen advances.
 * SynchronizeServices drives the order: acquisition data feeds the login, the login's result
 * decides whether loading goes on and shapes the analytics call, and assets, localization and the
 * custom step follow. The other methods each wrap one service and mostly log how long it took.
 * LatestRecordedLoadingStepInfo links the progress events, each built from the one before, so the
 * steps must be sent in order. HeartBeatTask and KeepAdsLoadedTask hold work that goes on after
 * the method that started it has returned.
 */
#include "app/korvel_game_environment.h"
#include "backend/i_account_service.h"
#include "content/localization_parser.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/shared_extensions.h"
#include "foundation/task_extension.h"
#include "monetization/i_acquisition_data_service.h"
#include "monetization/i_ad_service.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "monetization/i_notification_service.h"

namespace Korvel::Services {

namespace Log = KorvelLoggerExtensions;
using Shared::TaskExtension::WithCancel;
using Steps = AnalyticsEvent::GameLoadingStep::DefaultStep::KorvelGameEnvironment;

namespace {

// Time since start, rounded to whole milliseconds for the loading step event.
int32_t ElapsedMs(Platform::DateTime start) {
    return Shared::SharedExtensions::Round((Platform::DateTime::UtcNow() - start).TotalMilliseconds());
}

// A login id is a credential: only its ends are shown.
std::string MaskedCustomId(const std::string& id) {
    // Ids of up to four characters are starred completely. The two ends below would together show
    // a four-character id in full, and for a shorter one the unsigned size() - 4 would wrap round.
    if (id.size() <= 4) {
        return std::string(id.size(), '*');
    }
    // Keeps the length visible: "abcdefg" has 7 characters, so 3 stars stand between the ends and
    // the result is "ab***fg".
    return id.substr(0, 2) + std::string(id.size() - 4, '*') + id.substr(id.size() - 2);
}

}  // namespace

// Returns false only when the login reports an error; a step that throws ends the task with that
// exception instead. The progress values rise from 0.4 to 0.8 here, and the closing event carries
// 1.0.
Platform::Task<bool> KorvelGameEnvironment::SynchronizeServices(Platform::CancellationToken ct) {
    // A strong reference in the coroutine frame keeps the environment alive across each co_await
    // below. It is null when no shared_ptr owns the object, and then the caller has to keep it
    // alive.
    const auto keep = weak_from_this().lock();
    const Platform::DateTime start = Log::LogStartLoad(Logger(), "SynchronizeServices");
    ReportProgress(0.4F);
    const Models::AcquisitionSourceModel acquisition = co_await WithCancel(SynchronizeAppsFlyer(ct), ct);
    // The first link of the chain is built directly, with the time measured since this method
    // began. SendAndIncrementLoadingStep derives each later step from it, so this must be set
    // before the first such call.
    LatestRecordedLoadingStepInfo =
        Steps::SynchronizeAcquisitionSource(0.4F, ElapsedMs(start), true, Steps::Login);
    Analytics()->SendEvent(LatestRecordedLoadingStepInfo.Step);

    // The login needs the acquisition model, which is why the acquisition step is awaited first.
    const Result<Models::AccountModel> login = co_await Login(acquisition, ct);
    ReportProgress(0.5F);
    SendAndIncrementLoadingStep(0.5F, Steps::SaveToDisk);
    // Without an account none of the steps below run, so no analytics, asset or advert service is
    // started by this method.
    if (login.IsError()) {
        Log::LogError(Logger(), "Login failed, cannot proceed", "SynchronizeServices");
        co_return false;
    }

    // Both models are read once here. SaveToDisk and SynchronizeAnalytics receive these copies,
    // and the adverts get PlayerAnalyticsId from the same one, as it stood before the analytics
    // step.
    const auto analytics = Database()->GetSingleton<Models::AnalyticsModel>("SynchronizeServices");
    const auto account = Database()->GetSingleton<Models::AccountModel>("SynchronizeServices");
    co_await WithCancel(SaveToDisk(analytics, account, ct), ct);

    ReportProgress(0.55F);
    SendAndIncrementLoadingStep(0.55F, Steps::SynchronizeAnalytics);
    co_await WithCancel(
        SynchronizeAnalytics(analytics, login.Model.IsNewAccount, login.Model.RequiresPlayerCreation, ct),
        ct);

    ReportProgress(0.6F);
    SendAndIncrementLoadingStep(0.6F, Steps::SynchronizeAssetService);
    // The bool result is not looked at: when the asset service reports false, that is logged and
    // loading goes on.
    co_await WithCancel(SynchronizeAssetService(ct), ct);

    ReportProgress(0.65F);
    SendAndIncrementLoadingStep(0.65F, Steps::SynchronizeLocalization);
    co_await WithCancel(SynchronizeLocalization(ct), ct);

    ReportProgress(0.7F);
    SendAndIncrementLoadingStep(0.7F, Steps::SynchronizeMergeService);
    // The merge service has nothing to bring up at start-up.

    ReportProgress(0.75F);
    SendAndIncrementLoadingStep(0.75F, Steps::SynchronizeNotificationService);
    ReportProgress(0.76F);
    // Adverts initialise beside the remaining steps and the first menu; nothing waits for them.
    (void)WithCancel(SynchronizeAds(analytics.PlayerAnalyticsId, ct), ct);

    ReportProgress(0.8F);
    SendAndIncrementLoadingStep(0.8F, Steps::CustomSynchronizeServices);
    // By now login, saving, analytics, assets and localization have been awaited, so custom code
    // may build on them. The adverts may still be initialising.
    co_await WithCancel(CustomSynchronizeServices(ct), ct);

    Log::LogLoadTime(Logger(), start, "SynchronizeServices");
    SendLastLoadingStep();
    co_return true;
}

Platform::Task<Models::AcquisitionSourceModel> KorvelGameEnvironment::SynchronizeAppsFlyer(
    Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    const Platform::DateTime start = Log::LogStartLoad(Logger(), "SynchronizeAppsFlyer");
    // The model goes back to SynchronizeServices, which hands it to Login. The load time below is
    // logged only if this await does not throw.
    const Models::AcquisitionSourceModel acquisition =
        co_await WithCancel(Resolve<IAcquisitionDataService>()->SynchronizeWithServers(ct), ct,
                            Platform::String("SynchronizeAppsFlyer"));
    Log::LogLoadTime(Logger(), start, "SynchronizeAppsFlyer");
    co_return acquisition;
}

// Picks one of two login routes and returns the service's result as it is, errors included, so the
// caller has to test IsError. The acquisition model is taken by value and lives in the coroutine
// frame for as long as the login runs.
Platform::Task<Result<Models::AccountModel>> KorvelGameEnvironment::Login(
    Models::AcquisitionSourceModel acquisitionSourceModel, Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    const Platform::DateTime start = Log::LogStartLoad(Logger(), "Login");
    const auto accountService = Resolve<IAccountService>();
    const Platform::String customId = GenericDependencies->GetCustomLoginIdOrDefault();
    Result<Models::AccountModel> result;
    // A null or empty custom id means the ordinary device login.
    if (!customId.IsNullOrEmpty()) {
        Log::LogMessageYellow(
            Logger(), "Logging in with custom developer id " + MaskedCustomId(customId.Value()), "Login");
        result = co_await accountService->LoginWithCustomId(customId, acquisitionSourceModel, ct);
    } else {
        Log::LogMessage(Logger(), "Logging in normally", "Login");
        result = co_await accountService->LoginWithDevice(acquisitionSourceModel, ct);
    }
    if (!result.IsError()) {
        Log::LogLoadTime(Logger(), start, "Login");
        // The heartbeat starts only after a successful login and is not awaited. Storing the task
        // keeps hold of it after Login returns, and it runs under the same cancellation token as
        // the loading.
        HeartBeatTask = accountService->StartHeartBeat(ct);
    }
    co_return result;
}

Platform::Task<> KorvelGameEnvironment::SynchronizeAnalytics(Models::AnalyticsModel analytics,
                                                             bool isNewAccount,
                                                             bool requiredPlayerCreationThisSession,
                                                             Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    const Platform::DateTime start = Log::LogStartLoad(Logger(), "SynchronizeAnalytics");
    // The last flag is true for a new account as well as for an old one whose player still had to
    // be created. With isNewAccount false and requiredPlayerCreationThisSession true, the service
    // receives false and then true.
    co_await WithCancel(
        Analytics()->SynchronizeWithServers(analytics, GenericDependencies->GetProductId(), isNewAccount,
                                            isNewAccount || requiredPlayerCreationThisSession, ct),
        ct, Platform::String("SynchronizeAnalytics"));
    Log::LogLoadTime(Logger(), start, "SynchronizeAnalytics");
}

Platform::Task<bool> KorvelGameEnvironment::SynchronizeAssetService(Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    const bool result = co_await WithCancel(Resolve<Engine::IAssetService>()->SynchronizeWithServers(ct), ct,
                                            Platform::String("SynchronizeAssetService"));
    if (!result) {
        Log::LogError(Logger(), "Unable to SynchronizeWithServers IAssetService", "SynchronizeAssetService");
    }
    co_return result;
}

Platform::Task<> KorvelGameEnvironment::SynchronizeLocalization(Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    const Platform::DateTime start = Log::LogStartLoad(Logger(), "SynchronizeLocalization");
    co_await WithCancel(InitializeLocalizationService(ct), ct);
    Log::LogLoadTime(Logger(), start, "SynchronizeLocalization");
}

Platform::Task<> KorvelGameEnvironment::InitializeLocalizationService(Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    const auto localization = Resolve<ILocalizationService<Platform::Ui::FontAssetPtr>>();
    const auto assets = Resolve<Engine::IAssetService>();
    const auto current = localization->CurrentLanguage();
    // With no current language a default-constructed code is passed on, so the parser is called
    // either way.
    const Platform::String code = current ? current->LanguageCode : Platform::String();
    co_await Engine::LocalizationParser::AddDynamicLocalization<Platform::Ui::FontAssetPtr>(localization,
                                                                                            assets, code, ct);
}

namespace {

// The poll as the environment keeps it; it ends only through cancellation.
Platform::Task<bool> KeepAdsLoaded(std::shared_ptr<IAdService> ads, Platform::CancellationToken ct) {
    // The shared_ptr parameter is a copy in this coroutine's frame, so the advert service outlives
    // the poll. The co_return below turns the awaited poll into the Task<bool> that
    // KeepAdsLoadedTask stores.
    co_await ads->KeepAdsLoaded(ct);
    co_return true;
}

}  // namespace

Platform::Task<bool> KorvelGameEnvironment::SynchronizeAds(Platform::String analyticsId,
                                                           Platform::CancellationToken ct) {
    // SynchronizeServices does not wait for this task, so this reference may be what keeps the
    // environment alive until the field below has been written.
    const auto keep = weak_from_this().lock();
    const auto ads = Resolve<IAdService>();
    const bool initialized =
        co_await WithCancel(ads->Initialize(std::move(analyticsId), ct), ct, Platform::String("SynchronizeAds"));
    // The poll starts only once the adverts are initialised; otherwise KeepAdsLoadedTask stays as
    // it was.
    if (initialized) {
        KeepAdsLoadedTask = KeepAdsLoaded(ads, ct);
    }
    co_return initialized;
}

Platform::Task<bool> KorvelGameEnvironment::SynchronizeNotificationService(Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    const auto notifications = TryResolve<INotificationService>();
    // Notifications are optional: with no service registered the result is false, the same value a
    // sync that did not succeed gives.
    if (!notifications) {
        co_return false;
    }
    co_return co_await WithCancel(notifications->SynchronizeWithServers(ct), ct,
                                  Platform::String("SynchronizeNotificationService"));
}

Platform::Task<bool> KorvelGameEnvironment::SynchronizeLocalConfigurations(Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    const Platform::DateTime start = Log::LogStartLoad(Logger(), "SynchronizeLocalConfigurations");
    std::shared_ptr<Shared::ITransaction> transaction = Database()->BeginTransaction();
    // The destructor disposes of the transaction on every way out of the coroutine, including an
    // exception from Upsert or Commit. It also runs after a successful commit.
    struct DisposeOnExit {
        std::shared_ptr<Shared::ITransaction> transaction;
        ~DisposeOnExit() { transaction->Dispose(); }
    } dispose{transaction};
    // The starting store is only added to the transaction here; the Commit below is what writes
    // it.
    transaction->Upsert(GetStartingStore(), "SynchronizeLocalConfigurations");
    co_await WithCancel(transaction->Commit(ct, "SynchronizeLocalConfigurations"), ct);
    Log::LogLoadTime(Logger(), start, "SynchronizeLocalConfigurations");
    co_return true;
}

// Sends one event and makes it the base of the next. The name passed is that of the work about to
// begin: after the login the call is made with 0.5 and SaveToDisk, just before SaveToDisk runs.
void KorvelGameEnvironment::SendAndIncrementLoadingStep(float currentStepLoadingProgress,
                                                        Platform::String nextStepName) {
    LoadingStepInfo next = LatestRecordedLoadingStepInfo.CreateNextStep(currentStepLoadingProgress, true,
                                                                        std::move(nextStepName));
    // The event has to go out before the move below, which leaves next without dependable
    // contents.
    Analytics()->SendEvent(next.Step);
    LatestRecordedLoadingStepInfo = std::move(next);
}

void KorvelGameEnvironment::SendLastLoadingStep() {
    const LoadingStepInfo last = LatestRecordedLoadingStepInfo.CreateNextStep(1.0F, true, "NONE");
    Analytics()->SendEvent(last.Step);
    // Clearing the record ends the chain, so a later run does not continue from this one's last
    // step.
    LatestRecordedLoadingStepInfo = LoadingStepInfo();
}

}  // namespace Korvel::Services
