/*
 * Builds the preset records, works out the running true time and the animation durations, and
 * registers the record types with their named members. The analytics preset is assembled from the
 * acquisition and device presets, each of which is created on first use. The time methods combine
 * two stored times with the device clock, and the animation methods pass speeds through one shared
 * check. The registrations at the end follow the structs in the header, so a changed member or
 * base has to be changed in both places.
 */
#include "data/account_models.h"

#include <cmath>
#include <limits>

#include "platform/runtime/guid.h"

namespace Korvel::Models {

const AcquisitionSourceModel& AcquisitionSourceModel::Developer() {
    // The lambda runs on the first call only, and C++ makes concurrent first calls wait for it.
    // Callers then share this one object by const reference.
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
    // Only the platform is filled in; the campaign, ad set, ad and version fields keep their
    // default values.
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
        // The id is drawn inside the one-time initializer, so it stays the same between calls;
        // drawn outside, it would differ on each call.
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
        // Asking for the device preset here creates it if nobody has yet, so the presets can be
        // requested in any order. The entry carries the same DeviceId that
        // DeviceModel::Developer() returns.
        model.DeviceInfo = Platform::Array<DeviceModel>{DeviceModel::Developer()};
        return model;
    }();
    return preset;
}

// The clock is read anew on each call, so two calls on the same record can differ. The stored time
// has to be device UTC as well, or the difference would include the zone offset.
Platform::TimeSpan TimeModel::TimeSinceLastUpdate() const {
    return Platform::DateTime::UtcNow() - LatestUtcTimeWhenTrueTimeWasUpdated;
}

// With a true time of 12:00:00 stored at device time 12:05:00, a call at device time 12:05:30
// gives 12:00:30. A constant error of the device clock cancels out, but a clock changed after the
// update shifts the result by the same amount.
Platform::DateTime TimeModel::CurrentTrueTime() const {
    return LatestTrueTime + TimeSinceLastUpdate();
}

// The comparison with 0 already turns away NaN, but positive infinity would pass it and make
// durations 0, hence the finite test. For example, 2.5 stays 2.5, while 0 and -3 become 1.
float GlobalAnimationData::UsableSpeed(float speed) {
    return std::isfinite(speed) && speed > 0 ? speed : 1.0F;
}

Platform::TimeSpan GlobalAnimationData::CalculateAnimationTime(float animationTime) const {
    // At speed 2, 0.5 seconds gives 0.25 * 1000 = 250 milliseconds; at speed 3 it gives about
    // 166.67, rounded to 167.
    const auto scaled = [animationTime](double speed) {
        return std::round(static_cast<double>(animationTime) / speed * 1000.0);
    };
    // The field is public and starts at 0, so it is checked again on reading: a fresh record turns
    // 2 seconds into 2000 milliseconds instead of dividing by 0.
    double milliseconds = scaled(UsableSpeed(animationSpeed));
    // A speed so small that the duration leaves the time range counts as 1 as well.
    constexpr double limit =
        static_cast<double>(std::numeric_limits<int64_t>::max() / Platform::TimeSpan::TicksPerMillisecond);
    // One second at a speed of 1e-30 passes the speed check but gives about 1e33 milliseconds, far
    // beyond the limit, so it is worked out again at speed 1 and becomes 1000.
    if (!(std::fabs(milliseconds) < limit)) {
        milliseconds = scaled(1.0);
    }
    return Platform::TimeSpan::FromMilliseconds(milliseconds);
}

// Leaves this record as it is and returns a new one, in which an unusable speed is already stored
// as 1. The speed is the only field, so nothing else is carried over; a field added later would
// need copying here.
GlobalAnimationData GlobalAnimationData::ChangeAnimationSpeed(float speed) const {
    GlobalAnimationData changed;
    changed.animationSpeed = UsableSpeed(speed);
    return changed;
}

}  // namespace Korvel::Models

// Field entries point at data members and Property entries at getter methods. The names are
// separate strings, so renaming a C++ member does not change the registered name.
KORVEL_DEFINE_MODEL(Korvel::Models::DeviceModel, "Korvel.Models.DeviceModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Field("DeviceId", &Self::DeviceId)
        .Field("HardwareModel", &Self::HardwareModel)
        .Field("OperatingSystem", &Self::OperatingSystem)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// Registered as IPlayerDataModel, whereas the device, account and analytics records are
// IPlayerReadOnlyDataModel; this matches the struct's base and the element type of its Flatten.
KORVEL_DEFINE_MODEL(Korvel::Models::AcquisitionSourceModel, "Korvel.Models.AcquisitionSourceModel",
             "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerDataModel>()
        .Field("AcquisitionPlatform", &Self::AcquisitionPlatform)
        .Field("CampaignId", &Self::CampaignId)
        .Field("AdSetId", &Self::AdSetId)
        .Field("AdId", &Self::AdId)
        .Field("InstallVersion", &Self::InstallVersion)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::AccountModel, "Korvel.Models.AccountModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Implements<Korvel::Shared::ISingletonModel>()
        .Field("PlayerId", &Self::PlayerId)
        .Field("ThirdPartyServicePlayerId", &Self::ThirdPartyServicePlayerId)
        .Field("CreationTime", &Self::CreationTime)
        .Field("CurrentAuthenticationMethod", &Self::CurrentAuthenticationMethod)
        .Field("IsNewAccount", &Self::IsNewAccount)
        .Field("IsLoggedIn", &Self::IsLoggedIn)
        .Field("LastLoginUtc", &Self::LastLoginUtc)
        .Field("PlayerDataVersionOnLogin", &Self::PlayerDataVersionOnLogin)
        .Field("PlayerReadOnlyDataVersionOnLogin", &Self::PlayerReadOnlyDataVersionOnLogin)
        .Field("RequiresPlayerCreation", &Self::RequiresPlayerCreation)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::AnalyticsModel, "Korvel.Models.AnalyticsModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Implements<Korvel::Shared::ISingletonModel>()
        .Field("PlayerAnalyticsId", &Self::PlayerAnalyticsId)
        .Field("AcquisitionSourceModel", &Self::AcquisitionSourceModel)
        .Field("DeviceInfo", &Self::DeviceInfo)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// TimeSinceLastUpdate and CurrentTrueTime are getters that read the clock, so their values belong
// to the moment of reading; only the two stored times are fields.
KORVEL_DEFINE_MODEL(Korvel::Models::TimeModel, "Korvel.Models.TimeModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::ISingletonModel>()
        .Field("LatestTrueTime", &Self::LatestTrueTime)
        .Field("LatestUtcTimeWhenTrueTimeWasUpdated", &Self::LatestUtcTimeWhenTrueTimeWasUpdated)
        .Property("TimeSinceLastUpdate", &Self::TimeSinceLastUpdate)
        .Property("CurrentTrueTime", &Self::CurrentTrueTime)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// Id returns AdType, so two records of the same advert type share an Id, unlike the records here
// whose Id is a fixed string.
KORVEL_DEFINE_MODEL(Korvel::Models::AdHistoryModel, "Korvel.Models.AdHistoryModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IModel>()
        .Field("AdType", &Self::AdType)
        .Field("TotalRevenue", &Self::TotalRevenue)
        .Field("TotalTimesSuccessfullyShown", &Self::TotalTimesSuccessfullyShown)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

KORVEL_DEFINE_MODEL(Korvel::Models::AdRevenueModel, "Korvel.Models.AdRevenueModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IModel>()
        .Field("TotalRevenue", &Self::TotalRevenue)
        .Field("TotalEngineLevelPlayRevenue", &Self::TotalEngineLevelPlayRevenue)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// Uses the plain type macro, as GlobalAnimationData does: neither struct derives from ModelValue,
// and both report version Zero.
KORVEL_DEFINE_TYPE(Korvel::Models::RemoteConfigModel, "Korvel.Models.RemoteConfigModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IIdentifiable>()
        .Field("Configs", &Self::Configs)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// The raw field and the checked property are both registered and can differ: with 0 in the field,
// AnimationSpeed reads 1. Setting the property to -2 stores 1, while writing the field keeps the
// value unchecked.
KORVEL_DEFINE_TYPE(Korvel::Models::GlobalAnimationData, "Korvel.Models.GlobalAnimationData", "Korvel.Models") {
    type.Implements<Korvel::Shared::IIdentifiable>()
        .Field("animationSpeed", &Self::animationSpeed)
        .Property("AnimationSpeed", &Self::AnimationSpeed, &Self::SetAnimationSpeed)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// The version is held in a private member that has no Field entry; it appears only through the
// SemanticVersion getter.
KORVEL_DEFINE_MODEL(Korvel::Models::AppsFlyer::AppsFlyerData, "Korvel.Models.AppsFlyer.AppsFlyerData",
             "Korvel.Models") {
    type.Implements<Korvel::Shared::IModel>()
        .Field("DataDictionary", &Self::DataDictionary)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}
