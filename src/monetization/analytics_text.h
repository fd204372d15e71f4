#pragma once

#include <cstddef>
#include <string>

#include "monetization/analytics_parameters.h"

// Text rules shared by the analytics back-ends.
namespace Korvel::Services::AnalyticsText {

// The number of characters (Unicode code points) of UTF-8 text; a byte that starts no valid
// sequence counts as one character.
std::size_t Length(const std::string& text);
// The first `limit` characters; never cuts inside a character's bytes.
std::string Truncate(const std::string& text, std::size_t limit);
// What a log line quotes of a text: the whole text up to `limit` characters, else its first
// `limit` characters followed by "... (N characters)", so no line grows with what it reports.
inline constexpr std::size_t QuotedLimit = 256;
std::string Quoted(const std::string& text, std::size_t limit = QuotedLimit);
// The text form of a value, as the services receive it: text as it stands, numbers in the invariant
// shortest form, "True"/"False", empty for an absent value.
std::string ValueText(const AnalyticsValue& value);

}  // namespace Korvel::Services::AnalyticsText
