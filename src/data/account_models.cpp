#include "data/account_models.h"

#include <cmath>
#include <limits>

#include "platform/runtime/guid.h"

namespace Korvel::Models {

const AcquisitionSourceModel& AcquisitionSourceModel::Developer() {
    static const AcquisitionSourceModel preset = [] {
        AcquisitionSourceModel model;
        model.AcquisitionPlatform = "DevelopmentPlatform";
        model.CampaignId = "DeveloperCampaign";
        model.AdSetId = "DeveloperAdSet";
        model.AdId = "DeveloperAd";
        model.InstallVersion = "DeveloperVersion";
        return model;
    }();
    return preset;
}

const AcquisitionSourceModel& AcquisitionSourceModel::Organic() {
    static const AcquisitionSourceModel preset = [] {
        AcquisitionSourceModel model;
        model.AcquisitionPlatform = "Organic";
        return model;
    }();
    return preset;
}

const DeviceModel& DeviceModel::Developer() {
    static const DeviceModel preset = [] {
        DeviceModel model;
        model.DeviceId = Platform::Guid::NewGuid().ToString();
        model.HardwareModel = "DeveloperHardware";
        model.OperatingSystem = "DeveloperOs";
        return model;
    }();
    return preset;
}

const AnalyticsModel& AnalyticsModel::Developer() {
    static const AnalyticsModel preset = [] {
        AnalyticsModel model;
        model.PlayerAnalyticsId = Platform::Guid::NewGuid().ToString();
        model.AcquisitionSourceModel = AcquisitionSourceModel::Developer();
        model.DeviceInfo = Platform::Array<DeviceModel>{DeviceModel::Developer()};
        return model;
    }();
    return preset;
}

Platform::TimeSpan TimeModel::TimeSinceLastUpdate() const {
    return Platform::DateTime::UtcNow() - LatestUtcTimeWhenTrueTimeWasUpdated;
}

Platform::DateTime TimeModel::CurrentTrueTime() const {
    return LatestTrueTime + TimeSinceLastUpdate();
}

float GlobalAnimationData::UsableSpeed(float speed) {
    return std::isfinite(speed) && speed > 0 ? speed : 1.0F;
}

Platform::TimeSpan GlobalAnimationData::CalculateAnimationTime(float animationTime) const {
    const auto scaled = [animationTime](double speed) {
        return std::round(static_cast<double>(animationTime) / speed * 1000.0);
    };
    double milliseconds = scaled(UsableSpeed(animationSpeed));
    // A speed so small that the duration leaves the time range counts as 1 as well.
    constexpr double limit =
        static_cast<double>(std::numeric_limits<int64_t>::max() / Platform::TimeSpan::TicksPerMillisecond);
    if (!(std::fabs(milliseconds) < limit)) {
        milliseconds = scaled(1.0);
    }
    return Platform::TimeSpan::FromMilliseconds(milliseconds);
}

GlobalAnimationData GlobalAnimationData::ChangeAnimationSpeed(float speed) const {
    GlobalAnimationData changed;
    changed.animationSpeed = UsableSpeed(speed);
    return changed;
}

}  // namespace Korvel::Models
