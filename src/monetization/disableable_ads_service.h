/*
 * Declares an IAdService that needs only a logger, so a factory such as CreateOrDisabled can
 * return it where adverts are off and callers keep a single code path. Its interface has two
 * halves: final methods, whose behaviour a subclass cannot change, and open ones that it can.
 */
#pragma once

#include <memory>

#include "foundation/i_korvel_logger.h"
#include "monetization/i_ad_service.h"
#include "platform/runtime/time_span.h"

namespace Korvel::Services {

// The advert service of a build with adverts switched off: every show fails at once, nothing loads
// and nothing reaches analytics. Derived services override the plain forms; the safe forms follow.
class DisableableAdsService : public IAdService {
public:
    explicit DisableableAdsService(std::shared_ptr<Shared::IKorvelLogger> logger);

    Platform::Task<bool> Initialize(Platform::String analyticsId, Platform::CancellationToken ct) override;
    Platform::Task<Result<VideoAdShowResult>> SafeShowInterstitialVideoAd(Platform::String adPosition,
                                                                          Platform::CancellationToken ct) final;
    Platform::Task<Result<VideoAdShowResult>> ShowRewardedVideoAd(Platform::String adPosition,
                                                                  Platform::CancellationToken ct) override;
    Platform::Task<Result<VideoAdShowResult>> SafeShowRewardedVideoAd(Platform::String adPosition,
                                                                      Platform::CancellationToken ct) final;
    Platform::Task<Result<VideoAdShowResult>> ShowInterstitialVideoAd(Platform::String adPosition,
                                                                      Platform::CancellationToken ct) override;
    bool IsRewardedVideoAdReadyToShow() override;
    // Final, unlike the rewarded query above: a subclass may report a rewarded advert as ready,
    // but it cannot change the answer for interstitials.
    bool IsInterstitialVideoAdReadyToShow() final;
    bool IsDisabled() override;
    void TogglePause(bool pauseState) override;
    // Final as well, so a subclass cannot put a polling loop of its own behind this call.
    Platform::Task<> KeepAdsLoaded(Platform::CancellationToken ct) final;
    virtual Platform::Task<bool> WaitForRewardedAdLoad(Platform::TimeSpan timeout, Platform::CancellationToken ct);

    static constexpr const char* DisabledMessage = "Ads are disabled";

protected:
    std::shared_ptr<Shared::IKorvelLogger> Logger;

private:
    // Private and static: it reads no instance state, and a subclass that needs a failure result
    // has to build its own.
    static Result<VideoAdShowResult> DisabledResult();
};

}  // namespace Korvel::Services
