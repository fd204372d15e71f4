/*
 * Registers RequestErrorModel with the runtime type registry as an ISingletonModel, exposing its
 * result type, Id and SemanticVersion.
 */
#include "services/request_error_model.h"

KORVEL_DEFINE_MODEL(Korvel::Models::RequestErrorModel, "Korvel.Models.RequestErrorModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::ISingletonModel>()
        .Field("ResultType", &Self::ResultType)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}
