#pragma once

#include "foundation/korvel_logger_extensions.h"
#include "services/result.h"

// The logging helpers that take service results; they live beside Result so the foundation does not
// depend on the service layer.
namespace Korvel::Services::KorvelLoggerExtensions {

// An error result (2000 or above) becomes an error line "caller failed with message: ..." under
// "LogResult"; any other result writes nothing.
template <typename T>
void LogResult(Shared::LoggerRef logger, const Result<T>& result, const Platform::String& caller = {}) {
    if (result.IsError()) {
        LogError(logger, caller + " failed with message: " + result.DeveloperErrorMessage, "LogResult");
    }
}

// Successes are not logged; the hook is kept so call sites read the same as for errors.
inline void LogSuccess(Shared::LoggerRef, const Result<>&, const Platform::String& = {}) {}

template <typename T>
void LogSuccess(Shared::LoggerRef, const Result<T>&, const Platform::String& = {}) {}

}  // namespace Korvel::Services::KorvelLoggerExtensions
