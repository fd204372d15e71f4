#include "services/legacy_service.h"

namespace Korvel::Services {

Platform::Task<Result<>> LegacyService::HandleResult(Result<> originalResult, Platform::CancellationToken ct,
                                                     Platform::String caller) {
    (void)ct;
    Result<> handled;
    if (ServiceExtensions::TryHandleErrorResult(originalResult, Logger(), handled, caller)) {
        return Platform::FromResult(std::move(handled));
    }
    return Platform::FromResult(std::move(originalResult));
}

Platform::Task<> LegacyService::StoreModel(const Shared::IModel& model, Platform::CancellationToken ct,
                                           Platform::String caller) {
    return Database().UpsertModel(model, "Upsert", std::move(ct), caller);
}

Platform::Task<> LegacyService::StoreDTO(const Shared::IDataTransferObject& dto,
                                         Platform::CancellationToken ct, Platform::String caller) {
    return Database().UpsertDTO(dto, std::move(ct), std::move(caller));
}

Platform::NotImplementedException LegacyService::CreateServerMethodNotImplementedException(
    const Platform::String& caller) {
    return Platform::NotImplementedException("Server method " + caller.Value() +
                                             " is not implemented. Did you accidentally call it?");
}

Platform::NotImplementedException LegacyService::CreateClientRequestNotImplementedException(
    const Platform::String& caller) {
    return Platform::NotImplementedException("Client method " + caller.Value() +
                                             " is not implemented. Did you accidentally call it?");
}

Platform::NotImplementedException LegacyService::CreateMissingClientAndServerImplementationException(
    const Platform::String& caller) {
    return Platform::NotImplementedException(caller.Value() +
                                             " is missing an implementation. Did you forget to add "
                                             "ENABLE_PLAYFABSERVER_API or !DISABLE_PLAYFABCLIENT_API?");
}

}  // namespace Korvel::Services
