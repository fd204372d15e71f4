/*
 * Numbers the log levels from 0, least severe, to 3.
 */
#pragma once

#include <cstdint>

namespace Korvel::Shared {

enum class LoggingLevel : int32_t { Debug = 0, Message = 1, Warning = 2, Error = 3 };

}  // namespace Korvel::Shared
