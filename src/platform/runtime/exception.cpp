#include "platform/runtime/exception.h"

namespace Platform {

Exception::Exception(std::string message, ExceptionPtr inner)
    : message_(std::move(message)), inner_(std::move(inner)) {}

ExceptionPtr Exception::GetBaseException(const ExceptionPtr& self) const {
    // .NET walks the inner-error chain itself, through aggregates (whose inner error is their first).
    ExceptionPtr current = self;
    while (current && current->InnerException()) {
        current = current->InnerException();
    }
    return current;
}

std::string Exception::ToString() const {
    std::string text = TypeName();
    if (!message_.empty()) {
        text += ": " + message_;
    }
    if (inner_) {
        text += " ---> " + inner_->ToString() + "\n   --- End of inner exception stack trace ---";
    }
    if (!stackTrace_.empty()) {
        text += "\n" + stackTrace_;
    }
    return text;
}

namespace {

// Foreign errors (std::bad_alloc, std::out_of_range ...) keep their text under the general kind.
class ForeignException : public Exception {
public:
    using Exception::Exception;
    ExceptionPtr Clone() const override { return std::make_shared<ForeignException>(*this); }
    [[noreturn]] void Throw() const override { throw *this; }
};

}  // namespace

ExceptionPtr CaptureException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Clone();
    } catch (const std::exception& e) {
        return std::make_shared<ForeignException>(e.what());
    } catch (...) {
        return std::make_shared<ForeignException>("Unknown error");
    }
}

ExceptionPtr CaptureCurrentException() {
    return CaptureException(std::current_exception());
}

ArgumentNamedException::ArgumentNamedException(std::string message, std::string paramName, ExceptionPtr inner,
                                               const std::string& trailer)
    : ArgumentException((paramName.empty() ? message : message + "\nParameter name: " + paramName) + trailer,
                        std::move(inner)),
      paramName_(std::move(paramName)) {}

ArgumentNullException::ArgumentNullException(std::string paramName, std::string message)
    : ArgumentNamedException(std::move(message), std::move(paramName)) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName, std::string actualValue,
                                                         std::string message)
    : ArgumentNamedException(std::move(message), std::move(paramName), nullptr,
                             actualValue.empty() ? std::string() : "\nActual value was " + actualValue + "."),
      actualValue_(std::move(actualValue)) {}

OperationCanceledException::OperationCanceledException(std::string message, ExceptionPtr inner)
    : SystemException(std::move(message), std::move(inner)) {}

AggregateException::AggregateException(std::vector<ExceptionPtr> inner)
    : AggregateException("One or more errors occurred.", std::move(inner)) {}

namespace {

// As .NET: the message names every inner error, "One or more errors occurred. (first) (second)".
std::string InnerMessages(const std::vector<ExceptionPtr>& inner) {
    std::string text;
    for (const ExceptionPtr& error : inner) {
        text += " (" + (error ? error->Message() : std::string()) + ")";
    }
    return text;
}

}  // namespace

AggregateException::AggregateException(std::string message, std::vector<ExceptionPtr> inner)
    : Exception(message + InnerMessages(inner), inner.empty() ? nullptr : inner.front()), inner_(std::move(inner)) {}

std::shared_ptr<AggregateException> AggregateException::Flatten() const {
    std::vector<ExceptionPtr> flat;
    // Depth-first, preserving order: expand aggregates in place.
    auto expand = [&flat](const AggregateException& aggregate, auto& self) -> void {
        for (const auto& e : aggregate.InnerExceptions()) {
            if (auto nested = As<AggregateException>(e)) {
                self(*nested, self);
            } else {
                flat.push_back(e);
            }
        }
    };
    expand(*this, expand);
    // The flattened error names its own inner errors after the message this one was given.
    std::string message = Message();
    if (const std::string named = InnerMessages(inner_); message.ends_with(named)) {
        message.resize(message.size() - named.size());
    }
    return std::make_shared<AggregateException>(std::move(message), std::move(flat));
}

ExceptionPtr AggregateException::GetBaseException(const ExceptionPtr& self) const {
    // .NET steps through aggregates of exactly one inner error and stops at anything else, so an
    // error inside them keeps its own inner errors.
    ExceptionPtr current = self;
    while (auto aggregate = As<AggregateException>(current)) {
        if (aggregate->InnerExceptions().size() != 1 || !aggregate->InnerExceptions().front()) {
            return current;
        }
        current = aggregate->InnerExceptions().front();
    }
    return current;
}

std::string AggregateException::ToString() const {
    // The text of any error (the first inner error after " ---> "), then every inner error.
    std::string text = Exception::ToString();
    for (size_t i = 0; i < inner_.size(); ++i) {
        text += "\n---> (Inner Exception #" + std::to_string(i) + ") " +
                (inner_[i] ? inner_[i]->ToString() : std::string()) + "<---\n";
    }
    return text;
}

}  // namespace Platform
