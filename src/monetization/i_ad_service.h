#pragma once

#include "monetization/video_ad_show_result.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"
#include "services/result.h"

namespace Korvel::Services {

// Full-screen video adverts, rewarded and interstitial. Every show answers a result: an expected
// failure (adverts off, none loaded, no connection) is never an error.
class IAdService {
public:
    virtual ~IAdService() = default;

    // Starts the advert network for the player; false when adverts cannot run.
    virtual Platform::Task<bool> Initialize(Platform::String analyticsId, Platform::CancellationToken ct) = 0;
    // The safe forms only warn about failures before the network; the plain forms log them as
    // errors and report them to analytics.
    virtual Platform::Task<Result<VideoAdShowResult>> SafeShowInterstitialVideoAd(
        Platform::String adPosition, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Result<VideoAdShowResult>> ShowRewardedVideoAd(Platform::String adPosition,
                                                                          Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Result<VideoAdShowResult>> SafeShowRewardedVideoAd(
        Platform::String adPosition, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Result<VideoAdShowResult>> ShowInterstitialVideoAd(
        Platform::String adPosition, Platform::CancellationToken ct) = 0;
    virtual bool IsRewardedVideoAdReadyToShow() = 0;
    virtual bool IsInterstitialVideoAdReadyToShow() = 0;
    virtual bool IsDisabled() = 0;
    virtual void TogglePause(bool pauseState) = 0;
    // Keeps one advert of each type loaded; ends only when `ct` is cancelled.
    virtual Platform::Task<> KeepAdsLoaded(Platform::CancellationToken ct) = 0;
};

}  // namespace Korvel::Services
