/*
 * Implements calendar arithmetic, zone conversion, formatting and parsing for a value that is just
 * a tick count from 0001-01-01 and a Kind. Getters and the formatter split ticks with
 * CivilFromDays; constructors and the parser check their fields and then go back through
 * DaysFromCivil, which checks nothing itself. Local time comes from the C library's zone for the
 * process. Names and separators are fixed English ones, independent of the locale.
 */
#include "platform/runtime/date_time.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/runtime/exception.h"

namespace Platform {

namespace {

constexpr int64_t TicksPerDay = TimeSpan::TicksPerDay;
constexpr int64_t TicksPerSecond = TimeSpan::TicksPerSecond;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t UnixEpochDays = 719'162;

constexpr std::array<const char*, 12> MonthNames = {"January",   "February", "March",    "April",
                                                    "May",       "June",     "July",     "August",
                                                    "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> DayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};

// Rounds down where C++ division rounds toward zero, for a positive divisor. With -1 and 400 the
// quotient is 0 and the remainder -1, so the result is -1. Instants before 1970 rely on this.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Proleptic Gregorian calendar, counted in days from 0001-01-01 (after H. Hinnant's civil algorithms).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Years are counted from March, which puts the leap day at the very end. January and February
    // therefore belong to the year before: 2024-02-29 is handled in year 2023.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    // Months run from March = 0 to February = 11, and (153 * m + 2) / 5 gives the days before
    // month m: 0 for March, 31 for April, 61 for May. 29 February gives 337 + 28 = 365, the last
    // day of a leap year counted this way.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146,097 days. The constants shift the zero day from 0000-03-01 to
    // 0001-01-01, which itself gives 306 - 719,468 + 719,162 = 0.
    return era * 146'097 + dayOfEra - 719'468 + UnixEpochDays;
}

struct Civil {
    int year;
    int month;
    int day;
};

Civil CivilFromDays(int64_t days) {
    const int64_t z = days - UnixEpochDays + 719'468;
    const int64_t era = FloorDiv(z, 146'097);
    const int64_t dayOfEra = z - era * 146'097;
    // Takes the leap days out before dividing by 365. The last term matters only on the era's
    // final day: 146,096 - 100 + 4 - 1 = 145,999 gives year 399, while without it 146,000 would
    // give 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula of DaysFromCivil: day 30 gives 152 / 153 = 0, March, and day 31
    // gives 157 / 153 = 1, April.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0)), static_cast<int>(month),
            static_cast<int>(day)};
}

Civil CivilOf(int64_t ticks) {
    return CivilFromDays(FloorDiv(ticks, TicksPerDay));
}

bool ValidDate(int year, int month, int day) {
    // The month is tested before DaysInMonth is called, because that throws for a month outside 1
    // to 12. TryParse depends on getting false here instead of an exception.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DateTime::DaysInMonth(year, month);
}

bool ValidTime(int hour, int minute, int second) {
    // Neither 24:00 nor a leap second written as :60 is accepted.
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

int64_t TicksOf(int year, int month, int day, int hour, int minute, int second) {
    return DaysFromCivil(year, month, day) * TicksPerDay + hour * TimeSpan::TicksPerHour +
           minute * TimeSpan::TicksPerMinute + second * TicksPerSecond;
}

[[noreturn]] void ThrowUnrepresentable() {
    throw ArgumentOutOfRangeException(
        "value", {}, "The added or subtracted value results in an un-representable DateTime.");
}

// Zone conversions near either end of the range stop at the limit instead of throwing, unlike the
// arithmetic methods.
int64_t Clamp(int64_t ticks) {
    return ticks < 0 ? 0 : ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks;
}

struct ZoneOffset {
    int64_t seconds;
    bool daylight;
};

// The process zone's offset at a UTC instant. tzset() first so a changed TZ takes effect.
ZoneOffset OffsetAtUtc(int64_t utcTicks) {
    tzset();
    const std::time_t instant =
        static_cast<std::time_t>(FloorDiv(utcTicks - DateTime::UnixEpochTicks, TicksPerSecond));
    std::tm local{};
    // An instant the C library cannot convert is treated as having offset zero.
    if (localtime_r(&instant, &local) == nullptr) {
        return {0, false};
    }
    // timegm reads the local fields as if they were UTC, so the difference is the offset. At 12:00
    // UTC in a zone two hours ahead the fields say 14:00, which gives 7200 seconds.
    return {static_cast<int64_t>(timegm(&local) - instant), local.tm_isdst > 0};
}

// UTC ticks for a local wall time. An ambiguous time (the repeated hour) is read as standard time and
// a skipped one (the lost hour) with the standard offset, as .NET does.
int64_t LocalToUtc(int64_t localTicks) {
    // The offsets a day earlier and a day later are the two candidates when a zone change lies
    // close to this time; otherwise both are the same.
    const ZoneOffset before = OffsetAtUtc(localTicks - TicksPerDay);
    const ZoneOffset after = OffsetAtUtc(localTicks + TicksPerDay);
    const ZoneOffset candidates[] = {before, after};
    const ZoneOffset* chosen = nullptr;
    for (const auto& candidate : candidates) {
        const int64_t utc = localTicks - candidate.seconds * TicksPerSecond;
        // A candidate counts only if the zone really has that offset at the UTC instant it leads
        // to. Where +1 changes to +2 at 01:00 UTC, a local 02:30 is skipped: +1 leads to 01:30
        // UTC, already at +2, and +2 leads to 00:30 UTC, still at +1, so neither matches.
        if (OffsetAtUtc(utc).seconds == candidate.seconds && (chosen == nullptr || !candidate.daylight)) {
            chosen = &candidate;
        }
    }
    if (chosen == nullptr) {
        chosen = before.daylight ? &after : &before;
    }
    return localTicks - chosen->seconds * TicksPerSecond;
}

// Pads with zeros but never cuts: a value with more digits than asked for is written in full.
void AppendDigits(std::string& out, int64_t value, int minDigits) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < minDigits) {
        out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    out += digits;
}

// The width is the number of z letters. Two hours ahead gives +2, +02 or +02:00 for widths 1, 2
// and 3; below 3 the minutes are left out, and seconds are always dropped. The sign is written
// first, so the digits come from the absolute value.
void AppendOffset(std::string& out, int64_t offsetSeconds, int width) {
    out += offsetSeconds < 0 ? '-' : '+';
    const int64_t minutes = std::llabs(offsetSeconds) / 60;
    AppendDigits(out, minutes / 60, width == 1 ? 1 : 2);
    if (width >= 3) {
        out += ':';
        AppendDigits(out, minutes % 60, 2);
    }
}

[[noreturn]] void ThrowBadFormat() {
    throw FormatException("Input string was not in a correct format.");
}

std::string FormatCustom(const DateTime& value, std::string_view format) {
    const Civil civil = CivilOf(value.Ticks);
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        char letter = format[i];
        std::size_t run = 1;
        if (letter == '%') {
            // "%d" is the one-letter custom specifier, not the standard format "d".
            if (i + 1 >= format.size() || format[i + 1] == '%') {
                ThrowBadFormat();
            }
            // The run stays at 1 here, so "%dd" is two separate one-letter specifiers and writes
            // day 5 as "55".
            letter = format[++i];
        } else {
            while (i + run < format.size() && format[i + run] == letter) {
                ++run;
            }
        }
        const int digits = static_cast<int>(run > 2 ? 2 : run);
        switch (letter) {
            case 'y':
                // For the year 2005, "y" gives 5, "yy" gives 05 and "yyyy" gives 2005; longer runs
                // pad with more zeros.
                if (run <= 2) {
                    AppendDigits(out, civil.year % 100, static_cast<int>(run));
                } else {
                    AppendDigits(out, civil.year, static_cast<int>(run));
                }
                break;
            case 'M':
                if (run <= 2) {
                    AppendDigits(out, civil.month, digits);
                } else {
                    const std::string name = MonthNames[static_cast<std::size_t>(civil.month - 1)];
                    out += run == 3 ? name.substr(0, 3) : name;
                }
                break;
            case 'd':
                if (run <= 2) {
                    AppendDigits(out, civil.day, digits);
                } else {
                    const std::string name = DayNames[static_cast<std::size_t>(value.DayOfWeek())];
                    out += run == 3 ? name.substr(0, 3) : name;
                }
                break;
            case 'H':
                AppendDigits(out, value.Hour(), digits);
                break;
            case 'h':
                // Midnight and noon both have remainder 0 and are shown as 12.
                AppendDigits(out, value.Hour() % 12 == 0 ? 12 : value.Hour() % 12, digits);
                break;
            case 'm':
                AppendDigits(out, value.Minute(), digits);
                break;
            case 's':
                AppendDigits(out, value.Second(), digits);
                break;
            case 'f':
            case 'F': {
                // A tick is a ten-millionth of a second, so there are at most seven digits to
                // show.
                if (run > 7) {
                    ThrowBadFormat();
                }
                int64_t fraction = value.Ticks % TicksPerSecond;
                // Cuts digits off without rounding: 1,299,999 ticks written with "ff" become 12,
                // not 13.
                for (std::size_t k = run; k < 7; ++k) {
                    fraction /= 10;
                }
                std::string text;
                AppendDigits(text, fraction, static_cast<int>(run));
                if (letter == 'F') {
                    while (!text.empty() && text.back() == '0') {
                        text.pop_back();
                    }
                    // A fraction with nothing to show takes its separator with it.
                    if (text.empty() && !out.empty() && out.back() == '.') {
                        out.pop_back();
                    }
                }
                out += text;
                break;
            }
            case 't': {
                const char* marker = value.Hour() < 12 ? "AM" : "PM";
                out += run == 1 ? std::string(1, marker[0]) : std::string(marker);
                break;
            }
            case 'K':
                // An Unspecified value writes nothing. TryParse maps these three endings back to
                // the same kinds: Z to Utc, an offset to Local, none to Unspecified.
                if (value.Kind == DateTimeKind::Utc) {
                    out += 'Z';
                } else if (value.Kind == DateTimeKind::Local) {
                    AppendOffset(out, DateTime::LocalUtcOffset(value).Ticks / TicksPerSecond, 3);
                }
                break;
            case 'z':
                // Unlike K, this writes the local offset for an Unspecified value too.
                AppendOffset(out,
                             value.Kind == DateTimeKind::Utc
                                 ? 0
                                 : DateTime::LocalUtcOffset(value).Ticks / TicksPerSecond,
                             static_cast<int>(run));
                break;
            case '\'':
            case '"': {
                run = 1;
                // The search starts right after the opening quote, whatever run was counted, so
                // two quotes in a row are an empty literal. The new run covers both quotes and the
                // text between them.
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
                // Covers the backslash and the one character it escapes, even when several
                // backslashes were counted as a run; two of them write one.
                run = 2;
                break;
            default:
                out.append(run, letter);
                break;
        }
        i += run;
    }
    return out;
}

// Maps a one-letter standard format to a custom pattern for FormatCustom. The GMT of 'r' and the Z
// of 'u' are literals, and no conversion to UTC goes with them. 'U' shares the pattern of 'F'
// because ToString converts the value beforehand.
std::string_view StandardPattern(char format) {
    switch (format) {
        case 'd':
            return "MM/dd/yyyy";
        case 'D':
            return "dddd, dd MMMM yyyy";
        case 'f':
            return "dddd, dd MMMM yyyy HH:mm";
        case 'F':
        case 'U':
            return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'g':
            return "MM/dd/yyyy HH:mm";
        case 'G':
            return "MM/dd/yyyy HH:mm:ss";
        case 'm':
        case 'M':
            return "MMMM dd";
        case 'o':
        case 'O':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 'r':
        case 'R':
            return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 's':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't':
            return "HH:mm";
        case 'T':
            return "HH:mm:ss";
        case 'u':
            return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'y':
        case 'Y':
            return "yyyy MMMM";
        default:
            ThrowBadFormat();
    }
}

// A small cursor over the text being parsed.
struct Reader {
    std::string_view text;
    std::size_t at = 0;

    bool AtEnd() const { return at >= text.size(); }
    // Moves on only when the character matches, so callers can try alternatives one after another.
    bool Take(char c) {
        if (!AtEnd() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    // Reads between minDigits and maxDigits decimal digits.
    bool Digits(int minDigits, int maxDigits, int& value) {
        int count = 0;
        value = 0;
        // Stops after maxDigits and leaves further digits unread, so the next Take or the final
        // AtEnd check rejects a number that is too long.
        while (count < maxDigits && !AtEnd() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++count;
        }
        return count >= minDigits;
    }
};

struct Parsed {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int64_t fractionTicks = 0;
    bool utc = false;
    // Unset when the text has no numeric offset. That differs from +00:00, which makes TryParse
    // return a Local value.
    std::optional<int> offsetMinutes;
};

// Checks the shape only; TryParse checks the ranges afterwards. ISO text needs two hour digits,
// the invariant form accepts one.
bool ReadTime(Reader& r, Parsed& p, int hourDigitsMin) {
    if (!r.Digits(hourDigitsMin, 2, p.hour) || !r.Take(':') || !r.Digits(2, 2, p.minute)) {
        return false;
    }
    if (r.Take(':')) {
        if (!r.Digits(2, 2, p.second)) {
            return false;
        }
        if (r.Take('.')) {
            int64_t scale = TicksPerSecond;
            int count = 0;
            bool roundUp = false;
            while (!r.AtEnd() && r.text[r.at] >= '0' && r.text[r.at] <= '9') {
                const int digit = r.text[r.at++] - '0';
                // Seven digits fill the tick precision, each worth a tenth of the one before: ".5"
                // gives 5,000,000 ticks. The eighth digit only decides the rounding, so
                // ".12345675" gives 1,234,568, and later digits are read but ignored.
                if (count < 7) {
                    scale /= 10;
                    p.fractionTicks += digit * scale;
                } else if (count == 7) {
                    roundUp = digit >= 5;
                }
                ++count;
            }
            if (count == 0) {
                return false;
            }
            p.fractionTicks += roundUp ? 1 : 0;
        }
    }
    return true;
}

bool ReadZone(Reader& r, Parsed& p) {
    if (r.Take('Z') || r.Take('z')) {
        p.utc = true;
        return true;
    }
    // The sign has to be looked at before Take moves past it.
    const bool negative = !r.AtEnd() && r.text[r.at] == '-';
    if (!r.Take('+') && !r.Take('-')) {
        // A missing zone is not an error. Any other text left here fails the caller's AtEnd check.
        return true;
    }
    int hours = 0;
    int minutes = 0;
    if (!r.Digits(2, 2, hours)) {
        return false;
    }
    if (r.Take(':')) {
        if (!r.Digits(2, 2, minutes)) {
            return false;
        }
    } else if (!r.AtEnd()) {
        // Accepts minutes without a colon, so +02, +0200 and +02:00 all mean the same.
        if (!r.Digits(2, 2, minutes)) {
            return false;
        }
    }
    // The total is limited to 14 hours either way: +14:00 passes and +14:30 does not.
    if (hours > 14 || minutes > 59 || hours * 60 + minutes > 14 * 60) {
        return false;
    }
    p.offsetMinutes = (negative ? -1 : 1) * (hours * 60 + minutes);
    return true;
}

bool ReadIso(Reader& r, Parsed& p) {
    if (!r.Digits(4, 4, p.year) || !r.Take('-') || !r.Digits(2, 2, p.month) || !r.Take('-') ||
        !r.Digits(2, 2, p.day)) {
        return false;
    }
    if (r.Take('T') || r.Take(' ')) {
        if (!ReadTime(r, p, 2)) {
            return false;
        }
    }
    return ReadZone(r, p);
}

bool ReadInvariant(Reader& r, Parsed& p) {
    if (!r.Digits(1, 2, p.month) || !r.Take('/') || !r.Digits(1, 2, p.day) || !r.Take('/') ||
        !r.Digits(4, 4, p.year)) {
        return false;
    }
    if (r.Take(' ')) {
        if (!ReadTime(r, p, 1)) {
            return false;
        }
        // A space after the time commits to an AM or PM marker; anything else there fails the
        // parse.
        if (r.Take(' ')) {
            const bool pm = r.Take('P');
            if (!pm && !r.Take('A')) {
                return false;
            }
            if (!r.Take('M') || p.hour < 1 || p.hour > 12) {
                return false;
            }
            // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
            p.hour = p.hour % 12 + (pm ? 12 : 0);
        }
    }
    return ReadZone(r, p);
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : Kind(kind) {
    if (!ValidDate(year, month, day)) {
        throw ArgumentOutOfRangeException(
            {}, {}, "Year, Month, and Day parameters describe an un-representable DateTime.");
    }
    if (!ValidTime(hour, minute, second)) {
        throw ArgumentOutOfRangeException(
            {}, {}, "Hour, Minute, and Second parameters describe an un-representable DateTime.");
    }
    if (millisecond < 0 || millisecond > 999) {
        throw ArgumentOutOfRangeException("millisecond", std::to_string(millisecond),
                                          "Valid values are between 0 and 999, inclusive.");
    }
    Ticks = TicksOf(year, month, day, hour, minute, second) + millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

bool DateTime::IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) {
        throw ArgumentOutOfRangeException("month", std::to_string(month),
                                          "Month must be between one and twelve.");
    }
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int DateTime::Year() const {
    return CivilOf(Ticks).year;
}
int DateTime::Month() const {
    return CivilOf(Ticks).month;
}
int DateTime::Day() const {
    return CivilOf(Ticks).day;
}
int DateTime::DayOfYear() const {
    // Both terms are day numbers from 0001-01-01, so the added 1 makes 1 January day 1.
    return static_cast<int>(FloorDiv(Ticks, TicksPerDay) - DaysFromCivil(Year(), 1, 1) + 1);
}

DateTime DateTime::AddTicks(int64_t ticks) const {
    int64_t result = 0;
    // The overflow test comes first because the range test would mean nothing on a wrapped sum.
    if (__builtin_add_overflow(Ticks, ticks, &result) || result < 0 || result > MaxTicks) {
        ThrowUnrepresentable();
    }
    return DateTime(result, Kind);
}

DateTime DateTime::operator-(TimeSpan span) const {
    int64_t result = 0;
    // Subtracts directly instead of adding the negated span, since the smallest 64-bit value has
    // no positive counterpart.
    if (__builtin_sub_overflow(Ticks, span.Ticks, &result) || result < 0 || result > MaxTicks) {
        ThrowUnrepresentable();
    }
    return DateTime(result, Kind);
}

namespace {

DateTime AddUnits(const DateTime& value, double amount, int64_t ticksPerUnit) {
    const double whole = std::trunc(amount);
    // Bounding the whole part first keeps the multiplication below within 64 bits; NaN and
    // infinities are refused too.
    if (!std::isfinite(amount) || std::fabs(whole) > static_cast<double>(DateTime::MaxTicks / ticksPerUnit)) {
        ThrowUnrepresentable();
    }
    // Whole units are multiplied as integers to stay exact, and only the fraction goes through
    // floating point. 1.5 days is 864,000,000,000 + 432,000,000,000 ticks; a part smaller than a
    // tick is dropped.
    const int64_t ticks = static_cast<int64_t>(whole) * ticksPerUnit +
                          static_cast<int64_t>((amount - whole) * static_cast<double>(ticksPerUnit));
    return value.AddTicks(ticks);
}

}  // namespace

DateTime DateTime::AddMilliseconds(double milliseconds) const {
    return AddUnits(*this, milliseconds, TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddSeconds(double seconds) const {
    return AddUnits(*this, seconds, TicksPerSecond);
}
DateTime DateTime::AddMinutes(double minutes) const {
    return AddUnits(*this, minutes, TimeSpan::TicksPerMinute);
}
DateTime DateTime::AddHours(double hours) const {
    return AddUnits(*this, hours, TimeSpan::TicksPerHour);
}
DateTime DateTime::AddDays(double days) const {
    return AddUnits(*this, days, TicksPerDay);
}

DateTime DateTime::AddMonths(int months) const {
    if (months < -120'000 || months > 120'000) {
        throw ArgumentOutOfRangeException("months", std::to_string(months),
                                          "Months value must be between +/-120000.");
    }
    const Civil civil = CivilOf(Ticks);
    // Counts months from year 0. January 2024 plus one month is 24,289, which splits into year
    // 2024 and remainder 1, February.
    const int total = civil.year * 12 + (civil.month - 1) + months;
    const int year = total / 12;
    const int month = total % 12 + 1;
    // Must come before the month is used: a negative total leaves a remainder that may be no valid
    // month, but its year is below 1 and stops here.
    if (year < 1 || year > 9999) {
        ThrowUnrepresentable();
    }
    // A day the target month lacks becomes its last one, so 31 January 2024 plus one month is 29
    // February.
    const int day = std::min(civil.day, DaysInMonth(year, month));
    return DateTime(DaysFromCivil(year, month, day) * TicksPerDay + TimeOfDay().Ticks, Kind);
}

DateTime DateTime::AddYears(int years) const {
    if (years < -10'000 || years > 10'000) {
        throw ArgumentOutOfRangeException("years", std::to_string(years),
                                          "Years value must be between +/-10000.");
    }
    // The limit of 10,000 years is exactly the 120,000 months AddMonths allows. 29 February moves
    // to 28 February in a common year.
    return AddMonths(years * 12);
}

DateTime DateTime::ToUniversalTime() const {
    if (Kind == DateTimeKind::Utc) {
        return *this;
    }
    // An Unspecified value is read as local time here, but as UTC in ToLocalTime.
    return DateTime(Clamp(LocalToUtc(Ticks)), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (Kind == DateTimeKind::Local) {
        return *this;
    }
    return DateTime(Clamp(Ticks + OffsetAtUtc(Ticks).seconds * TicksPerSecond), DateTimeKind::Local);
}

TimeSpan DateTime::LocalUtcOffset(DateTime value) {
    if (value.Kind == DateTimeKind::Utc) {
        return TimeSpan(OffsetAtUtc(value.Ticks).seconds * TicksPerSecond);
    }
    // Local and Unspecified values are both taken as wall time, and the offset is what separates
    // them from their UTC ticks.
    return TimeSpan(value.Ticks - LocalToUtc(value.Ticks));
}

DateTime DateTime::FromUnixTimeSeconds(int64_t seconds) {
    constexpr int64_t minSeconds = -UnixEpochTicks / TicksPerSecond;
    constexpr int64_t maxSeconds = (MaxTicks - UnixEpochTicks) / TicksPerSecond;
    // Checking against the limits first keeps the multiplication from overflowing and the result
    // inside the range of DateTime.
    if (seconds < minSeconds || seconds > maxSeconds) {
        throw ArgumentOutOfRangeException(
            "seconds", std::to_string(seconds),
            "Valid values are between -62135596800 and 253402300799, inclusive.");
    }
    return DateTime(UnixEpochTicks + seconds * TicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTime::FromUnixTimeMilliseconds(int64_t milliseconds) {
    constexpr int64_t minMs = -UnixEpochTicks / TimeSpan::TicksPerMillisecond;
    constexpr int64_t maxMs = (MaxTicks - UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
    if (milliseconds < minMs || milliseconds > maxMs) {
        throw ArgumentOutOfRangeException(
            "milliseconds", std::to_string(milliseconds),
            "Valid values are between -62135596800000 and 253402300799999, inclusive.");
    }
    return DateTime(UnixEpochTicks + milliseconds * TimeSpan::TicksPerMillisecond, DateTimeKind::Utc);
}

int64_t DateTime::ToUnixTimeSeconds() const {
    // Rounds down, so half a second before 1970 is -1 and not 0.
    return FloorDiv(ToUniversalTime().Ticks - UnixEpochTicks, TicksPerSecond);
}

int64_t DateTime::ToUnixTimeMilliseconds() const {
    return FloorDiv(ToUniversalTime().Ticks - UnixEpochTicks, TimeSpan::TicksPerMillisecond);
}

std::string DateTime::ToString() const {
    return FormatCustom(*this, StandardPattern('G'));
}

std::string DateTime::ToString(std::string_view format) const {
    if (format.empty()) {
        return ToString();
    }
    if (format.size() == 1) {
        // A single character is a standard format; as a custom specifier it needs a leading
        // percent sign.
        return FormatCustom(format[0] == 'U' ? ToUniversalTime() : *this, StandardPattern(format[0]));
    }
    return FormatCustom(*this, format);
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
    text = Trim(text);
    Parsed p;
    Reader iso{text};
    if (!(ReadIso(iso, p) && iso.AtEnd())) {
        // The failed ISO attempt may have filled some fields: "12/31/2024" has already put 12 in
        // the year. The second attempt starts over with a new reader as well.
        p = Parsed{};
        Reader invariant{text};
        if (!(ReadInvariant(invariant, p) && invariant.AtEnd())) {
            return std::nullopt;
        }
    }
    if (!ValidDate(p.year, p.month, p.day) || !ValidTime(p.hour, p.minute, p.second)) {
        return std::nullopt;
    }
    const int64_t ticks = TicksOf(p.year, p.month, p.day, p.hour, p.minute, p.second) + p.fractionTicks;
    // Rounding the fraction up can carry into the next second, and at the last instant of year
    // 9999 that passes the maximum.
    if (ticks > MaxTicks) {
        return std::nullopt;
    }
    if (p.utc) {
        return DateTime(ticks, DateTimeKind::Utc);
    }
    if (p.offsetMinutes) {
        // The offset is subtracted to reach UTC: 12:00 at +02:00 is 10:00 UTC. The result is then
        // given in the local zone, not in the offset of the text.
        const int64_t utc = ticks - *p.offsetMinutes * TimeSpan::TicksPerMinute;
        if (utc < 0 || utc > MaxTicks) {
            return std::nullopt;
        }
        return DateTime(utc, DateTimeKind::Utc).ToLocalTime();
    }
    return DateTime(ticks, DateTimeKind::Unspecified);
}

bool DateTime::TryParse(std::string_view text, DateTime& result) {
    const auto parsed = TryParse(text);
    if (parsed) {
        // On failure the caller's value is left as it was.
        result = *parsed;
    }
    return parsed.has_value();
}

DateTime DateTime::Parse(std::string_view text) {
    const auto parsed = TryParse(text);
    if (!parsed) {
        throw FormatException("String '" + std::string(text) + "' was not recognized as a valid DateTime.");
    }
    return *parsed;
}

}  // namespace Platform
