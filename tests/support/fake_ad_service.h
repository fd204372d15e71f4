#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "monetization/i_ad_service.h"
#include "platform/runtime/task.h"

namespace Testing {

// A scripted advert service: each show answers the next scripted result type (Succeeded when none
// is left), or waits on a completion source the test completes. Placements are recorded.
class FakeAdService final : public Korvel::Services::IAdService {
public:
    using ShowResult = Korvel::Services::Result<Korvel::Services::VideoAdShowResult>;

    std::vector<std::string> Placements;
    std::deque<Korvel::Shared::ResultType> Script;
    // When set, the next show waits for this source.
    std::optional<Platform::TaskCompletionSource<ShowResult>> Pending;

    Platform::Task<ShowResult> SafeShowRewardedVideoAd(Platform::String placement,
                                                       Platform::CancellationToken ct) override;
    Platform::Task<ShowResult> ShowRewardedVideoAd(Platform::String placement,
                                                   Platform::CancellationToken ct) override {
        return SafeShowRewardedVideoAd(std::move(placement), std::move(ct));
    }
    // Interstitials answer like rewarded adverts, from the same script.
    Platform::Task<ShowResult> SafeShowInterstitialVideoAd(Platform::String placement,
                                                           Platform::CancellationToken ct) override {
        return SafeShowRewardedVideoAd(std::move(placement), std::move(ct));
    }
    Platform::Task<ShowResult> ShowInterstitialVideoAd(Platform::String placement,
                                                       Platform::CancellationToken ct) override {
        return SafeShowRewardedVideoAd(std::move(placement), std::move(ct));
    }
    Platform::Task<bool> Initialize(Platform::String analyticsId, Platform::CancellationToken ct) override {
        (void)analyticsId;
        (void)ct;
        return Platform::FromResult(true);
    }
    bool IsRewardedVideoAdReadyToShow() override { return true; }
    bool IsInterstitialVideoAdReadyToShow() override { return true; }
    bool IsDisabled() override { return false; }
    void TogglePause(bool pauseState) override { Paused = pauseState; }
    Platform::Task<> KeepAdsLoaded(Platform::CancellationToken ct) override {
        (void)ct;
        return Platform::CompletedTask();
    }

    bool Paused = false;

    static ShowResult Answer(Korvel::Shared::ResultType type);
};

}  // namespace Testing
