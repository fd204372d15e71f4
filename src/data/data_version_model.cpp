/*
 * Registers the version record's members by name, with Id writable through SetId and
 * SemanticVersion only readable.
 */
#include "data/data_version_model.h"

KORVEL_DEFINE_MODEL(Korvel::Models::DataVersionModel, "Korvel.Models.DataVersionModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IModel>()
        .Field("DataVersion", &Self::DataVersion)
        .Property("Id", &Self::Id, &Self::SetId)
        .Property("SemanticVersion", &Self::SemanticVersion);
}
