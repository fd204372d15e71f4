#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/task.h"
#include "platform/sdk/backend/backend_sdk.h"

namespace Testing {

// A scripted game backend: answers cloud-function calls with the outcomes queued by the test, in
// order (a success with no return value once the queue is empty), and records every request.
class FakeBackend : public Platform::Sdk::Backend::IBackendCloudScript {
public:
    using ExecuteResult =
        Platform::Sdk::Backend::BackendResult<Platform::Sdk::Backend::ExecuteFunctionResult>;

    Platform::Task<ExecuteResult> ExecuteFunction(Platform::Sdk::Backend::ExecuteFunctionRequest request,
                                                  Platform::CancellationToken ct) override;

    // The function returns this JSON value.
    void AnswerWith(nlohmann::ordered_json functionResult);
    // The call itself is refused with this code and message.
    void FailWith(Platform::Sdk::Backend::ErrorCode code, std::string message);
    // The call goes through but the function raised an error.
    void FailInsideFunction(std::string error, std::string message);
    // The next call never answers until Release() is called.
    void HoldNext();
    // Answers the held call with the next queued outcome.
    void Release();
    // The next call faults with this error instead of answering.
    void ThrowNext(Platform::ExceptionPtr error);

    const std::vector<Platform::Sdk::Backend::ExecuteFunctionRequest>& Calls() const { return calls_; }

private:
    struct Outcome {
        enum class Kind { Answer, Hold, Throw } kind = Kind::Answer;
        ExecuteResult result;
        Platform::ExceptionPtr error;
    };
    ExecuteResult NextResult();

    std::deque<Outcome> outcomes_;
    std::vector<Platform::Sdk::Backend::ExecuteFunctionRequest> calls_;
    std::optional<Platform::TaskCompletionSource<ExecuteResult>> held_;
};

}  // namespace Testing
