/*
 * Parses the text of command-line arguments into numbers, booleans and durations, with an
 * argument's default as the answer to unreadable text. The Detail parsers return false and leave
 * the result untouched on failure; the ConvertStringToValue methods then choose the default. Since
 * Get sends the default's own text through the same conversion, whatever ConvertValueToString
 * writes must be readable by ConvertStringToValue.
 */
#include "foundation/command_line_arguments.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "platform/runtime/exception.h"
#include "platform/runtime/guid.h"

namespace Korvel::Services {
namespace Detail {
namespace {

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view text, bool nulls = false) {
    auto blank = [nulls](char c) { return IsBlank(c) || (nulls && c == '\0'); };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The invariant number styles of float.TryParse: a sign, digits with "," group separators before
// the decimal point, a fraction, an exponent, or the symbols Infinity and NaN.
template <typename F>
bool TryParseFloating(std::string_view text, F& result) {
    text = Trim(text);
    bool negative = false;
    std::string_view magnitude = text;
    if (!magnitude.empty() && (magnitude.front() == '+' || magnitude.front() == '-')) {
        negative = magnitude.front() == '-';
        magnitude.remove_prefix(1);
    }
    if (EqualsIgnoreCase(magnitude, "Infinity")) {
        result = negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
        return true;
    }
    if (EqualsIgnoreCase(magnitude, "NaN")) {
        result = std::numeric_limits<F>::quiet_NaN();
        return true;
    }
    // One sign is already removed, so the rest must start with a digit or a point. Without this
    // check from_chars would accept a second minus, as in "+-5", and its own spellings such as
    // "inf".
    if (magnitude.empty() ||
        !(std::isdigit(static_cast<unsigned char>(magnitude.front())) || magnitude.front() == '.')) {
        return false;
    }
    std::string digits;
    bool inIntegerPart = true;
    for (size_t i = 0; i < magnitude.size(); ++i) {
        const char c = magnitude[i];
        // Group separators are dropped wherever they stand after the first digit: "1,234.5"
        // becomes "1234.5". A comma after the point or exponent is kept, so "1.5,0" stops the
        // parse early and fails below.
        if (c == ',' && inIntegerPart && i > 0) {
            continue;
        }
        if (c == '.' || c == 'e' || c == 'E') {
            inIntegerPart = false;
        }
        digits += c;
    }
    F value{};
    const char* end = digits.data() + digits.size();
    // Both checks are needed: the error covers numbers out of range for F, such as 1e400 for a
    // double, and the end pointer covers trailing text, as in "12abc".
    const auto [last, error] = std::from_chars(digits.data(), end, value, std::chars_format::general);
    if (error != std::errc() || last != end) {
        return false;
    }
    result = negative ? -value : value;
    return true;
}

}  // namespace

bool TryParseSingle(std::string_view text, float& result) {
    return TryParseFloating(text, result);
}

bool TryParseDouble(std::string_view text, double& result) {
    return TryParseFloating(text, result);
}

bool TryParseBoolean(std::string_view text, bool& result) {
    // Null characters at either end are trimmed here as well as white space; the number parsers
    // trim white space only.
    text = Trim(text, true);
    if (EqualsIgnoreCase(text, "True")) {
        result = true;
        return true;
    }
    if (EqualsIgnoreCase(text, "False")) {
        result = false;
        return true;
    }
    return false;
}

}  // namespace Detail

float AnimationSpeedArgument::ConvertStringToValue(const Platform::String& strValue) const {
    float value = 0;
    return Detail::TryParseSingle(strValue.Value(), value) ? value : DefaultValue();
}

Platform::String DeveloperLoginIdArgument::DefaultValue() const {
    // GetValueAsString builds the default before it looks at the command line, so an identifier is
    // generated even when the argument is given.
    return Platform::String(Platform::Guid::NewGuid().ToString());
}

Platform::TimeSpan TimeoutArgument::ConvertStringToValue(const Platform::String& strValue) const {
    double seconds = 0;
    if (!Detail::TryParseDouble(strValue.Value(), seconds)) {
        return DefaultValue();
    }
    try {
        return Platform::TimeSpan::FromSeconds(seconds);
    } catch (const Platform::Exception&) {
        // NaN, infinities and spans beyond the duration's range.
        return DefaultValue();
    }
}

Platform::String TimeoutArgument::ConvertValueToString(const Platform::TimeSpan& value) const {
    // Plain seconds, not the duration's own text form, because ConvertStringToValue reads a single
    // number.
    return Platform::String(Platform::FormatValue(value.TotalSeconds(), ""));
}

}  // namespace Korvel::Services
