#include "services/legacy_play_fab_client_networked_service.h"

#include "platform/sdk/backend/backend_api.h"

#include "services/request_error_model.h"
#include "services/service_type.h"

namespace Korvel::Services {

namespace {

// The base's own backend operation, inherited by every networked service.
[[maybe_unused]] const bool baseMethodsRegistered = [] {
    Shared::MethodInfo forceUpsert;
    forceUpsert.Name = "ForceUpsertDTO";
    forceUpsert.Marker = std::make_shared<Shared::APITarget::ServerOnly>(Shared::Release::Alpha());
    forceUpsert.Parameters = {{"Korvel.Models.IModel[]", "models"}};
    Shared::BackendUtility::RegisterMethods<LegacyPlayFabClientNetworkedService>({forceUpsert});
    return true;
}();

}  // namespace

LegacyPlayFabClientNetworkedService::LegacyPlayFabClientNetworkedService(
    std::shared_ptr<ServiceDependencies> dependencies, NetworkConfig networkConfig, bool forceLocalRequests,
    CloudScript cloudScript)
    : LegacyService(std::move(dependencies)),
      ForceLocalRequests(forceLocalRequests),
      Config(std::move(networkConfig)),
      Backend(std::move(cloudScript)) {}

LegacyPlayFabClientNetworkedService::LegacyPlayFabClientNetworkedService(
    std::shared_ptr<ServiceDependencies> dependencies, NetworkConfig networkConfig,
    std::shared_ptr<IBackendDatabase> backendDatabase, bool forceLocalRequests, CloudScript cloudScript)
    : LegacyService(std::move(dependencies)),
      BackendDatabase(std::move(backendDatabase)),
      ForceLocalRequests(forceLocalRequests),
      Config(std::move(networkConfig)),
      Backend(std::move(cloudScript)) {}

Platform::Task<Result<LegacyPlayFabClientNetworkedService::ModelCollection>>
LegacyPlayFabClientNetworkedService::ForceUpsertDTO(std::vector<Shared::ModelBox> models,
                                                    Platform::CancellationToken ct) {
    return SendLocalRequestWithDTO(&LegacyPlayFabClientNetworkedService::RequestForceUpsertDTO,
                                   std::move(models), std::move(ct), "ForceUpsertDTO");
}

Platform::Task<Result<LegacyPlayFabClientNetworkedService::ModelCollection>>
LegacyPlayFabClientNetworkedService::RequestForceUpsertDTO(std::vector<Shared::ModelBox> models,
                                                           Platform::CancellationToken ct) {
    (void)ct;
    return Platform::FromResult(
        ServiceExtensions::ToResult(Models::ModelExtensions::ToModelCollectionDTO<Shared::IModel>(models)));
}

std::string LegacyPlayFabClientNetworkedService::FunctionName() const {
    return CSharpSimpleName(typeid(*this));
}

bool LegacyPlayFabClientNetworkedService::IsBackendOnlyMethod(const Platform::String& methodName) const {
    return Shared::BackendUtility::IsServerOnlyMethod(typeid(*this), methodName, GameVersion());
}

bool LegacyPlayFabClientNetworkedService::ShouldClientUseBackendDatabase(
    const Platform::String& methodName) const {
    return !IsBackend() && IsBackendOnlyMethod(methodName);
}

namespace {

[[noreturn]] void ThrowMissingBackendDatabase(const Platform::String& caller) {
    throw Platform::InvalidOperationException(
        "Unable to handle backend result for method " + caller.Value() +
        ", backend database doesn't exist. Did you remember to pass it in ctor?");
}

}  // namespace

Platform::Task<> LegacyPlayFabClientNetworkedService::StoreModel(const Shared::IModel& model,
                                                                 Platform::CancellationToken ct,
                                                                 Platform::String caller) {
    if (!ShouldClientUseBackendDatabase(caller)) {
        return LegacyService::StoreModel(model, std::move(ct), std::move(caller));
    }
    if (!BackendDatabase.HasValue()) {
        ThrowMissingBackendDatabase(caller);
    }
    return BackendDatabase.Value()->Upsert(model, std::move(ct), std::move(caller));
}

Platform::Task<> LegacyPlayFabClientNetworkedService::StoreDTO(const Shared::IDataTransferObject& dto,
                                                               Platform::CancellationToken ct,
                                                               Platform::String caller) {
    if (!ShouldClientUseBackendDatabase(caller)) {
        return LegacyService::StoreDTO(dto, std::move(ct), std::move(caller));
    }
    if (!BackendDatabase.HasValue()) {
        ThrowMissingBackendDatabase(caller);
    }
    return BackendDatabase.Value()->UpsertDTO(dto, std::move(ct), std::move(caller));
}

Platform::Task<PlayFabExtensions::FunctionResult> LegacyPlayFabClientNetworkedService::CallPlayFabFunction(
    Platform::String callingMethodName, std::vector<std::string> parameters, Platform::CancellationToken ct) {
    // The transport given at construction, else the SDK's installed one (the environments give none).
    CloudScript transport = Backend ? Backend : Platform::Sdk::Backend::BackendSdk::Current().CloudScript;
    if (!transport) {
        throw Platform::InvalidOperationException("No game-backend transport was given to " + FunctionName());
    }
    Shared::FunctionCallDTO call;
    call.Headers = Config.ExtraHeaders;
    call.MethodName = callingMethodName;
    call.Parameters = Platform::List<Platform::String>::Empty();
    for (auto& parameter : parameters) {
        call.Parameters.push_back(Platform::String(std::move(parameter)));
    }
    // The request names no player: the transport's session says who calls.
    Platform::Sdk::Backend::ExecuteFunctionRequest request;
    request.FunctionName = FunctionName();
    request.FunctionParameter = call.ToWireJson();
    co_return co_await Shared::TaskExtension::WithCancel(transport->ExecuteFunction(std::move(request), ct), ct,
                                                         Platform::String("CallPlayFabFunction"));
}

std::string LegacyPlayFabClientNetworkedService::CallerPlayFabId() const {
    return Dependencies->Caller ? Dependencies->Caller->PlayFabId : Platform::Sdk::Backend::StaticPlayer().PlayFabId;
}

Platform::Task<> LegacyPlayFabClientNetworkedService::RecordRequestError(Shared::ResultType resultType,
                                                                         Platform::CancellationToken ct) {
    if (IsBackend()) {
        co_return;
    }
    Models::RequestErrorModel record;
    record.ResultType = resultType;
    co_await Shared::TaskExtension::WithCancel(Database().Upsert(record, ct, "SendPlayFabNetworkRequest"),
                                               ct);
}

bool LegacyPlayFabClientNetworkedService::TryGetFunctionError(const PlayFabExtensions::FunctionResult& answer,
                                                              Platform::String& message) {
    if (!answer.Payload.Error) {
        return false;
    }
    message = answer.Payload.Error->Message.empty() ? Platform::String(answer.Payload.Error->Error)
                                                    : Platform::String(answer.Payload.Error->Message);
    return true;
}

}  // namespace Korvel::Services
