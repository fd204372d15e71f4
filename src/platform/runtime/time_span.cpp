/*
 * Converts durations between ticks, numbers and text. The floating-point factories go through
 * Interval and the component constructors through FromParts; both check the range in milliseconds
 * before multiplying up to ticks. For output, ToString picks Constant, General or Custom from the
 * format string, and each of them splits the ticks with PartsOf. For input, ParseSpan does the
 * work and returns an error code, so TryParse can report failure quietly while Parse turns the
 * same code into an exception.
 */
#include "platform/runtime/time_span.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/runtime/exception.h"

namespace Platform {

namespace {

// .NET rejects overflow; NaN and infinities are errors, never a cast.
// As the runtime does: whole milliseconds, halves away from zero (1.5 ms is 2 ms).
TimeSpan Interval(double value, int64_t millisecondsPerUnit) {
    // NaN needs its own test first: it would fail the range check below too, and be reported as an
    // overflow.
    if (std::isnan(value)) {
        throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
    }
    // The cast below truncates toward zero, so adding half a unit with the value's own sign
    // rounds: 1.4 becomes 1.9 and then 1, -1.5 becomes -2.0 and then -2.
    const double milliseconds = value * static_cast<double>(millisecondsPerUnit) + (value >= 0 ? 0.5 : -0.5);
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / TimeSpan::TicksPerMillisecond;
    // An infinite product fails one of these tests. Values that pass are within 922337203685477
    // either way, so neither the cast nor the multiplication by 10,000 can overflow.
    if (!(milliseconds <= static_cast<double>(limit)) || !(milliseconds >= static_cast<double>(-limit))) {
        throw OverflowException("TimeSpan overflowed because the duration is too long.");
    }
    return TimeSpan(static_cast<int64_t>(milliseconds) * TimeSpan::TicksPerMillisecond);
}

}  // namespace

namespace {

// A duration as a sign and magnitudes. Hours stay below 24, minutes and seconds below 60, and
// fraction counts the ticks within the last second, 0 to 9,999,999. Only days can grow large.
struct Parts {
    bool negative;
    uint64_t days, hours, minutes, seconds, fraction;
};

Parts PartsOf(int64_t ticks) {
    // Unsigned magnitude, so that MinValue has one too.
    const uint64_t magnitude = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    constexpr auto perSecond = static_cast<uint64_t>(TimeSpan::TicksPerSecond);
    // Each unit divides the whole magnitude, then the remainder drops what belongs to the next
    // larger unit. For 93,784 seconds: 1 day, 26 % 24 = 2 hours, 1563 % 60 = 3 minutes and 4
    // seconds.
    return {ticks < 0,
            magnitude / static_cast<uint64_t>(TimeSpan::TicksPerDay),
            magnitude / static_cast<uint64_t>(TimeSpan::TicksPerHour) % 24,
            magnitude / static_cast<uint64_t>(TimeSpan::TicksPerMinute) % 60,
            magnitude / perSecond % 60,
            magnitude % perSecond};
}

// Pads with leading zeros up to minDigits but never cuts: 7 with two digits gives "07", 123 with
// two digits stays "123".
void AppendDigits(std::string& out, uint64_t value, std::size_t minDigits) {
    const std::string digits = std::to_string(value);
    if (digits.size() < minDigits) {
        out.append(minDigits - digits.size(), '0');
    }
    out += digits;
}

// Writes the first digits of a seven-digit tick fraction. Surplus low digits are divided away, so
// the value is truncated, not rounded: 1239999 with three digits gives "123". The padding restores
// leading zeros, without which 0012000 would read as 12000.
std::string Fraction(uint64_t fraction, std::size_t digits, bool trimZeros) {
    for (std::size_t k = digits; k < 7; ++k) {
        fraction /= 10;
    }
    std::string text;
    AppendDigits(text, fraction, digits);
    // Trimming can leave nothing at all: a zero fraction becomes an empty string.
    while (trimZeros && !text.empty() && text.back() == '0') {
        text.pop_back();
    }
    return text;
}

[[noreturn]] void ThrowBadFormat() {
    throw FormatException("Input string was not in a correct format.");
}

// The days part appears only when it is not zero, and a fraction is written with all seven digits:
// 1 day, 2 hours, 3 minutes and 4.5 seconds gives "1.02:03:04.5000000".
std::string Constant(TimeSpan value) {
    const Parts p = PartsOf(value.Ticks);
    std::string out = p.negative ? "-" : "";
    if (p.days != 0) {
        out += std::to_string(p.days) + ".";
    }
    AppendDigits(out, p.hours, 2);
    out += ':';
    AppendDigits(out, p.minutes, 2);
    out += ':';
    AppendDigits(out, p.seconds, 2);
    if (p.fraction != 0) {
        out += "." + Fraction(p.fraction, 7, false);
    }
    return out;
}

// The long form fixes the layout, with days, two-digit hours and seven fraction digits even when
// they are zero. The short form leaves out zero days and fractions and trims the rest: 1 day, 2
// hours, 3 minutes and 4.5 seconds is "1:02:03:04.5000000" long and "1:2:03:04.5" short.
std::string General(TimeSpan value, bool longForm) {
    const Parts p = PartsOf(value.Ticks);
    std::string out = p.negative ? "-" : "";
    if (longForm || p.days != 0) {
        out += std::to_string(p.days) + ":";
    }
    AppendDigits(out, p.hours, longForm ? 2 : 1);
    out += ':';
    AppendDigits(out, p.minutes, 2);
    out += ':';
    AppendDigits(out, p.seconds, 2);
    if (longForm) {
        out += "." + Fraction(p.fraction, 7, false);
    } else if (p.fraction != 0) {
        out += "." + Fraction(p.fraction, 7, true);
    }
    return out;
}

// Custom formats carry no sign and every literal must be quoted or escaped, as in .NET.
std::string Custom(TimeSpan value, std::string_view format) {
    const Parts p = PartsOf(value.Ticks);
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        char letter = format[i];
        // run is how many format characters the current item uses up, and for the component
        // letters also the digit count. The loop advances by it at the end, so each case must
        // leave it correct.
        std::size_t run = 1;
        // The percent sign makes the next character an item of its own with run 1, so "%hh" is two
        // one-digit hours, not one two-digit hour. A percent sign at the end or before another one
        // is an error.
        if (letter == '%') {
            if (i + 1 >= format.size() || format[i + 1] == '%') {
                ThrowBadFormat();
            }
            letter = format[++i];
        } else {
            while (i + run < format.size() && format[i + run] == letter) {
                ++run;
            }
        }
        switch (letter) {
            case 'd':
                if (run > 8) {
                    ThrowBadFormat();
                }
                AppendDigits(out, p.days, run);
                break;
            case 'h':
            case 'm':
            case 's':
                if (run > 2) {
                    ThrowBadFormat();
                }
                AppendDigits(out, letter == 'h' ? p.hours : letter == 'm' ? p.minutes : p.seconds, run);
                break;
            case 'f':
            case 'F':
                if (run > 7) {
                    ThrowBadFormat();
                }
                out += Fraction(p.fraction, run, letter == 'F');
                break;
            case '\'':
            case '"': {
                // The literal ends at the next quote of the same kind, so the other kind may
                // appear inside it. run is replaced to cover both quotes and the text between
                // them, since the count of repeated quotes made above means nothing here.
                const std::size_t close = format.find(letter, i + 1);
                if (close == std::string_view::npos) {
                    ThrowBadFormat();
                }
                out.append(format.substr(i + 1, close - i - 1));
                run = close - i + 1;
                break;
            }
            case '\\':
                if (i + 1 >= format.size()) {
                    ThrowBadFormat();
                }
                out += format[i + 1];
                run = 2;
                break;
            default:
                ThrowBadFormat();
        }
        i += run;
    }
    return out;
}

// A cursor over the text. Take moves only on a match, so optional parts can be tried in turn,
// while Number may have consumed digits even when it returns false.
struct Reader {
    std::string_view text;
    std::size_t at = 0;

    bool AtEnd() const { return at >= text.size(); }
    bool Take(char c) {
        if (!AtEnd() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    // Up to 18 digits, enough for any component and short of overflow.
    bool Number(uint64_t& value, std::size_t& count) {
        value = 0;
        count = 0;
        while (!AtEnd() && text[at] >= '0' && text[at] <= '9') {
            if (count == 18) {
                return false;
            }
            value = value * 10 + static_cast<uint64_t>(text[at] - '0');
            ++at;
            // Leading zeros count as well; ParseSpan needs that to scale a fraction, where "05"
            // and "5" differ.
            ++count;
        }
        return count > 0;
    }
};

enum class ParseError { None, Format, Overflow };

// Writes result only on success, so a caller's value survives both kinds of error. Format means
// the shape is wrong; Overflow means that a part or the total is too large.
ParseError ParseSpan(std::string_view text, TimeSpan& result) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    Reader r{text};
    const bool negative = r.Take('-');
    uint64_t numbers[4] = {};
    std::size_t count = 0;
    std::size_t digits = 0;
    if (!r.Number(numbers[0], digits)) {
        return ParseError::Format;
    }
    uint64_t days = 0;
    uint64_t hours = 0;
    uint64_t minutes = 0;
    uint64_t seconds = 0;
    uint64_t fraction = 0;
    // A number standing alone is a count of days: "5" is five days.
    if (r.AtEnd()) {
        days = numbers[0];
    } else {
        bool daysGiven = false;
        if (r.Take('.')) {
            days = numbers[0];
            daysGiven = true;
            // The first number turned out to be days, so its slot is reused for the hours and the
            // loop below can treat both layouts alike.
            if (!r.Number(numbers[0], digits)) {
                return ParseError::Format;
            }
        }
        count = 1;
        while (count < 4 && r.Take(':')) {
            if (!r.Number(numbers[count], digits)) {
                return ParseError::Format;
            }
            ++count;
        }
        // At least hours and minutes are required, so "1.5" fails. Days before a dot leave room
        // for three more numbers only, because a fourth would give the days twice.
        if (count < 2 || (daysGiven && count > 3)) {
            return ParseError::Format;
        }
        std::size_t first = 0;
        // Four numbers mean that the days came with a colon. Skipping them lets "1:02:03:04" and
        // "1.02:03:04" read the clock parts the same way.
        if (count == 4) {
            days = numbers[0];
            first = 1;
        }
        hours = numbers[first];
        minutes = numbers[first + 1];
        seconds = count - first == 3 ? numbers[first + 2] : 0;
        if (r.Take('.')) {
            if (count - first != 3) {
                return ParseError::Format;
            }
            if (!r.Number(fraction, digits)) {
                return ParseError::Format;
            }
            if (digits > 7) {
                return ParseError::Overflow;
            }
            // Scales the digits to ticks: "5" is multiplied by ten six times and becomes
            // 5,000,000, half a second.
            for (std::size_t k = digits; k < 7; ++k) {
                fraction *= 10;
            }
        }
        if (!r.AtEnd()) {
            return ParseError::Format;
        }
    }
    if (hours > 23 || minutes > 59 || seconds > 59) {
        return ParseError::Overflow;
    }
    // Every component is below its limit, so only the days can take the total out of range.
    const uint64_t belowDays = hours * static_cast<uint64_t>(TimeSpan::TicksPerHour) +
                               minutes * static_cast<uint64_t>(TimeSpan::TicksPerMinute) +
                               seconds * static_cast<uint64_t>(TimeSpan::TicksPerSecond) + fraction;
    // The negative side reaches one tick further, so that the text of MinValue parses back.
    const uint64_t limit = negative ? static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1
                                    : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    const auto perDay = static_cast<uint64_t>(TimeSpan::TicksPerDay);
    // Dividing the limit avoids a product that could wrap. The subtraction cannot go below zero,
    // since belowDays is less than one day.
    if (days > (limit - belowDays) / perDay) {
        return ParseError::Overflow;
    }
    const uint64_t magnitude = days * perDay + belowDays;
    result = TimeSpan(negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude));
    return ParseError::None;
}

// .NET's rule for the component constructors: whole milliseconds, checked against the range.
TimeSpan FromParts(int64_t days, int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds) {
    // The callers pass int values widened to int64_t, which keeps this sum far from overflow; the
    // range can therefore be checked afterwards.
    const int64_t totalMs = (days * 86'400 + hours * 3'600 + minutes * 60 + seconds) * 1'000 + milliseconds;
    constexpr int64_t maxMs = std::numeric_limits<int64_t>::max() / TimeSpan::TicksPerMillisecond;
    if (totalMs > maxMs || totalMs < -maxMs) {
        throw ArgumentOutOfRangeException({}, {}, "TimeSpan overflowed because the duration is too long.");
    }
    return TimeSpan(totalMs * TimeSpan::TicksPerMillisecond);
}

}  // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds)
    : TimeSpan(FromParts(0, hours, minutes, seconds, 0)) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : TimeSpan(FromParts(days, hours, minutes, seconds, milliseconds)) {}

// Defined here so that the header's constexpr operators can fail without seeing the exception
// type. Reaching this call during constant evaluation is a compile error.
void TimeSpan::ThrowOverflow(const char* message) {
    throw OverflowException(message);
}

std::string TimeSpan::ToString() const {
    return Constant(*this);
}

std::string TimeSpan::ToString(std::string_view format) const {
    if (format.empty() || format == "c" || format == "t" || format == "T") {
        return Constant(*this);
    }
    if (format == "g" || format == "G") {
        return General(*this, format == "G");
    }
    if (format.size() == 1 && format != "%") {
        // A lone letter is a standard format; the custom one is written "%h".
        ThrowBadFormat();
    }
    return Custom(*this, format);
}

std::optional<TimeSpan> TimeSpan::TryParse(std::string_view text) {
    TimeSpan result;
    if (ParseSpan(text, result) != ParseError::None) {
        return std::nullopt;
    }
    return result;
}

// On failure result keeps the value it had before the call.
bool TimeSpan::TryParse(std::string_view text, TimeSpan& result) {
    return ParseSpan(text, result) == ParseError::None;
}

TimeSpan TimeSpan::Parse(std::string_view text) {
    TimeSpan result;
    switch (ParseSpan(text, result)) {
        case ParseError::None:
            return result;
        case ParseError::Overflow:
            throw OverflowException(
                "The TimeSpan could not be parsed because at least one of the numeric components is out "
                "of range or contains too many digits.");
        case ParseError::Format:
            break;
    }
    // ParseSpan trims its own view, so the message quotes the text as the caller gave it, outer
    // spaces included.
    throw FormatException("String '" + std::string(text) + "' was not recognized as a valid TimeSpan.");
}

TimeSpan TimeSpan::FromMilliseconds(double ms) {
    return Interval(ms, 1);
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
    return Interval(seconds, 1000);
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return Interval(minutes, 60 * 1000);
}
TimeSpan TimeSpan::FromHours(double hours) {
    return Interval(hours, 60 * 60 * 1000);
}
TimeSpan TimeSpan::FromDays(double days) {
    return Interval(days, 24 * 60 * 60 * 1000);
}

}  // namespace Platform
