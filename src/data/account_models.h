#pragma once

#include <string>

#include "data/data_version_model.h"
#include "data/model_contracts.h"
#include "foundation/is_null_or_default.h"
#include "platform/runtime/array.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/object_value.h"
#include "platform/runtime/time_span.h"
#include "platform/runtime/vector.h"

// The account, analytics, device and time records.
namespace Korvel::Models {

// The player's account as the login sets it up.
struct AccountModel final : Shared::IPlayerReadOnlyDataModel,
                            Shared::ISingletonModel,
                            Shared::ModelValue<AccountModel> {
    Platform::String PlayerId;
    Platform::String ThirdPartyServicePlayerId;
    Platform::DateTime CreationTime;
    Platform::String CurrentAuthenticationMethod;
    bool IsNewAccount = false;
    bool IsLoggedIn = false;
    Platform::DateTime LastLoginUtc;
    DataVersionModel PlayerDataVersionOnLogin;
    DataVersionModel PlayerReadOnlyDataVersionOnLogin;
    bool RequiresPlayerCreation = false;

    Platform::String Id() const override { return "AccountModel"; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerReadOnlyDataModel>(*this);
    }
    bool operator==(const AccountModel&) const = default;
};

// The install's attribution as the attribution service reports it.
struct AcquisitionSourceModel final : Shared::IPlayerDataModel, Shared::ModelValue<AcquisitionSourceModel> {
    // Presets, built once per process.
    static const AcquisitionSourceModel& Developer();
    static const AcquisitionSourceModel& Organic();

    Platform::String AcquisitionPlatform;
    Platform::String CampaignId;
    Platform::String AdSetId;
    Platform::String AdId;
    Platform::String InstallVersion;

    Platform::String Id() const override { return "AcquisitionSourceModel"; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerDataModel>(*this);
    }
    bool operator==(const AcquisitionSourceModel&) const = default;
};

struct DeviceModel final : Shared::IPlayerReadOnlyDataModel, Shared::ModelValue<DeviceModel> {
    // A device id made once per process, "DeveloperHardware", "DeveloperOs".
    static const DeviceModel& Developer();

    Platform::String DeviceId;
    Platform::String HardwareModel;
    Platform::String OperatingSystem;

    Platform::String Id() const override { return "DeviceModel"; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerReadOnlyDataModel>(*this);
    }
    bool operator==(const DeviceModel&) const = default;
};

// The player's analytics identity, made once when the player is created.
struct AnalyticsModel final : Shared::IPlayerReadOnlyDataModel,
                              Shared::ISingletonModel,
                              Shared::ModelValue<AnalyticsModel> {
    // A new analytics id made once per process, with the developer acquisition source and device.
    static const AnalyticsModel& Developer();

    Platform::String PlayerAnalyticsId;
    Models::AcquisitionSourceModel AcquisitionSourceModel;
    Platform::Array<DeviceModel> DeviceInfo;

    Platform::String Id() const override { return "AnalyticsModel"; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerReadOnlyDataModel>(*this);
    }
    bool operator==(const AnalyticsModel&) const = default;
};

// The trusted clock: the latest backend time and the device's UTC time at that moment.
struct TimeModel final : Shared::ISingletonModel, Shared::ModelValue<TimeModel> {
    Platform::DateTime LatestTrueTime;
    Platform::DateTime LatestUtcTimeWhenTrueTimeWasUpdated;

    TimeModel() = default;
    TimeModel(Platform::DateTime latestTrueTime, Platform::DateTime latestUtcTimeWhenTrueTimeWasUpdated)
        : LatestTrueTime(latestTrueTime),
          LatestUtcTimeWhenTrueTimeWasUpdated(latestUtcTimeWhenTrueTimeWasUpdated) {}

    // Device UTC now minus the device time of the update; negative when the clock was set back.
    Platform::TimeSpan TimeSinceLastUpdate() const;
    // LatestTrueTime plus the time elapsed on the device since, in the kind of LatestTrueTime.
    Platform::DateTime CurrentTrueTime() const;

    Platform::String Id() const override { return "TimeModel"; }
    bool operator==(const TimeModel&) const = default;
};

// Advert statistics of one advert type; its Id is the advert type.
struct AdHistoryModel final : Shared::ModelValue<AdHistoryModel> {
    Platform::String AdType;
    double TotalRevenue = 0;
    int32_t TotalTimesSuccessfullyShown = 0;

    Platform::String Id() const override { return AdType; }
    bool operator==(const AdHistoryModel&) const = default;
};

// Advert revenue totals over all advert types.
struct AdRevenueModel final : Shared::ModelValue<AdRevenueModel> {
    double TotalRevenue = 0;
    double TotalEngineLevelPlayRevenue = 0;

    Platform::String Id() const override { return "AdRevenueModel"; }
    bool operator==(const AdRevenueModel&) const = default;
};

// A remote configuration; never stored in the database.
struct RemoteConfigModel final : Shared::IIdentifiable {
    Platform::Dictionary<Platform::String, Platform::String> Configs;

    RemoteConfigModel() = default;
    explicit RemoteConfigModel(Platform::Dictionary<Platform::String, Platform::String> configs)
        : Configs(std::move(configs)) {}

    Platform::String Id() const override { return "RemoteConfigModel"; }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    bool operator==(const RemoteConfigModel&) const = default;
};

// The global animation speed; a speed of 0 or less, NaN or infinity counts as 1.
struct GlobalAnimationData final : Shared::IIdentifiable {
    float animationSpeed = 0;

    static float UsableSpeed(float speed);
    float AnimationSpeed() const { return UsableSpeed(animationSpeed); }
    void SetAnimationSpeed(float value) { animationSpeed = UsableSpeed(value); }
    // animationTime seconds divided by the speed, rounded to whole milliseconds (halves away from 0).
    Platform::TimeSpan CalculateAnimationTime(float animationTime) const;
    GlobalAnimationData ChangeAnimationSpeed(float speed) const;

    Platform::String Id() const override { return "GlobalAnimationData"; }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    bool operator==(const GlobalAnimationData&) const = default;
};

}  // namespace Korvel::Models

namespace Korvel::Models::AppsFlyer {

// The attribution service's conversion data.
struct AppsFlyerData final : Shared::ModelValue<AppsFlyerData> {
    AppsFlyerData() = default;
    explicit AppsFlyerData(Platform::Dictionary<Platform::String, Platform::ObjectValue> dataDictionary)
        : DataDictionary(std::move(dataDictionary)) {}

    Platform::Dictionary<Platform::String, Platform::ObjectValue> DataDictionary;

    Platform::String Id() const override { return "AppsFlyerData"; }
    Shared::SemanticVersion SemanticVersion() const override { return semanticVersion_; }
    bool operator==(const AppsFlyerData&) const = default;

private:
    Shared::SemanticVersion semanticVersion_;
};

}  // namespace Korvel::Models::AppsFlyer

namespace Korvel::Models::Engine {

// One drag step: the current and previous touch positions and the distance between them, unscaled
// and multiplied by the frame's duration.
class DragData {
public:
    DragData(Platform::Vector2 touchPosition, Platform::Vector2 lastTouchPosition,
             float timeScaledDragDistance, float unscaledDragDistance)
        : TouchPosition(touchPosition),
          LastTouchPosition(lastTouchPosition),
          TimeScaledDragDistance(timeScaledDragDistance),
          UnscaledDragDistance(unscaledDragDistance) {}

    const Platform::Vector2 TouchPosition;
    const Platform::Vector2 LastTouchPosition;
    const float TimeScaledDragDistance;
    const float UnscaledDragDistance;
};

// One pinch step: both touch positions and the change of their distance, unscaled and time-scaled.
class PinchData {
public:
    PinchData(Platform::Vector2 touch0Position, Platform::Vector2 touch1Position, float timeScaledPinchAmount,
              float unscaledPinchAmount)
        : Touch0Position(touch0Position),
          Touch1Position(touch1Position),
          TimeScaledPinchAmount(timeScaledPinchAmount),
          UnscaledPinchAmount(unscaledPinchAmount) {}

    const Platform::Vector2 Touch0Position;
    const Platform::Vector2 Touch1Position;
    const float TimeScaledPinchAmount;
    const float UnscaledPinchAmount;
};

}  // namespace Korvel::Models::Engine

// The class records: a fresh one stands for a live object, so it is present even with default fields.
template <>
inline constexpr bool Korvel::Shared::IsReferenceRecord<Korvel::Models::AdHistoryModel> = true;
template <>
inline constexpr bool Korvel::Shared::IsReferenceRecord<Korvel::Models::AdRevenueModel> = true;
template <>
inline constexpr bool Korvel::Shared::IsReferenceRecord<Korvel::Models::Engine::DragData> = true;
template <>
inline constexpr bool Korvel::Shared::IsReferenceRecord<Korvel::Models::Engine::PinchData> = true;

KORVEL_DECLARE_TYPE(Korvel::Models::DeviceModel);
KORVEL_DECLARE_TYPE(Korvel::Models::AcquisitionSourceModel);
KORVEL_DECLARE_TYPE(Korvel::Models::AccountModel);
KORVEL_DECLARE_TYPE(Korvel::Models::AnalyticsModel);
KORVEL_DECLARE_TYPE(Korvel::Models::TimeModel);
KORVEL_DECLARE_TYPE(Korvel::Models::AdHistoryModel);
KORVEL_DECLARE_TYPE(Korvel::Models::AdRevenueModel);
KORVEL_DECLARE_TYPE(Korvel::Models::RemoteConfigModel);
KORVEL_DECLARE_TYPE(Korvel::Models::GlobalAnimationData);
KORVEL_DECLARE_TYPE(Korvel::Models::AppsFlyer::AppsFlyerData);
