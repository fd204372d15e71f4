#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>

#include "foundation/simple_type_name.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/enumerable.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/time_span.h"

// The text, number, time and caller-label half of SharedExtensions.
namespace Korvel::Shared::SharedExtensions {

bool IsNullOrEmpty(const Platform::String& value);
// True for null, "" and text of white-space characters only (the .NET white-space set).
bool IsOnlyWhiteSpace(const Platform::String& value);

// The text before the first occurrence of `stopAt`; "" when `text` is null or white space, or when
// `stopAt` does not occur or occurs at the start. A null `stopAt` throws ArgumentNullException.
Platform::String GetSubStringUntil(const Platform::String& text, const Platform::String& stopAt);

// Consecutive pieces of `partLength` characters (code points), the last one shorter. The arguments
// are checked on the first step of the enumeration, as in C#.
Platform::Enumerable<Platform::String> SplitInParts(Platform::String str, int partLength);

// Halves to the even neighbour. NaN, infinities and values outside the 32-bit range give the
// smallest 32-bit integer, which is what the C# conversion yields on the devices.
int32_t Round(double val);

// Fixed point without decimals ("F0"), invariant culture.
Platform::String ToRoundedString(double val);

// Whole milliseconds since 1970-01-01 UTC; Local and Unspecified values are device-local time.
int64_t ToEpochMilliseconds(Platform::DateTime dateTime);
Platform::TimeSpan FromMillisecondsToTimeSpan(double milliseconds);
Platform::TimeSpan FromSecondsToTimeSpan(double seconds);

// The simple name of the run-time type of `callingObject`, ":" and `caller` (GameView:Show).
template <typename T>
std::string GetCallerFullName(const T& callingObject, const std::string& caller) {
    if constexpr (Platform::RegisteredType<T>) {
        if (typeid(callingObject) == typeid(T)) {
            return Shared::Detail::SimpleTypeName<T>() + ":" + caller;
        }
    }
    return Shared::Detail::SimpleTypeName(typeid(callingObject)) + ":" + caller;
}

}  // namespace Korvel::Shared::SharedExtensions
