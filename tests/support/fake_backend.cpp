/*
 * Plays back a queue of outcomes: the public methods append to outcomes_, and each ExecuteFunction
 * call takes the front entry. A held call uses up two entries, its Hold and the answer that
 * Release takes later. For example, HoldNext then AnswerWith(5) makes the next call wait until
 * Release delivers 5.
 */
#include "support/fake_backend.h"

namespace Testing {

using namespace Platform::Sdk::Backend;

Platform::Task<FakeBackend::ExecuteResult> FakeBackend::ExecuteFunction(ExecuteFunctionRequest request,
                                                                        Platform::CancellationToken ct) {
    (void)ct;
    calls_.push_back(request);
    if (!outcomes_.empty() && outcomes_.front().kind == Outcome::Kind::Hold) {
        outcomes_.pop_front();
        // There is one slot for a held call. Release it before another Hold is reached, since
        // emplace replaces the stored source.
        held_.emplace();
        return held_->GetTask();
    }
    if (!outcomes_.empty() && outcomes_.front().kind == Outcome::Kind::Throw) {
        auto error = outcomes_.front().error;
        outcomes_.pop_front();
        return Platform::Task<ExecuteResult>::FromException(error);
    }
    ExecuteResult result = NextResult();
    result.Payload.FunctionName = request.FunctionName;
    return Platform::FromResult(std::move(result));
}

// Does not look at the kind of the entry, so callers must make sure that an Answer is at the
// front.
FakeBackend::ExecuteResult FakeBackend::NextResult() {
    if (outcomes_.empty()) {
        return ExecuteResult::Success(ExecuteFunctionResult{});
    }
    ExecuteResult result = std::move(outcomes_.front().result);
    outcomes_.pop_front();
    return result;
}

void FakeBackend::AnswerWith(nlohmann::ordered_json functionResult) {
    ExecuteFunctionResult payload;
    payload.FunctionResult = std::move(functionResult);
    outcomes_.push_back({Outcome::Kind::Answer, ExecuteResult::Success(std::move(payload)), nullptr});
}

void FakeBackend::FailWith(ErrorCode code, std::string message) {
    outcomes_.push_back({Outcome::Kind::Answer, ExecuteResult::Failure(code, std::move(message)), nullptr});
}

// The error travels inside a successful result, unlike FailWith, so the caller has to look at
// Payload.Error to notice it.
void FakeBackend::FailInsideFunction(std::string error, std::string message) {
    ExecuteFunctionResult payload;
    payload.Error = FunctionExecutionError{std::move(error), std::move(message)};
    outcomes_.push_back({Outcome::Kind::Answer, ExecuteResult::Success(std::move(payload)), nullptr});
}

void FakeBackend::HoldNext() {
    outcomes_.push_back({Outcome::Kind::Hold, {}, nullptr});
}

void FakeBackend::ThrowNext(Platform::ExceptionPtr error) {
    outcomes_.push_back({Outcome::Kind::Throw, {}, std::move(error)});
}

void FakeBackend::Release() {
    if (held_) {
        // The slot is cleared before the task completes. If completing it resumes the caller at
        // once and that caller is held again, a later reset would drop the new source.
        auto source = *held_;
        held_.reset();
        ExecuteResult result = NextResult();
        source.TrySetResult(std::move(result));
    }
}

}  // namespace Testing
