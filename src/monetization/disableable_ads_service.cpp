/*
 * Answers the ads interface while ads are switched off: it loads and shows nothing, and its
 * asynchronous calls hand back tasks that are already completed. Attempts to initialize or show
 * are logged and answered with failure, while the readiness, pause and loading calls answer
 * quietly. Cancellation tokens and time-outs are ignored, since no call waits.
 */
#include "monetization/disableable_ads_service.h"

#include "foundation/korvel_logger_extensions.h"

namespace Korvel::Services {

namespace Log = KorvelLoggerExtensions;

DisableableAdsService::DisableableAdsService(std::shared_ptr<Shared::IKorvelLogger> logger)
    : Logger(std::move(logger)) {}

// Both kinds of show call share this failure, so rewarded and interstitial callers get the same
// message and message key.
Result<VideoAdShowResult> DisableableAdsService::DisabledResult() {
    return Result<VideoAdShowResult>(Shared::ResultType::GenericError, DisabledMessage,
                                     AdShowFailedMessageKey);
}

Platform::Task<bool> DisableableAdsService::Initialize(Platform::String analyticsId, Platform::CancellationToken ct) {
    (void)analyticsId;
    (void)ct;
    Log::LogMessageYellow(Logger, "Tried to initialize ads, but ads are disabled", "Initialize");
    return Platform::FromResult(false);
}

Platform::Task<Result<VideoAdShowResult>> DisableableAdsService::SafeShowInterstitialVideoAd(
    Platform::String adPosition, Platform::CancellationToken ct) {
    // Adds no handling of its own, so the attempt is logged once, under ShowInterstitialVideoAd.
    return ShowInterstitialVideoAd(std::move(adPosition), std::move(ct));
}

Platform::Task<Result<VideoAdShowResult>> DisableableAdsService::ShowRewardedVideoAd(Platform::String adPosition,
                                                                                     Platform::CancellationToken ct) {
    (void)adPosition;
    (void)ct;
    Log::LogMessageYellow(Logger, "Tried to show rewarded ad, but ads are disabled", "ShowRewardedVideoAd");
    return Platform::FromResult(DisabledResult());
}

Platform::Task<Result<VideoAdShowResult>> DisableableAdsService::SafeShowRewardedVideoAd(
    Platform::String adPosition, Platform::CancellationToken ct) {
    return ShowRewardedVideoAd(std::move(adPosition), std::move(ct));
}

Platform::Task<Result<VideoAdShowResult>> DisableableAdsService::ShowInterstitialVideoAd(
    Platform::String adPosition, Platform::CancellationToken ct) {
    (void)adPosition;
    (void)ct;
    Log::LogMessageYellow(Logger, "Tried to show interstitial ad, but ads are disabled", "ShowInterstitialVideoAd");
    return Platform::FromResult(DisabledResult());
}

bool DisableableAdsService::IsRewardedVideoAdReadyToShow() {
    return false;
}

bool DisableableAdsService::IsInterstitialVideoAdReadyToShow() {
    return false;
}

// Lets callers tell switched-off ads from ads that are merely not ready, as both readiness queries
// answer false here.
bool DisableableAdsService::IsDisabled() {
    return true;
}

// Nothing plays, so there is no state to pause or resume.
void DisableableAdsService::TogglePause(bool pauseState) {
    (void)pauseState;
}

Platform::Task<> DisableableAdsService::KeepAdsLoaded(Platform::CancellationToken ct) {
    (void)ct;
    // A caller that awaits this continues at once, and no loading loop is left running.
    return Platform::CompletedTask();
}

Platform::Task<bool> DisableableAdsService::WaitForRewardedAdLoad(Platform::TimeSpan timeout,
                                                                  Platform::CancellationToken ct) {
    (void)timeout;
    (void)ct;
    // Answers at once, whatever the timeout: a wait of 5 seconds still gives false immediately.
    return Platform::FromResult(false);
}

}  // namespace Korvel::Services
