/*
 * Turns a value described by run-time type information into JSON text, and holds the text helpers
 * for numbers, dates, Base64 and string escaping. WriteJson starts a Writer at the root, and the
 * Writer recurses through records, collections, dictionaries and boxed values until it reaches
 * scalars, appending to one shared string. Two counters travel with the recursion: depth, passed
 * as an argument, bounds the nesting, while the level_ field drives indentation. Containers are
 * opened by hand and closed through End, which relies on Key having raised level_ for the first
 * member. UTF-8 checking is shared by the escaping code and the validity test.
 */
#include "platform/runtime/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/runtime/guid.h"
#include "platform/runtime/json_token.h"
#include "platform/runtime/object_value.h"

namespace Platform {

namespace {

// A symbol's position is its 6-bit value, so ToBase64 indexes this array and FromBase64 searches
// it. The search uses strchr, which needs the terminating NUL that the string literal supplies.
constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// .NET's shortest round-trip form: the shortest digits, positional unless the decimal point would sit
// beyond max(digits, precision) places or more than three places before the first digit.
std::string FormatShortest(const char* scientific, int precision) {
    // The input must be in the form to_chars gives for scientific notation, such as -1.2345e+02.
    // The text is split into sign, bare digits and exponent, and then laid out again.
    std::string_view text(scientific);
    std::string sign;
    if (text.front() == '-') {
        sign = "-";
        text.remove_prefix(1);
    }
    const auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            digits += c;
        }
    }
    // Trailing zeros carry no value here because the exponent is kept separately. At least one
    // digit must stay, since digits[0] is read below.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    int exponent = 0;
    // from_chars accepts a leading minus but not a plus, so a plus is stepped over first. Without
    // that, e+02 would leave exponent at 0.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    // The number of digits that stand before the decimal point; zero or less means the value
    // starts with zeros after the point. For 1.2345e+02 it is 3, which later splits 12345 into
    // 123.45.
    const int point = exponent + 1;
    const int count = static_cast<int>(digits.size());
    std::string out = sign;
    // With precision 17, 1e16 has point 17 and is written out in full with .0 at the end, while
    // 1e17 has point 18 and becomes 1E+17. At the small end 0.0001 has point -3 and stays
    // positional, and 0.00001 has point -4 and becomes 1E-05.
    if (point > std::max(count, precision) || point < -3) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        const int magnitude = exponent < 0 ? -exponent : exponent;
        // The exponent has at least two digits, so 5 is written as 05 and 123 stays as it is.
        if (magnitude < 10) {
            out += '0';
        }
        out += std::to_string(magnitude);
        return out;
    }
    // Here point is between -3 and 0, so up to three zeros go between the decimal point and the
    // digits: 1.5e-03 has point -2 and gives 0.0015.
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
        // A whole number keeps a fractional part, so the text still shows a floating-point value:
        // 5 is written as 5.0.
        out += ".0";
    } else {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point));
    }
    return out;
}

// F stays float or double down to to_chars, which then finds the shortest digits for that very
// type. A float 0.1 therefore gives 0.1 and not the longer digits it would have after widening to
// double.
template <typename F>
std::string FormatFloating(F value, int precision) {
    // NaN and the infinities must be dealt with before formatting, because to_chars writes them
    // without the e that FormatShortest looks for.
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    if (value == 0) {
        // Negative zero compares equal to zero, so the sign has to be read from its bit.
        return std::signbit(value) ? "-0.0" : "0.0";
    }
    char buffer[64];
    // One byte of the buffer is held back for the terminating NUL, which to_chars does not write
    // and FormatShortest needs to find the end.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value, std::chars_format::scientific);
    *result.ptr = '\0';
    return FormatShortest(buffer, precision);
}

// Expects 0 to 99; anything else would produce characters that are not digits. Callers reduce
// larger numbers with % 100 first.
void AppendTwoDigits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

// The longest 64-bit values take 20 characters, so the buffer is large enough for each integer
// type used here. to_chars treats 8-bit types as numbers, so an int8_t of 65 gives 65 and not the
// letter A.
template <typename I>
void AppendInteger(std::string& out, I value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.append(buffer, result.ptr);
}

// Length of the valid UTF-8 sequence at text[i], or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    // The index i must lie inside text, otherwise the subtraction for rest wraps around. An ASCII
    // byte also yields 0, so callers handle bytes below 0x80 before they call this.
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    const std::size_t rest = text.size() - i - 1;
    const auto continuation = [&](std::size_t at) { return (byte(at) & 0xC0) == 0x80; };
    // Lead bytes 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII
    // characters. The test on rest comes first so that no byte past the end is read.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return rest >= 1 && continuation(i + 1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (rest < 2 || !continuation(i + 1) || !continuation(i + 2)) {
            return 0;
        }
        const unsigned char second = byte(i + 1);
        // After 0xE0 a second byte below 0xA0 would be an overlong form, and after 0xED one above
        // 0x9F would encode a UTF-16 surrogate. Neither is valid UTF-8.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)) {
            return 0;
        }
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (rest < 3 || !continuation(i + 1) || !continuation(i + 2) || !continuation(i + 3)) {
            return 0;
        }
        const unsigned char second = byte(i + 1);
        // After 0xF0 a second byte below 0x90 would be overlong, and after 0xF4 one above 0x8F
        // would pass U+10FFFF, the last code point.
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
            return 0;
        }
        return 4;
    }
    return 0;
}

// Builds one document in out_. An instance serves a single run: Take moves the text out, and an
// exception midway leaves level_ and out_ as they were at that point.
class Writer {
public:
    explicit Writer(JsonWriteOptions options) : options_(options) { out_.reserve(256); }

    std::string Take() { return std::move(out_); }

    void Value(const TypeInfo& type, const void* value, int depth) {
        // The root has depth 0, so a value at exactly JsonMaxDepth is still written and the next
        // level down throws. This also ends the recursion for data that refers back to itself.
        if (depth > JsonMaxDepth) {
            throw JsonException("A value nested deeper than " + std::to_string(JsonMaxDepth) +
                                " levels cannot be written (a reference cycle?).");
        }
        switch (type.Kind()) {
            case TypeKind::Scalar:
                Scalar(type, value, depth);
                return;
            case TypeKind::Enum:
                // Enum values go out as numbers, whereas KeyText prefers the name when an enum is
                // a dictionary key.
                AppendInteger(out_, type.Enum().Get(value));
                return;
            case TypeKind::Record:
                Record(type, value, depth);
                return;
            case TypeKind::List:
                Collection(type, value, depth);
                return;
            case TypeKind::Dictionary:
                Dictionary(type, value, depth);
                return;
            case TypeKind::Nullable:
                if (const void* inner = type.Nullable().Get(value)) {
                    // Nullable and boxed values add no JSON nesting of their own, so the inner
                    // value is written at the same depth.
                    Value(type.Nullable().Inner(), inner, depth);
                } else {
                    out_ += "null";
                }
                return;
            case TypeKind::Object: {
                const ObjectValue& object = type.Object().ConstValue(value);
                if (object.IsNull()) {
                    out_ += "null";
                } else {
                    // The type held in the box decides how the value is written, not the declared
                    // type of the slot.
                    Value(*object.Type(), object.Data(), depth);
                }
                return;
            }
            case TypeKind::Interface:
                break;
        }
        throw JsonException("Could not write a value of interface type " + type.FullName() + ".");
    }

private:
    void Record(const TypeInfo& type, const void* value, int depth) {
        out_ += '{';
        bool first = true;
        if (options_.TypeNames) {
            // The type name must be the first member, because the reader honours only a leading
            // $type.
            Key("$type", first);
            JsonText::AppendQuoted(out_, type.TypeName());
        }
        for (const auto& member : type.Members()) {
            Key(member.Name, first);
            if (member.FieldAddress) {
                // Fields are read in place; FieldAddress only needs the address, never writes.
                Value(member.Type(), member.FieldAddress(const_cast<void*>(value)), depth + 1);
            } else {
                // A member without an address is handed over through a callback, so its value is
                // written during the call and no pointer to it is kept afterwards.
                member.Get(value, [&](const void* memberValue) { Value(member.Type(), memberValue, depth + 1); });
            }
        }
        End('}', first);
    }

    void Collection(const TypeInfo& type, const void* value, int depth) {
        const ListOps& list = type.List();
        // A null collection becomes a bare null, without the type name wrapper. This check must
        // come before Size and At are used.
        if (list.IsNull(value)) {
            out_ += "null";
            return;
        }
        bool outerFirst = true;
        // With type names on, a list becomes an object such as {"$type": name, "$values": [1, 2]},
        // since a JSON array has no place for a type name. The wrapper adds a second step of
        // indentation, yet the elements are just one deeper in depth.
        if (options_.TypeNames) {
            out_ += '{';
            Key("$type", outerFirst);
            JsonText::AppendQuoted(out_, type.TypeName());
            Key("$values", outerFirst);
        }
        out_ += '[';
        // Arrays have no keys, so the level is raised and lowered by hand here instead of through
        // Key and End.
        ++level_;
        const TypeInfo& element = list.Element();
        const std::size_t size = list.Size(value);
        for (std::size_t i = 0; i < size; ++i) {
            if (i > 0) {
                out_ += ',';
            }
            NewLine();
            Value(element, list.At(value, i), depth + 1);
        }
        --level_;
        // An empty list stays on one line as [] even when the output is indented.
        if (size > 0) {
            NewLine();
        }
        out_ += ']';
        if (options_.TypeNames) {
            End('}', outerFirst);
        }
    }

    void Dictionary(const TypeInfo& type, const void* value, int depth) {
        const DictionaryOps& dictionary = type.Dictionary();
        if (dictionary.IsNull(value)) {
            out_ += "null";
            return;
        }
        out_ += '{';
        bool first = true;
        if (options_.TypeNames) {
            Key("$type", first);
            JsonText::AppendQuoted(out_, type.TypeName());
        }
        const TypeInfo& keyType = dictionary.Key();
        const TypeInfo& valueType = dictionary.Value();
        // Entries appear in the order ForEach visits them; nothing is sorted here. The flag first
        // is shared with the $type key, so the comma before the first entry depends on whether a
        // type name was written.
        dictionary.ForEach(value, [&](const void* key, const void* entry) {
            Key(KeyText(keyType, key), first);
            Value(valueType, entry, depth + 1);
        });
        End('}', first);
    }

    // JSON keys must be strings, so this gives plain text for a key and leaves quoting and
    // escaping to Key. Kinds without a case here, such as floating-point numbers and dates, throw.
    static std::string KeyText(const TypeInfo& type, const void* key) {
        if (type.Kind() == TypeKind::Enum) {
            const int64_t number = type.Enum().Get(key);
            // When several names share one number, the first in Names wins. A number without a
            // name, such as a combination of flags, is written as its decimal digits.
            for (const auto& [name, value] : type.Enum().Names) {
                if (value == number) {
                    return name;
                }
            }
            return std::to_string(number);
        }
        std::string text;
        switch (type.Scalar()) {
            case ScalarKind::String:
                return static_cast<const String*>(key)->Value();
            case ScalarKind::Boolean:
                // Keys use the capitalised .NET spelling, unlike Boolean values, which are written
                // as the JSON literals true and false.
                return *static_cast<const bool*>(key) ? "True" : "False";
            case ScalarKind::Guid:
                return static_cast<const Guid*>(key)->ToString();
            case ScalarKind::TimeSpan:
                return static_cast<const TimeSpan*>(key)->ToString();
            case ScalarKind::SByte:
            case ScalarKind::Byte:
            case ScalarKind::Int16:
            case ScalarKind::UInt16:
            case ScalarKind::Int32:
            case ScalarKind::UInt32:
            case ScalarKind::Int64:
            case ScalarKind::UInt64:
                AppendNumber(text, type.Scalar(), key);
                return text;
            default:
                break;
        }
        throw JsonException("Values of type " + type.FullName() + " cannot be dictionary keys.");
    }

    // The pointer must refer to exactly the C++ type that belongs to kind, because it is cast
    // without a check. KeyText uses this for keys and Scalar for values.
    static void AppendNumber(std::string& out, ScalarKind kind, const void* value) {
        switch (kind) {
            case ScalarKind::SByte:
                AppendInteger(out, *static_cast<const int8_t*>(value));
                break;
            case ScalarKind::Byte:
                AppendInteger(out, *static_cast<const uint8_t*>(value));
                break;
            case ScalarKind::Int16:
                AppendInteger(out, *static_cast<const int16_t*>(value));
                break;
            case ScalarKind::UInt16:
                AppendInteger(out, *static_cast<const uint16_t*>(value));
                break;
            case ScalarKind::Int32:
                AppendInteger(out, *static_cast<const int32_t*>(value));
                break;
            case ScalarKind::UInt32:
                AppendInteger(out, *static_cast<const uint32_t*>(value));
                break;
            case ScalarKind::Int64:
                AppendInteger(out, *static_cast<const int64_t*>(value));
                break;
            case ScalarKind::UInt64:
                AppendInteger(out, *static_cast<const uint64_t*>(value));
                break;
            default:
                break;
        }
    }

    void Floating(const std::string& text) {
        // Newtonsoft's default writes the special values as strings.
        if (text == "NaN" || text == "Infinity" || text == "-Infinity") {
            JsonText::AppendQuoted(out_, text);
        } else {
            out_ += text;
        }
    }

    void Scalar(const TypeInfo& type, const void* value, int depth) {
        switch (type.Scalar()) {
            case ScalarKind::Boolean:
                out_ += *static_cast<const bool*>(value) ? "true" : "false";
                return;
            case ScalarKind::Single:
                Floating(JsonText::FormatSingle(*static_cast<const float*>(value)));
                return;
            case ScalarKind::Double:
                Floating(JsonText::FormatDouble(*static_cast<const double*>(value)));
                return;
            case ScalarKind::String: {
                const auto& text = *static_cast<const String*>(value);
                if (text.IsNull()) {
                    out_ += "null";
                } else {
                    JsonText::AppendQuoted(out_, text.Value());
                }
                return;
            }
            case ScalarKind::DateTime:
                out_ += '"';
                // The date is appended without escaping, as it consists of digits, letters and
                // punctuation that need none in a JSON string.
                JsonText::AppendDateTime(out_, *static_cast<const DateTime*>(value));
                out_ += '"';
                return;
            case ScalarKind::TimeSpan:
                out_ += '"';
                out_ += static_cast<const TimeSpan*>(value)->ToString();
                out_ += '"';
                return;
            case ScalarKind::Guid:
                out_ += '"';
                out_ += static_cast<const Guid*>(value)->ToString();
                out_ += '"';
                return;
            case ScalarKind::Bytes: {
                const auto& bytes = *static_cast<const Array<uint8_t>*>(value);
                if (bytes.IsNull()) {
                    out_ += "null";
                } else {
                    out_ += '"';
                    out_ += JsonText::ToBase64(bytes);
                    out_ += '"';
                }
                return;
            }
            case ScalarKind::Json:
                Untyped(type, *static_cast<const JsonToken*>(value), depth);
                return;
            case ScalarKind::None:
                break;
            default:
                // The integer kinds have no case of their own above and end up here.
                AppendNumber(out_, type.Scalar(), value);
                return;
        }
        throw JsonException("Could not write a value of type " + type.FullName() + ".");
    }

    // An object whose first member is "$type" would read back as the type it names (or fail to):
    // with type names on it goes out wrapped as {"$type": JToken, "$value": object}, which the reader
    // unwraps.
    void Untyped(const TypeInfo& type, const JsonToken& token, int depth) {
        // The order of the tests matters: begin().key() may be read only on an object that has a
        // member. A $type further down the object needs no wrapping, since only a leading one has
        // a meaning to the reader.
        if (!options_.TypeNames || !token.is_object() || token.empty() || token.begin().key() != "$type") {
            Token(token, depth);
            return;
        }
        out_ += '{';
        bool first = true;
        Key("$type", first);
        JsonText::AppendQuoted(out_, type.TypeName());
        Key("$value", first);
        // The wrapper is a real level of nesting, so the token inside counts one deeper towards
        // the limit.
        Token(token, depth + 1);
        End('}', first);
    }

    // A JSON value kept as read, laid out like everything else.
    void Token(const JsonToken& token, int depth) {
        // Tokens recurse here and not through Value, so the limit has to be checked again.
        if (depth > JsonMaxDepth) {
            throw JsonException("A value nested deeper than " + std::to_string(JsonMaxDepth) +
                                " levels cannot be written.");
        }
        if (token.is_object()) {
            out_ += '{';
            bool first = true;
            for (const auto& [key, member] : token.items()) {
                Key(key, first);
                Token(member, depth + 1);
            }
            End('}', first);
        } else if (token.is_array()) {
            out_ += '[';
            ++level_;
            bool first = true;
            for (const auto& element : token) {
                if (!first) {
                    out_ += ',';
                }
                first = false;
                NewLine();
                Token(element, depth + 1);
            }
            --level_;
            if (!first) {
                NewLine();
            }
            out_ += ']';
        } else if (token.is_number_float()) {
            // Floats avoid the library's own formatting so that they look the same as typed
            // doubles: 1e17 comes out as 1E+17 in both cases.
            Floating(JsonText::FormatDouble(token.get<double>()));
        } else if (token.is_string()) {
            JsonText::AppendQuoted(out_, token.get_ref<const std::string&>());
        } else {
            // What remains, such as integers, Booleans and null, has no layout or escaping to keep
            // consistent, so the library's text is used.
            out_ += token.dump();
        }
    }

    // The first key of an object raises the level and later keys write the comma. Callers must
    // pass the same flag for the whole object and then hand it to End, or the indentation drifts.
    void Key(std::string_view name, bool& first) {
        if (first) {
            ++level_;
            first = false;
        } else {
            out_ += ',';
        }
        NewLine();
        JsonText::AppendQuoted(out_, name);
        out_ += options_.Indented ? ": " : ":";
    }

    // Closes a container opened with out_ += open; `empty` is still true when nothing was written.
    void End(char close, bool empty) {
        // The level is lowered before the line break so that the closing bracket lines up with the
        // line that opened the object. An empty object never raised it and closes directly as {}.
        if (!empty) {
            --level_;
            NewLine();
        }
        out_ += close;
    }

    void NewLine() {
        if (options_.Indented) {
            out_ += '\n';
            out_.append(static_cast<std::size_t>(level_) * 2, ' ');
        }
    }

    JsonWriteOptions options_;
    std::string out_;
    // Indentation steps currently open, two spaces each. It differs from depth, as a list with a
    // type name adds two steps here but one level there.
    int level_ = 0;
};

}  // namespace

// A failure throws before Take is reached, so the caller receives either the whole document or
// none of it.
std::string WriteJson(const TypeInfo& type, const void* value, JsonWriteOptions options) {
    Writer writer(options);
    writer.Value(type, value, 0);
    return writer.Take();
}

namespace JsonText {

// .NET Core's round-trip digit counts decide where scientific notation starts.
std::string FormatDouble(double value) { return FormatFloating(value, 17); }
std::string FormatSingle(float value) { return FormatFloating(value, 9); }

std::string FormatDateTime(DateTime value) {
    std::string out;
    AppendDateTime(out, value);
    return out;
}

void AppendDateTime(std::string& out, DateTime value) {
    // One calendar conversion for the three date parts (H. Hinnant's civil-from-days).
    const int64_t days = value.Ticks / TimeSpan::TicksPerDay - 719'162 + 719'468;
    // Division truncates toward zero, so negative day numbers are shifted first to make the era
    // round down. That keeps dayOfEra between 0 and 146096.
    const int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const int64_t dayOfEra = days - era * 146'097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months are counted from March, which puts the leap day at the end of the counted year. For
    // zero ticks days is 306, so dayOfYear is 306 and shiftedMonth is 10; that gives day 1, month
    // 1 and, with the step for January and February, year 1.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    AppendTwoDigits(out, year / 100 % 100);
    AppendTwoDigits(out, year % 100);
    out += '-';
    AppendTwoDigits(out, month);
    out += '-';
    AppendTwoDigits(out, day);
    out += 'T';
    AppendTwoDigits(out, value.Hour());
    out += ':';
    AppendTwoDigits(out, value.Minute());
    out += ':';
    AppendTwoDigits(out, value.Second());
    int64_t fraction = value.Ticks % TimeSpan::TicksPerSecond;
    // The remainder of a negative number is negative in C++, and the digit loop below needs a
    // value of zero or more.
    if (fraction < 0) {
        fraction += TimeSpan::TicksPerSecond;
    }
    if (fraction != 0) {
        char digits[8];
        // Digits are filled from the right, which keeps leading zeros: a fraction of 5 gives
        // 0000005. A fraction of 1200000 is trimmed to .12. The trimming loop stops because the
        // fraction is known not to be zero.
        for (int i = 6; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        int length = 7;
        while (digits[length - 1] == '0') {
            --length;
        }
        out += '.';
        out.append(digits, static_cast<std::size_t>(length));
    }
    // A value that is neither Utc nor Local gets no suffix, which leaves its offset open.
    if (value.Kind == DateTimeKind::Utc) {
        out += 'Z';
    } else if (value.Kind == DateTimeKind::Local) {
        int64_t minutes = DateTime::LocalUtcOffset(value).Ticks / TimeSpan::TicksPerMinute;
        out += minutes < 0 ? '-' : '+';
        // The sign is written first and then removed, because AppendTwoDigits cannot take negative
        // numbers. An offset of -330 minutes becomes -05:30.
        minutes = minutes < 0 ? -minutes : minutes;
        AppendTwoDigits(out, static_cast<int>(minutes / 60 % 100));
        out += ':';
        AppendTwoDigits(out, static_cast<int>(minutes % 60));
    }
}

std::string ToBase64(const List<uint8_t>& bytes) {
    const auto& data = bytes.Vector();
    std::string out;
    // This is the exact output length, as each started group of three bytes takes four symbols.
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const uint32_t chunk = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += Base64Alphabet[(chunk >> 18) & 63];
        out += Base64Alphabet[(chunk >> 12) & 63];
        out += Base64Alphabet[(chunk >> 6) & 63];
        out += Base64Alphabet[chunk & 63];
    }
    // One or two bytes are left, and padding fills the group to four symbols. The single byte 0x4D
    // gives the 6-bit values 19 and 16, hence TQ==.
    if (i < data.size()) {
        const bool two = i + 1 < data.size();
        const uint32_t chunk = (uint32_t{data[i]} << 16) | (two ? uint32_t{data[i + 1]} << 8 : 0);
        out += Base64Alphabet[(chunk >> 18) & 63];
        out += Base64Alphabet[(chunk >> 12) & 63];
        out += two ? Base64Alphabet[(chunk >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Bits collect in chunk and a byte is taken off as soon as eight are waiting. For TQ==, 19 and 16
// make 1232 with 12 bits, and shifting right by 4 gives 0x4D; the 4 bits left over are dropped.
// Whitespace is skipped, and text without symbols gives an array of no bytes.
std::optional<Array<uint8_t>> FromBase64(std::string_view text) {
    std::vector<uint8_t> bytes;
    uint32_t chunk = 0;
    int bits = 0;
    std::size_t padding = 0;
    std::size_t symbols = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        ++symbols;
        if (c == '=') {
            ++padding;
            continue;
        }
        // strchr would match a NUL character with the terminator of the alphabet and yield
        // position 64, so NUL is ruled out first.
        const char* found = c == '\0' ? nullptr : std::strchr(Base64Alphabet, c);
        // Once padding has begun, only more padding or whitespace may follow.
        if (found == nullptr || padding > 0) {
            return std::nullopt;
        }
        // Old bits are never cleared; they shift out at the top, and the mask below picks just the
        // eight that are wanted.
        chunk = (chunk << 6) | static_cast<uint32_t>(found - Base64Alphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<uint8_t>((chunk >> bits) & 0xFF));
        }
    }
    if (symbols % 4 != 0 || padding > 2) {
        return std::nullopt;
    }
    return Array<uint8_t>(std::move(bytes));
}

void AppendQuoted(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            // Plain ASCII is copied in one append per run, so ordinary text is not handled
            // character by character.
            std::size_t run = i + 1;
            while (run < text.size()) {
                const auto next = static_cast<unsigned char>(text[run]);
                if (next < 0x20 || next == '"' || next == '\\' || next >= 0x80) {
                    break;
                }
                ++run;
            }
            out.append(text.data() + i, run - i);
            i = run;
            continue;
        }
        if (c < 0x80) {
            out += '\\';
            switch (c) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '\n': out += 'n'; break;
                case '\r': out += 'r'; break;
                case '\t': out += 't'; break;
                case '\b': out += 'b'; break;
                case '\f': out += 'f'; break;
                default:
                    out += "u00";
                    out += Hex[c >> 4];
                    out += Hex[c & 15];
            }
            ++i;
            continue;
        }
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            // A byte that starts no valid sequence is replaced by U+FFFD, and the scan moves on by
            // one byte so that a valid character right after it is kept.
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        // The device's writer escapes these three besides the ASCII controls.
        const std::string_view sequence = text.substr(i, length);
        if (sequence == "\xC2\x85") {
            out += "\\u0085";
        } else if (sequence == "\xE2\x80\xA8") {
            out += "\\u2028";
        } else if (sequence == "\xE2\x80\xA9") {
            out += "\\u2029";
        } else {
            out.append(sequence);
        }
        i += length;
    }
    out += '"';
}

// Uses the same sequence test as AppendQuoted, so true means that AppendQuoted would replace no
// byte of this text. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace JsonText

}  // namespace Platform
