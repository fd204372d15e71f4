/*
 * Registers the result enum, the Result without a model and the RequestError record under their
 * type names. Result<T> is not here: its descriptor is a template in the header, built for each
 * model type.
 */
#include "services/result.h"

KORVEL_DEFINE_ENUM(Korvel::Shared::ResultType, "Korvel.Shared.ResultType", "Korvel.Shared") {
    type.Value("None", Self::None)
        .Value("Succeeded", Self::Succeeded)
        .Value("UserCancelled", Self::UserCancelled)
        .Value("GenericError", Self::GenericError)
        .Value("VersionMismatch", Self::VersionMismatch)
        .Value("NotAuthenticated", Self::NotAuthenticated);
}

// These fields precede Model in the descriptor of Result<T> as well, so keep both lists in the
// same order.
KORVEL_DEFINE_TYPE(Korvel::Services::Result<>, "Korvel.Services.Result", "Korvel.Services") {
    type.Field("ResultType", &Self::ResultType)
        .Field("DeveloperErrorMessage", &Self::DeveloperErrorMessage)
        .Field("PlayerMessageLocalizationKey", &Self::PlayerMessageLocalizationKey)
        .Property("IsError", &Self::IsError);
}

KORVEL_DEFINE_TYPE(Korvel::Services::RequestError, "Korvel.Services.RequestError", "Korvel.Services") {
    type.Field("ResultType", &Self::ResultType).Field("Payload", &Self::Payload);
}
