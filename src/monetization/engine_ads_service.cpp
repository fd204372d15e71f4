/*
 * Loads adverts ahead of time through the mediation SDK and shows them on request, with one code
 * path for both advert types, selected by a bool. Initialize must succeed before a show can pass
 * its checks; it also starts the first load of each type. A show takes the advert out of its
 * type's slot, runs it and starts the next load, while KeepAdsLoaded retries loads that ended
 * without an advert. The slots, the invalid-state flags and the on-screen flag are plain members
 * without locks, and the methods coordinate through them across their suspension points.
 */
#include "monetization/engine_ads_service.h"

#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "foundation/task_extension_retries.h"
#include "monetization/analytics_event.h"
#include "monetization/disableable_ads_service.h"
#include "monetization/video_ad.h"
#include "platform/engine/application.h"
#include "platform/runtime/format.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/sdk/ads/mediation_sdk.h"

namespace Korvel::Services::Engine {

namespace Log = KorvelLoggerExtensions;
using Shared::TaskExtension::WithCancel;

namespace {

// Used by KeepAdsLoaded when the configured interval is zero or negative; 60000 ms is one minute.
constexpr int32_t DefaultKeepAdsLoadedIntervalMs = 60000;

bool InternetReachable() { return Platform::Sdk::Ads::MediationSdk::Current().Settings.InternetReachable; }

// Turns a null string into an empty one, so that Value() is not called on null.
std::string Text(const Platform::String& value) { return value.IsNull() ? std::string() : value.Value(); }

}  // namespace

// Bundles what differs between the two advert types. The strings are copies, but slot and
// invalidState are references into the service, so writing through them changes its members. An
// instance must therefore not outlive the service; the coroutines that keep one across a
// suspension also hold a shared pointer to the service.
struct EngineAdsService::AdTypeValues {
    std::string type;
    std::string unitId;
    Slot& slot;
    bool& invalidState;
};

EngineAdsService::AdTypeValues EngineAdsService::ValuesOf(bool rewarded) {
    if (rewarded) {
        return {AdConfiguration::Constants::Rewarded::AdType, Text(Configuration.RewardedAdUnitId),
                CurrentlyLoadingRewardedAd, IsRewardedVideoAdLoadingInInvalidState};
    }
    return {AdConfiguration::Constants::Interstitial::AdType, Text(Configuration.InterstitialAdUnitId),
            CurrentlyLoadingInterstitialAd, IsInterstitialVideoAdLoadingInInvalidState};
}

// When adverts are off or the editor is running, the analytics and saving services and the
// configuration are dropped, and only the logger is passed on. Otherwise the service is created
// through make_shared, which its coroutines rely on when they call shared_from_this.
std::shared_ptr<IAdService> EngineAdsService::CreateOrDisabled(
    AdConfiguration adConfiguration, std::shared_ptr<Shared::IKorvelLogger> logger,
    std::shared_ptr<IAnalyticsAggregationService> analyticsService, std::shared_ptr<ISavingService> savingService) {
    if (!adConfiguration.ENABLED || Platform::Application::CurrentIsEditor()) {
        return std::make_shared<DisableableAdsService>(std::move(logger));
    }
    return std::make_shared<EngineAdsService>(std::move(logger), std::move(analyticsService), std::move(savingService),
                                              std::move(adConfiguration));
}

EngineAdsService::EngineAdsService(std::shared_ptr<Shared::IKorvelLogger> logger,
                                   std::shared_ptr<IAnalyticsAggregationService> analyticsService,
                                   std::shared_ptr<ISavingService> savingService, AdConfiguration configuration)
    : AnalyticsService(std::move(analyticsService)),
      Configuration(std::move(configuration)),
      Logger(std::move(logger)),
      SavingService(std::move(savingService)) {}

// The parameters come as type, unit, position, while the text gives type, position, unit. All
// three are strings, so swapped arguments would compile and only show up as misleading log lines.
std::string EngineAdsService::CreateAdLoggingInfo(const std::string& adType, const std::string& adUnit,
                                                  const std::string& adPosition) {
    return "AdType: \"" + adType + "\" and AdPosition \"" + adPosition + "\" and AdUnit: \"" + adUnit + "\".";
}

// --- Initialisation

Platform::Task<bool> EngineAdsService::Initialize(Platform::String analyticsId, Platform::CancellationToken ct) {
    // Keeps the service alive while the coroutine is suspended, even if its last outside owner
    // lets go. The object must already be owned by a shared_ptr; otherwise shared_from_this
    // throws.
    auto self = shared_from_this();
    lifetime_ = ct;
    auto& sdk = Platform::Sdk::Ads::MediationSdk::Current();
    // The source and its handler are in place before Init is called, so a completion raised during
    // Init itself is not missed. The handler captures a copy that shares its state with the
    // awaited task, and TrySetResult tolerates the event firing more than once.
    Platform::TaskCompletionSource<bool> initialized;
    Platform::Delegate<void()> onInitialized = [initialized]() mutable { initialized.TrySetResult(true); };
    sdk.InitializationCompleted.Add(onInitialized);

    sdk.SetManualLoadRewardedVideo(true);
    sdk.ShouldTrackNetworkState(true);
    sdk.SetUserId(Text(analyticsId));
    sdk.SetConsent(true);
    sdk.SetPauseGameWhileShowing(true);
    sdk.Init(Text(Configuration.AppId));

    const Platform::String caller("Initialize");
    bool result = false;
    try {
        // Two things can end this wait besides the SDK's answer: the configured timeout, which
        // gives false and is reported below as the Timeout reason, and cancellation, which leaves
        // through the catch.
        result = co_await WithCancel(
            Shared::TaskExtension::WithSoftTimeout(initialized.GetTask(), Logger,
                                                   Platform::TimeSpan::FromMilliseconds(Configuration.AdInitializationTimeoutMs),
                                                   ct, caller),
            ct, caller);
    } catch (...) {
        // The SDK object is shared, so the handler has to come off on this path too or it would
        // stay subscribed after the call is over. Neither state flag is set here, so IsInitialized
        // stays false and shows keep being refused.
        Platform::Sdk::Ads::MediationSdk::Current().InitializationCompleted.Remove(onInitialized);
        throw;
    }
    Log::LogMessage(Logger, Platform::Format("IronSource initialized with result \"{0}\"", result), caller);
    Platform::Sdk::Ads::MediationSdk::Current().InitializationCompleted.Remove(onInitialized);
    AnalyticsService->SendEvent(AnalyticsEvent::AdsInitialized(
        result, result ? AnalyticsEvent::AdsInitialized::DefaultValue::FailureReason
                       : AnalyticsEvent::AdsInitialized::DefaultValue::Timeout));
    // Both first loads are started without being awaited, so Initialize returns its result before
    // any advert has arrived.
    if (result) {
        IsInitialized = true;
        (void)TryGetOrStartLoadingRewardedAd(ct);
        (void)TryGetOrStartLoadingInterstitialAd(ct);
    } else {
        Log::LogError(Logger, "IronSource failed to initialize", caller);
        // No method here clears this flag again: from now on IsDisabled returns true and
        // HasCommonShowError refuses every show.
        NotCorrectlyInitialized = true;
    }
    co_return result;
}

// --- Slots

Platform::Task<EngineAdsService::VideoAdOption> EngineAdsService::TryGetOrStartLoadingRewardedAd(
    Platform::CancellationToken ct) {
    return TryGetOrStartLoading(true, std::move(ct));
}

Platform::Task<EngineAdsService::VideoAdOption> EngineAdsService::TryGetOrStartLoadingInterstitialAd(
    Platform::CancellationToken ct) {
    return TryGetOrStartLoading(false, std::move(ct));
}

// The slot has four states. Empty or Failed (finished without an advert) starts a new load,
// Loading joins the one under way, and Loaded hands the advert over and empties the slot. Callers
// that drop the returned task use this to fill the slot; ShowVideoAd uses it to take the advert
// out.
Platform::Task<EngineAdsService::VideoAdOption> EngineAdsService::TryGetOrStartLoading(bool rewarded,
                                                                                     Platform::CancellationToken ct) {
    auto self = shared_from_this();
    AdTypeValues values = ValuesOf(rewarded);
    // Cleared at the start so that the poll does not ask again while a load is running; it is set
    // again below if the load brings no advert.
    values.invalidState = false;
    if (values.slot) {
        Platform::Task<VideoAdOption> current = values.slot->GetTask();
        if (!current.IsCompleted()) {
            // A joining caller waits under its own token, while the load keeps the token of the
            // call that started it. Joining does not empty the slot, so the advert is still there
            // for a later show.
            co_return co_await WithCancel(current, ct, Platform::String("TryGetOrStartLoading"));
        }
        if (current.IsCompletedSuccessfully() && current.Result().HasValue()) {
            // Emptying the slot is what makes an advert single-use: the next call finds nothing
            // and starts a fresh load. The result is still readable because current is a separate
            // handle to the finished task.
            values.slot.reset();
            co_return current.Result();
        }
    }
    Platform::TaskCompletionSource<VideoAdOption> source;
    // The slot is filled before the first suspension. A second call that arrives during the load
    // then finds an unfinished task and joins it instead of starting another load.
    values.slot = source;
    const Platform::String caller(rewarded ? "TryGetOrStartLoadingRewardedAd" : "TryGetOrStartLoadingInterstitialAd");
    VideoAdOption result = VideoAdOption::None();
    Platform::ExceptionPtr error;
    try {
        Platform::Task<VideoAdOption> load =
            rewarded ? VideoAd::TryCreateRewardedVideoAd(Logger, AnalyticsService, SavingService, Configuration, ct)
                     : VideoAd::TryCreateInterstitialVideoAd(Logger, AnalyticsService, SavingService, Configuration, ct);
        result = co_await WithCancel(load, ct, caller);
    } catch (...) {
        // The exception is kept rather than rethrown at once, because the flag and the slot must
        // be settled first.
        error = Platform::CaptureCurrentException();
    }
    // Cancellation is passed on to the caller without being logged as an error. Any other
    // exception is logged and turned into an empty result, so callers see None instead of a throw.
    const bool cancelled = error && Platform::Is<Platform::OperationCanceledException>(error);
    if (error && !cancelled) {
        // A load that broke off leaves its slot Failed, so the poll or the next show loads again.
        Log::LogException(Logger, *error, caller);
    }
    if (!result.HasValue()) {
        // This is the mark that KeepAdsLoaded looks for. It is set for failed, empty and cancelled
        // loads alike, since none of them leaves a value in result.
        ValuesOf(rewarded).invalidState = true;
    }
    // Has to run before the rethrow: callers that joined this load wait on the source and would
    // otherwise stay pending. After a cancellation they receive None, and the slot counts as
    // Failed.
    source.TrySetResult(result);
    if (cancelled) {
        error->Throw();
    }
    co_return result;
}

// --- Shows

Platform::Task<EngineAdsService::ShowResult> EngineAdsService::SafeShowInterstitialVideoAd(
    Platform::String adPosition, Platform::CancellationToken ct) {
    // The safe forms pass false for treatFailureAsError, so a refused show is only logged as a
    // warning; the plain forms pass true, which logs an error and sends analytics events.
    return ShowVideoAd(false, std::move(adPosition), std::move(ct), false);
}
Platform::Task<EngineAdsService::ShowResult> EngineAdsService::ShowRewardedVideoAd(Platform::String adPosition,
                                                                                 Platform::CancellationToken ct) {
    return ShowVideoAd(true, std::move(adPosition), std::move(ct), true);
}
Platform::Task<EngineAdsService::ShowResult> EngineAdsService::SafeShowRewardedVideoAd(
    Platform::String adPosition, Platform::CancellationToken ct) {
    return ShowVideoAd(true, std::move(adPosition), std::move(ct), false);
}
Platform::Task<EngineAdsService::ShowResult> EngineAdsService::ShowInterstitialVideoAd(
    Platform::String adPosition, Platform::CancellationToken ct) {
    return ShowVideoAd(false, std::move(adPosition), std::move(ct), true);
}

// Runs in a fixed order: common checks, a look at the slot, taking the advert, showing it,
// refilling the slot. A show refused by the common checks returns before the slot is touched, so
// it starts no load.
Platform::Task<EngineAdsService::ShowResult> EngineAdsService::ShowVideoAd(bool rewarded, Platform::String adPosition,
                                                                         Platform::CancellationToken ct,
                                                                         bool treatFailureAsError) {
    auto self = shared_from_this();
    AdTypeValues values = ValuesOf(rewarded);
    const std::string position = Text(adPosition);
    if (auto failure = HasCommonShowError(values.type, values.unitId, position, treatFailureAsError)) {
        co_return *failure;
    }
    VideoAdOption loaded = VideoAdOption::None();
    // This only looks at the slot; the advert stays in it until TryGetOrStartLoading takes it
    // further down.
    const bool held = AdExtensions::TryGetSourceResult(values.slot, loaded);
    if (!held || !loaded.HasValue()) {
        // Starts a load when the slot is Empty or Failed; one under way goes on. Nobody waits here.
        (void)TryGetOrStartLoading(rewarded, lifetime_);
        co_return CreateShowFailResult(values.type, values.unitId, position,
                                       "Ad has not been loaded - " +
                                           CreateAdLoggingInfo(values.type, values.unitId, position),
                                       "Ad has not been loaded", treatFailureAsError);
    }
    // The slot was just seen to hold a loaded advert, so this call goes through the branch that
    // empties it and returns at once instead of waiting for a load.
    const VideoAdOption taken = co_await TryGetOrStartLoading(rewarded, ct);
    std::shared_ptr<VideoAd> ad = taken.Value();
    const Platform::String caller(rewarded ? "ShowRewardedVideoAd" : "ShowInterstitialVideoAd");
    // Has to be reset on both ways out, by exception and by normal return. If it stayed true,
    // HasCommonShowError would refuse every later show of either type.
    showing_ = true;
    ShowResult result;
    try {
        result = co_await WithCancel(
            Shared::TaskExtension::WithExceptionCatching(ad->Show(adPosition, ct), Logger, ct, caller), ct, caller);
    } catch (...) {
        showing_ = false;
        // The next advert belongs to the service, not to this show: a cancelled show must not
        // cancel the load that follows it.
        (void)TryGetOrStartLoading(rewarded, lifetime_);
        throw;
    }
    // The screen is released and the refill started before the result is judged, so a show that
    // ended in failure still gets a successor loaded.
    showing_ = false;
    (void)TryGetOrStartLoading(rewarded, lifetime_);
    if (result.ResultType == Shared::ResultType::None) {
        // A show that broke off with an error paid nothing; callers that only test for an error
        // must not take it for a success.
        co_return ShowResult::Failure(
            Platform::String("Show failed with an error - " + CreateAdLoggingInfo(values.type, values.unitId, position)),
            AdShowFailedMessageKey, Shared::ResultType::GenericError);
    }
    co_return result;
}

// The first matching check decides, and nullopt means the show may go on. A refusal is logged, and
// possibly sent to analytics, as part of this call, so call it once per show attempt and not as a
// plain query.
std::optional<EngineAdsService::ShowResult> EngineAdsService::HasCommonShowError(const std::string& adType,
                                                                               const std::string& adUnitId,
                                                                               const std::string& adPosition,
                                                                               bool treatFailureAsError) {
    const std::string info = CreateAdLoggingInfo(adType, adUnitId, adPosition);
    // Both flags are needed: until Initialize finishes both are false, and only the IsInitialized
    // test catches that period.
    if (NotCorrectlyInitialized || !IsInitialized) {
        return CreateShowFailResult(adType, adUnitId, adPosition,
                                    "Cannot show ads because IronSource is not correctly initialized - " + info,
                                    "Not correctly initialized", treatFailureAsError);
    }
    if (!InternetReachable()) {
        return CreateShowFailResult(adType, adUnitId, adPosition, "No internet connection - " + info,
                                    "No internet connection", treatFailureAsError);
    }
    if (showing_) {
        return CreateShowFailResult(adType, adUnitId, adPosition, "An advert is already on screen - " + info,
                                    "Already showing", treatFailureAsError);
    }
    return std::nullopt;
}

// The full message goes to the log and into the returned result, while the short reason goes to
// analytics only, without the position and unit details.
EngineAdsService::ShowResult EngineAdsService::CreateShowFailResult(const std::string& adType,
                                                                    const std::string& adUnitId,
                                                                    const std::string& adPosition,
                                                                    const std::string& fullErrorMessage,
                                                                    const std::string& analyticsFailureReason,
                                                                    bool treatFailureAsError) {
    if (treatFailureAsError) {
        Log::LogError(Logger, fullErrorMessage, "CreateShowFailResult");
        // Start and end are sent as a pair, in that order, although no advert appeared, so the
        // refused attempt is recorded with its reason.
        AnalyticsService->SendEvent(AnalyticsEvent::AdShowStarted(adType, adUnitId, adPosition));
        AnalyticsService->SendEvent(
            AnalyticsEvent::AdShowEnded(adType, adUnitId, adPosition, false, 0, 0, analyticsFailureReason));
    } else {
        Log::LogWarning(Logger, fullErrorMessage, "CreateShowFailResult");
    }
    return ShowResult::Failure(Platform::String(fullErrorMessage), AdShowFailedMessageKey, Shared::ResultType::GenericError);
}

// --- Queries, pause and the keep-loaded poll

bool EngineAdsService::IsReadyToShow(bool rewarded) {
    AdTypeValues values = ValuesOf(rewarded);
    VideoAdOption loaded = VideoAdOption::None();
    return AdExtensions::TryGetSourceResult(values.slot, loaded) && loaded.HasValue() && loaded.Value()->IsAvailable();
}

bool EngineAdsService::IsRewardedVideoAdReadyToShow() { return IsReadyToShow(true); }
bool EngineAdsService::IsInterstitialVideoAdReadyToShow() { return IsReadyToShow(false); }
// Stays false for an enabled configuration until Initialize has failed; it does not tell whether
// Initialize has run.
bool EngineAdsService::IsDisabled() { return !Configuration.ENABLED || NotCorrectlyInitialized; }

void EngineAdsService::TogglePause(bool pauseState) {
    Platform::Sdk::Ads::MediationSdk::Current().OnApplicationPause(pauseState);
}

// Loops until an exception, normally the cancellation of ct, ends it; it never returns normally.
// The loads it starts run under the same token, so cancelling the poll cancels them too.
Platform::Task<> EngineAdsService::KeepAdsLoaded(Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const Platform::String caller("KeepAdsLoaded");
    // Widened before the multiplication, because 3,000,000 s gives 3,000,000,000 ms, which a
    // 32-bit int cannot hold. A setting of 30 becomes 30000 ms, and 0 or less falls back to the
    // default.
    int64_t interval = static_cast<int64_t>(Configuration.KeepAdsLoadedIntervalSec) * 1000;
    if (interval <= 0) {
        interval = DefaultKeepAdsLoadedIntervalMs;
        Log::LogError(Logger,
                      Platform::Format("KeepAdsLoaded polling interval is 0 or less, setting to default {0} ms",
                                       DefaultKeepAdsLoadedIntervalMs),
                      caller);
    }
    while (true) {
        // The wait comes first, so the first check happens one full interval after the call.
        co_await WithCancel(Platform::Delay(Platform::TimeSpan::FromMilliseconds(static_cast<double>(interval)), ct), ct);
        Log::LogMessage(Logger, "Checking if ads require loading", caller);
        // Only types marked by an unsuccessful load are retried; a type whose advert is loaded or
        // still loading is left alone.
        if (IsRewardedVideoAdLoadingInInvalidState) {
            Log::LogMessage(Logger, "Rewarded ad loading is in invalid state, trying to load again", caller);
            (void)TryGetOrStartLoadingRewardedAd(ct);
        }
        if (IsInterstitialVideoAdLoadingInInvalidState) {
            Log::LogMessage(Logger, "Interstitial ad loading is in invalid state, trying to load again", caller);
            (void)TryGetOrStartLoadingInterstitialAd(ct);
        }
    }
}

}  // namespace Korvel::Services::Engine
