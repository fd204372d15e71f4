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

KORVEL_TYPE(Korvel::Models::CarBrandConfiguration, "Korvel.Models.CarBrandConfiguration",
            "Korvel.Views.Engine") {
    type.Field("Id", &Self::Id)
        .Field("displayName", &Self::displayName)
        .Field("brandSprite", &Self::brandSprite);
}
KORVEL_TYPE(Korvel::Models::CarConfiguration, "Korvel.Models.CarConfiguration", "Korvel.Views.Engine") {
    type.Field("Id", &Self::Id)
        .Field("CarBrandConfiguration", &Self::CarBrandConfiguration)
        .Field("DisplayName", &Self::DisplayName)
        .Field("CarSprite", &Self::CarSprite);
}
KORVEL_TYPE(Korvel::Models::CarCollectionConfiguration, "Korvel.Models.CarCollectionConfiguration",
            "Korvel.Views.Engine") {
    type.Field("Id", &Self::Id)
        .Field("CarCollections", &Self::CarCollections)
        .Field("DisplayName", &Self::DisplayName)
        .Property("TotalAmountOfCars", &Self::TotalAmountOfCars);
}
KORVEL_TYPE(Korvel::Models::Engine::AllCarCollectionsConfiguration,
            "Korvel.Models.Engine.AllCarCollectionsConfiguration", "Korvel.Views.Engine") {
    type.Base<Platform::ScriptableObject>().Field("CarCollectionConfigurations",
                                                  &Self::CarCollectionConfigurations);
}
KORVEL_SCRIPTABLE(Korvel::Models::Engine::AllCarCollectionsConfiguration);
