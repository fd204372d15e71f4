/*
 * Describes the version value and the two root contracts to the runtime's type registry, with
 * IModel recorded as implementing IIdentifiable.
 */
#include "data/model.h"

KORVEL_DEFINE_TYPE(Korvel::Shared::SemanticVersion, "Korvel.Shared.SemanticVersion", "Korvel.Shared") {
    type.Field("Major", &Self::Major).Field("Minor", &Self::Minor).Field("Patch", &Self::Patch);
}

KORVEL_DEFINE_INTERFACE(Korvel::Shared::IIdentifiable, "Korvel.Shared.IIdentifiable", "Korvel.Shared") {}

KORVEL_DEFINE_INTERFACE(Korvel::Shared::IModel, "Korvel.Shared.IModel", "Korvel.Shared") {
    type.Implements<Korvel::Shared::IIdentifiable>();
}
