/*
 * Implements a sample service whose three operations share one answer path and differ in the API
 * target they are registered for. Registration happens during static initialization, before any
 * TestService object is needed, and binds each name to a member function. Each call builds a fresh
 * model, wraps it in a result and returns it through the cancellation helper.
 */
#include "services/test_service.h"

#include "foundation/task_extension.h"
#include "platform/runtime/guid.h"
#include "services/backend_operation.h"
#include "services/service_extensions.h"

namespace Korvel::Services {

namespace {

// The result already exists when the task is made, so nothing is waited for; WithCancel still ties
// the answer to the token and names the operation.
Platform::Task<Result<TestServiceReturnValueModel>> Answer(Platform::CancellationToken ct,
                                                           const char* caller) {
    return Shared::TaskExtension::WithCancel(
        Platform::FromResult(ServiceExtensions::ToResult(TestServiceReturnValueModel::NonDefault())), ct,
        Platform::String(caller));
}

// The variable exists only so that its initializer runs the registration. Nothing reads it, hence
// maybe_unused.
[[maybe_unused]] const bool testServiceMethodsRegistered = [] {
    Shared::BackendUtility::RegisterMethods<TestService>({
        Shared::BackendOperation<&TestService::GetAllTargets>(
            "GetAllTargets", std::make_shared<Shared::APITarget::AllTargets>(Shared::Release::Alpha())),
        Shared::BackendOperation<&TestService::GetServerOnly>(
            "GetServerOnly", std::make_shared<Shared::APITarget::ServerOnly>(Shared::Release::Alpha())),
        Shared::BackendOperation<&TestService::GetClientOnly>(
            "GetClientOnly", std::make_shared<Shared::APITarget::ClientOnly>()),
    });
    return true;
}();

}  // namespace

TestServiceReturnValueModel TestServiceReturnValueModel::NonDefault() {
    TestServiceReturnValueModel model;
    // A new GUID per call makes two answers compare unequal although their Id is the same.
    model.RandomGuid = Platform::Guid::NewGuid().ToString();
    return model;
}

Platform::Task<Result<TestServiceReturnValueModel>> TestService::GetAllTargets(
    Platform::CancellationToken ct) {
    return Answer(std::move(ct), "GetAllTargets");
}
Platform::Task<Result<TestServiceReturnValueModel>> TestService::GetServerOnly(
    Platform::CancellationToken ct) {
    return Answer(std::move(ct), "GetServerOnly");
}
Platform::Task<Result<TestServiceReturnValueModel>> TestService::GetClientOnly(
    Platform::CancellationToken ct) {
    return Answer(std::move(ct), "GetClientOnly");
}

}  // namespace Korvel::Services

// Stands at global scope with qualified names; the macro supplies the names type and Self used in
// the body.
KORVEL_DEFINE_MODEL(Korvel::Services::TestServiceReturnValueModel, "Korvel.Services.TestServiceReturnValueModel",
             "Korvel.Services") {
    type.Implements<Korvel::Shared::IModel>()
        .Field("RandomGuid", &Self::RandomGuid)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion);
}
