#pragma once

#include <string>
#include <type_traits>

#include "foundation/i_korvel_logger.h"
#include "foundation/option.h"
#include "foundation/simple_type_name.h"
#include "platform/runtime/nullable.h"

namespace Korvel::Shared::OptionExtensions {

// An empty option for a null or empty string, else an option holding `val` (so null, 0, false and
// all-default records are empty by the presence rule, and "  " is present).
template <typename T>
Option<T> ToOption(T val) {
    if constexpr (std::is_same_v<T, Platform::String>) {
        if (val.IsNullOrEmpty()) {
            return Option<T>::None();
        }
    }
    return Option<T>(std::move(val));
}
inline Option<Platform::String> ToOption(const char* val) {
    return ToOption(Platform::String(val));
}

// The option's own TryGetValue; an empty option also logs one Error line under "TryGetValue".
template <typename T>
bool TryGetValue(const Option<T>& option, LoggerRef logger, T& value,
                 const Platform::String& extraMessage = {}, const Platform::String& caller = {}) {
    if (option.TryGetValue(value)) {
        return true;
    }
    const std::string suffix =
        extraMessage.IsNullOrEmpty() ? std::string() : "Message: " + extraMessage.Value();
    logger->Log(LoggingLevel::Error,
                "Caller " + caller.Value() + " tried to get value of type " + Detail::SimpleTypeName<T>() +
                    " from option but it was empty. " + suffix,
                "TryGetValue");
    return false;
}

}  // namespace Korvel::Shared::OptionExtensions
