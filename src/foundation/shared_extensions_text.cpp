#include "foundation/shared_extensions_text.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "platform/runtime/exception.h"
#include "platform/runtime/format.h"

namespace Korvel::Shared::SharedExtensions {
namespace {

// Decodes one UTF-8 sequence starting at `position` and advances past it. Malformed bytes count
// as one character each so that no input can stall the walk.
char32_t NextCodePoint(std::string_view text, size_t& position) {
    const auto lead = static_cast<unsigned char>(text[position]);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    if (length == 0 || position + length > text.size()) {
        ++position;
        return lead;
    }
    char32_t codePoint = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[position + i]);
        if ((next & 0xC0) != 0x80) {
            ++position;
            return lead;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    position += length;
    return codePoint;
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

Platform::Generator<Platform::String> SplitInPartsBody(Platform::String str, int partLength) {
    if (str.IsNull()) {
        throw Platform::ArgumentNullException("str");
    }
    if (partLength <= 0) {
        throw Platform::ArgumentNamedException("Part length has to be positive.", "partLength");
    }
    const std::string_view text = str.Value();
    size_t position = 0;
    while (position < text.size()) {
        const size_t start = position;
        for (int count = 0; count < partLength && position < text.size(); ++count) {
            NextCodePoint(text, position);
        }
        co_yield Platform::String(std::string(text.substr(start, position - start)));
    }
}

}  // namespace

bool IsNullOrEmpty(const Platform::String& value) {
    return value.IsNullOrEmpty();
}

bool IsOnlyWhiteSpace(const Platform::String& value) {
    const std::string_view text = value.Value();
    size_t position = 0;
    while (position < text.size()) {
        if (!IsWhiteSpace(NextCodePoint(text, position))) {
            return false;
        }
    }
    return true;
}

Platform::String GetSubStringUntil(const Platform::String& text, const Platform::String& stopAt) {
    if (IsOnlyWhiteSpace(text)) {
        return Platform::String("");
    }
    if (stopAt.IsNull()) {
        throw Platform::ArgumentNullException("value");
    }
    const size_t index = text.Value().find(stopAt.Value());
    if (index == std::string::npos || index == 0) {
        return Platform::String("");
    }
    return Platform::String(text.Value().substr(0, index));
}

Platform::Enumerable<Platform::String> SplitInParts(Platform::String str, int partLength) {
    return Platform::Enumerable<Platform::String>(
        [str = std::move(str), partLength]() { return SplitInPartsBody(str, partLength); });
}

int32_t Round(double val) {
    double integral = 0.0;
    const double fraction = std::modf(val, &integral);
    double rounded;
    if (val >= 0.0) {
        if (fraction == 0.5) {
            rounded = std::fmod(integral, 2.0) == 0.0 ? integral : integral + 1.0;
        } else {
            rounded = std::floor(val + 0.5);
        }
    } else {
        if (fraction == -0.5) {
            rounded = std::fmod(integral, 2.0) == 0.0 ? integral : integral - 1.0;
        } else {
            rounded = std::ceil(val - 0.5);
        }
    }
    // The negated test also catches NaN.
    if (!(rounded >= -2147483648.0 && rounded < 2147483648.0)) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(rounded);
}

Platform::String ToRoundedString(double val) {
    return Platform::String(Platform::FormatValue(val, "F0"));
}

int64_t ToEpochMilliseconds(Platform::DateTime dateTime) {
    const Platform::DateTime utc =
        dateTime.Kind == Platform::DateTimeKind::Utc ? dateTime : dateTime.ToUniversalTime();
    return (utc.Ticks - Platform::DateTime::UnixEpochTicks) / Platform::TimeSpan::TicksPerMillisecond;
}

Platform::TimeSpan FromMillisecondsToTimeSpan(double milliseconds) {
    return Platform::TimeSpan::FromMilliseconds(milliseconds);
}

Platform::TimeSpan FromSecondsToTimeSpan(double seconds) {
    return Platform::TimeSpan::FromSeconds(seconds);
}

}  // namespace Korvel::Shared::SharedExtensions
