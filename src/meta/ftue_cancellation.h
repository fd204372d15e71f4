#pragma once

#include "platform/runtime/exception.h"

namespace Korvel::Views::Engine {

// True for a cancellation, also when a frame-polled wait has wrapped it in an aggregate.
inline bool IsCancellation(const Platform::Exception& error) {
    if (dynamic_cast<const Platform::OperationCanceledException*>(&error) != nullptr) {
        return true;
    }
    const auto* aggregate = dynamic_cast<const Platform::AggregateException*>(&error);
    if (aggregate == nullptr || aggregate->InnerExceptions().empty()) {
        return false;
    }
    for (const auto& inner : aggregate->InnerExceptions()) {
        if (!inner || !IsCancellation(*inner)) {
            return false;
        }
    }
    return true;
}

}  // namespace Korvel::Views::Engine
