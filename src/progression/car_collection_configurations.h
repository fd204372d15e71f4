#pragma once

#include <cstdint>

#include "platform/engine/scriptable_object.h"
#include "platform/runtime/nullable.h"

// The album of car collections. Names are localisation keys; pictures are sprite keys ("Atlas+Name")
// that the views load through the asset service.
namespace Korvel::Models {

struct CarBrandConfiguration {
    Platform::String Id;
    Platform::String displayName;
    Platform::String brandSprite;
    bool operator==(const CarBrandConfiguration&) const = default;
};

struct CarConfiguration {
    // Quests name it in CarConfigurationId.
    Platform::String Id;
    Models::CarBrandConfiguration CarBrandConfiguration;
    Platform::String DisplayName;
    Platform::String CarSprite;
    bool operator==(const CarConfiguration&) const = default;
};

struct CarCollectionConfiguration {
    // The one collection that is never locked.
    static constexpr const char* UnlockedCollectionId = "ZavezaRodudez";

    Platform::String Id;
    // In album order.
    Platform::List<CarConfiguration> CarCollections;
    Platform::String DisplayName;

    int32_t TotalAmountOfCars() const { return static_cast<int32_t>(CarCollections.size()); }
    bool operator==(const CarCollectionConfiguration&) const = default;
};

}  // namespace Korvel::Models

namespace Korvel::Models::Engine {

// The asset "AllCarCollectionsConfiguration": the collections in album order.
class AllCarCollectionsConfiguration : public Platform::ScriptableObject {
public:
    static constexpr const char* AssetId = "AllCarCollectionsConfiguration";

    Platform::List<CarCollectionConfiguration> CarCollectionConfigurations;
};

}  // namespace Korvel::Models::Engine

KORVEL_DECLARE_TYPE(Korvel::Models::CarBrandConfiguration);
KORVEL_DECLARE_TYPE(Korvel::Models::CarConfiguration);
KORVEL_DECLARE_TYPE(Korvel::Models::CarCollectionConfiguration);
KORVEL_DECLARE_TYPE(Korvel::Models::Engine::AllCarCollectionsConfiguration);
