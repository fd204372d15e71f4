/*
 * Turns JSON text into typed values described by TypeInfo, or into a JsonToken document. ReadJson
 * first tries StreamReader, which fills the target from the parser's events; if that throws, the
 * target is restored and Reader walks a document built by TokenBuilder instead. ReadJsonObject and
 * ParseJson use the document way only. CheckLimits has to run before the parser does. StreamReader
 * owns a Reader for the values it does not store itself, and Reader keeps a path of borrowed keys
 * for its error messages.
 */
#include "platform/runtime/json_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/runtime/json_token.h"
#include "platform/runtime/json_writer.h"

namespace Platform {

namespace {

// One step of a path: a member name when Key is set, else an array index. Key is borrowed, so the
// string it points to must outlive the path.
struct PathPart {
    const std::string* Key = nullptr;
    std::size_t Index = 0;
};

std::string PathText(const std::vector<PathPart>& path) {
    std::string text;
    for (const auto& part : path) {
        if (part.Key == nullptr) {
            text += '[' + std::to_string(part.Index) + ']';
        } else {
            // A dot goes only between a name and what precedes it: the steps Items, 2 and Id give
            // Items[2].Id, while a path that starts with an index starts with its bracket.
            if (!text.empty()) {
                text += '.';
            }
            text += *part.Key;
        }
    }
    return text;
}

// Where text first nests deeper than the limit, as a JSON path; nullopt when it never does. The
// quick count runs on every read, the path only for text that fails it.
std::optional<std::string> TooDeep(std::string_view text) {
    // Counts openers minus closers outside strings and stops at the first opener past the limit.
    // Mismatched brackets are not reported here; that is left to the parser.
    int depth = 0;
    bool tooDeep = false;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* at = begin; at < end && !tooDeep; ++at) {
        const char c = *at;
        if (c == '"') {
            // Jump to the closing quote: one not preceded by an odd run of backslashes.
            for (;;) {
                const auto* quote = static_cast<const char*>(
                    std::memchr(at + 1, '"', static_cast<std::size_t>(end - at - 1)));
                if (quote == nullptr) {
                    at = end;
                    break;
                }
                // Counts the backslashes right before the quote without reading before the text.
                // In "a\\" the last quote follows two, which pair up, so the string ends there; in
                // "a\"b" the inner quote follows one, so the search goes on behind it.
                std::size_t backslashes = 0;
                while (quote - backslashes > begin &&
                       quote[-1 - static_cast<std::ptrdiff_t>(backslashes)] == '\\') {
                    ++backslashes;
                }
                at = quote;
                if (backslashes % 2 == 0) {
                    break;
                }
            }
        } else if (c == '{' || c == '[') {
            tooDeep = ++depth > JsonMaxDepth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    if (!tooDeep) {
        return std::nullopt;
    }
    struct Level {
        bool array;
        std::size_t index;
        std::string key;
    };
    // The second pass keeps one level per open container, with its latest key or current index. If
    // the limit were 2, the text {"a":[0,[ would fail at its third opener, with key a and index 1
    // on the stack, and give a[1].
    std::vector<Level> levels;
    std::string path;
    bool expectKey = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != '"') {
                // An escape is stepped over as two characters so that an escaped quote does not
                // end the string. This can carry end past the text, hence the clamp where the key
                // is cut out.
                end += text[end] == '\\' ? 2 : 1;
            }
            // Only a string in key position is kept, as written, with its escapes undecoded. A
            // string value leaves the key that led to it in place.
            if (expectKey && !levels.empty()) {
                levels.back().key = std::string(text.substr(i + 1, std::min(end, text.size()) - i - 1));
                expectKey = false;
            }
            i = end;
        } else if (c == '{' || c == '[') {
            if (static_cast<int>(levels.size()) == JsonMaxDepth) {
                std::vector<PathPart> parts;
                for (const auto& level : levels) {
                    parts.push_back(level.array ? PathPart{nullptr, level.index} : PathPart{&level.key, 0});
                }
                return PathText(parts);
            }
            levels.push_back({c == '[', 0, {}});
            expectKey = c == '{';
        } else if (c == '}' || c == ']') {
            if (!levels.empty()) {
                levels.pop_back();
            }
        } else if (c == ',' && !levels.empty()) {
            ++levels.back().index;
            expectKey = !levels.back().array;
        }
    }
    // An empty string still fills the optional, so the caller treats the text as too deep even
    // with no path to show.
    return std::string();
}

std::string Describe(const JsonToken& json) {
    switch (json.type()) {
        case JsonToken::value_t::object:
            return "a JSON object";
        case JsonToken::value_t::array:
            return "a JSON array";
        case JsonToken::value_t::null:
            return "{null}";
        default: {
            // Invalid UTF-8 is replaced and does not throw, so describing a bad value does not
            // raise an error of its own. Long text is cut at 64 bytes and gets three dots.
            std::string text = json.dump(-1, ' ', false, JsonToken::error_handler_t::replace);
            if (text.size() > 64) {
                text = text.substr(0, 64) + "...";
            }
            return text;
        }
    }
}

// Whether an untyped string is read as a date, as the runtime's default date handling does: at
// least "yyyy-MM-ddTHH:mm:ss", at most 40 characters, starting with a digit.
bool LooksLikeIsoDate(const std::string& text) {
    const auto digit = [&text](std::size_t at) { return text[at] >= '0' && text[at] <= '9'; };
    // The length test comes first and keeps the fixed indexes, up to 18, in range. The digits of
    // month, day, hour and minute are not looked at here; DateTime::TryParse, which the caller
    // runs next, has the final word.
    return text.size() >= 19 && text.size() <= 40 && digit(0) && digit(1) && digit(2) && digit(3) &&
           text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' && text[16] == ':' &&
           digit(17) && digit(18) && text.back() != ' ';
}

// Fills typed storage from a finished document by recursing along the TypeInfo and the JSON
// together. A step into a member or element is pushed onto path_ and popped when it is done. A
// failure throws without popping, so a Reader that has thrown still holds the failed steps and
// must not be used again.
class Reader {
public:
    explicit Reader(JsonReadOptions options) : types_(options.TypeNames) { path_.reserve(16); }

    // target must already hold a live value of this type, because the cases below assign to it or
    // fill it in place.
    void Read(const TypeInfo& type, void* target, const JsonToken& json, int depth) {
        switch (type.Kind()) {
            case TypeKind::Scalar:
                Scalar(type, target, json);
                return;
            case TypeKind::Enum:
                Enum(type, target, json);
                return;
            case TypeKind::Record:
                Record(type, target, json, depth);
                return;
            case TypeKind::List:
                Collection(type, target, json, depth);
                return;
            case TypeKind::Dictionary:
                Dictionary(type, target, json, depth);
                return;
            case TypeKind::Nullable:
                // Null empties the slot. Anything else creates the inner value first and reads
                // into it at the same path, so a nullable adds no step to error messages.
                if (json.is_null()) {
                    type.Nullable().Reset(target);
                } else {
                    Read(type.Nullable().Inner(), type.Nullable().Emplace(target), json, depth);
                }
                return;
            case TypeKind::Object: {
                // Expected is null when the slot takes any type, else a function that gives the
                // bound. The slot's old value is replaced whole, not read into.
                const TypeRef expected = type.Object().Expected;
                type.Object().Value(target) =
                    Untyped(expected == nullptr ? nullptr : &expected(), json, depth);
                return;
            }
            case TypeKind::Interface:
                break;
        }
        Fail("Could not create an instance of type " + type.FullName() +
             ". Type is an interface or abstract class and cannot be instantiated.");
    }

    // An untyped slot: the type named by "$type", else the JSON value itself.
    ObjectValue Untyped(const TypeInfo* expected, const JsonToken& json, int depth) {
        // Null gives an empty value whatever type is expected, before any type check.
        if (json.is_null()) {
            return ObjectValue();
        }
        if (const TypeInfo* named = NamedType(json)) {
            // Compatibility is tested before Create, so no instance is built of a type the slot
            // cannot take.
            if (expected != nullptr && !named->IsAssignableTo(*expected)) {
                FailNotCompatible(*named, *expected);
            }
            if (IsUntyped(*named)) {
                // "System.Object" names the untyped slot itself; building it would read the same
                // object again, for ever. What it holds are the other members.
                JsonToken members = json;
                members.erase(members.begin());
                // Each round works on a copy with one member fewer, so this ends: {"$type":
                // "System.Object", "a": 1} goes on as {"a": 1}, which is built as the expected
                // type or kept as plain JSON.
                return Untyped(expected, members, depth);
            }
            if (!named->CanCreate()) {
                Fail("Could not create an instance of type " + named->FullName() +
                     ". Type is an interface or abstract class and cannot be instantiated.");
            }
            // The instance is handed to an ObjectValue before it is filled, and nothing here
            // destroys it by hand. json still has its leading "$type" at this point; records,
            // lists and dictionaries skip it through CheckType.
            ObjectValue value = ObjectValue::Adopt(*named, named->Create());
            Read(*named, value.Data(), json, depth);
            return value;
        }
        // An Object type is left out because Read would only come back to Untyped and put one
        // untyped value inside another.
        if (expected != nullptr && expected->Kind() != TypeKind::Object && expected->CanCreate()) {
            // Without a type name the declared type is built.
            ObjectValue value = ObjectValue::Adopt(*expected, expected->Create());
            Read(*expected, value.Data(), json, depth);
            return value;
        }
        ObjectValue value;
        switch (json.type()) {
            case JsonToken::value_t::string: {
                const auto& text = json.get_ref<const std::string&>();
                DateTime date;
                value = LooksLikeIsoDate(text) && DateTime::TryParse(text, date) ? ObjectValue(date)
                                                                                 : ObjectValue(String(text));
                break;
            }
            case JsonToken::value_t::boolean:
                value = ObjectValue(json.get<bool>());
                break;
            case JsonToken::value_t::number_integer:
                value = ObjectValue(json.get<int64_t>());
                break;
            case JsonToken::value_t::number_unsigned: {
                const auto number = json.get<uint64_t>();
                // Numbers up to the int64_t maximum are held as int64_t, so positive and negative
                // ones come out with the same type: 5 becomes int64_t, while 9223372036854775808
                // stays uint64_t.
                value = number <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                            ? ObjectValue(static_cast<int64_t>(number))
                            : ObjectValue(number);
                break;
            }
            case JsonToken::value_t::number_float:
                value = ObjectValue(json.get<double>());
                break;
            default:
                // Objects and arrays that got no type above are kept as a copy of the JSON, which
                // does not depend on the source document.
                value = ObjectValue(JsonToken(json));
                break;
        }
        // The natural type must still fit the expected one. When it does not, an object or array
        // is reported as something that cannot be built, a plain value as something that cannot be
        // converted.
        if (expected != nullptr && !value.Type()->IsAssignableTo(*expected)) {
            if (json.is_object() || json.is_array()) {
                Fail("Could not create an instance of type " + expected->FullName() +
                     ". Type is an interface or abstract class and cannot be instantiated.");
            }
            Fail("Error converting value " + Describe(json) + " to type '" + expected->FullName() + "'.");
        }
        return value;
    }

    [[noreturn]] void Fail(const std::string& message) {
        throw JsonException(message + " Path '" + PathText(path_) + "'.");
    }

private:
    static bool IsUntyped(const TypeInfo& type) {
        const TypeInfo* inner = &type;
        // A nullable around an untyped slot counts as untyped too, however many layers there are.
        while (inner->Kind() == TypeKind::Nullable) {
            inner = &inner->Nullable().Inner();
        }
        return inner->Kind() == TypeKind::Object;
    }

    // The registered type named by a leading "$type"; null when there is none or names are off.
    const TypeInfo* NamedType(const JsonToken& json) {
        // The object and emptiness tests come first because key() below needs a first member to
        // ask.
        if (!types_ || !json.is_object() || json.empty()) {
            return nullptr;
        }
        const auto first = json.begin();
        if (first.key() != "$type") {
            return nullptr;
        }
        // The key is on the path during the lookup, so both failures below point at "$type". It
        // comes off only on success.
        Push(first.key());
        if (!first->is_string()) {
            Fail("Type name in JSON is not a string.");
        }
        const auto& name = first->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Instance().Find(name);
        if (type == nullptr) {
            Fail("Type specified in JSON '" + name + "' was not resolved.");
        }
        Pop();
        return type;
    }

    // Skips a leading "$type", which must name exactly the type being read (a value slot cannot
    // hold any other); returns where the remaining members start.
    JsonToken::const_iterator CheckType(const TypeInfo& type, const JsonToken& json) {
        auto member = json.begin();
        // An empty object has no first key, so the end test must precede key(). With type names
        // off, a leading "$type" is skipped without being looked up.
        if (member == json.end() || member.key() != "$type") {
            return member;
        }
        if (types_) {
            const TypeInfo* named = NamedType(json);
            // NamedType cannot return null here, since names are on and "$type" leads the object.
            // Types are compared by address, so the registry has to give back the very TypeInfo
            // object that the caller reads with.
            if (named != &type) {
                Push(member.key());
                FailNotCompatible(*named, type);
            }
        }
        return ++member;
    }

    [[noreturn]] void FailNotCompatible(const TypeInfo& named, const TypeInfo& expected) {
        Fail("Type specified in JSON '" + named.TypeName() + "' is not compatible with '" +
             expected.TypeName() + "'.");
    }

    void Record(const TypeInfo& type, void* target, const JsonToken& json, int depth) {
        if (json.is_null()) {
            // A C# record reference may be null; a value struct falls back to its default.
            void* fresh = type.Create();
            type.Assign(target, fresh);
            type.Destroy(fresh);
            return;
        }
        if (!json.is_object()) {
            Fail("Cannot deserialize " + Describe(json) + " into type '" + type.FullName() +
                 "' because the type requires a JSON object.");
        }
        const auto& members = type.Members();
        // next guesses that keys come in member order and saves a search when they do. With
        // members A, B, C and keys B, C, the guess misses B, which is found at 1; next becomes 2
        // and C matches at once.
        std::size_t next = 0;
        for (auto it = CheckType(type, json); it != json.end(); ++it) {
            const std::string& key = it.key();
            const MemberInfo* member = nullptr;
            if (next < members.size() && members[next].Name == key) {
                member = &members[next];
            } else {
                member = type.FindMember(key);
            }
            // Keys the type does not know are ignored, and they leave the guess where it was.
            if (member == nullptr) {
                continue;
            }
            // The subtraction needs FindMember to return a pointer into Members(). A member that
            // cannot be written moves the guess on too, as its key has been used up.
            next = static_cast<std::size_t>(member - members.data()) + 1;
            if (!member->CanWrite()) {
                continue;
            }
            Push(key);
            const TypeInfo& memberType = member->Type();
            if (member->FieldAddress) {
                Read(memberType, member->FieldAddress(target), *it, depth + 1);
            } else {
                // A property starts from its current value, as the field does.
                ObjectValue current;
                member->Get(target,
                            [&](const void* value) { current = ObjectValue::CopyOf(memberType, value); });
                Read(memberType, current.Data(), *it, depth + 1);
                // The property is set only after its whole value has been read into the copy, so a
                // read that fails does not call Set.
                member->Set(target, current.Data());
            }
            Pop();
        }
        // Called once the last member is in place. Members that the JSON leaves out keep the value
        // they had before the read.
        type.AfterRead(target);
    }

    void Collection(const TypeInfo& type, void* target, const JsonToken& json, int depth) {
        const ListOps& list = type.List();
        if (json.is_null()) {
            list.SetNull(target);
            return;
        }
        // values is the array to read: the JSON itself, or the "$values" member of an object such
        // as {"$type": ..., "$values": [1, 2]}. Only an optional "$type" may come before
        // "$values", and whatever follows it is not looked at.
        const JsonToken* values = &json;
        if (json.is_object()) {
            auto it = CheckType(type, json);
            if (it == json.end() || it.key() != "$values") {
                Fail("Cannot deserialize a JSON object into type '" + type.FullName() +
                     "' because the type requires a JSON array.");
            }
            Push(it.key());
            values = &*it;
            if (!values->is_array()) {
                Fail("Unexpected token while deserializing " + type.FullName() + ": " + Describe(*values) +
                     ".");
            }
        } else if (!json.is_array()) {
            Fail("Cannot deserialize " + Describe(json) + " into type '" + type.FullName() +
                 "' because the type requires a JSON array.");
        }
        // Done before the loop and not per element, so that an empty array gets it too.
        list.MakePresent(target);
        const TypeInfo& element = list.Element();
        std::size_t index = 0;
        for (const auto& item : *values) {
            path_.push_back({nullptr, index++});
            // Append gives the address of a new element, which is read in place. A list without it
            // gets a temporary that is copied in once it is complete.
            if (list.Append != nullptr) {
                Read(element, list.Append(target), item, depth + 1);
            } else {
                ObjectValue temporary = ObjectValue::Adopt(element, element.Create());
                Read(element, temporary.Data(), item, depth + 1);
                list.AppendCopy(target, temporary.Data());
            }
            Pop();
        }
        // Only the wrapped form pushed a "$values" step. With it, the third element of a member
        // Items shows as Items.$values[2].
        if (values != &json) {
            Pop();
        }
    }

    void Dictionary(const TypeInfo& type, void* target, const JsonToken& json, int depth) {
        const DictionaryOps& dictionary = type.Dictionary();
        if (json.is_null()) {
            dictionary.SetNull(target);
            return;
        }
        if (!json.is_object()) {
            Fail("Cannot deserialize " + Describe(json) + " into type '" + type.FullName() +
                 "' because the type requires a JSON object.");
        }
        dictionary.MakePresent(target);
        const TypeInfo& keyType = dictionary.Key();
        const TypeInfo& valueType = dictionary.Value();
        for (auto it = CheckType(type, json); it != json.end(); ++it) {
            Push(it.key());
            // The key is converted before Insert is called, so a key that does not parse adds no
            // entry. Insert then gives the address that the value is read into.
            ObjectValue key = ObjectValue::Adopt(keyType, keyType.Create());
            if (!ParseKey(keyType, key.Data(), it.key())) {
                Fail("Could not convert string '" + it.key() + "' to dictionary key type '" +
                     keyType.FullName() + "'.");
            }
            Read(valueType, dictionary.Insert(target, key.Data()), *it, depth + 1);
            Pop();
        }
    }

    static bool ParseKey(const TypeInfo& type, void* key, const std::string& text) {
        if (type.Kind() == TypeKind::Enum) {
            // A name is tried before a number. The number test uses key itself as scratch space,
            // which is acceptable because the caller drops the key when this returns false.
            for (const auto& [name, value] : type.Enum().Names) {
                if (name == text) {
                    type.Enum().Set(key, value);
                    return true;
                }
            }
            int64_t number = 0;
            if (!ParseInteger(text, number) || !EnumFits(type, key, number)) {
                return false;
            }
            type.Enum().Set(key, number);
            return true;
        }
        switch (type.Scalar()) {
            case ScalarKind::String:
                *static_cast<String*>(key) = String(text);
                return true;
            case ScalarKind::Boolean:
                if (text == "True" || text == "true" || text == "False" || text == "false") {
                    *static_cast<bool*>(key) = text[0] == 'T' || text[0] == 't';
                    return true;
                }
                return false;
            case ScalarKind::Guid:
                return Guid::TryParse(text, *static_cast<Guid*>(key));
            case ScalarKind::TimeSpan:
                return TimeSpan::TryParse(text, *static_cast<TimeSpan*>(key));
            default:
                break;
        }
        int64_t number = 0;
        uint64_t unsignedNumber = 0;
        // Both readings are tried: "-5" parses only as signed, "18446744073709551615" only as
        // unsigned, and "7" as both, in which case the signed one is used. StoreInteger refuses
        // the kinds that are not integers.
        const bool isSigned = ParseInteger(text, number);
        const bool isUnsigned = ParseUnsigned(text, unsignedNumber);
        return (isSigned || isUnsigned) && StoreInteger(type.Scalar(), key, isSigned, number, unsignedNumber);
    }

    static bool ParseInteger(const std::string& text, int64_t& number) {
        // The whole text must be the number. "12a" stops early, while " 5" and "+5" do not start
        // at all, so each gives false, as does a number out of range.
        const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
        return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
    }
    static bool ParseUnsigned(const std::string& text, uint64_t& number) {
        const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
        return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
    }

    template <typename I>
    static bool Store(void* target, bool isSigned, int64_t number, uint64_t unsignedNumber) {
        if (isSigned) {
            // The lower bound is compared as signed and the upper as unsigned, because the largest
            // uint64_t would turn into -1 as int64_t. For uint8_t, -1 is below 0 and 300 is above
            // 255, so both are refused, while 255 is stored.
            if (number < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
                (number > 0 &&
                 static_cast<uint64_t>(number) > static_cast<uint64_t>(std::numeric_limits<I>::max()))) {
                return false;
            }
            *static_cast<I*>(target) = static_cast<I>(number);
            return true;
        }
        if (unsignedNumber > static_cast<uint64_t>(std::numeric_limits<I>::max())) {
            return false;
        }
        *static_cast<I*>(target) = static_cast<I>(unsignedNumber);
        return true;
    }

    // Picks the width that Store checks against. The default case is what makes ParseKey and
    // Scalar refuse an integer for a kind that is not one.
    static bool StoreInteger(ScalarKind kind, void* target, bool isSigned, int64_t number,
                             uint64_t unsignedNumber) {
        switch (kind) {
            case ScalarKind::SByte:
                return Store<int8_t>(target, isSigned, number, unsignedNumber);
            case ScalarKind::Byte:
                return Store<uint8_t>(target, isSigned, number, unsignedNumber);
            case ScalarKind::Int16:
                return Store<int16_t>(target, isSigned, number, unsignedNumber);
            case ScalarKind::UInt16:
                return Store<uint16_t>(target, isSigned, number, unsignedNumber);
            case ScalarKind::Int32:
                return Store<int32_t>(target, isSigned, number, unsignedNumber);
            case ScalarKind::UInt32:
                return Store<uint32_t>(target, isSigned, number, unsignedNumber);
            case ScalarKind::Int64:
                return Store<int64_t>(target, isSigned, number, unsignedNumber);
            case ScalarKind::UInt64:
                return Store<uint64_t>(target, isSigned, number, unsignedNumber);
            default:
                return false;
        }
    }

    // Whether number fits the enumeration's underlying type (anything else would be undefined).
    static bool EnumFits(const TypeInfo& type, void* scratch, int64_t number) {
        // The number is written and read back: if the storage is one byte wide, 300 comes back as
        // 44 and does not match. scratch is overwritten either way.
        type.Enum().Set(scratch, number);
        return type.Enum().Get(scratch) == number;
    }

    // Takes an exact, case-sensitive name or an integer that fits. Digits inside a string are not
    // accepted here, although ParseKey accepts them for dictionary keys.
    void Enum(const TypeInfo& type, void* target, const JsonToken& json) {
        if (json.is_string()) {
            const auto& text = json.get_ref<const std::string&>();
            for (const auto& [name, value] : type.Enum().Names) {
                if (name == text) {
                    type.Enum().Set(target, value);
                    return;
                }
            }
        } else if (json.is_number_integer()) {
            // A value above the int64_t maximum would turn negative in get<int64_t>() and might
            // then pass the fit test, so it is refused beforehand.
            if (json.is_number_unsigned() &&
                json.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                FailConvert(json, type);
            }
            const auto number = json.get<int64_t>();
            // The fit is tried on a scratch instance, so target keeps its value when the number is
            // refused.
            void* scratch = type.Create();
            const bool fits = EnumFits(type, scratch, number);
            type.Destroy(scratch);
            if (fits) {
                type.Enum().Set(target, number);
                return;
            }
        }
        FailConvert(json, type);
    }

    [[noreturn]] void FailConvert(const JsonToken& json, const TypeInfo& type) {
        Fail("Error converting value " + Describe(json) + " to type '" + type.FullName() + "'.");
    }

    void Scalar(const TypeInfo& type, void* target, const JsonToken& json) {
        // An untyped slot's bytes may come wrapped as {"$type": "System.Byte[], mscorlib", "$value": ...}.
        if (json.is_object() && json.size() == 2 && json.begin().key() == "$type" &&
            std::next(json.begin()).key() == "$value") {
            // CheckType is called only for the error it raises on a wrong name. The position it
            // returns is not needed, since the condition above has already shown that "$value" is
            // the second of two members.
            CheckType(type, json);
            if (type.Scalar() == ScalarKind::Json) {
                // Unwrapped once only: the writer wraps any JSON object led by "$type", this one too.
                *static_cast<JsonToken*>(target) = *std::next(json.begin());
                return;
            }
            // The inner value takes the same conversion as an unwrapped one, with "$value" on the
            // path in case it fails.
            Push(std::next(json.begin()).key());
            Scalar(type, target, *std::next(json.begin()));
            Pop();
            return;
        }
        const ScalarKind kind = type.Scalar();
        switch (kind) {
            case ScalarKind::Boolean:
                if (json.is_boolean()) {
                    *static_cast<bool*>(target) = json.get<bool>();
                    return;
                }
                break;
            case ScalarKind::Single:
            case ScalarKind::Double: {
                double number = 0;
                // Integers are accepted for floating targets too. Three exact strings give the
                // values that JSON has no number for; any other string leaves the switch and
                // fails.
                if (json.is_number()) {
                    number = json.get<double>();
                } else if (json.is_string() && json.get_ref<const std::string&>() == "NaN") {
                    number = std::numeric_limits<double>::quiet_NaN();
                } else if (json.is_string() && json.get_ref<const std::string&>() == "Infinity") {
                    number = std::numeric_limits<double>::infinity();
                } else if (json.is_string() && json.get_ref<const std::string&>() == "-Infinity") {
                    number = -std::numeric_limits<double>::infinity();
                } else {
                    break;
                }
                // Only a finite double beyond the float range, such as 1e300, is turned into an
                // infinity below. An infinity or NaN read above is not finite, so it takes the
                // plain cast and stays what it is.
                if (kind == ScalarKind::Double) {
                    *static_cast<double*>(target) = number;
                } else if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max()) {
                    // Out of float range: .NET gives an infinity; a plain cast would be undefined.
                    *static_cast<float*>(target) = number < 0 ? -std::numeric_limits<float>::infinity()
                                                              : std::numeric_limits<float>::infinity();
                } else {
                    *static_cast<float*>(target) = static_cast<float>(number);
                }
                return;
            }
            case ScalarKind::String:
                if (json.is_null()) {
                    *static_cast<String*>(target) = String();
                    return;
                }
                if (json.is_string()) {
                    *static_cast<String*>(target) = String(json.get_ref<const std::string&>());
                    return;
                }
                break;
            case ScalarKind::DateTime:
                if (json.is_string() &&
                    DateTime::TryParse(json.get_ref<const std::string&>(), *static_cast<DateTime*>(target))) {
                    return;
                }
                break;
            case ScalarKind::TimeSpan:
                if (json.is_string() &&
                    TimeSpan::TryParse(json.get_ref<const std::string&>(), *static_cast<TimeSpan*>(target))) {
                    return;
                }
                break;
            case ScalarKind::Guid:
                if (json.is_string() &&
                    Guid::TryParse(json.get_ref<const std::string&>(), *static_cast<Guid*>(target))) {
                    return;
                }
                break;
            case ScalarKind::Bytes:
                // Null gives a null array and not an empty one. A string that FromBase64 turns
                // down falls out of the switch to the conversion error.
                if (json.is_null()) {
                    *static_cast<Array<uint8_t>*>(target) = Array<uint8_t>(nullptr);
                    return;
                }
                if (json.is_string()) {
                    if (auto bytes = JsonText::FromBase64(json.get_ref<const std::string&>())) {
                        *static_cast<Array<uint8_t>*>(target) = std::move(*bytes);
                        return;
                    }
                }
                break;
            case ScalarKind::Json:
                *static_cast<JsonToken*>(target) = json;
                return;
            case ScalarKind::None:
                break;
            default:
                // The parser classes non-negative integers as unsigned and negative ones as
                // signed, and is_number_integer() covers both. A number written with a fraction or
                // exponent, even 1.0, is neither and fails here.
                if (json.is_number_integer()) {
                    const bool isSigned = !json.is_number_unsigned();
                    if (StoreInteger(kind, target, isSigned, isSigned ? json.get<int64_t>() : 0,
                                     isSigned ? 0 : json.get<uint64_t>())) {
                        return;
                    }
                }
                break;
        }
        FailConvert(json, type);
    }

    // Stores a pointer and not a copy, so key must be a string that lives in the document, or at
    // least until the matching Pop.
    void Push(const std::string& key) { path_.push_back({&key, 0}); }
    void Pop() { path_.pop_back(); }

    bool types_;
    std::vector<PathPart> path_;
};

// Builds the document from the parser's events. The ordered document looks a member up by walking
// its members, which makes a plain parse quadratic in the member count; here a large object gets a
// hash index of its keys while it is built. A key met twice keeps its first place and its last value.
class TokenBuilder {
public:
    using number_integer_t = JsonToken::number_integer_t;
    using number_unsigned_t = JsonToken::number_unsigned_t;
    using number_float_t = JsonToken::number_float_t;
    using string_t = JsonToken::string_t;
    using binary_t = JsonToken::binary_t;

    // The events write straight into root, so the caller has to keep it in place for as long as
    // the builder is in use.
    explicit TokenBuilder(JsonToken& root) : root_(root) {}

    bool null() { return Value(nullptr); }
    bool boolean(bool value) { return Value(value); }
    bool number_integer(number_integer_t value) { return Value(value); }
    bool number_unsigned(number_unsigned_t value) { return Value(value); }
    bool number_float(number_float_t value, const string_t&) { return Value(value); }
    bool string(string_t& value) { return Value(std::move(value)); }
    bool binary(binary_t& value) { return Value(JsonToken::binary(std::move(value))); }

    bool start_object(std::size_t) { return Open(JsonToken::object()); }
    bool start_array(std::size_t) { return Open(JsonToken::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(string_t& name) {
        Level& level = levels_.back();
        // The cast reaches the plain vector beneath the ordered map, whose emplace_back adds a
        // member without the map's own search for the key.
        auto& members = static_cast<Members&>(*level.Node->get_ptr<JsonToken::object_t*>());
        // For {"a": 1, "b": 2, "a": 3} the third key is found at position 0. Its value is cleared
        // and then overwritten, which leaves a = 3 followed by b = 2.
        if (const auto found = Find(level, members, name)) {
            pending_ = &members[*found].second;
            *pending_ = nullptr;
            return true;
        }
        // This has to come before emplace_back: the current size is the position the new member
        // will get, and name has not been moved from yet.
        if (level.Index) {
            level.Index->emplace(name, members.size());
        }
        members.emplace_back(std::move(name), nullptr);
        // Adding a member can move the others in memory, so the pointer is taken afterwards. It
        // holds until the value is complete, since no further key joins this object before then.
        pending_ = &members.back().second;
        // The 17th member brings the index into being. It is filled from the stored members, the
        // new one included; later keys are added one by one above.
        if (!level.Index && members.size() > IndexFrom) {
            level.Index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            level.Index->reserve(members.size() * 2);
            for (std::size_t i = 0; i < members.size(); ++i) {
                level.Index->emplace(members[i].first, i);
            }
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        // Throwing, and not returning false, lets ParseJson ignore the result of sax_parse.
        throw JsonException(std::string("Invalid JSON text: ") + error.what());
    }

    // A value already made into a token (a scalar the streamed read passes on).
    bool Put(JsonToken value) { return Value(std::move(value)); }

private:
    using Members = JsonToken::object_t::Container;
    // Small objects are searched member by member; an index costs more than it saves there.
    static constexpr std::size_t IndexFrom = 16;

    // An open container. Node points into the document being built and stays valid because the
    // enclosing container cannot gain a member or element until this one is closed.
    struct Level {
        JsonToken* Node;
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> Index;
    };

    static std::optional<std::size_t> Find(const Level& level, const Members& members,
                                           const std::string& name) {
        if (level.Index) {
            const auto found = level.Index->find(name);
            return found == level.Index->end() ? std::nullopt : std::optional<std::size_t>(found->second);
        }
        // Without an index the object has at most IndexFrom members, so the walk stays short.
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i].first == name) {
                return i;
            }
        }
        return std::nullopt;
    }

    // Where the next value goes: the root, the member just named, or a new element.
    JsonToken* Slot() {
        if (levels_.empty()) {
            return &root_;
        }
        JsonToken* node = levels_.back().Node;
        // Each call on an array adds an element, so Slot must be called exactly once per value.
        if (node->is_array()) {
            node->get_ptr<JsonToken::array_t*>()->emplace_back();
            return &node->get_ptr<JsonToken::array_t*>()->back();
        }
        return pending_;
    }

    template <typename V>
    bool Value(V&& value) {
        *Slot() = JsonToken(std::forward<V>(value));
        return true;
    }

    bool Open(JsonToken container) {
        // Tested before the new level is pushed, so at most JsonMaxDepth containers are open at
        // once.
        if (static_cast<int>(levels_.size()) >= JsonMaxDepth) {
            throw JsonException("The JSON nests deeper than " + std::to_string(JsonMaxDepth) + " levels.");
        }
        JsonToken* slot = Slot();
        *slot = std::move(container);
        // The level records the address inside the document, where the container has just been
        // moved to, and not that of the local parameter.
        levels_.push_back({slot, nullptr});
        return true;
    }

    bool Close() {
        levels_.pop_back();
        return true;
    }

    JsonToken& root_;
    JsonToken* pending_ = nullptr;
    std::vector<Level> levels_;
};

JsonToken Parse(std::string_view text) {
    // Blank text reads as null here, whereas ParseJson passes it to the parser, which reports it
    // as invalid.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return JsonToken();
    }
    return ParseJson(text);
}

// The text's NUL and depth limits, checked before anything is read.
void CheckLimits(std::string_view text) {
    // The parser takes a NUL for the end of the text and would ignore whatever follows it.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        throw JsonException("Invalid JSON text: a NUL character at position " + std::to_string(nul) + ".");
    }
    // Reader recurses along the nesting of the document, so this limit also bounds how deep that
    // recursion goes for text that passes.
    if (auto where = TooDeep(text)) {
        throw JsonException("The JSON nests deeper than " + std::to_string(JsonMaxDepth) + " levels. Path '" +
                            *where + "'.");
    }
}

// Thrown inside the streamed read when it gives up; never leaves this file.
struct Abandon {};

// Reads the text straight into a typed target as the parser reports it, without building the
// document first, so that a typed read costs about what the parse alone does. It takes the common
// shapes (records, lists, nullable slots, scalars); any other value is gathered into a document
// and read by Reader. Anything unusual or wrong (malformed text, a value that does not fit, a key
// met twice) abandons it: the caller restores the target and reads the document instead, which
// gives the answer or the error exactly as before.
class StreamReader {
public:
    using number_integer_t = JsonToken::number_integer_t;
    using number_unsigned_t = JsonToken::number_unsigned_t;
    using number_float_t = JsonToken::number_float_t;
    using string_t = JsonToken::string_t;
    using binary_t = JsonToken::binary_t;

    StreamReader(const TypeInfo& type, void* target, JsonReadOptions options)
        : types_(options.TypeNames), reader_(options) {
        // The root has no frame of its own: the first event fills this slot, and frames_ is empty
        // again once the root value is complete.
        slot_ = {Slot::Value, &type, target, nullptr};
    }

    bool null() { return Scalar(JsonToken(nullptr)); }
    bool boolean(bool value) {
        // The plain case is stored without making a token. A capture, a property, a skipped value
        // or another target type goes through Scalar.
        if (!capture_ && slot_.what == Slot::Value && slot_.property == nullptr &&
            slot_.type->Kind() == TypeKind::Scalar && slot_.type->Scalar() == ScalarKind::Boolean) {
            Place();
            *static_cast<bool*>(slot_.target) = value;
            return Next();
        }
        return Scalar(JsonToken(value));
    }
    bool number_integer(number_integer_t value) { return Scalar(JsonToken(value)); }
    bool number_unsigned(number_unsigned_t value) { return Scalar(JsonToken(value)); }
    bool number_float(number_float_t value, const string_t&) { return Scalar(JsonToken(value)); }
    bool string(string_t& value) {
        if (capture_) {
            return capture_->string(value);
        }
        if (slot_.what == Slot::TypeName) {
            const TypeInfo* named = TypeRegistry::Instance().Find(value);
            // The name must be that of the record or list now being filled. Any other name gives
            // up, and the document read then produces the error.
            if (named == nullptr || named != frames_.back().type) {
                throw Abandon{};
            }
            return Next();
        }
        if (slot_.what == Slot::Value && slot_.property == nullptr && slot_.type->Kind() == TypeKind::Scalar) {
            // For a kind not listed below, Scalar calls Place a second time. That does nothing,
            // because the first call has cleared pendingElement_, and value has not been moved
            // from in that case.
            Place();
            void* target = slot_.target;
            switch (slot_.type->Scalar()) {
                case ScalarKind::String:
                    *static_cast<String*>(target) = String(std::move(value));
                    return Next();
                case ScalarKind::DateTime:
                    if (!DateTime::TryParse(value, *static_cast<DateTime*>(target))) {
                        throw Abandon{};
                    }
                    return Next();
                case ScalarKind::Guid:
                    if (!Guid::TryParse(value, *static_cast<Guid*>(target))) {
                        throw Abandon{};
                    }
                    return Next();
                default:
                    break;
            }
        }
        return Scalar(JsonToken(std::move(value)));
    }
    bool binary(binary_t&) { throw Abandon{}; }

    bool start_object(std::size_t) {
        if (capture_) {
            ++captureDepth_;
            return capture_->start_object(0);
        }
        if (slot_.what == Slot::Skip) {
            return StartSkip();
        }
        // An object as the value of "$type" or "$values" is left to the document read.
        if (slot_.what != Slot::Value) {
            throw Abandon{};
        }
        // Place must come before Unwrapped, which creates a nullable's inner value at
        // slot_.target; for a list element that address exists only after the append.
        Place();
        const TypeInfo* type = Unwrapped();
        if (slot_.property == nullptr && type->Kind() == TypeKind::Record) {
            // The flags of nested records lie end to end in seen_. An outer record with 3 members
            // starts at 0 and an inner one with 2 at 3, making 5 flags; closing the inner one cuts
            // them back to 3.
            frames_.push_back({Frame::Record, type, slot_.target, seen_.size(), 0, false});
            seen_.resize(seen_.size() + type->Members().size());
            return true;
        }
        // An object where a list is due can be the "$values" form. WrapperKey checks its keys as
        // they come, and the list itself is touched only when the array starts.
        if (slot_.property == nullptr && type->Kind() == TypeKind::List && type->List().Append != nullptr) {
            frames_.push_back({Frame::Wrapper, type, slot_.target, 0, 0, false});
            return true;
        }
        // What is left, such as dictionaries, untyped slots, properties and scalars wrapped in an
        // object, is gathered as a document.
        return StartCapture(true);
    }

    bool start_array(std::size_t) {
        if (capture_) {
            ++captureDepth_;
            return capture_->start_array(0);
        }
        if (slot_.what == Slot::Skip) {
            return StartSkip();
        }
        if (slot_.what == Slot::Values) {
            const TypeInfo* list = frames_.back().type;
            if (list->List().Append == nullptr) {
                throw Abandon{};
            }
            // The state is set before StartList, which pushes a frame of its own; after that,
            // back() is no longer the wrapper.
            frames_.back().state = WrapperAfterValues;
            return StartList(*list, frames_.back().target);
        }
        if (slot_.what != Slot::Value) {
            throw Abandon{};
        }
        Place();
        const TypeInfo* type = Unwrapped();
        if (slot_.property == nullptr && type->Kind() == TypeKind::List && type->List().Append != nullptr) {
            return StartList(*type, slot_.target);
        }
        return StartCapture(false);
    }

    bool key(string_t& name) {
        if (capture_) {
            return capture_->key(name);
        }
        Frame& frame = frames_.back();
        switch (frame.kind) {
            // The slot is already Skip inside a skipped object, so its keys change nothing.
            case Frame::Skip:
                return true;
            case Frame::Record:
                RecordKey(frame, name);
                return true;
            case Frame::Wrapper:
                WrapperKey(frame, name);
                return true;
            case Frame::List:
                break;
        }
        throw Abandon{};
    }

    bool end_object() { return End(); }
    bool end_array() { return End(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { throw Abandon{}; }

private:
    // Where the next value goes.
    struct Slot {
        // Value reads into target, Skip drops the value, TypeName waits for the "$type" string and
        // Values for the "$values" array. type is set only for Value, so what has to be tested
        // before type is used.
        enum What { Value, Skip, TypeName, Values } what = Value;
        const TypeInfo* type = nullptr;
        void* target = nullptr;
        // A property (no field address): read from its current value, then set.
        const MemberInfo* property = nullptr;
    };
    // An open container. For a Record, bit 0 of state tells that a leading "$type" was met and the
    // higher bits hold the position of the next expected member; for a Wrapper, state is one of
    // the constants below. sawKey is there because "$type" is special only as the first key.
    struct Frame {
        enum Kind { Record, List, Wrapper, Skip } kind;
        const TypeInfo* type;
        void* target;
        // Record: where its members' seen flags start in seen_; Skip: its nesting.
        std::size_t at;
        int state;
        bool sawKey;
    };
    // A list written as {"$type": ..., "$values": [...]}: before, inside and after its values.
    static constexpr int WrapperBeforeValues = 0;
    static constexpr int WrapperValues = 1;
    static constexpr int WrapperAfterValues = 2;

    // A nullable slot holds its inner value when one comes.
    const TypeInfo* Unwrapped() {
        const TypeInfo* type = slot_.type;
        // Each layer creates its inner value and moves the slot onto it, so a nullable list is
        // then handled as the list itself. A property is left alone, because its target is the
        // record and not storage of the property's type.
        while (slot_.what == Slot::Value && slot_.property == nullptr && type->Kind() == TypeKind::Nullable) {
            slot_.target = type->Nullable().Emplace(slot_.target);
            type = &type->Nullable().Inner();
        }
        slot_.type = type;
        return type;
    }

    void RecordKey(Frame& frame, const std::string& name) {
        const bool first = !frame.sawKey;
        frame.sawKey = true;
        if (name == "$type") {
            // Only a leading "$type" names the type; one met again would be read from its last value.
            if (first) {
                frame.state = 1;
                slot_ = {types_ ? Slot::TypeName : Slot::Skip, nullptr, nullptr, nullptr};
                return;
            }
            if (frame.state == 1) {
                throw Abandon{};
            }
        }
        const auto& members = frame.type->Members();
        const auto next = static_cast<std::size_t>(frame.state >> 1);
        const MemberInfo* member = next < members.size() && members[next].Name == name
                                       ? &members[next]
                                       : frame.type->FindMember(name);
        if (member == nullptr) {
            // A key the type does not know is skipped with all that is nested in it, as Reader
            // ignores it too.
            slot_ = {Slot::Skip, nullptr, nullptr, nullptr};
            return;
        }
        const auto index = static_cast<std::size_t>(member - members.data());
        // The first value is already stored by now, while the document way keeps only the last
        // one, so a member met again is left to that.
        if (seen_[frame.at + index]) {
            throw Abandon{};
        }
        seen_[frame.at + index] = true;
        // Packs the position of the next expected member above bit 0. After a leading "$type",
        // member 2 gives 1 | (3 << 1) = 7, and 7 >> 1 = 3 is the position tried first for the
        // following key.
        frame.state = (frame.state & 1) | static_cast<int>((index + 1) << 1);
        if (!member->CanWrite()) {
            slot_ = {Slot::Skip, nullptr, nullptr, nullptr};
        } else if (member->FieldAddress) {
            slot_ = {Slot::Value, &member->Type(), member->FieldAddress(frame.target), nullptr};
        } else {
            slot_ = {Slot::Value, &member->Type(), frame.target, member};
        }
    }

    void WrapperKey(Frame& frame, const std::string& name) {
        const bool first = !frame.sawKey;
        frame.sawKey = true;
        // The accepted order is an optional leading "$type", then "$values", then other keys,
        // which are skipped. Anything else gives up, for example another key before "$values", and
        // Reader settles the matter from the document.
        if (frame.state == WrapperBeforeValues && name == "$values") {
            frame.state = WrapperValues;
            slot_ = {Slot::Values, nullptr, nullptr, nullptr};
        } else if (frame.state == WrapperBeforeValues && first && name == "$type") {
            slot_ = {types_ ? Slot::TypeName : Slot::Skip, nullptr, nullptr, nullptr};
        } else if (frame.state == WrapperAfterValues && name != "$values" && name != "$type") {
            slot_ = {Slot::Skip, nullptr, nullptr, nullptr};
        } else {
            throw Abandon{};
        }
    }

    bool StartList(const TypeInfo& type, void* target) {
        type.List().MakePresent(target);
        frames_.push_back({Frame::List, &type, target, 0, 0, false});
        NextElement();
        return true;
    }

    void NextElement() {
        const Frame& frame = frames_.back();
        const ListOps& list = frame.type->List();
        // The target stays null until Place fills it in, so nothing may write through the slot
        // before Place has run.
        slot_ = {Slot::Value, &list.Element(), nullptr, nullptr};
        // The element is appended when its value comes: an empty list appends nothing.
        pendingElement_ = true;
    }

    // Appends the element a value in a list is about to fill.
    void Place() {
        if (pendingElement_) {
            pendingElement_ = false;
            // The next append comes only after this element is complete, so a list that moves its
            // elements when it grows does not upset an address still in use.
            slot_.target = frames_.back().type->List().Append(frames_.back().target);
        }
    }

    bool StartSkip() {
        // A container nested in a skipped one finds the slot still set to Skip and comes here
        // again, so each gets a frame that its own end event takes off.
        frames_.push_back({Frame::Skip, nullptr, nullptr, 1, 0, false});
        return true;
    }

    bool StartCapture(bool object) {
        captured_ = JsonToken();
        capture_ = std::make_unique<TokenBuilder>(captured_);
        object ? capture_->start_object(0) : capture_->start_array(0);
        captureDepth_ = 1;
        // The slot is saved after Place and Unwrapped have run, so it already names the final
        // address and type for the gathered value.
        captureSlot_ = slot_;
        return true;
    }

    bool Scalar(JsonToken&& value) {
        if (capture_) {
            return capture_->Put(std::move(value));
        }
        switch (slot_.what) {
            case Slot::Skip:
                return Next();
            case Slot::Value:
                Place();
                Deliver(slot_, value);
                return Next();
            // A "$type" that is not a string and a "$values" that is not an array end up here and
            // give up.
            case Slot::TypeName:
            case Slot::Values:
                break;
        }
        throw Abandon{};
    }

    // A whole value read the document way.
    void Deliver(const Slot& slot, const JsonToken& value) {
        if (slot.property == nullptr) {
            // The Reader starts with an empty path, so an error from here names a place relative
            // to this value only. ReadJson drops that error and reads the document from its root,
            // which gives the full path.
            reader_.Read(*slot.type, slot.target, value, 0);
            return;
        }
        const TypeInfo& type = *slot.type;
        // A property's target is the record. Its value is copied out, read into and set back, just
        // as Reader does for properties, so members missing from the JSON keep what they held.
        ObjectValue current;
        slot.property->Get(slot.target, [&](const void* held) { current = ObjectValue::CopyOf(type, held); });
        reader_.Read(type, current.Data(), value, 0);
        slot.property->Set(slot.target, current.Data());
    }

    bool End() {
        if (capture_) {
            // Closing is the same step for objects and arrays in the builder, so end_object serves
            // both.
            capture_->end_object();
            // Counts the containers open in the capture. For {"a": [1]} it goes 1, 2, 1, 0, and at
            // 0 the value is whole.
            if (--captureDepth_ == 0) {
                // The capture ends before the value is delivered, so that the next event goes to
                // the typed slots again.
                capture_.reset();
                slot_ = captureSlot_;
                Deliver(slot_, captured_);
                captured_ = JsonToken();
                return Next();
            }
            return true;
        }
        Frame& frame = frames_.back();
        switch (frame.kind) {
            case Frame::Skip:
                if (--frame.at > 0) {
                    return true;
                }
                break;
            case Frame::Record:
                seen_.resize(frame.at);
                frame.type->AfterRead(frame.target);
                break;
            case Frame::Wrapper:
                // An object without "$values", {} included, is not a list; Reader reports it.
                if (frame.state != WrapperAfterValues) {
                    throw Abandon{};
                }
                break;
            case Frame::List:
                // The element announced after the last value, or at the start for an empty array,
                // never came. Left set, the flag would make the next Place append for a value that
                // is not an element.
                pendingElement_ = false;
                break;
        }
        frames_.pop_back();
        return Next();
    }

    // The value just read is done: the enclosing list's next element, or the next key's.
    bool Next() {
        // In a list the next element is announced at once. In a record or wrapper the slot is out
        // of date from here until the next key sets it.
        if (!frames_.empty() && frames_.back().kind == Frame::List) {
            NextElement();
        } else if (!frames_.empty() && frames_.back().kind == Frame::Skip) {
            slot_ = {Slot::Skip, nullptr, nullptr, nullptr};
        }
        return true;
    }

    bool types_;
    Reader reader_;
    Slot slot_;
    std::vector<Frame> frames_;
    std::vector<bool> seen_;
    bool pendingElement_ = false;
    // A value gathered as a document, then read by Reader into captureSlot_.
    std::unique_ptr<TokenBuilder> capture_;
    JsonToken captured_;
    int captureDepth_ = 0;
    Slot captureSlot_;
};

// Whether a typed read can be streamed: a record or list (nullable or not) that can be put back
// as it was when the streamed read gives up.
bool Streams(const TypeInfo& type) {
    const TypeInfo* inner = &type;
    while (inner->Kind() == TypeKind::Nullable) {
        inner = &inner->Nullable().Inner();
    }
    // CanCreate is asked of the outer type, nullable or not, because that is the type ReadJson
    // copies and assigns back.
    return (inner->Kind() == TypeKind::Record || inner->Kind() == TypeKind::List) && type.CanCreate();
}

}  // namespace

JsonToken ParseJson(std::string_view text) {
    CheckLimits(text);
    JsonToken document;
    TokenBuilder builder(document);
    // The result is not needed: the builder's events return true or throw. Text left over after
    // the first value is an error too.
    JsonToken::sax_parse(text, &builder);
    return document;
}

std::optional<JsonToken> ReadJsonFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // A missing file is tested for first, because error may be set in that case as well and would
    // otherwise end in the exception below. The exceptions from here do not name the file.
    if (status.type() == std::filesystem::file_type::not_found) {
        return std::nullopt;
    }
    // A pipe or a device would block the start or never end.
    if (error || status.type() != std::filesystem::file_type::regular) {
        throw JsonException("it is not a regular file");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw JsonException("it could not be opened");
    }
    // The size is taken from what is read, not from the folder entry, which may change meanwhile.
    std::string text;
    char buffer[64 * 1024];
    // The last, partly filled block sets the stream's fail state but still has to be taken, hence
    // the gcount() test. A file of 100000 bytes comes as 65536, then 34464, then 0, which ends the
    // loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        // Tested before the append, so text never grows past maxBytes; a file of exactly that size
        // is accepted.
        if (text.size() + static_cast<std::size_t>(in.gcount()) > maxBytes) {
            throw JsonException("it is longer than " + std::to_string(maxBytes) + " bytes");
        }
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    // A read error ends the loop just as the end of the file does, so the two are told apart here,
    // before a shortened text could be parsed.
    if (in.bad()) {
        throw JsonException("it could not be read");
    }
    return ParseJson(text);
}

void ReadJson(std::string_view text, const TypeInfo& type, void* target, JsonReadOptions options) {
    if (Streams(type) && text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        // Outside the try, so that text over a limit fails at once and is not read a second time.
        // Blank text does not come this way; it reads as null below.
        CheckLimits(text);
        // Copied before the stream touches the target, which it fills piece by piece.
        const ObjectValue before = ObjectValue::CopyOf(type, target);
        try {
            StreamReader reader(type, target, options);
            JsonToken::sax_parse(text, &reader);
            return;
        } catch (...) {
            // Every exception leads here, Reader's own errors included. The second read must start
            // from the old value, because members missing from the JSON keep what the target holds
            // and would otherwise show leftovers of the first attempt.
            type.Assign(target, before.Data());
        }
    }
    // Reached when the type cannot be streamed, the text is blank or the stream gave up. Errors
    // from here on go to the caller.
    const JsonToken json = Parse(text);
    Reader(options).Read(type, target, json, 0);
}

ObjectValue ReadJsonObject(std::string_view text, const TypeInfo& expected, JsonReadOptions options) {
    const JsonToken json = Parse(text);
    Reader reader(options);
    // An untyped slot is replaced by its own bound, or by none, so the result is the value itself
    // and not an untyped slot around it. For other types the expected type is the bound, and a
    // "$type" may name anything assignable to it.
    if (expected.Kind() == TypeKind::Object) {
        const TypeRef inner = expected.Object().Expected;
        return reader.Untyped(inner == nullptr ? nullptr : &inner(), json, 0);
    }
    return reader.Untyped(&expected, json, 0);
}

}  // namespace Platform
