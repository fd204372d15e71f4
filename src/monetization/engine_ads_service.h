#pragma once

#include <memory>
#include <optional>

#include "content/i_saving_service.h"
#include "foundation/i_korvel_logger.h"
#include "foundation/option.h"
#include "monetization/ad_configuration.h"
#include "monetization/ad_extensions.h"
#include "monetization/i_ad_service.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "platform/runtime/task.h"
#include "platform/runtime/time_span.h"

namespace Korvel::Services::Engine {

// Rewarded and interstitial adverts over the advert-mediation SDK. Each type has one slot that
// loads an advert ahead of time and hands it to the show that asks for it; the next load starts
// when that show ends. Only one advert is on screen at a time, and a show that never ends, a load
// that never answers, and a failing load each end as failures instead of blocking their slot.
class EngineAdsService final : public IAdService, public std::enable_shared_from_this<EngineAdsService> {
public:
    class IVideoAdAdapter;
    class RewardedVideoAdAdapter;
    class InterstitialVideoAdAdapter;
    class VideoAd;

    using ShowResult = Result<VideoAdShowResult>;
    using VideoAdOption = Shared::Option<std::shared_ptr<VideoAd>>;
    using Slot = std::optional<Platform::TaskCompletionSource<VideoAdOption>>;

    // The disabled service when adverts are switched off or the program runs inside the editor.
    static std::shared_ptr<IAdService> CreateOrDisabled(AdConfiguration adConfiguration,
                                                        std::shared_ptr<Shared::IKorvelLogger> logger,
                                                        std::shared_ptr<IAnalyticsAggregationService> analyticsService,
                                                        std::shared_ptr<ISavingService> savingService);

    EngineAdsService(std::shared_ptr<Shared::IKorvelLogger> logger,
                     std::shared_ptr<IAnalyticsAggregationService> analyticsService,
                     std::shared_ptr<ISavingService> savingService, AdConfiguration configuration);

    Platform::Task<bool> Initialize(Platform::String analyticsId, Platform::CancellationToken ct) override;
    Platform::Task<ShowResult> SafeShowInterstitialVideoAd(Platform::String adPosition,
                                                           Platform::CancellationToken ct) override;
    Platform::Task<ShowResult> ShowRewardedVideoAd(Platform::String adPosition, Platform::CancellationToken ct) override;
    Platform::Task<ShowResult> SafeShowRewardedVideoAd(Platform::String adPosition,
                                                       Platform::CancellationToken ct) override;
    Platform::Task<ShowResult> ShowInterstitialVideoAd(Platform::String adPosition,
                                                       Platform::CancellationToken ct) override;
    bool IsRewardedVideoAdReadyToShow() override;
    bool IsInterstitialVideoAdReadyToShow() override;
    bool IsDisabled() override;
    void TogglePause(bool pauseState) override;
    Platform::Task<> KeepAdsLoaded(Platform::CancellationToken ct) override;

    // "AdType: \"{type}\" and AdPosition \"{position}\" and AdUnit: \"{unit}\"."
    static std::string CreateAdLoggingInfo(const std::string& adType, const std::string& adUnit,
                                           const std::string& adPosition);

    // Bounds on the SDK's answers, so a silent SDK cannot hold a slot or a caller for ever.
    static constexpr Platform::TimeSpan AdLoadTimeout = Platform::TimeSpan(Platform::TimeSpan::TicksPerSecond * 60);
    static constexpr Platform::TimeSpan AdShowTimeout = Platform::TimeSpan(Platform::TimeSpan::TicksPerSecond * 300);

    std::shared_ptr<IAnalyticsAggregationService> AnalyticsService;
    AdConfiguration Configuration;
    std::shared_ptr<Shared::IKorvelLogger> Logger;
    std::shared_ptr<ISavingService> SavingService;
    Slot CurrentlyLoadingInterstitialAd;
    Slot CurrentlyLoadingRewardedAd;
    bool IsInitialized = false;
    bool IsInterstitialVideoAdLoadingInInvalidState = false;
    bool IsRewardedVideoAdLoadingInInvalidState = false;
    bool NotCorrectlyInitialized = false;

private:
    struct AdTypeValues;
    AdTypeValues ValuesOf(bool rewarded);

    Platform::Task<ShowResult> ShowVideoAd(bool rewarded, Platform::String adPosition, Platform::CancellationToken ct,
                                           bool treatFailureAsError);
    Platform::Task<VideoAdOption> TryGetOrStartLoadingRewardedAd(Platform::CancellationToken ct);
    Platform::Task<VideoAdOption> TryGetOrStartLoadingInterstitialAd(Platform::CancellationToken ct);
    Platform::Task<VideoAdOption> TryGetOrStartLoading(bool rewarded, Platform::CancellationToken ct);
    std::optional<ShowResult> HasCommonShowError(const std::string& adType, const std::string& adUnitId,
                                                 const std::string& adPosition, bool treatFailureAsError);
    ShowResult CreateShowFailResult(const std::string& adType, const std::string& adUnitId,
                                    const std::string& adPosition, const std::string& fullErrorMessage,
                                    const std::string& analyticsFailureReason, bool treatFailureAsError);
    bool IsReadyToShow(bool rewarded);

    // A show holds the screen from its request until its end, across both types.
    bool showing_ = false;
    // The token Initialize ran under (the game instance's): loads the service starts for itself
    // live as long as it does.
    Platform::CancellationToken lifetime_;
};

}  // namespace Korvel::Services::Engine
