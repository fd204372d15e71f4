#include "progression/player_configuration_models.h"

#include <cmath>
#include <limits>

namespace Korvel::Models {

bool ResourceRechargeConfiguration::TryGetRechargeTimePerUnit(Platform::TimeSpan& unit) const {
    unit = Platform::TimeSpan();
    if (RechargeMax <= 0 || RechargeTimeSeconds <= 0) {
        return false;
    }
    const double milliseconds =
        std::round(static_cast<double>(RechargeTimeSeconds) / static_cast<double>(RechargeMax) * 1000.0);
    if (!(milliseconds >= 1.0) ||
        milliseconds > static_cast<double>(std::numeric_limits<int64_t>::max() /
                                           Platform::TimeSpan::TicksPerMillisecond)) {
        return false;
    }
    unit = Platform::TimeSpan::FromTicks(static_cast<int64_t>(milliseconds) *
                                         Platform::TimeSpan::TicksPerMillisecond);
    return true;
}

Shared::Option<PlayerLevelConfiguration> PlayerConfigurationModel::GetLevelConfiguration(
    int32_t level) const {
    if (level < 1 || Levels.IsNull() || Levels.size() < static_cast<std::size_t>(level)) {
        return Shared::Option<PlayerLevelConfiguration>::None();
    }
    return Shared::Option<PlayerLevelConfiguration>(Levels[static_cast<std::size_t>(level - 1)]);
}

Shared::Option<ResourceRechargeConfiguration> PlayerConfigurationModel::GetRechargeConfiguration(
    const Platform::String& id) const {
    if (!ResourceRechargeConfigurations.IsNull()) {
        for (const ResourceRechargeConfiguration& entry : ResourceRechargeConfigurations) {
            if (entry.ID == id) {
                return Shared::Option<ResourceRechargeConfiguration>(entry);
            }
        }
    }
    return Shared::Option<ResourceRechargeConfiguration>::None();
}

}  // namespace Korvel::Models
