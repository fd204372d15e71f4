/*
 * Converts registered records to document maps and back by walking the type registry's metadata.
 * Writing runs from CreateDictionaryFromObject through GetValue to ConvertToFirestoreType, and
 * reading from FillObjectFromDictionary through SetValue to ConvertFromFirestoreType; both recurse
 * into lists, maps and nullables and pass nested records to a serializer from the shared cache.
 * Values that do not fit are logged as warnings and reported by a false return. Objects travel as
 * void pointers, so each must really be of the type described beside it. The extensions at the end
 * print document maps as JSON and delete the cached remote config file.
 */
#include "devtools/firestore_serializer.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/engine/engine_log.h"
#include "platform/runtime/format.h"
#include "platform/sdk/remoteconfig/remote_config.h"

namespace Korvel::Hacks {

namespace {

using Platform::ScalarKind;
using Platform::TypeInfo;
using Platform::TypeKind;
using Kind = DocumentValue::Kind;
using Serializer = FirestoreSerializer<>;

// A value of a registered type made and freed by the registry.
class Scratch {
public:
    // Owning the object here means that it is destroyed on each early return of a conversion. The
    // type is held by reference and has to outlive the scratch value.
    explicit Scratch(const TypeInfo& type) : type_(type), object_(type.Create()) {}
    ~Scratch() { type_.Destroy(object_); }
    // A copy would hold the same pointer, and the object would be destroyed twice.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    void* Get() const { return object_; }

private:
    const TypeInfo& type_;
    void* object_;
};

// Lists the kinds whose whole range fits the 64-bit signed integer of a document. ReadInteger and
// WriteInteger have to cover the same kinds.
bool IsIntegerKind(ScalarKind kind) {
    switch (kind) {
    case ScalarKind::SByte:
    case ScalarKind::Byte:
    case ScalarKind::Int16:
    case ScalarKind::UInt16:
    case ScalarKind::Int32:
    case ScalarKind::UInt32:
    case ScalarKind::Int64:
        return true;
    default:
        return false;
    }
}

// Call it only for kinds that IsIntegerKind accepts: the default branch serves Int64 and would
// read eight bytes from whatever else it was given.
int64_t ReadInteger(ScalarKind kind, const void* value) {
    switch (kind) {
    case ScalarKind::SByte:
        return *static_cast<const int8_t*>(value);
    case ScalarKind::Byte:
        return *static_cast<const uint8_t*>(value);
    case ScalarKind::Int16:
        return *static_cast<const int16_t*>(value);
    case ScalarKind::UInt16:
        return *static_cast<const uint16_t*>(value);
    case ScalarKind::Int32:
        return *static_cast<const int32_t*>(value);
    case ScalarKind::UInt32:
        return *static_cast<const uint32_t*>(value);
    default:
        return *static_cast<const int64_t*>(value);
    }
}

// Compares in 64 bits before narrowing and leaves the target untouched on failure. For a uint8_t,
// 255 is stored and 256 is refused; for a uint32_t, -1 is refused because the minimum is 0. The
// type must have limits that fit an int64_t, or the casts of those limits would change them.
template <typename I>
bool StoreIfFits(int64_t number, void* target) {
    if (number < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
        number > static_cast<int64_t>(std::numeric_limits<I>::max())) {
        return false;
    }
    *static_cast<I*>(target) = static_cast<I>(number);
    return true;
}

bool WriteInteger(ScalarKind kind, int64_t number, void* target) {
    switch (kind) {
    case ScalarKind::SByte:
        return StoreIfFits<int8_t>(number, target);
    case ScalarKind::Byte:
        return StoreIfFits<uint8_t>(number, target);
    case ScalarKind::Int16:
        return StoreIfFits<int16_t>(number, target);
    case ScalarKind::UInt16:
        return StoreIfFits<uint16_t>(number, target);
    case ScalarKind::Int32:
        return StoreIfFits<int32_t>(number, target);
    case ScalarKind::UInt32:
        return StoreIfFits<uint32_t>(number, target);
    // Int64 needs no range check, as the document's integer has the same type.
    default:
        *static_cast<int64_t*>(target) = number;
        return true;
    }
}

// Document maps have text keys only, so a dictionary key must be a string or an integer, which
// KeyText and WriteKey can turn into text and back. Both of them rely on this check having been
// made.
bool IsTextKey(const TypeInfo& key) {
    return key.Kind() == TypeKind::Scalar && (key.Scalar() == ScalarKind::String || IsIntegerKind(key.Scalar()));
}

std::string KeyText(const TypeInfo& key, const void* value) {
    if (key.Scalar() == ScalarKind::String) {
        return static_cast<const Platform::String*>(value)->Value();
    }
    return std::to_string(ReadInteger(key.Scalar(), value));
}

// The inverse of KeyText: the text "42" becomes the integer key 42, provided that it fits the
// key's type.
bool WriteKey(const TypeInfo& key, const std::string& text, void* target) {
    if (key.Scalar() == ScalarKind::String) {
        *static_cast<Platform::String*>(target) = Platform::String(text);
        return true;
    }
    try {
        std::size_t used = 0;
        const int64_t number = std::stoll(text, &used);
        // The number must use up the whole text: for "12ab" stoll returns 12 but has read only 2
        // of 4 characters, so the key is refused. Text without digits or beyond 64 bits makes
        // stoll throw, which also ends in false.
        return used == text.size() && WriteInteger(key.Scalar(), number, target);
    } catch (const std::exception&) {
        return false;
    }
}

void Warn(const std::string& text) {
    Platform::EngineLog::Warning(text);
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

Serializer::FirestoreSerializer(const TypeInfo& type, std::shared_ptr<FirestoreSerializerCache> cache)
    : type_(type), cache_(std::move(cache)) {
    // Fields are taken first and other members second. A later member with a known name replaces
    // the earlier one but keeps its position, so a property wins over a field of the same name and
    // each name occurs once. The entries point into the type's own member list, which has to stay
    // in place.
    for (const bool fields : {true, false}) {
        for (const auto& member : type_.Members()) {
            if (member.IsField != fields) {
                continue;
            }
            auto same = std::find_if(cachedMembers_.begin(), cachedMembers_.end(),
                                     [&](const Platform::MemberInfo* known) { return known->Name == member.Name; });
            if (same != cachedMembers_.end()) {
                *same = &member;
            } else {
                cachedMembers_.push_back(&member);
            }
        }
    }
}

// A record that contains its own type gets this serializer back without a cache entry. Other types
// are built on first use and owned by the cache, so the returned reference stays good while the
// entry exists. The constructor leaves the cache alone, so the slot is still valid when it is
// assigned.
const Serializer& Serializer::SerializerFor(const TypeInfo& type) const {
    if (&type == &type_) {
        return *this;
    }
    auto& slot = (*cache_)[&type];
    if (!slot) {
        slot = std::make_shared<Serializer>(type, cache_);
    }
    return *slot;
}

// Names are unique after the constructor, so the first match is the only one. The comparison is
// exact, including case.
const Platform::MemberInfo* Serializer::FindMember(const std::string& name) const {
    for (const auto* member : cachedMembers_) {
        if (member->Name == name) {
            return member;
        }
    }
    return nullptr;
}

void Serializer::WarnUnmappable(const Platform::MemberInfo& member) const {
    Warn("Member " + Quoted(member.Name) + " of type " + Quoted(member.Type().FullName()) + " on type " +
         Quoted(type_.Name()) + " has no document form and is left out");
}

// Judges by type alone, before a value is seen, and looks through containers to what they hold. A
// list of nullable Int32 passes, while a dictionary keyed by DateTime does not, whatever its
// values are.
bool Serializer::CanMap(const TypeInfo& type) {
    switch (type.Kind()) {
    case TypeKind::Scalar:
        return IsIntegerKind(type.Scalar()) || type.Scalar() == ScalarKind::Boolean ||
               type.Scalar() == ScalarKind::Single || type.Scalar() == ScalarKind::Double ||
               type.Scalar() == ScalarKind::String || type.Scalar() == ScalarKind::DateTime;
    case TypeKind::Nullable:
        return CanMap(type.Nullable().Inner());
    case TypeKind::List:
        return CanMap(type.List().Element());
    case TypeKind::Dictionary:
        return IsTextKey(type.Dictionary().Key()) && CanMap(type.Dictionary().Value());
    // Looking into the members here would also never end for a record that holds a list of its own
    // type.
    case TypeKind::Record:
        // Its own members are checked, and warned about, when it is converted.
        return type.CanCreate();
    default:
        return false;
    }
}

// True for everything but scalars, so lists, dictionaries and nullables count as well as records.
bool Serializer::IsUserDefinedType(const TypeInfo& type) {
    return type.Kind() != TypeKind::Scalar;
}

// The out parameter is set for each dictionary, even when the answer is false: a map from String
// to Int32 returns false with valueType at Int32, and a map to NestedField returns true. For other
// types it is null.
bool Serializer::IsMapOfUserDefinedTypes(const TypeInfo& type, const TypeInfo*& valueType) {
    valueType = nullptr;
    if (type.Kind() != TypeKind::Dictionary) {
        return false;
    }
    valueType = &type.Dictionary().Value();
    return IsUserDefinedType(*valueType);
}

DocumentMap Serializer::CreateDictionaryFromObject(const void* object) const {
    DocumentMap map;
    for (const auto* member : cachedMembers_) {
        // Checked here although GetValue checks too: skipping the member leaves its key out of the
        // map, while GetValue's empty value would be stored under that key.
        if (!CanMap(member->Type())) {
            WarnUnmappable(*member);
            continue;
        }
        map.Set(member->Name, GetValue(member->Name, object));
    }
    return map;
}

bool Serializer::FillObjectFromDictionary(const DocumentMap& map, void* object) const {
    bool fitted = true;
    for (const auto& [name, value] : map) {
        // SetValue stands first so that the && cannot skip it: after one failure the remaining
        // members are still filled. Members that the map does not mention keep the values they
        // had.
        fitted = SetValue(name, value, object) && fitted;
    }
    return fitted;
}

DocumentValue Serializer::GetValue(const std::string& memberName, const void* target) const {
    const Platform::MemberInfo* member = FindMember(memberName);
    if (member == nullptr) {
        Warn("Member " + Quoted(memberName) + " not found on type " + Quoted(type_.Name()));
        return {};
    }
    if (!CanMap(member->Type())) {
        WarnUnmappable(*member);
        return {};
    }
    DocumentValue result;
    // The member's value is lent to the callback, so it is converted inside it and not kept by
    // pointer.
    member->Get(target, [&](const void* value) { result = ConvertToFirestoreType(member->Type(), value, memberName); });
    return result;
}

bool Serializer::SetValue(const std::string& memberName, const DocumentValue& value, void* target) const {
    const Platform::MemberInfo* member = FindMember(memberName);
    if (member == nullptr) {
        Warn("Member " + Quoted(memberName) + " not found on type " + Quoted(type_.Name()));
        // A key with no matching member is only warned about and counts as fitted, so a document
        // with extra fields can still be read.
        return true;
    }
    if (!member->CanWrite()) {
        Warn("Member " + Quoted(memberName) + " in type " + Quoted(type_.Name()) + " was not a field or property");
        return false;
    }
    if (!CanMap(member->Type())) {
        WarnUnmappable(*member);
        return false;
    }
    // The conversion works on a fresh value, and the member is set only on success, so a bad value
    // leaves the member unchanged. For a nested record this means the whole record is replaced: a
    // map with only Level for Nested gives the other fields their newly created values, not their
    // earlier ones.
    Scratch converted(member->Type());
    if (!ConvertFromFirestoreType(member->Type(), value, converted.Get(), memberName)) {
        return false;
    }
    member->Set(target, converted.Get());
    return true;
}

// Integers of each supported width become 64-bit and floats become doubles, both without loss. The
// memberName argument is passed down unchanged through lists and maps, so a warning about an inner
// value names the member it belongs to.
DocumentValue Serializer::ConvertToFirestoreType(const TypeInfo& type, const void* value,
                                                 const std::string& memberName) const {
    switch (type.Kind()) {
    case TypeKind::Scalar:
        if (IsIntegerKind(type.Scalar())) {
            return ReadInteger(type.Scalar(), value);
        }
        switch (type.Scalar()) {
        case ScalarKind::Boolean:
            return *static_cast<const bool*>(value);
        case ScalarKind::Single:
            return static_cast<double>(*static_cast<const float*>(value));
        case ScalarKind::Double:
            return *static_cast<const double*>(value);
        case ScalarKind::String: {
            const auto& text = *static_cast<const Platform::String*>(value);
            // A null string stays distinct from an empty one: the first becomes a null value, the
            // second an empty text.
            return text.IsNull() ? DocumentValue() : DocumentValue(text.Value());
        }
        case ScalarKind::DateTime:
            return Platform::Sdk::DocStore::Timestamp::FromDateTime(*static_cast<const Platform::DateTime*>(value));
        default:
            break;
        }
        break;
    case TypeKind::Nullable: {
        const void* inner = type.Nullable().Get(value);
        return inner == nullptr ? DocumentValue() : ConvertToFirestoreType(type.Nullable().Inner(), inner, memberName);
    }
    case TypeKind::List: {
        const auto& ops = type.List();
        // A null list becomes a null value and an empty list an empty array; reading keeps the two
        // apart through SetNull and MakePresent. Dictionaries follow the same rule.
        if (ops.IsNull(value)) {
            return {};
        }
        Platform::Sdk::DocStore::DocumentList items;
        for (std::size_t i = 0; i < ops.Size(value); ++i) {
            items.push_back(ConvertToFirestoreType(ops.Element(), ops.At(value, i), memberName));
        }
        return items;
    }
    case TypeKind::Dictionary: {
        const auto& ops = type.Dictionary();
        if (ops.IsNull(value)) {
            return {};
        }
        DocumentMap map;
        ops.ForEach(value, [&](const void* key, const void* entry) {
            map.Set(KeyText(ops.Key(), key), ConvertToFirestoreType(ops.Value(), entry, memberName));
        });
        return map;
    }
    case TypeKind::Record:
        return SerializerFor(type).CreateDictionaryFromObject(value);
    default:
        break;
    }
    // Reached by scalars that have no case above and by unlisted type kinds, which CanMap normally
    // stops earlier.
    Warn("Member " + Quoted(memberName) + " on type " + Quoted(type_.Name()) + ": values of type " +
         Quoted(type.FullName()) + " have no document form");
    return {};
}

// The target must already be a constructed value of the given type, since it is assigned to and
// not created. Null is accepted for strings, nullables, lists and dictionaries; for other scalars
// and for records it is refused.
bool Serializer::ConvertFromFirestoreType(const TypeInfo& type, const DocumentValue& value, void* target,
                                          const std::string& memberName) const {
    std::string reason;
    // Logs the reason and returns false, so a branch can end with it or chain it after || as the
    // integer case does.
    const auto refuse = [&](std::string why) {
        Warn(CreateConversionErrorString(value, type, why + " (member " + Quoted(memberName) + " on type " +
                                                          Quoted(type_.Name()) + ")"));
        return false;
    };
    switch (type.Kind()) {
    case TypeKind::Scalar: {
        const ScalarKind scalar = type.Scalar();
        if (IsIntegerKind(scalar)) {
            // Strict on purpose of type: a document double such as 3.0 is refused for an integer
            // member, although an integer is accepted for a floating one below.
            if (value.GetKind() != Kind::Integer) {
                return refuse("not an integer");
            }
            return WriteInteger(scalar, value.AsInteger(), target) || refuse("out of range");
        }
        switch (scalar) {
        case ScalarKind::Boolean:
            if (value.GetKind() != Kind::Boolean) {
                return refuse("not a boolean");
            }
            *static_cast<bool*>(target) = value.AsBoolean();
            return true;
        case ScalarKind::Single:
        case ScalarKind::Double: {
            double number = 0;
            if (value.GetKind() == Kind::Double) {
                number = value.AsDouble();
            } else if (value.GetKind() == Kind::Integer) {
                // Doubles hold integers exactly up to 2 to the power of 53; beyond that the value
                // may round, as 9007199254740993 becomes 9007199254740992.
                number = static_cast<double>(value.AsInteger());
            } else {
                return refuse("not a number");
            }
            if (scalar == ScalarKind::Double) {
                *static_cast<double*>(target) = number;
                return true;
            }
            // Finite numbers beyond the float range, such as 1e39, are refused. Infinities and NaN
            // pass, because a float can represent them.
            if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max()) {
                return refuse("out of range");
            }
            *static_cast<float*>(target) = static_cast<float>(number);
            return true;
        }
        case ScalarKind::String:
            if (value.IsNull()) {
                *static_cast<Platform::String*>(target) = Platform::String();
                return true;
            }
            if (value.GetKind() != Kind::String) {
                return refuse("not a string");
            }
            *static_cast<Platform::String*>(target) = Platform::String(value.AsString());
            return true;
        case ScalarKind::DateTime:
            if (value.GetKind() != Kind::Timestamp) {
                return refuse("not a timestamp");
            }
            *static_cast<Platform::DateTime*>(target) = value.AsTimestamp().ToDateTime();
            return true;
        default:
            return refuse("no conversion");
        }
    }
    case TypeKind::Nullable: {
        const auto& ops = type.Nullable();
        if (value.IsNull()) {
            ops.Reset(target);
            return true;
        }
        // The inner value is made in place and then filled. If that fails it is reset, so a
        // half-converted value does not remain as if present.
        if (!ConvertFromFirestoreType(ops.Inner(), value, ops.Emplace(target), memberName)) {
            ops.Reset(target);
            return false;
        }
        return true;
    }
    case TypeKind::List: {
        const auto& ops = type.List();
        if (value.IsNull()) {
            ops.SetNull(target);
            return true;
        }
        if (value.GetKind() != Kind::List) {
            return refuse("not an array");
        }
        // Elements gather in a separate list that is assigned to the target only when all have
        // converted, so one bad element leaves the target as it was. Making the list present first
        // turns an empty array into an empty list and not a null one.
        Scratch list(type);
        ops.MakePresent(list.Get());
        for (const auto& item : value.AsList()) {
            Scratch element(ops.Element());
            if (!ConvertFromFirestoreType(ops.Element(), item, element.Get(), memberName)) {
                return false;
            }
            // Where Append exists it yields a new slot to assign into; list types without it take
            // the finished element through AppendCopy.
            if (ops.Append != nullptr) {
                ops.Element().Assign(ops.Append(list.Get()), element.Get());
            } else {
                ops.AppendCopy(list.Get(), element.Get());
            }
        }
        type.Assign(target, list.Get());
        return true;
    }
    case TypeKind::Dictionary: {
        const auto& ops = type.Dictionary();
        if (value.IsNull()) {
            ops.SetNull(target);
            return true;
        }
        if (value.GetKind() != Kind::Map) {
            return refuse("not a map");
        }
        Scratch map(type);
        ops.MakePresent(map.Get());
        for (const auto& [text, entry] : value.AsMap()) {
            Scratch key(ops.Key());
            Scratch converted(ops.Value());
            // One key that does not fit refuses the whole dictionary, and the target stays as it
            // was because the entries went into a scratch map.
            if (!WriteKey(ops.Key(), text, key.Get())) {
                return refuse("the key " + Quoted(text) + " does not fit " + Quoted(ops.Key().FullName()));
            }
            if (!ConvertFromFirestoreType(ops.Value(), entry, converted.Get(), memberName)) {
                return false;
            }
            ops.Value().Assign(ops.Insert(map.Get(), key.Get()), converted.Get());
        }
        type.Assign(target, map.Get());
        return true;
    }
    case TypeKind::Record:
        if (value.GetKind() != Kind::Map) {
            return refuse("not a map");
        }
        // Fills the target directly, so a failure can leave it partly filled. When the call comes
        // through SetValue the target is a scratch value, which is then thrown away.
        return SerializerFor(type).FillObjectFromDictionary(value.AsMap(), target);
    default:
        return refuse("no conversion");
    }
}

std::string Serializer::CreateConversionErrorString(const DocumentValue& value, const TypeInfo& type,
                                                    const std::string& reason) {
    return "Unable to convert value of " + Quoted(value.ToDisplayString()) + " of type " +
           Quoted(DocumentValue::KindName(value.GetKind())) + " to type " + Quoted(type.FullName()) +
           " - consider adding a conversion. Returning default value. Exception: " + reason;
}

namespace FirebaseExtensions {

// The static is created on the first call, once even if several threads arrive together, and each
// caller shares that one cache.
std::shared_ptr<FirestoreSerializerCache> CachedFirestoreSerializers() {
    static const auto cache = std::make_shared<FirestoreSerializerCache>();
    return cache;
}

// A trailing separator gives an empty filename, so it is dropped before the comparison:
// "Game/Assets/" becomes "Game/Assets", then "Game", and the file is looked for there. A folder
// with another last name, such as "Game/Data", is used as it is.
std::filesystem::path CachedConfigsPath(const std::filesystem::path& dataFolder) {
    std::filesystem::path folder = dataFolder;
    if (folder.has_filename() == false) {
        folder = folder.parent_path();
    }
    if (folder.filename() == "Assets") {
        folder = folder.parent_path();
    }
    return folder / Platform::Sdk::RemoteConfig::RemoteConfig::CacheFileName;
}

bool ClearCachedConfigs(const Platform::Sdk::RemoteConfig::RemoteConfig& remoteConfig) {
    // With an empty folder the path would be just the file name, relative to the working
    // directory, so nothing is deleted.
    if (remoteConfig.DataFolder().empty()) {
        return false;
    }
    std::error_code error;
    // True only when a file was really removed. A missing file gives false, and so does a file
    // system error, which lands in the error code instead of being thrown.
    return std::filesystem::remove(CachedConfigsPath(remoteConfig.DataFolder()), error);
}

namespace {

// Recurses through lists and maps. The result is for reading and does not convert back: a
// timestamp becomes its display string and can no longer be told from ordinary text.
nlohmann::ordered_json Plain(const DocumentValue& value) {
    switch (value.GetKind()) {
    case Kind::Null:
        return nullptr;
    case Kind::String:
        return value.AsString();
    case Kind::Boolean:
        return value.AsBoolean();
    case Kind::Integer:
        return value.AsInteger();
    case Kind::Double:
        return value.AsDouble();
    case Kind::Timestamp:
        return value.ToDisplayString();
    case Kind::List: {
        auto items = nlohmann::ordered_json::array();
        for (const auto& item : value.AsList()) {
            items.push_back(Plain(item));
        }
        return items;
    }
    case Kind::Map: {
        auto object = nlohmann::ordered_json::object();
        for (const auto& [key, entry] : value.AsMap()) {
            object[key] = Plain(entry);
        }
        return object;
    }
    }
    return nullptr;
}

}  // namespace

std::string ToJson(const DocumentMap& map) {
    // Indents by two spaces. The library writes NaN and infinities as null and throws on text that
    // is not valid UTF-8.
    return Plain(DocumentValue(map)).dump(2);
}

}  // namespace FirebaseExtensions

}  // namespace Korvel::Hacks
