#pragma once

#include "platform/runtime/task.h"
#include "services/result.h"

namespace Korvel::Services {

// The shape of every awaited backend operation.
template <typename T>
using ResultTask = Platform::Task<Result<T>>;

}  // namespace Korvel::Services
