/*
 * Declares one record type per player property through a macro, each filling the single Value of
 * the shared base from a typed constructor argument. Code that takes the base can read the value
 * without knowing the record, while the name is a static constant of the concrete type.
 */
#pragma once

#include <cstdint>

#include "monetization/analytics_parameters.h"
#include "platform/runtime/nullable.h"

namespace Korvel::Services {

// Every player-property record: sent under its PropertyName with its one Value.
struct IAnalyticsPlayerProperty {
    // The name is not stored here, so a record copied to this base keeps its value but loses its
    // PropertyName.
    AnalyticsValue Value;
};

namespace AnalyticsProperty {

// Name is both the type and, through #Name, the text of PropertyName, so renaming a record changes
// the name it is sent under. Type selects the ToAnalyticsValue overload and with it the kind:
// PlayerLevel(7) holds an Int32, AverageFps(59.5F) a Single, and AdId built from a null string an
// absent value.
#define KORVEL_ANALYTICS_PROPERTY(Name, Type)                                            \
    struct Name : IAnalyticsPlayerProperty {                                             \
        static constexpr const char* PropertyName = #Name;                               \
        explicit Name(Type value) : IAnalyticsPlayerProperty{ToAnalyticsValue(value)} {} \
    }

KORVEL_ANALYTICS_PROPERTY(CashResource, int32_t);
KORVEL_ANALYTICS_PROPERTY(EnergyResource, int32_t);
KORVEL_ANALYTICS_PROPERTY(GemResource, int32_t);
KORVEL_ANALYTICS_PROPERTY(PlayerExperience, int32_t);
KORVEL_ANALYTICS_PROPERTY(PlayerLevel, int32_t);
KORVEL_ANALYTICS_PROPERTY(QuestsCompleted, int32_t);
KORVEL_ANALYTICS_PROPERTY(AcquisitionPlatform, Platform::String);
KORVEL_ANALYTICS_PROPERTY(AdId, Platform::String);
KORVEL_ANALYTICS_PROPERTY(AdSetId, Platform::String);
KORVEL_ANALYTICS_PROPERTY(AverageFps, float);
KORVEL_ANALYTICS_PROPERTY(CampaignId, Platform::String);
KORVEL_ANALYTICS_PROPERTY(InstallVersion, Platform::String);
KORVEL_ANALYTICS_PROPERTY(Low1Fps, float);
KORVEL_ANALYTICS_PROPERTY(PlayerAnalyticsId, Platform::String);
KORVEL_ANALYTICS_PROPERTY(TotalAdRevenue, float);
KORVEL_ANALYTICS_PROPERTY(TotalInterstitialRevenue, float);
KORVEL_ANALYTICS_PROPERTY(TotalInterstitialsShown, int32_t);
KORVEL_ANALYTICS_PROPERTY(TotalLevelPlayAdRevenue, float);
KORVEL_ANALYTICS_PROPERTY(TotalMinutesPlayed, int32_t);
KORVEL_ANALYTICS_PROPERTY(TotalRewardedAdRevenue, float);
KORVEL_ANALYTICS_PROPERTY(TotalRewardedAdsShown, int32_t);

#undef KORVEL_ANALYTICS_PROPERTY

}  // namespace AnalyticsProperty
}  // namespace Korvel::Services
