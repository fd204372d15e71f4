/*
 * Decides the outcome of an advert show: the placement is recorded, then a Pending source takes
 * precedence over Script, and Answer turns the chosen type into a result.
 */
#include "support/fake_ad_service.h"

namespace Testing {

FakeAdService::ShowResult FakeAdService::Answer(Korvel::Shared::ResultType type) {
    if (type == Korvel::Shared::ResultType::Succeeded) {
        return ShowResult(Korvel::Services::VideoAdShowResult{"Store", "Rewarded", true});
    }
    return ShowResult(type, "advert failed", "Generic.Errors.Exception");
}

Platform::Task<FakeAdService::ShowResult> FakeAdService::SafeShowRewardedVideoAd(
    Platform::String placement, Platform::CancellationToken ct) {
    (void)ct;
    Placements.push_back(placement.Value());
    if (Pending.has_value()) {
        // The task is taken before the reset destroys the stored source, so the test must complete
        // it through its own copy. Script is left unconsumed.
        Platform::Task<ShowResult> waiting = Pending->GetTask();
        Pending.reset();
        return waiting;
    }
    Korvel::Shared::ResultType type = Korvel::Shared::ResultType::Succeeded;
    if (!Script.empty()) {
        type = Script.front();
        Script.pop_front();
    }
    return Platform::FromResult(Answer(type));
}

}  // namespace Testing
