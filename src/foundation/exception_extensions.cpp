/*
 * Builds one readable text from the innermost cause of an exception, so wrapping exceptions do not
 * hide the original failure.
 */
#include "foundation/exception_extensions.h"

namespace Korvel::Shared::ExceptionExtensions {

std::string CreatePrettifiedBaseExceptionMessage(const Platform::ExceptionPtr& exception,
                                                 const Platform::String& messagePrefix) {
    if (!exception) {
        throw Platform::NullReferenceException();
    }
    // The pointer is passed along with the call so that an exception without an inner one can be
    // returned as its own base.
    const Platform::ExceptionPtr baseException = exception->GetBaseException(exception);
    return messagePrefix.Value() + " failed with Exception: " + baseException->Message() + "\n" +
           baseException->StackTrace();
}

std::string CreatePrettifiedBaseExceptionMessage(const Platform::Exception& exception,
                                                 const Platform::String& messagePrefix) {
    return CreatePrettifiedBaseExceptionMessage(exception.Clone(), messagePrefix);
}

}  // namespace Korvel::Shared::ExceptionExtensions
