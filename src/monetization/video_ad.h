/*
 * Splits a video advert into steps that are the same for both types and an adapter for what
 * differs. VideoAd talks to the SDK solely through IVideoAdAdapter, and VideoAdAdapterBase
 * implements most of that interface for whichever format its subclass names. The rewarded and
 * interstitial adapters decide which notification means success and keep their own session counts.
 * Answers from the SDK arrive through the listeners, so they are added before a load or show is
 * started and removed afterwards. A VideoAd must be owned by a shared pointer, because loading and
 * showing call shared_from_this.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "data/account_models.h"
#include "monetization/engine_ads_service.h"
#include "platform/runtime/delegate.h"
#include "platform/sdk/ads/mediation_sdk.h"

namespace Korvel::Services::Engine {

namespace Ads = Platform::Sdk::Ads;

// What one advert type does differently: its SDK calls and notifications, names, session counters
// and history record.
class EngineAdsService::IVideoAdAdapter {
public:
    using ErrorListener = Platform::Delegate<void(Ads::AdError)>;
    using InfoListener = Platform::Delegate<void(Ads::AdInfo)>;
    using ShowFailListener = Platform::Delegate<void(Ads::AdError, Ads::AdInfo)>;
    using PlainListener = Platform::Delegate<void()>;

    virtual ~IVideoAdAdapter() = default;

    // To be called once for each successful show, as it adds one to the count whatever the
    // revenue. Gives back the record as saved.
    virtual Platform::Task<Models::AdHistoryModel> UpdateSuccessfulAdTotals(double addedRevenue,
                                                                          Platform::CancellationToken ct) = 0;
    virtual bool IsAvailable() = 0;
    virtual void AddListenerToAdLoadFail(ErrorListener listener) = 0;
    virtual void AddListenerToAdLoadSuccess(InfoListener listener) = 0;
    // Needs the delegate that was added, so the caller has to keep a copy of it until the removal.
    virtual void RemoveListenerFromAdLoadFail(ErrorListener listener) = 0;
    virtual void RemoveListenerFromAdLoadSuccess(InfoListener listener) = 0;
    virtual void AddListenerToAdShowFail(ShowFailListener listener) = 0;
    // Heard for rewarded adverts; the interstitial adapter ignores it.
    virtual void AddListenerToAdUnavailable(PlainListener listener) = 0;
    // The show counts as successful when this is heard: a rewarded advert only once watched to its
    // end, an interstitial once closed.
    virtual void AddListenerToAdShowSuccess(InfoListener listener) = 0;
    // A rewarded advert closed before its end; interstitials never are.
    virtual void AddListenerToAdClosedEarly(InfoListener listener) = 0;
    virtual void RemoveListenerFromAdShowFail(ShowFailListener listener) = 0;
    virtual void RemoveListenerFromAdUnavailable(PlainListener listener) = 0;
    virtual void RemoveListenerFromAdShowSuccess(InfoListener listener) = 0;
    virtual void RemoveListenerFromAdClosedEarly(InfoListener listener) = 0;
    // Gives back the count with this load included, so the first load of the session reports 1.
    virtual int IncrementSessionAdLoadStarts() = 0;
    // Gives back the new total; adding 0 just reads it.
    virtual int AddToSessionAdShows(int amountToAdd) = 0;
    // Only starts the load. The result comes through the load listeners, or not at all, so the
    // caller needs a time-out.
    virtual void StartLoadIronSourceVideoAd() = 0;
    virtual void StartShowIronSourceVideoAd() = 0;
    virtual std::string GetAdType() = 0;
    virtual std::string GetAdUnitId() = 0;
};

// The parts both adapters share: the SDK calls and notifications of one format, the history
// record under the type's name and its two player properties.
class VideoAdAdapterBase : public EngineAdsService::IVideoAdAdapter {
public:
    // Remembers the SDK that is current now; an adapter does not move over to one that becomes
    // current later.
    VideoAdAdapterBase(std::shared_ptr<IAnalyticsAggregationService> analytics,
                       std::shared_ptr<ISavingService> savingService, std::string adUnitId);

    Platform::Task<Models::AdHistoryModel> UpdateSuccessfulAdTotals(double addedRevenue,
                                                                  Platform::CancellationToken ct) override;
    // Updates and saves the record without touching the player properties, which
    // UpdateSuccessfulAdTotals sets afterwards.
    Platform::Task<Models::AdHistoryModel> UpdateAdHistoryModel(double revenue, Platform::CancellationToken ct);
    bool IsAvailable() override;
    void AddListenerToAdLoadFail(ErrorListener listener) override;
    void AddListenerToAdLoadSuccess(InfoListener listener) override;
    void RemoveListenerFromAdLoadFail(ErrorListener listener) override;
    void RemoveListenerFromAdLoadSuccess(InfoListener listener) override;
    void AddListenerToAdShowFail(ShowFailListener listener) override;
    void RemoveListenerFromAdShowFail(ShowFailListener listener) override;
    void StartLoadIronSourceVideoAd() override;
    void StartShowIronSourceVideoAd() override;
    std::string GetAdUnitId() override { return AdUnitId; }

    const std::shared_ptr<IAnalyticsAggregationService> Analytics;
    const std::shared_ptr<ISavingService> SavingService;
    const std::string AdUnitId;

protected:
    // Picks the format for each SDK call and the set of notifications the listeners go to. It has
    // to stay the same for an adapter's whole life, or listeners would be removed from a different
    // set than they were added to.
    virtual Ads::AdFormat Format() const = 0;
    // Called with the history just saved, so an override can report its totals as they stand.
    virtual void SetShownProperties(const Models::AdHistoryModel& history) = 0;
    // Runs `use` on the SDK this adapter was made under, unless it is gone.
    template <typename F>
    void WithSdk(F use) {
        // The lock keeps the SDK alive while `use` runs. When it is gone the call does nothing and
        // reports nothing: IsAvailable answers false, and a load or show started then ends by its
        // time-out.
        if (auto sdk = sdk_.lock()) {
            use(*sdk);
        }
    }
    template <typename F>
    void WithNotifications(F use) {
        // `use` is captured by reference, which holds because WithSdk runs the lambda before it
        // returns.
        WithSdk([this, &use](Ads::MediationSdk& sdk) { use(sdk.Notifications(Format())); });
    }

private:
    // Listeners are added to and removed from the same SDK, whatever is current later.
    std::weak_ptr<Ads::MediationSdk> sdk_;
};

// Listens to three separate endings: Rewarded as success, Closed as a possible early close, and
// Unavailable.
class EngineAdsService::RewardedVideoAdAdapter final : public VideoAdAdapterBase {
public:
    using VideoAdAdapterBase::VideoAdAdapterBase;

    void AddListenerToAdUnavailable(PlainListener listener) override;
    void RemoveListenerFromAdUnavailable(PlainListener listener) override;
    void AddListenerToAdShowSuccess(InfoListener listener) override;
    void RemoveListenerFromAdShowSuccess(InfoListener listener) override;
    void AddListenerToAdClosedEarly(InfoListener listener) override;
    void RemoveListenerFromAdClosedEarly(InfoListener listener) override;
    int IncrementSessionAdLoadStarts() override { return ++SessionAdLoads; }
    // From 2, adding 1 gives 3 and adding 0 gives 2.
    int AddToSessionAdShows(int amountToAdd) override { return SessionAdShows += amountToAdd; }
    // The name is also the key under which the history record is read, so changing it would start
    // the totals anew.
    std::string GetAdType() override { return AdConfiguration::Constants::Rewarded::AdType; }

    // For the life of the process, across game instances.
    static inline int SessionAdLoads = 0;
    static inline int SessionAdShows = 0;

protected:
    Ads::AdFormat Format() const override { return Ads::AdFormat::Rewarded; }
    void SetShownProperties(const Models::AdHistoryModel& history) override;
};

// Has a single ending of its own, Closed, which counts as success. The listeners for the other two
// endings are accepted and dropped, so VideoAd can treat both types alike.
class EngineAdsService::InterstitialVideoAdAdapter final : public VideoAdAdapterBase {
public:
    using VideoAdAdapterBase::VideoAdAdapterBase;

    void AddListenerToAdUnavailable(PlainListener) override {}
    void RemoveListenerFromAdUnavailable(PlainListener) override {}
    void AddListenerToAdShowSuccess(InfoListener listener) override;
    void RemoveListenerFromAdShowSuccess(InfoListener listener) override;
    void AddListenerToAdClosedEarly(InfoListener) override {}
    void RemoveListenerFromAdClosedEarly(InfoListener) override {}
    int IncrementSessionAdLoadStarts() override { return ++SessionAdLoads; }
    int AddToSessionAdShows(int amountToAdd) override { return SessionAdShows += amountToAdd; }
    std::string GetAdType() override { return AdConfiguration::Constants::Interstitial::AdType; }

    // Declared in each adapter and not in the base, where one static would be shared and the two
    // types would be counted together.
    static inline int SessionAdLoads = 0;
    static inline int SessionAdShows = 0;

protected:
    Ads::AdFormat Format() const override { return Ads::AdFormat::Interstitial; }
    void SetShownProperties(const Models::AdHistoryModel& history) override;
};

// One advert of one type: loads itself with retries, shows itself once, and keeps the records.
class EngineAdsService::VideoAd : public std::enable_shared_from_this<VideoAd> {
public:
    // The outcome of one show.
    struct AdShowResult {
        // False by default, so an outcome nobody has filled in reads as a failure.
        bool Success = false;
        // What this one show earned. It can be above 0 on a failed show, where it is reported but
        // not added to the totals.
        double Revenue = 0;
        // The SDK's own running total and not this show's share, so it replaces the saved figure.
        double EngineLevelPlayLifetimeRevenue = 0;
        // "None" after a success; otherwise the error code, "Unavailable", "ClosedEarly" or
        // "Timeout".
        std::string FailureReason;
    };

    VideoAd(std::shared_ptr<Shared::IKorvelLogger> logger, std::shared_ptr<IAnalyticsAggregationService> analytics,
            std::shared_ptr<ISavingService> savingService, std::shared_ptr<IVideoAdAdapter> adapter,
            AdConfiguration configuration);

    // Makes the adapter from the rewarded ad unit in the configuration and gives back an advert
    // only if it loaded.
    static Platform::Task<VideoAdOption> TryCreateRewardedVideoAd(std::shared_ptr<Shared::IKorvelLogger> logger,
                                                                  std::shared_ptr<IAnalyticsAggregationService> analytics,
                                                                  std::shared_ptr<ISavingService> savingService,
                                                                  AdConfiguration configuration,
                                                                  Platform::CancellationToken ct);
    static Platform::Task<VideoAdOption> TryCreateInterstitialVideoAd(
        std::shared_ptr<Shared::IKorvelLogger> logger, std::shared_ptr<IAnalyticsAggregationService> analytics,
        std::shared_ptr<ISavingService> savingService, AdConfiguration configuration, Platform::CancellationToken ct);
    static Platform::Task<VideoAdOption> TryLoad(std::shared_ptr<VideoAd> ad, Platform::CancellationToken ct);

    // One attempt; false after a load failure or when the SDK has not answered within the load
    // time-out.
    Platform::Task<bool> LoadVideoAd(Platform::CancellationToken ct);
    // Asks the SDK each time and keeps no answer from the load, as an advert that has loaded may
    // be gone later.
    bool IsAvailable() { return Adapter->IsAvailable(); }
    Platform::Task<ShowResult> Show(Platform::String adPosition, Platform::CancellationToken ct);
    // Saves through UpdateAdRevenue and then sets the two revenue properties; UpdateAdRevenue on
    // its own leaves analytics alone.
    Platform::Task<Models::AdRevenueModel> UpdateSuccessfulAdRevenue(double addedRevenue,
                                                                    double totalEngineLevelPlayRevenue,
                                                                    Platform::CancellationToken ct);
    Platform::Task<Models::AdRevenueModel> UpdateAdRevenue(double addedRevenue, double totalEngineLevelPlayRevenue,
                                                          Platform::CancellationToken ct);

    // "AdType: \"{type}\" and AdUnit: \"{unit}\"."
    static std::string CreateAdLoggingInfo(const std::string& adType, const std::string& adUnit);

    // Also held by the listener guards, so it can outlive the advert until the listeners are off.
    const std::shared_ptr<IVideoAdAdapter> Adapter;
    const std::shared_ptr<IAnalyticsAggregationService> Analytics;
    const AdConfiguration Configuration;
    const std::shared_ptr<Shared::IKorvelLogger> Logger;
    // Used here for the revenue record of both types together; the history of a single type is
    // saved by the adapter.
    const std::shared_ptr<ISavingService> SavingService;
};

}  // namespace Korvel::Services::Engine
