/*
 * Loads and shows video adverts by turning SDK notifications into results that can be awaited.
 * VideoAd runs the steps, while its adapter supplies the format, the listeners and the session
 * counters. A load and a show begin alike: listeners are added, a started event is sent, the SDK
 * is called, and the first answer or a time-out settles the outcome. The listeners share that
 * outcome with the waiting method through a shared pointer and a completion source. A successful
 * show then updates two saved records, one for the advert type and one for both types together,
 * and their totals become player properties.
 */
#include "monetization/video_ad.h"

#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "foundation/task_extension_retries.h"
#include "monetization/analytics_event.h"
#include "monetization/analytics_property.h"
#include "platform/runtime/format.h"

namespace Korvel::Services::Engine {

namespace Log = KorvelLoggerExtensions;
using Shared::TaskExtension::WithCancel;
using Shared::TaskExtension::WithSoftTimeout;

namespace {


// Code 12 gives "ErrorCode: 12". The text becomes the reason in the ended event and, for a show,
// part of the failure message.
std::string ErrorCodeReason(int code) { return "ErrorCode: " + std::to_string(code); }

// Removes what was added when the wait ends, however it ends.
struct ListenerGuard {
    // Empty once the removal has run, which is how the destructor knows there is nothing left to
    // do.
    std::function<void()> remove;
    ~ListenerGuard() {
        if (remove) {
            remove();
        }
    }
    // Removes early, before the end of the scope. The exchange empties the field before the call,
    // so the destructor does not remove a second time.
    void Now() {
        if (remove) {
            std::exchange(remove, nullptr)();
        }
    }
};

}  // namespace

// --- Adapters

VideoAdAdapterBase::VideoAdAdapterBase(std::shared_ptr<IAnalyticsAggregationService> analytics,
                                       std::shared_ptr<ISavingService> savingService, std::string adUnitId)
    : Analytics(std::move(analytics)),
      SavingService(std::move(savingService)),
      AdUnitId(std::move(adUnitId)),
      sdk_(Ads::MediationSdk::Current().weak_from_this()) {}

// Stays false when the SDK is gone, because WithSdk then skips the lambda. The lambda runs before
// WithSdk returns, so capturing the local by reference is sound.
bool VideoAdAdapterBase::IsAvailable() {
    bool available = false;
    WithSdk([this, &available](Ads::MediationSdk& sdk) { available = sdk.IsAvailable(Format()); });
    return available;
}
void VideoAdAdapterBase::AddListenerToAdLoadFail(ErrorListener listener) { WithNotifications([&listener](Ads::FormatNotifications& n) { n.LoadFailed.Add(listener); }); }
void VideoAdAdapterBase::AddListenerToAdLoadSuccess(InfoListener listener) { WithNotifications([&listener](Ads::FormatNotifications& n) { n.Ready.Add(listener); }); }
void VideoAdAdapterBase::RemoveListenerFromAdLoadFail(ErrorListener listener) {
    WithNotifications([&listener](Ads::FormatNotifications& n) { n.LoadFailed.Remove(listener); });
}
void VideoAdAdapterBase::RemoveListenerFromAdLoadSuccess(InfoListener listener) {
    WithNotifications([&listener](Ads::FormatNotifications& n) { n.Ready.Remove(listener); });
}
void VideoAdAdapterBase::AddListenerToAdShowFail(ShowFailListener listener) {
    WithNotifications([&listener](Ads::FormatNotifications& n) { n.ShowFailed.Add(listener); });
}
void VideoAdAdapterBase::RemoveListenerFromAdShowFail(ShowFailListener listener) {
    WithNotifications([&listener](Ads::FormatNotifications& n) { n.ShowFailed.Remove(listener); });
}
void VideoAdAdapterBase::StartLoadIronSourceVideoAd() {
    WithSdk([this](Ads::MediationSdk& sdk) { sdk.Load(Format()); });
}
void VideoAdAdapterBase::StartShowIronSourceVideoAd() {
    WithSdk([this](Ads::MediationSdk& sdk) { sdk.Show(Format()); });
}

// Reads the record kept under the type's name, adds one show and its revenue, and saves it. A
// saved 4 shows and 0.10 with a revenue of 0.02 become 5 shows and 0.12; with nothing saved the
// result is 1 show and 0.02.
Platform::Task<Models::AdHistoryModel> VideoAdAdapterBase::UpdateAdHistoryModel(double revenue,
                                                                              Platform::CancellationToken ct) {
    const std::string type = GetAdType();
    const Shared::Option<Models::AdHistoryModel> saved =
        co_await SavingService->GetSavedData<Models::AdHistoryModel>(Platform::String(type), ct);
    // A record reads back present whatever it holds; one without its type is none at all.
    Models::AdHistoryModel history;
    if (saved.HasValue() && !saved.Value().AdType.IsNullOrEmpty()) {
        history = saved.Value();
    } else {
        // The type must be set before saving: a record without it counts as none at the next read,
        // and the totals would start again from zero.
        history.AdType = type;
    }
    history.TotalTimesSuccessfullyShown += 1;
    history.TotalRevenue += revenue;
    co_await SavingService->SaveData(history, ct, false);
    co_return history;
}

// The player properties are set after the save has been awaited, so a save that throws leaves them
// at their old values.
Platform::Task<Models::AdHistoryModel> VideoAdAdapterBase::UpdateSuccessfulAdTotals(double addedRevenue,
                                                                                  Platform::CancellationToken ct) {
    const Models::AdHistoryModel history = co_await UpdateAdHistoryModel(addedRevenue, ct);
    SetShownProperties(history);
    co_return history;
}

void EngineAdsService::RewardedVideoAdAdapter::AddListenerToAdUnavailable(PlainListener listener) {
    WithNotifications([&listener](Ads::FormatNotifications& n) { n.Unavailable.Add(listener); });
}
void EngineAdsService::RewardedVideoAdAdapter::RemoveListenerFromAdUnavailable(PlainListener listener) {
    WithNotifications([&listener](Ads::FormatNotifications& n) { n.Unavailable.Remove(listener); });
}
// A rewarded advert pays only when the SDK says it was watched to its end; its closing alone
// does not.
void EngineAdsService::RewardedVideoAdAdapter::AddListenerToAdShowSuccess(InfoListener listener) {
    WithNotifications([&listener](Ads::FormatNotifications& n) { n.Rewarded.Add(listener); });
}
void EngineAdsService::RewardedVideoAdAdapter::RemoveListenerFromAdShowSuccess(InfoListener listener) {
    WithNotifications([&listener](Ads::FormatNotifications& n) { n.Rewarded.Remove(listener); });
}
// Closed is raised for a watched advert as well, so hearing it does not prove an early close. Show
// decides that by checking whether the reward came first.
void EngineAdsService::RewardedVideoAdAdapter::AddListenerToAdClosedEarly(InfoListener listener) {
    WithNotifications([&listener](Ads::FormatNotifications& n) { n.Closed.Add(listener); });
}
void EngineAdsService::RewardedVideoAdAdapter::RemoveListenerFromAdClosedEarly(InfoListener listener) {
    WithNotifications([&listener](Ads::FormatNotifications& n) { n.Closed.Remove(listener); });
}
// Narrowed to float for the property alone; the saved record keeps the double, so rounding does
// not build up from show to show.
void EngineAdsService::RewardedVideoAdAdapter::SetShownProperties(const Models::AdHistoryModel& history) {
    Analytics->SetPlayerProperty(AnalyticsProperty::TotalRewardedAdsShown(history.TotalTimesSuccessfullyShown));
    Analytics->SetPlayerProperty(AnalyticsProperty::TotalRewardedAdRevenue(static_cast<float>(history.TotalRevenue)));
}

// An interstitial has no reward to wait for, so the same notification that means an early close
// for a rewarded advert means success here.
void EngineAdsService::InterstitialVideoAdAdapter::AddListenerToAdShowSuccess(InfoListener listener) {
    WithNotifications([&listener](Ads::FormatNotifications& n) { n.Closed.Add(listener); });
}
void EngineAdsService::InterstitialVideoAdAdapter::RemoveListenerFromAdShowSuccess(InfoListener listener) {
    WithNotifications([&listener](Ads::FormatNotifications& n) { n.Closed.Remove(listener); });
}
void EngineAdsService::InterstitialVideoAdAdapter::SetShownProperties(const Models::AdHistoryModel& history) {
    Analytics->SetPlayerProperty(AnalyticsProperty::TotalInterstitialsShown(history.TotalTimesSuccessfullyShown));
    Analytics->SetPlayerProperty(
        AnalyticsProperty::TotalInterstitialRevenue(static_cast<float>(history.TotalRevenue)));
}

// --- VideoAd

EngineAdsService::VideoAd::VideoAd(std::shared_ptr<Shared::IKorvelLogger> logger,
                                   std::shared_ptr<IAnalyticsAggregationService> analytics,
                                   std::shared_ptr<ISavingService> savingService,
                                   std::shared_ptr<IVideoAdAdapter> adapter, AdConfiguration configuration)
    : Adapter(std::move(adapter)),
      Analytics(std::move(analytics)),
      Configuration(std::move(configuration)),
      Logger(std::move(logger)),
      SavingService(std::move(savingService)) {}

std::string EngineAdsService::VideoAd::CreateAdLoggingInfo(const std::string& adType, const std::string& adUnit) {
    return "AdType: \"" + adType + "\" and AdUnit: \"" + adUnit + "\".";
}

Platform::Task<EngineAdsService::VideoAdOption> EngineAdsService::VideoAd::TryCreateRewardedVideoAd(
    std::shared_ptr<Shared::IKorvelLogger> logger, std::shared_ptr<IAnalyticsAggregationService> analytics,
    std::shared_ptr<ISavingService> savingService, AdConfiguration configuration, Platform::CancellationToken ct) {
    // The adapter binds to the SDK that is current at this moment, so the SDK has to be in place
    // before an advert is created.
    auto adapter =
        std::make_shared<RewardedVideoAdAdapter>(analytics, savingService, configuration.RewardedAdUnitId.Value());
    auto ad = std::make_shared<VideoAd>(logger, analytics, savingService, adapter, configuration);
    co_return co_await WithCancel(TryLoad(ad, ct), ct, Platform::String("TryCreateRewardedVideoAd"));
}

Platform::Task<EngineAdsService::VideoAdOption> EngineAdsService::VideoAd::TryCreateInterstitialVideoAd(
    std::shared_ptr<Shared::IKorvelLogger> logger, std::shared_ptr<IAnalyticsAggregationService> analytics,
    std::shared_ptr<ISavingService> savingService, AdConfiguration configuration, Platform::CancellationToken ct) {
    auto adapter = std::make_shared<InterstitialVideoAdAdapter>(analytics, savingService,
                                                                configuration.InterstitialAdUnitId.Value());
    auto ad = std::make_shared<VideoAd>(logger, analytics, savingService, adapter, configuration);
    co_return co_await WithCancel(TryLoad(ad, ct), ct, Platform::String("TryCreateInterstitialVideoAd"));
}

// Gives back the advert itself after a successful load, ready for Show, and None when the retries
// end without one.
Platform::Task<EngineAdsService::VideoAdOption> EngineAdsService::VideoAd::TryLoad(std::shared_ptr<VideoAd> ad,
                                                                                 Platform::CancellationToken ct) {
    // Holding the advert by shared pointer keeps it alive between attempts, when no LoadVideoAd
    // call is running to do so.
    std::function<Platform::Task<bool>(Platform::CancellationToken)> attempt =
        [ad](Platform::CancellationToken token) { return ad->LoadVideoAd(token); };
    const bool loaded = co_await Shared::TaskExtension::WaitWithRetry(
        ad.get(), attempt, ct, ad->Logger, ad->Configuration.AdLoadRetryCount, Platform::String("TryLoad"));
    co_return loaded ? VideoAdOption(ad) : VideoAdOption::None();
}

// Each call builds its own outcome, completion source and listeners, so a retry starts clean and
// takes nothing over from the attempt before it.
Platform::Task<bool> EngineAdsService::VideoAd::LoadVideoAd(Platform::CancellationToken ct) {
    // Keeps the advert alive while the coroutine is suspended, even if the caller lets go of it.
    // It throws if the advert is not owned by a shared pointer.
    auto self = shared_from_this();
    const std::string type = Adapter->GetAdType();
    const std::string unit = Adapter->GetAdUnitId();
    const std::string description = CreateAdLoggingInfo(type, unit);
    struct Outcome {
        bool success = false;
        std::string reason;
    };
    // On the heap because the listeners hold it too, and a listener's copy may outlive this
    // coroutine's frame.
    auto outcome = std::make_shared<Outcome>();
    Platform::TaskCompletionSource<bool> answered;
    auto logger = Logger;
    IVideoAdAdapter::ErrorListener onFail = [logger, description, outcome, answered](Ads::AdError error) mutable {
        // The first answer counts. A later one is dropped before it is logged or can change the
        // outcome.
        if (answered.GetTask().IsCompleted()) {
            return;
        }
        Log::LogWarning(logger,
                        Platform::Format("IronSource failed to load - {0} - Error: {1}", description, error.ToString()),
                        "LoadVideoAd");
        *outcome = {false, ErrorCodeReason(error.Code)};
        // Set after the outcome is written, since completing the source lets the waiting method go
        // on and read it. The true means "an answer came", also for a failure; whether the load
        // worked is in the outcome.
        answered.TrySetResult(true);
    };
    IVideoAdAdapter::InfoListener onSuccess = [logger, description, outcome, answered](Ads::AdInfo info) mutable {
        if (answered.GetTask().IsCompleted()) {
            return;
        }
        Log::LogMessageGreen(
            logger, Platform::Format("IronSource loaded successfully - {0} - AdInfo: {1}", description, info.ToString()),
            "LoadVideoAd");
        *outcome = {true, "None"};
        answered.TrySetResult(true);
    };
    // Both listeners must be in place before the load starts, or an answer raised during the call
    // itself would be missed and the attempt would run into the time-out.
    Adapter->AddListenerToAdLoadFail(onFail);
    Adapter->AddListenerToAdLoadSuccess(onSuccess);
    // Holds its own copies of the adapter and of the same delegates that were added, so the
    // removal also works when a cancelled wait leaves the method by an exception.
    ListenerGuard guard{[adapter = Adapter, onFail, onSuccess] {
        adapter->RemoveListenerFromAdLoadFail(onFail);
        adapter->RemoveListenerFromAdLoadSuccess(onSuccess);
    }};

    // Sent for each attempt, so an advert that loads at the third try reports three starts.
    Analytics->SendEvent(AnalyticsEvent::AdLoadStarted(type, unit));
    const Platform::DateTime start = Log::LogStartLoad(Logger, "LoadVideoAd");
    Adapter->StartLoadIronSourceVideoAd();
    // False means that no answer came in time. A failed load still gives true here, because its
    // listener completed the source.
    const bool heard = co_await WithCancel(
        WithSoftTimeout(answered.GetTask(), Logger, AdLoadTimeout, ct, Platform::String("LoadVideoAd")), ct,
        Platform::String("LoadVideoAd"));
    if (!heard) {
        *outcome = {false, "Timeout"};
    }
    // After a time-out the source is still open, so a late answer would pass the listeners' check
    // and overwrite "Timeout". Removing them before the outcome is read keeps the event and the
    // return value in step.
    guard.Now();
    // Counted after the wait, so failures and time-outs are included, while an attempt that leaves
    // by an exception is not.
    const int loads = Adapter->IncrementSessionAdLoadStarts();
    const Platform::TimeSpan elapsed = Log::LogLoadTime(Logger, start, "LoadVideoAd");
    Analytics->SendEvent(AnalyticsEvent::AdLoadEnded(type, unit, elapsed, loads, outcome->success, outcome->reason));
    co_return outcome->success;
}

// Waits until the advert has ended one way or another, reports it, and updates the records if it
// succeeded. A failed show comes back as a failure result with its reason, not as an exception.
Platform::Task<EngineAdsService::ShowResult> EngineAdsService::VideoAd::Show(Platform::String adPosition,
                                                                           Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const std::string type = Adapter->GetAdType();
    const std::string unit = Adapter->GetAdUnitId();
    // A null position becomes an empty string for the log and the events; the result at the end
    // carries the position as it was given.
    const std::string position = adPosition.IsNull() ? std::string() : adPosition.Value();
    // Qualified because VideoAd has a function of the same name without a position, which would
    // hide this one.
    const std::string description = EngineAdsService::CreateAdLoggingInfo(type, unit, position);
    auto outcome = std::make_shared<AdShowResult>();
    Platform::TaskCompletionSource<bool> ended;
    auto logger = Logger;
    // Whichever listener calls this first decides the show. For a watched rewarded advert the
    // reward stores success, and the close that follows changes nothing.
    auto finish = [outcome, ended](AdShowResult result) mutable {
        if (!ended.GetTask().IsCompleted()) {
            *outcome = std::move(result);
            ended.TrySetResult(true);
        }
    };
    IVideoAdAdapter::InfoListener onSuccess = [logger, description, finish](Ads::AdInfo info) mutable {
        Log::LogMessageGreen(logger, "Show successful - " + description, "Show");
        // Revenue the SDK leaves out counts as 0, so the show is still counted while the total
        // stays as it was.
        finish({true, info.Revenue.value_or(0), info.LifetimeRevenue.value_or(0), "None"});
    };
    IVideoAdAdapter::ShowFailListener onFail = [logger, description, finish](Ads::AdError error, Ads::AdInfo info) mutable {
        Log::LogError(logger,
                      Platform::Format("Show failed - {0}. Error: {1} - AdInfo {2}", description, error.ToString(),
                                       info.ToString()),
                      "Show");
        // A failed show may still carry revenue. It appears in the ended event but is not added to
        // the saved totals, which are updated after a success.
        finish({false, info.Revenue.value_or(0), info.LifetimeRevenue.value_or(0), ErrorCodeReason(error.Code)});
    };
    IVideoAdAdapter::PlainListener onUnavailable = [logger, description, finish]() mutable {
        Log::LogWarning(logger, "Show failed, unavailable - " + description, "Show");
        finish({false, 0, 0, "Unavailable"});
    };
    IVideoAdAdapter::InfoListener onClosedEarly = [logger, description, finish, ended](Ads::AdInfo) mutable {
        // A watched advert closes too, after its reward has ended the show.
        if (ended.GetTask().IsCompleted()) {
            // Leaving here matters for the log: finish would ignore the second result anyway, but
            // the warning that nothing was earned would be wrong for a watched advert.
            return;
        }
        Log::LogWarning(logger, "Show closed before its end, nothing earned - " + description, "Show");
        finish({false, 0, 0, "ClosedEarly"});
    };
    // All four are added whatever the type. The interstitial adapter ignores the last two, so this
    // method needs no case for it.
    Adapter->AddListenerToAdShowSuccess(onSuccess);
    Adapter->AddListenerToAdShowFail(onFail);
    Adapter->AddListenerToAdUnavailable(onUnavailable);
    Adapter->AddListenerToAdClosedEarly(onClosedEarly);
    ListenerGuard guard{[adapter = Adapter, onSuccess, onFail, onUnavailable, onClosedEarly] {
        adapter->RemoveListenerFromAdShowSuccess(onSuccess);
        adapter->RemoveListenerFromAdShowFail(onFail);
        adapter->RemoveListenerFromAdUnavailable(onUnavailable);
        adapter->RemoveListenerFromAdClosedEarly(onClosedEarly);
    }};

    Analytics->SendEvent(AnalyticsEvent::AdShowStarted(type, unit, position));
    Adapter->StartShowIronSourceVideoAd();
    const bool heard = co_await WithCancel(
        WithSoftTimeout(ended.GetTask(), Logger, AdShowTimeout, ct, Platform::String("Show")), ct,
        Platform::String("Show"));
    // Nothing ended the show in time, so it counts as failed and no revenue is recorded.
    if (!heard) {
        *outcome = {false, 0, 0, "Timeout"};
    }
    // One copy feeds the event, the records and the result, so they agree although the listeners
    // are still attached at this point.
    const AdShowResult r = *outcome;
    // A failure adds 0 and reads the count back unchanged: after two successful shows a failed one
    // reports 2, and the next success reports 3.
    const int shown = Adapter->AddToSessionAdShows(r.Success ? 1 : 0);
    Analytics->SendEvent(
        AnalyticsEvent::AdShowEnded(type, unit, position, r.Success, shown, r.Revenue, r.FailureReason));
    // The adapter updates the record of its own type, then the advert updates the one that covers
    // both types. Both saves are awaited, so the caller hears of success once the totals are
    // stored.
    if (r.Success) {
        co_await Adapter->UpdateSuccessfulAdTotals(r.Revenue, ct);
        co_await UpdateSuccessfulAdRevenue(r.Revenue, r.EngineLevelPlayLifetimeRevenue, ct);
    }
    guard.Now();
    if (r.Success) {
        co_return ShowResult(VideoAdShowResult(adPosition, Platform::String(type), true));
    }
    co_return ShowResult::Failure(Platform::String("Unable to show rewarded ad " + r.FailureReason),
                                  AdShowFailedMessageKey, Shared::ResultType::GenericError);
}

// The two totals are kept differently. With 1.50 and 1.40 saved, a show worth 0.02 whose SDK
// lifetime figure is 1.45 leaves TotalRevenue at 1.52 and TotalEngineLevelPlayRevenue at 1.45.
Platform::Task<Models::AdRevenueModel> EngineAdsService::VideoAd::UpdateAdRevenue(double addedRevenue,
                                                                                double totalEngineLevelPlayRevenue,
                                                                                Platform::CancellationToken ct) {
    // The key is the same for both advert types, which makes this the combined total.
    const Shared::Option<Models::AdRevenueModel> saved =
        co_await SavingService->GetSavedData<Models::AdRevenueModel>(Platform::String("AdRevenueModel"), ct);
    Models::AdRevenueModel model = saved.HasValue() ? saved.Value() : Models::AdRevenueModel();
    // Replaced and not added to: the SDK's figure is already a running total, and adding it would
    // count earlier shows again.
    model.TotalEngineLevelPlayRevenue = totalEngineLevelPlayRevenue;
    model.TotalRevenue += addedRevenue;
    co_await SavingService->SaveData(model, ct, false);
    co_return model;
}

// Sets the properties from the model that was just saved, so the analytics totals match the stored
// ones apart from the narrowing to float.
Platform::Task<Models::AdRevenueModel> EngineAdsService::VideoAd::UpdateSuccessfulAdRevenue(
    double addedRevenue, double totalEngineLevelPlayRevenue, Platform::CancellationToken ct) {
    const Models::AdRevenueModel model = co_await UpdateAdRevenue(addedRevenue, totalEngineLevelPlayRevenue, ct);
    Analytics->SetPlayerProperty(AnalyticsProperty::TotalAdRevenue(static_cast<float>(model.TotalRevenue)));
    Analytics->SetPlayerProperty(
        AnalyticsProperty::TotalLevelPlayAdRevenue(static_cast<float>(model.TotalEngineLevelPlayRevenue)));
    co_return model;
}

}  // namespace Korvel::Services::Engine
