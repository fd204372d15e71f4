#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/type_registry.h"
#include "platform/sdk/docstore/document_store.h"
#include "platform/sdk/docstore/document_value.h"

namespace Platform::Sdk::RemoteConfig {
class RemoteConfig;
}

// Turns registered records into the document store's maps and back, member by member, over the type
// registry. Messages go to the engine's log.
namespace Korvel::Hacks {

using DocumentMap = Platform::Sdk::DocStore::DocumentMap;
using DocumentValue = Platform::Sdk::DocStore::DocumentValue;

// FirestoreSerializer<> works on any registered record; FirestoreSerializer<T> on one type.
template <typename T = void>
class FirestoreSerializer;
// One serializer per record type, shared by every serializer made from the same cache.
using FirestoreSerializerCache = std::map<const Platform::TypeInfo*, std::shared_ptr<FirestoreSerializer<>>>;

template <>
class FirestoreSerializer<void> {
public:
    // Instance members, public and non-public.
    static constexpr int Flags = 52;

    FirestoreSerializer(const Platform::TypeInfo& type, std::shared_ptr<FirestoreSerializerCache> cache);
    virtual ~FirestoreSerializer() = default;

    const Platform::TypeInfo& Type() const { return type_; }

    // Every member in order; a member whose type has no document form is left out with a warning.
    DocumentMap CreateDictionaryFromObject(const void* object) const;
    // Sets the members the map names; unknown names and values that do not fit are warned about and
    // leave the member as it was. False when a value did not fit.
    bool FillObjectFromDictionary(const DocumentMap& map, void* object) const;

    // Null (with a warning) for a name that is not a member or a member that cannot be stored.
    DocumentValue GetValue(const std::string& memberName, const void* target) const;
    // False when the value does not fit the member (an unknown name only warns).
    bool SetValue(const std::string& memberName, const DocumentValue& value, void* target) const;

    // The document form of a value of `type`; null with a warning when there is none.
    DocumentValue ConvertToFirestoreType(const Platform::TypeInfo& type, const void* value,
                                         const std::string& memberName) const;
    // Writes the value into `target` (an object of `type`); false with a warning when it does not fit.
    bool ConvertFromFirestoreType(const Platform::TypeInfo& type, const DocumentValue& value, void* target,
                                  const std::string& memberName) const;

    static std::string CreateConversionErrorString(const DocumentValue& value, const Platform::TypeInfo& type,
                                                   const std::string& reason);
    // Records, and maps or lists of them, go through a nested serializer.
    static bool IsUserDefinedType(const Platform::TypeInfo& type);
    // For a map type: whether its values are records, with the value type.
    static bool IsMapOfUserDefinedTypes(const Platform::TypeInfo& type, const Platform::TypeInfo*& valueType);
    // Whether a value of the type can be held in a document at all.
    static bool CanMap(const Platform::TypeInfo& type);

protected:
    const FirestoreSerializer<>& SerializerFor(const Platform::TypeInfo& type) const;

private:
    const Platform::MemberInfo* FindMember(const std::string& name) const;
    void WarnUnmappable(const Platform::MemberInfo& member) const;

    const Platform::TypeInfo& type_;
    std::shared_ptr<FirestoreSerializerCache> cache_;
    // By name: a property replaces a field of the same name, in the field's place.
    std::vector<const Platform::MemberInfo*> cachedMembers_;
};

template <typename T>
class FirestoreSerializer : public FirestoreSerializer<void> {
public:
    explicit FirestoreSerializer(std::shared_ptr<FirestoreSerializerCache> cache)
        : FirestoreSerializer<void>(Platform::TypeOf<T>(), std::move(cache)) {}

    T CreateGenericObjectFromDictionary(const DocumentMap& map) const {
        T record{};
        FillObjectFromDictionary(map, &record);
        return record;
    }
    DocumentMap CreateGenericDictionaryFromObject(const T& record) const { return CreateDictionaryFromObject(&record); }
    // False when a value of the map did not fit its member; the record holds what did.
    bool TryCreateGenericObjectFromDictionary(const DocumentMap& map, T& record) const {
        record = T{};
        return FillObjectFromDictionary(map, &record);
    }
    T CreateObjectFromDocumentSnapshot(const Platform::Sdk::DocStore::DocumentSnapshot& snapshot) const {
        return CreateGenericObjectFromDictionary(snapshot.ToDictionary());
    }
};

namespace FirebaseExtensions {

// The process's serializers, created on first use.
std::shared_ptr<FirestoreSerializerCache> CachedFirestoreSerializers();

template <typename T>
std::shared_ptr<FirestoreSerializer<T>> GetOrCreateFirestoreSerializer() {
    auto cache = CachedFirestoreSerializers();
    auto& slot = (*cache)[&Platform::TypeOf<T>()];
    auto typed = std::dynamic_pointer_cast<FirestoreSerializer<T>>(slot);
    if (!typed) {
        typed = std::make_shared<FirestoreSerializer<T>>(cache);
        slot = typed;
    }
    return typed;
}

template <typename T>
DocumentMap FromObject(const T& value) {
    return GetOrCreateFirestoreSerializer<T>()->CreateGenericDictionaryFromObject(value);
}

template <typename T>
T ToObject(const Platform::Sdk::DocStore::DocumentSnapshot& snapshot) {
    return GetOrCreateFirestoreSerializer<T>()->CreateObjectFromDocumentSnapshot(snapshot);
}

// The cache file of the remote configuration beside the data folder: a data folder that is a
// project's "Assets" folder keeps it in the project folder above.
std::filesystem::path CachedConfigsPath(const std::filesystem::path& dataFolder);
// Deletes the client's cache file; false when there was none.
bool ClearCachedConfigs(const Platform::Sdk::RemoteConfig::RemoteConfig& remoteConfig);

// Plain indented JSON of a document map, for the log and the window's label.
std::string ToJson(const DocumentMap& map);

}  // namespace FirebaseExtensions

}  // namespace Korvel::Hacks
