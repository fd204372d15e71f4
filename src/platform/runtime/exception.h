/*
 * Defines the error kinds of the runtime as a class tree under one abstract root that can be
 * handled through shared, read-only pointers. A concrete kind overrides Clone and Throw with its
 * own type, so code that holds a base pointer can copy or rethrow the error without knowing what
 * it is. CaptureException uses Clone to turn an error in flight into such a pointer, and Throw
 * goes the other way. Is and As ask a pointer for its real kind. Aggregates add a list of inner
 * errors on top of the single inner error that the root keeps.
 */
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// Declared ahead of the class because its own constructor and accessors already use the pointer
// type. The pointee is const, so an error that is shared can be read by its holders but not
// altered through the pointer.
class Exception;
using ExceptionPtr = std::shared_ptr<const Exception>;

// Root of the .NET-like error kinds. Errors travel as shared pointers so that a task's fault can be
// observed by many awaiters and rethrown as its exact kind.
class Exception : public std::exception {
public:
    // A null inner error means the chain ends here, which is the condition that stops the walk in
    // GetBaseException.
    explicit Exception(std::string message = {}, ExceptionPtr inner = nullptr);
    ~Exception() override = default;

    // The pointer leads into this object's own string, so it is valid only while the error lives.
    // Inner errors and stack text are left out; ToString adds them.
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const { return message_; }
    const ExceptionPtr& InnerException() const { return inner_; }
    const std::string& StackTrace() const { return stackTrace_; }
    // Not const, so it can't be called through an ExceptionPtr: set the text before the error is
    // shared. Clone copies the text along with the other fields.
    void SetStackTrace(std::string text) { stackTrace_ = std::move(text); }

    // The C# full type name, e.g. "System.InvalidOperationException".
    virtual std::string TypeName() const { return "System.Exception"; }
    // Innermost error along the inner-error chain.
    virtual ExceptionPtr GetBaseException(const ExceptionPtr& self) const;
    // The full text form the logs use: kind, message, inner errors and stack text.
    virtual std::string ToString() const;

    // Every concrete kind must override this with its own type. A kind that merely inherits it
    // would be copied as its parent, and CaptureException would then hand out the wrong kind.
    virtual ExceptionPtr Clone() const = 0;
    // A throw expression uses the static type of its operand, so `throw *this` written in a parent
    // throws just the parent part. Each kind needs its own override for handlers of that kind to
    // match.
    [[noreturn]] virtual void Throw() const = 0;

private:
    std::string message_;
    // Shared rather than deep-copied, so a clone points to the same inner error as its source.
    ExceptionPtr inner_;
    std::string stackTrace_;
};

// Makes a shared copy of whatever error is in flight, wrapping foreign std::exceptions.
ExceptionPtr CaptureException(std::exception_ptr error);
ExceptionPtr CaptureCurrentException();

// Base must have a constructor that takes a message and an inner error. Clone and Throw name the
// new class itself, which is what prevents slicing, so a kind written by hand needs the same
// overrides. With no arguments the default message applies: TimeoutException() says "The operation
// has timed out."
#define PLATFORM_EXCEPTION_KIND(Name, Base, CsName, DefaultMessage)                       \
    class Name : public Base {                                                            \
    public:                                                                               \
        explicit Name(std::string message = DefaultMessage, ExceptionPtr inner = nullptr) \
            : Base(std::move(message), std::move(inner)) {}                               \
        std::string TypeName() const override { return CsName; }                          \
        ExceptionPtr Clone() const override { return std::make_shared<Name>(*this); }     \
        [[noreturn]] void Throw() const override { throw *this; }                         \
    };

// Inherits the root's constructors, so its default message is empty, unlike the macro kinds. A
// handler for this type also takes the kinds derived from it, but not GeneralException,
// JsonException or AggregateException, which derive from the root directly.
class SystemException : public Exception {
public:
    using Exception::Exception;
    std::string TypeName() const override { return "System.SystemException"; }
    ExceptionPtr Clone() const override { return std::make_shared<SystemException>(*this); }
    [[noreturn]] void Throw() const override { throw *this; }
};

// A general error that carries only a message (C#'s plain Exception).
PLATFORM_EXCEPTION_KIND(GeneralException, Exception, "System.Exception",
                        "Exception of type 'System.Exception' was thrown.")
PLATFORM_EXCEPTION_KIND(ArgumentException, SystemException, "System.ArgumentException",
                        "Value does not fall within the expected range.")
PLATFORM_EXCEPTION_KIND(InvalidOperationException, SystemException, "System.InvalidOperationException",
                        "Operation is not valid due to the current state of the object.")
PLATFORM_EXCEPTION_KIND(InvalidCastException, SystemException, "System.InvalidCastException",
                        "Specified cast is not valid.")
PLATFORM_EXCEPTION_KIND(NullReferenceException, SystemException, "System.NullReferenceException",
                        "Object reference not set to an instance of an object.")
PLATFORM_EXCEPTION_KIND(NotImplementedException, SystemException, "System.NotImplementedException",
                        "The method or operation is not implemented.")
PLATFORM_EXCEPTION_KIND(NotSupportedException, SystemException, "System.NotSupportedException",
                        "Specified method is not supported.")
PLATFORM_EXCEPTION_KIND(KeyNotFoundException, SystemException,
                        "System.Collections.Generic.KeyNotFoundException",
                        "The given key was not present in the dictionary.")
PLATFORM_EXCEPTION_KIND(FormatException, SystemException, "System.FormatException",
                        "One of the identified items was in an invalid format.")
PLATFORM_EXCEPTION_KIND(TimeoutException, SystemException, "System.TimeoutException",
                        "The operation has timed out.")
PLATFORM_EXCEPTION_KIND(OverflowException, SystemException, "System.OverflowException",
                        "Arithmetic operation resulted in an overflow.")
PLATFORM_EXCEPTION_KIND(IOException, SystemException, "System.IO.IOException", "I/O error occurred.")
PLATFORM_EXCEPTION_KIND(JsonException, Exception, "Newtonsoft.Json.JsonException", "Invalid JSON.")
PLATFORM_EXCEPTION_KIND(DuplicateNameException, SystemException, "System.Data.DuplicateNameException",
                        "Duplicate name.")
PLATFORM_EXCEPTION_KIND(StackOverflowException, SystemException, "System.StackOverflowException",
                        "Operation caused a stack overflow.")

// Argument errors carry the parameter name; the message gains a line "Parameter name: x", as the
// runtime writes it, followed by `trailer` (the actual value of an out-of-range argument).
class ArgumentNamedException : public ArgumentException {
public:
    // With message "Bad" and parameter "x" the stored message is "Bad", a line break and
    // "Parameter name: x". An empty parameter name leaves that line out. TypeName is not
    // overridden, so the error reports itself as "System.ArgumentException".
    ArgumentNamedException(std::string message, std::string paramName, ExceptionPtr inner = nullptr,
                           const std::string& trailer = {});
    const std::string& ParamName() const { return paramName_; }
    ExceptionPtr Clone() const override { return std::make_shared<ArgumentNamedException>(*this); }
    [[noreturn]] void Throw() const override { throw *this; }

private:
    std::string paramName_;
};

class ArgumentNullException : public ArgumentNamedException {
public:
    // The parameter name comes first here and the message second, the reverse of the base class. A
    // single string therefore names the parameter and leaves the default message in place.
    explicit ArgumentNullException(std::string paramName, std::string message = "Value cannot be null.");
    std::string TypeName() const override { return "System.ArgumentNullException"; }
    ExceptionPtr Clone() const override { return std::make_shared<ArgumentNullException>(*this); }
    [[noreturn]] void Throw() const override { throw *this; }
};

class ArgumentOutOfRangeException : public ArgumentNamedException {
public:
    // The actual value is passed as text already formatted, and an empty one adds no line. For
    // "index" and "7" the message ends with the lines "Parameter name: index" and "Actual value
    // was 7."
    explicit ArgumentOutOfRangeException(
        std::string paramName, std::string actualValue = {},
        std::string message = "Specified argument was out of the range of valid values.");
    const std::string& ActualValue() const { return actualValue_; }
    std::string TypeName() const override { return "System.ArgumentOutOfRangeException"; }
    ExceptionPtr Clone() const override { return std::make_shared<ArgumentOutOfRangeException>(*this); }
    [[noreturn]] void Throw() const override { throw *this; }

private:
    std::string actualValue_;
};

class CancellationToken;

// A handler for this kind also receives TaskCanceledException, so code that must tell them apart
// has to catch the derived kind first.
class OperationCanceledException : public SystemException {
public:
    explicit OperationCanceledException(std::string message = "The operation was canceled.",
                                        ExceptionPtr inner = nullptr);
    std::string TypeName() const override { return "System.OperationCanceledException"; }
    ExceptionPtr Clone() const override { return std::make_shared<OperationCanceledException>(*this); }
    [[noreturn]] void Throw() const override { throw *this; }
};

class TaskCanceledException : public OperationCanceledException {
public:
    // Takes no inner error, so InnerException is null for this kind.
    explicit TaskCanceledException(std::string message = "A task was canceled.")
        : OperationCanceledException(std::move(message)) {}
    std::string TypeName() const override { return "System.Threading.Tasks.TaskCanceledException"; }
    ExceptionPtr Clone() const override { return std::make_shared<TaskCanceledException>(*this); }
    [[noreturn]] void Throw() const override { throw *this; }
};

// Ordered inner errors; the fault of every task.
class AggregateException : public Exception {
public:
    explicit AggregateException(std::vector<ExceptionPtr> inner);
    // The message is extended with the text of the inner errors: "Failed" with errors "a" and "b"
    // becomes "Failed (a) (b)". The first entry also becomes InnerException, or null for an empty
    // list.
    AggregateException(std::string message, std::vector<ExceptionPtr> inner);

    const std::vector<ExceptionPtr>& InnerExceptions() const { return inner_; }
    // Replaces every inner aggregate by its own inner errors, recursively, keeping the order.
    std::shared_ptr<AggregateException> Flatten() const;

    std::string TypeName() const override { return "System.AggregateException"; }
    // Unlike the root's walk, this one steps only through aggregates that hold exactly one inner
    // error, and returns the first error that is anything else.
    ExceptionPtr GetBaseException(const ExceptionPtr& self) const override;
    std::string ToString() const override;
    ExceptionPtr Clone() const override { return std::make_shared<AggregateException>(*this); }
    [[noreturn]] void Throw() const override { throw *this; }

private:
    // Separate from the root's private field of the same name, which holds just the first entry.
    // Entries may be null; the text functions print those as empty.
    std::vector<ExceptionPtr> inner_;
};

// Matches kinds derived from T as well, and gives false for a null pointer.
template <typename T>
bool Is(const ExceptionPtr& error) {
    return dynamic_cast<const T*>(error.get()) != nullptr;
}

// The result shares ownership with the argument, so it keeps the error alive. It is null when the
// argument is null or of another kind.
template <typename T>
std::shared_ptr<const T> As(const ExceptionPtr& error) {
    return std::dynamic_pointer_cast<const T>(error);
}

}  // namespace Platform
