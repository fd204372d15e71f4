#include "data/account_models.h"

#include <cmath>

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

Platform::DateTime TimeModel::CurrentTrueTime() const { return LatestTrueTime + TimeSinceLastUpdate(); }

Platform::TimeSpan GlobalAnimationData::CalculateAnimationTime(float animationTime) const {
    const double speed = animationSpeed <= 0 ? 1.0 : animationSpeed;
    const double milliseconds = std::round(static_cast<double>(animationTime) / speed * 1000.0);
    return Platform::TimeSpan::FromMilliseconds(milliseconds);
}

GlobalAnimationData GlobalAnimationData::ChangeAnimationSpeed(float speed) const {
    GlobalAnimationData changed;
    changed.animationSpeed = speed <= 0 ? 1.0F : speed;
    return changed;
}

}  // namespace Korvel::Models
