#pragma once

#include <string>

#include "platform/runtime/exception.h"
#include "platform/runtime/nullable.h"

namespace Korvel::Shared::ExceptionExtensions {

// messagePrefix (absent counts as empty) + " failed with Exception: " + the base error's message + "\n" + its
// stack trace. A null exception raises NullReferenceException.
std::string CreatePrettifiedBaseExceptionMessage(const Platform::ExceptionPtr& exception,
                                                 const Platform::String& messagePrefix);
std::string CreatePrettifiedBaseExceptionMessage(const Platform::Exception& exception,
                                                 const Platform::String& messagePrefix);

}  // namespace Korvel::Shared::ExceptionExtensions
