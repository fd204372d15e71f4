/*
 * Turns numbers, text, times and errors into strings by .NET's format rules, singly or through
 * composite patterns such as "{0,8:F2}". Most numeric forms first become a Number, a digit string
 * with a decimal scale, which RoundNumber shortens before Fixed, General, Scientific or Custom
 * lays it out. Plain decimal and hexadecimal integers skip that step. FormatComposite parses the
 * placeholders, lets the chosen argument append its own text, and pads the result. BoundedText
 * stands apart and shortens long text at a character boundary. Nothing is kept between calls.
 */
#include "platform/runtime/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Platform {

namespace {

// Being noreturn, it can end a branch of a function that must return a value, as in FormatNumber.
[[noreturn]] void ThrowBadSpecifier() {
    throw FormatException("Format specifier was invalid.");
}

// A decimal number as .NET keeps it for formatting: 0.digits x 10^scale, no trailing zeros.
struct Number {
    bool negative = false;
    // Empty means zero; otherwise the first digit is not '0'. The value 1250 is "125" with scale
    // 4, and 0.05 is "5" with scale -1.
    std::string digits;
    int scale = 0;
    // Floating-point values keep their sign when they round to zero ("-0.00").
    bool floating = false;
};

// Dropping trailing digits leaves the scale alone, because the digits stand after the point in
// 0.digits. Zero ends up with no digits and scale 0, the one form that the later tests for zero
// expect.
void StripTrailingZeros(Number& n) {
    while (!n.digits.empty() && n.digits.back() == '0') {
        n.digits.pop_back();
    }
    if (n.digits.empty()) {
        n.scale = 0;
    }
}

Number FromMagnitude(uint64_t magnitude, bool negative) {
    Number n;
    n.negative = negative;
    if (magnitude != 0) {
        n.digits = std::to_string(magnitude);
        // For an integer the scale equals the digit count: 1200 starts as "1200" with scale 4 and
        // is stripped to "12" with scale 4.
        n.scale = static_cast<int>(n.digits.size());
    }
    StripTrailingZeros(n);
    return n;
}

// Reads to_chars' scientific text "d.ddde+XX" into a Number.
Number FromScientific(std::string_view text, bool negative) {
    Number n;
    n.negative = negative;
    n.floating = true;
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            n.digits += text[i];
        }
    }
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    // std::from_chars does not accept a leading '+', so without this the exponent would stay 0 for
    // values such as 1.5e+02.
    if (!exponentText.empty() && exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // The text has one digit before the point and a Number has none, hence the extra one: 1.5e+02
    // becomes "15" with scale 3, or 0.15 x 10^3.
    n.scale = exponent + 1;
    std::size_t leading = 0;
    while (leading < n.digits.size() && n.digits[leading] == '0') {
        ++leading;
    }
    if (leading == n.digits.size()) {
        n.digits.clear();
    }
    StripTrailingZeros(n);
    return n;
}

// The exact decimal value of a double (every double has a finite one, at most 767 significant digits).
Number ExactNumber(double value) {
    // The longest text is one digit, the point, 767 decimals and an exponent like "e-324", 774
    // characters in all, so it fits. The sign travels separately through signbit, which also sees
    // that of -0.0.
    std::string buffer(800, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::scientific, 767);
    return FromScientific(
        std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())),
        std::signbit(value));
}

// Whether the digits of n read back to value (at single precision when asked).
bool ReadsBack(const Number& n, double value, bool single) {
    if (n.digits.empty()) {
        return value == 0;
    }
    const std::string text = (n.negative ? "-0." : "0.") + n.digits + "e" + std::to_string(n.scale);
    // A float must be compared as a float. 0.1f widened to double is not the double 0.1, so the
    // short digits "1" would fail a double comparison although they identify the float.
    if (single) {
        float read = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), read);
        return result.ec == std::errc() && read == static_cast<float>(value);
    }
    double read = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), read);
    // An out-of-range result counts as a failure. The largest double rounded to 15 digits lies
    // above the double range, so "R" has to go on to 17 digits for it.
    return result.ec == std::errc() && read == value;
}

// Keeps the first `position` digits, rounding half away from zero.
void RoundNumber(Number& n, int position) {
    // A negative position means the value is below a tenth of the last kept unit, so it rounds to
    // zero: 0.04 with no decimals has scale -1 and position -1. Position 0 still matters, because
    // the first digit then decides: 0.6 becomes 1.
    if (position < 0) {
        n.digits.clear();
    } else if (static_cast<std::size_t>(position) < n.digits.size()) {
        const bool up = n.digits[static_cast<std::size_t>(position)] >= '5';
        n.digits.resize(static_cast<std::size_t>(position));
        if (up) {
            // Nines are dropped instead of turned into zeros, since trailing zeros are not stored.
            // For 9.96 at one decimal, "996" is cut to "99", both nines go, and "1" with scale 2
            // remains, which is 10.
            while (!n.digits.empty() && n.digits.back() == '9') {
                n.digits.pop_back();
            }
            if (n.digits.empty()) {
                n.digits = "1";
                ++n.scale;
            } else {
                ++n.digits.back();
            }
        }
    }
    StripTrailingZeros(n);
    // A value that rounds to zero loses its sign, -0.0 included ("0", "0.00").
    if (n.digits.empty()) {
        n.negative = false;
    }
}

// Works from the right so that an insertion does not shift the places still to come: "1234567"
// gets commas at 4 and then 1, giving "1,234,567". Expects bare digits; a minus sign would be
// counted as one.
void Group(std::string& integerPart) {
    for (int at = static_cast<int>(integerPart.size()) - 3; at > 0; at -= 3) {
        integerPart.insert(static_cast<std::size_t>(at), 1, ',');
    }
}

// Does not round: digits past the requested decimals are simply left out, so callers run
// RoundNumber first.
std::string Fixed(const Number& n, int decimals, bool grouped) {
    std::size_t next = 0;
    std::string integerPart;
    if (n.scale > 0) {
        // Zeros fill the places that stripping removed: "12" with scale 4 prints as "1200".
        for (int k = 0; k < n.scale; ++k) {
            integerPart += next < n.digits.size() ? n.digits[next++] : '0';
        }
    } else {
        integerPart = "0";
    }
    if (grouped) {
        Group(integerPart);
    }
    std::string out = (n.negative ? "-" : "") + integerPart;
    if (decimals > 0) {
        out += '.';
        int position = n.scale;
        // A negative scale stands for zeros right after the point. "5" with scale -2 and three
        // decimals writes two zeros and then the 5: "0.005".
        while (position < 0 && decimals > 0) {
            out += '0';
            ++position;
            --decimals;
        }
        for (; decimals > 0; --decimals) {
            out += next < n.digits.size() ? n.digits[next++] : '0';
        }
    }
    return out;
}

// The exponent is padded to a minimum width and not cut: 5 becomes "E+05" with two digits, as
// General asks, and "E+005" with three, as Scientific asks.
void AppendExponent(std::string& out, int exponent, char marker, int minDigits) {
    out += marker;
    out += exponent < 0 ? '-' : '+';
    const std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits) {
        out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    out += digits;
}

// .NET's general form: fixed while the decimal point falls within maxDigits, scientific otherwise.
std::string General(const Number& n, int maxDigits, char marker) {
    int position = n.scale;
    bool scientific = false;
    // 0.0001 has scale -3 and stays fixed, while 0.00001 has scale -4 and becomes "1E-05". Setting
    // the position to 1 puts one digit before the point, which is why the exponent written below
    // is the scale minus one.
    if (position > maxDigits || position < -3) {
        position = 1;
        scientific = true;
    }
    std::string out = n.negative ? "-" : "";
    std::size_t next = 0;
    if (position > 0) {
        for (int k = 0; k < position; ++k) {
            out += next < n.digits.size() ? n.digits[next++] : '0';
        }
    } else {
        out += '0';
    }
    if (next < n.digits.size() || position < 0) {
        out += '.';
        for (; position < 0; ++position) {
            out += '0';
        }
        out.append(n.digits, next);
    }
    if (scientific) {
        AppendExponent(out, n.scale - 1, marker, 2);
    }
    return out;
}

std::string Scientific(Number n, int precision, char marker) {
    // The precision counts digits after the point, so one more is kept for the digit before it:
    // 1234.5 at precision 2 keeps "123" and gives "1.23E+003".
    RoundNumber(n, precision + 1);
    std::string out = n.negative ? "-" : "";
    out += n.digits.empty() ? '0' : n.digits[0];
    if (precision > 0) {
        out += '.';
        for (int k = 1; k <= precision; ++k) {
            out +=
                static_cast<std::size_t>(k) < n.digits.size() ? n.digits[static_cast<std::size_t>(k)] : '0';
        }
    }
    // Zero has scale 0, which would give exponent -1, so it is handled apart.
    AppendExponent(out, n.digits.empty() ? 0 : n.scale - 1, marker, 3);
    return out;
}

struct Specifier {
    char letter = 0;
    // -1 means no precision was written, which differs from an explicit zero: "F" gives two
    // decimals and "F0" none.
    int precision = -1;
};

// A standard specifier is one letter and at most nine digits; anything else is a custom format.
bool ParseStandard(std::string_view format, Specifier& specifier) {
    // The length limit also keeps the parsed precision at or below 999,999,999, which fits an int.
    // On failure the caller's specifier is left untouched.
    if (format.empty() || format.size() > 10) {
        return false;
    }
    const char letter = format[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
        return false;
    }
    int precision = -1;
    for (std::size_t i = 1; i < format.size(); ++i) {
        if (format[i] < '0' || format[i] > '9') {
            return false;
        }
        precision = (precision < 0 ? 0 : precision * 10) + (format[i] - '0');
    }
    specifier = {letter, precision};
    return true;
}

// The custom numeric forms: '0' and '#' placeholders, one '.', ',' grouping, '%' (times 100), quoted or
// \-escaped literals, and a second ';' section for negative values.
std::string Custom(Number n, std::string_view format) {
    std::string_view section = format;
    bool negativeSection = false;
    if (const std::size_t split = format.find(';'); split != std::string_view::npos) {
        // Zero and positive values use the first section, and text after a second ';' is ignored.
        // The negative section supplies its own sign marks, so no minus is added: "0;(0)" shows -5
        // as "(5)".
        if (n.negative && !n.digits.empty()) {
            section = format.substr(split + 1);
            negativeSection = true;
            const std::size_t end = section.find(';');
            section = section.substr(0, end);
            // An empty negative section falls back to the first one and gets the automatic minus
            // again, so "0.0;" shows -1.5 as "-1.5".
            if (section.empty()) {
                section = format.substr(0, split);
                negativeSection = false;
            }
        } else {
            section = format.substr(0, split);
        }
    }
    int integerZeros = 0;
    int decimalZeros = 0;
    int decimalHashes = 0;
    bool seenPoint = false;
    bool seenPlaceholder = false;
    bool grouped = false;
    bool percent = false;
    std::string prefix;
    std::string suffix;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        // Literals before the first placeholder or point are collected for the front, later ones
        // for the end.
        std::string* literal = seenPlaceholder ? &suffix : &prefix;
        switch (c) {
            case '0':
            case '#':
                seenPlaceholder = true;
                // Once literal text has followed the number, another placeholder is an error,
                // because literals inside the digits are not supported: "00-00" throws.
                if (!suffix.empty()) {
                    ThrowBadSpecifier();
                }
                if (seenPoint) {
                    (c == '0' ? decimalZeros : decimalHashes) += 1;
                    // A '0' makes the '#' places before it mandatory, since they lie nearer the
                    // point: "0.#0" requires two decimals and shows 5 as "5.00".
                    if (c == '0') {
                        decimalZeros += decimalHashes;
                        decimalHashes = 0;
                    }
                } else if (c == '0' || integerZeros > 0) {
                    // After the first '0' a '#' counts as a required digit too, so "0#" shows 5 as
                    // "05".
                    ++integerZeros;
                }
                break;
            case '.':
                if (seenPoint) {
                    *literal += c;
                } else {
                    seenPoint = true;
                    seenPlaceholder = true;
                }
                break;
            case ',':
                // A comma turns on grouping only between the first placeholder and the point.
                // Elsewhere it is printed as written.
                if (seenPlaceholder && !seenPoint) {
                    grouped = true;
                } else {
                    *literal += c;
                }
                break;
            case '%':
                percent = true;
                *literal += '%';
                break;
            case '\'':
            case '"': {
                // The literal ends at the next quote of the same kind, so the other kind may
                // appear inside it. Its contents are copied without being read as placeholders.
                const std::size_t close = section.find(c, i + 1);
                if (close == std::string_view::npos) {
                    ThrowBadSpecifier();
                }
                literal->append(section.substr(i + 1, close - i - 1));
                i = close;
                break;
            }
            case '\\':
                // A backslash at the very end of the section has nothing to escape and is dropped.
                if (i + 1 < section.size()) {
                    *literal += section[++i];
                }
                break;
            default:
                *literal += c;
                break;
        }
    }
    // Raising the scale by two multiplies by 100, once however many '%' signs appear. It has to
    // come before the rounding, so that "0.0%" turns 0.256 into 25.6 and not 0.3 first. Zero keeps
    // its scale of 0.
    if (percent && !n.digits.empty()) {
        n.scale += 2;
    }
    RoundNumber(n, n.scale + decimalZeros + decimalHashes);
    // The sign is withheld here because the minus has to stand before the prefix: "$0.00" shows -3
    // as "-$3.00".
    std::string text =
        Fixed(Number{false, n.digits, n.scale, n.floating}, decimalZeros + decimalHashes, false);
    // Trim optional decimals, then the leading zero the format does not ask for.
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        std::size_t keep = text.size();
        // Stops at the decimals that '0' requires: "0.0#" cuts "1.50" to "1.5". When no decimals
        // remain the point goes too, so "0.##" shows 2 as "2".
        while (keep > point + 1 + static_cast<std::size_t>(decimalZeros) && text[keep - 1] == '0') {
            --keep;
        }
        text.resize(keep == point + 1 ? point : keep);
    }
    std::string integerPart = text.substr(0, text.find('.'));
    const std::string fraction = text.substr(integerPart.size());
    // Without a '0' before the point the lone zero is not shown: "#.##" gives ".5" for 0.5.
    if (integerPart == "0" && integerZeros == 0) {
        integerPart.clear();
    }
    // Padding comes before grouping so that the added zeros are grouped as well: "0,000" shows 12
    // as "0,012".
    if (static_cast<int>(integerPart.size()) < integerZeros) {
        integerPart.insert(0, static_cast<std::size_t>(integerZeros) - integerPart.size(), '0');
    }
    if (grouped) {
        Group(integerPart);
    }
    // A value that rounds to zero shows no sign.
    const bool minus = n.negative && !negativeSection && !n.digits.empty();
    return (minus ? "-" : "") + prefix + integerPart + fraction + suffix;
}

std::string FormatNumber(Number n, std::string_view format, bool integer, int maxDigitsDefault) {
    Specifier specifier;
    if (format.empty()) {
        // The digit limit is at least the number of digits held, so this form picks fixed or
        // scientific layout without losing any.
        return General(n, std::max(static_cast<int>(n.digits.size()), maxDigitsDefault), 'E');
    }
    if (!ParseStandard(format, specifier)) {
        return Custom(std::move(n), format);
    }
    const bool upper = specifier.letter >= 'A' && specifier.letter <= 'Z';
    switch (specifier.letter) {
        case 'G':
        case 'g':
        case 'R':
        case 'r':
            // A precision of zero counts as none, and "R" ignores its precision. For integers the
            // limit passed to General is never below the scale, so they are not switched to
            // scientific form.
            if (specifier.precision <= 0 || specifier.letter == 'R' || specifier.letter == 'r') {
                return General(n,
                               integer ? static_cast<int>(n.digits.size()) + n.scale
                                       : std::max(static_cast<int>(n.digits.size()), maxDigitsDefault),
                               upper ? 'E' : 'e');
            }
            // The precision here counts significant digits: "G3" cuts 1234.5 to "123" with scale
            // 4, which exceeds 3 and gives "1.23E+03".
            RoundNumber(n, specifier.precision);
            return General(n, specifier.precision, upper ? 'E' : 'e');
        case 'F':
        case 'f': {
            const int decimals = specifier.precision < 0 ? 2 : specifier.precision;
            // The scale counts the digits before the point, so adding the decimals gives the
            // number of digits to keep: 12.345 with "F2" keeps 2 + 2 digits and prints "12.35".
            RoundNumber(n, n.scale + decimals);
            return Fixed(n, decimals, false);
        }
        case 'N':
        case 'n': {
            const int decimals = specifier.precision < 0 ? 2 : specifier.precision;
            RoundNumber(n, n.scale + decimals);
            return Fixed(n, decimals, true);
        }
        case 'P':
        case 'p': {
            const int decimals = specifier.precision < 0 ? 2 : specifier.precision;
            // Multiplies by 100 through the scale, before rounding, so 0.256 with "P1" prints
            // "25.6 %".
            if (!n.digits.empty()) {
                n.scale += 2;
            }
            RoundNumber(n, n.scale + decimals);
            return Fixed(n, decimals, true) + " %";
        }
        case 'E':
        case 'e':
            return Scientific(std::move(n), specifier.precision < 0 ? 6 : specifier.precision,
                              upper ? 'E' : 'e');
        default:
            ThrowBadSpecifier();
    }
}

// Pads but does not shorten. Callers add the sign afterwards, so it is not counted in the width:
// -42 with "D5" is "-00042".
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.insert(0, width - text.size(), '0');
    }
    return text;
}

std::string Hex(uint64_t value, bool upper, int precision) {
    static constexpr char lower[] = "0123456789abcdef";
    static constexpr char upperDigits[] = "0123456789ABCDEF";
    std::string text;
    // The body runs at least once, so zero yields "0" and not an empty string.
    do {
        text.insert(text.begin(), (upper ? upperDigits : lower)[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return Padded(std::move(text), precision < 0 ? 0 : static_cast<std::size_t>(precision));
}

// Takes the value in two forms: decimal output needs the magnitude and sign, hexadecimal output
// the raw bits.
std::string FormatInteger(uint64_t magnitude, bool negative, uint64_t twosComplement,
                          std::string_view format) {
    Specifier specifier;
    if (ParseStandard(format, specifier)) {
        switch (specifier.letter) {
            case 'D':
            case 'd': {
                const std::string digits =
                    Padded(std::to_string(magnitude),
                           specifier.precision < 0 ? 0 : static_cast<std::size_t>(specifier.precision));
                return negative ? "-" + digits : digits;
            }
            case 'X':
            case 'x':
                return Hex(twosComplement, specifier.letter == 'X', specifier.precision);
            default:
                break;
        }
    }
    // Plain output prints the full digits directly. "G" with a positive precision goes on to
    // FormatNumber, where "G2" turns 1234 into "1.2E+03".
    if (format.empty() || ((format[0] == 'G' || format[0] == 'g') && ParseStandard(format, specifier) &&
                           specifier.precision <= 0)) {
        return negative ? "-" + std::to_string(magnitude) : std::to_string(magnitude);
    }
    return FormatNumber(FromMagnitude(magnitude, negative), format, true, 0);
}

// UTF-8 code points, so that alignment pads by characters rather than bytes.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, leaving one count per
        // character.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// The runtime names neither the place nor the cause.
[[noreturn]] void ThrowMalformed(std::size_t offset, const char* reason) {
    (void)offset;
    (void)reason;
    throw FormatException("Input string was not in a correct format.");
}

}  // namespace

namespace detail {

std::string FormatSigned(int64_t value, std::string_view format, int bits) {
    // Negating in unsigned arithmetic is defined for the smallest int64_t too, whose magnitude
    // 2^63 does not fit the signed type.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // The mask cuts the sign extension back to the original width, so -1 with 8 bits prints as
    // "FF" and not sixteen F's. Shifting by 64 is undefined, which is why the full width has its
    // own branch.
    const uint64_t mask = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    return FormatInteger(magnitude, value < 0, static_cast<uint64_t>(value) & mask, format);
}

// An unsigned value is its own bit pattern, so the same number serves for decimal and hexadecimal
// output.
std::string FormatUnsigned(uint64_t value, std::string_view format, int /*bits*/) {
    return FormatInteger(value, false, value, format);
}

std::string FormatFloating(double value, std::string_view format, bool single) {
    // NaN and the infinities have no digits to expand, so they return before any Number is built.
    // Their text ignores the format, even a malformed one.
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    Specifier specifier;
    const bool standard = ParseStandard(format, specifier);
    if (standard && (specifier.letter == 'D' || specifier.letter == 'd' || specifier.letter == 'X' ||
                     specifier.letter == 'x')) {
        ThrowBadSpecifier();
    }
    // Every form sees the value at 15 significant digits (7 for single precision), as the runtime
    // does: "F0" of 0.49999999999999994 is "1". "R" keeps those digits when they read back to the
    // value, else takes 17 (9); "G" and "E" asking for more digits than that take 17 (9) too.
    const int digits = single ? 7 : 15;
    const int roundTripDigits = single ? 9 : 17;
    // A custom or empty format leaves this at '\0', so none of the letter tests below apply to it.
    const char letter = standard ? specifier.letter : '\0';
    int precision = digits;
    // "E" counts decimals and so has one more significant digit than its precision: "E14" still
    // fits in 15 digits, "E15" does not.
    if (((letter == 'G' || letter == 'g') && specifier.precision > digits) ||
        ((letter == 'E' || letter == 'e') && specifier.precision > digits - 1)) {
        precision = roundTripDigits;
    }
    if (letter == 'R' || letter == 'r') {
        Number shortened = ExactNumber(value);
        RoundNumber(shortened, digits);
        // 0.1 reads back from its short digits and prints as "0.1". The double sum 0.1 + 0.2
        // shortens to 0.3, which reads back as another value, so it prints as 0.30000000000000004.
        if (ReadsBack(shortened, value, single)) {
            return FormatNumber(std::move(shortened), format, false, digits);
        }
        precision = roundTripDigits;
    }
    // Starts from the exact value again, since the shortened copy has already lost the digits that
    // are needed now.
    Number exact = ExactNumber(value);
    RoundNumber(exact, precision);
    return FormatNumber(std::move(exact), format, false, precision);
}

// Copies plain text through and replaces items of the form {index,width:specifier}, where width
// and specifier are optional. A malformed pattern or an index beyond the arguments throws, so no
// partial result is returned.
std::string FormatComposite(std::string_view format, std::span<const FormatArgument> arguments) {
    std::string out;
    out.reserve(format.size() + 16 * arguments.size());
    std::size_t i = 0;
    const std::size_t size = format.size();
    auto skipSpaces = [&] {
        while (i < size && format[i] == ' ') {
            ++i;
        }
    };
    while (i < size) {
        const char c = format[i];
        if (c == '}') {
            // A doubled brace stands for one literal brace; a single closing brace outside an item
            // is an error.
            if (i + 1 < size && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            ThrowMalformed(i, "Unexpected closing brace without a corresponding opening brace.");
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < size && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        if (i >= size || format[i] < '0' || format[i] > '9') {
            ThrowMalformed(i, "Expected an ASCII digit.");
        }
        std::size_t index = 0;
        while (i < size && format[i] >= '0' && format[i] <= '9') {
            index = index * 10 + static_cast<std::size_t>(format[i] - '0');
            // Checked after every digit, so the index can't overflow however long the number is.
            // The width below is limited in the same way.
            if (index >= 1'000'000) {
                ThrowMalformed(i, "Index is too large.");
            }
            ++i;
        }
        skipSpaces();
        int width = 0;
        bool leftAlign = false;
        if (i < size && format[i] == ',') {
            ++i;
            skipSpaces();
            // The minus sign only selects left alignment; the width itself stays positive.
            if (i < size && format[i] == '-') {
                leftAlign = true;
                ++i;
            }
            if (i >= size || format[i] < '0' || format[i] > '9') {
                ThrowMalformed(i, "Expected an ASCII digit.");
            }
            while (i < size && format[i] >= '0' && format[i] <= '9') {
                width = width * 10 + (format[i] - '0');
                if (width >= 1'000'000) {
                    ThrowMalformed(i, "Alignment is too large.");
                }
                ++i;
            }
            skipSpaces();
        }
        std::string_view specifier;
        if (i < size && format[i] == ':') {
            const std::size_t start = ++i;
            // The first closing brace ends the specifier, so a specifier can't contain braces of
            // either kind.
            while (i < size && format[i] != '}') {
                if (format[i] == '{') {
                    ThrowMalformed(i, "Unexpected opening brace inside a format item.");
                }
                ++i;
            }
            specifier = format.substr(start, i - start);
        }
        if (i >= size || format[i] != '}') {
            ThrowMalformed(i, "Expected a closing brace.");
        }
        ++i;
        if (index >= arguments.size()) {
            throw FormatException(
                "Index (zero based) must be greater than or equal to zero and less than the size of the "
                "argument list.");
        }
        // The argument writes straight into the output, so its start is remembered for measuring
        // and padding it afterwards.
        const std::size_t start = out.size();
        arguments[index].append(out, arguments[index].value, specifier);
        const std::size_t written = CharacterCount(std::string_view(out).substr(start));
        // Text at least as wide as asked is left whole. Otherwise "{0,5}" puts three spaces before
        // "ab" and "{0,-5}" puts them after it.
        if (written < static_cast<std::size_t>(width)) {
            const std::size_t padding = static_cast<std::size_t>(width) - written;
            if (leftAlign) {
                out.append(padding, ' ');
            } else {
                out.insert(start, padding, ' ');
            }
        }
    }
    return out;
}

}  // namespace detail

// Text has no format of its own, so a specifier on it is ignored, not rejected. The other text
// overloads do the same.
std::string FormatValue(const std::string& value, std::string_view) {
    return value;
}
std::string FormatValue(std::string_view value, std::string_view) {
    return std::string(value);
}
std::string FormatValue(const char* value, std::string_view) {
    // A null pointer becomes empty text, since building a std::string from null is undefined.
    return value == nullptr ? std::string() : value;
}
std::string FormatValue(const String& value, std::string_view) {
    return value.Value();
}
std::string FormatValue(const DateTime& value, std::string_view format) {
    return value.ToString(format);
}
std::string FormatValue(const TimeSpan& value, std::string_view format) {
    return value.ToString(format);
}
std::string FormatValue(const Guid& value, std::string_view format) {
    return value.ToString(format);
}
// Preferred over the std::exception overload for the runtime's own errors, which then show their
// kind and inner errors. Foreign errors show just their what() text.
std::string FormatValue(const Exception& value, std::string_view) {
    return value.ToString();
}
std::string FormatValue(const std::exception& value, std::string_view) {
    return value.what();
}

namespace {

// Where the character starting at `at` ends: a byte that starts no valid sequence is one on its own.
std::size_t NextCharacter(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte gives the length. 0x80 to 0xC1 and 0xF5 upwards can't begin a valid character,
    // so they count as single bytes, as ASCII does.
    const std::size_t length = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
    if (length == 1 || at + length > text.size()) {
        return at + 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // A missing continuation byte makes the lead byte stand alone. The result is past `at` in
        // every case, so a loop over malformed text still ends.
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return at + 1;
        }
    }
    return at + length;
}

}  // namespace

// The limit counts characters and covers just the kept text, not the note added after it: "abcdef"
// with limit 3 becomes "abc... (6 characters)".
std::string BoundedText(std::string_view text, std::size_t limit) {
    // Cheap for the usual short text: no character of more than four bytes.
    if (text.size() <= limit) {
        return std::string(text);
    }
    std::size_t cut = 0;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); at = NextCharacter(text, at)) {
        // Records the byte offset at which the first character beyond the limit begins, so the cut
        // can't split a character. The loop then runs on, because the note needs the total count.
        if (characters == limit) {
            cut = at;
        }
        ++characters;
    }
    // Text can exceed the limit in bytes but not in characters: two characters of two bytes each
    // are returned whole at limit 3.
    if (characters <= limit) {
        return std::string(text);
    }
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(characters) + " characters)";
}

}  // namespace Platform
