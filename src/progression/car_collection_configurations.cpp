/*
 * Registers the album's record types and their members under explicit string names. The nesting
 * runs from the asset down: it lists collections, a collection lists cars, and a car carries its
 * own brand record.
 */
#include "progression/car_collection_configurations.h"

KORVEL_DEFINE_TYPE(Korvel::Models::CarBrandConfiguration, "Korvel.Models.CarBrandConfiguration",
            "Korvel.Views.Engine") {
    type.Field("Id", &Self::Id)
        .Field("displayName", &Self::displayName)
        .Field("brandSprite", &Self::brandSprite);
}

KORVEL_DEFINE_TYPE(Korvel::Models::CarConfiguration, "Korvel.Models.CarConfiguration", "Korvel.Views.Engine") {
    type.Field("Id", &Self::Id)
        .Field("CarBrandConfiguration", &Self::CarBrandConfiguration)
        .Field("DisplayName", &Self::DisplayName)
        .Field("CarSprite", &Self::CarSprite);
}

KORVEL_DEFINE_TYPE(Korvel::Models::CarCollectionConfiguration, "Korvel.Models.CarCollectionConfiguration",
            "Korvel.Views.Engine") {
    // TotalAmountOfCars is registered as a property because it is a method that counts
    // CarCollections; no number is stored that could disagree with the list.
    type.Field("Id", &Self::Id)
        .Field("CarCollections", &Self::CarCollections)
        .Field("DisplayName", &Self::DisplayName)
        .Property("TotalAmountOfCars", &Self::TotalAmountOfCars);
}

KORVEL_DEFINE_TYPE(Korvel::Models::Engine::AllCarCollectionsConfiguration,
            "Korvel.Models.Engine.AllCarCollectionsConfiguration", "Korvel.Views.Engine") {
    type.Base<Platform::ScriptableObject>().Field("CarCollectionConfigurations",
                                                  &Self::CarCollectionConfigurations);
}

KORVEL_SCRIPTABLE(Korvel::Models::Engine::AllCarCollectionsConfiguration);
