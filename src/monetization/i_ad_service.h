#pragma once

#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"
#include "services/result.h"

namespace Korvel::Services {

// What one rewarded or interstitial advert did.
struct VideoAdShowResult {
    Platform::String AdPosition;
    Platform::String AdType;
    // Shown to its end.
    bool WasSuccessful = false;
    bool operator==(const VideoAdShowResult&) const = default;
};

// The advert service as the game's services use it; the advert subsystem implements it.
class IAdService {
public:
    virtual ~IAdService() = default;
    // Shows one rewarded advert for the placement; failures are results, never errors.
    virtual Platform::Task<Result<VideoAdShowResult>> SafeShowRewardedVideoAd(
        Platform::String placement, Platform::CancellationToken ct) = 0;
    virtual Platform::Task<Result<VideoAdShowResult>> ShowRewardedVideoAd(Platform::String placement,
                                                                          Platform::CancellationToken ct) = 0;
};

}  // namespace Korvel::Services
