/*
 * Derives identifiers from names by hashing, so equal inputs give equal identifiers. The Create
 * overloads all end in the one taking bytes and a version, and the seeded forms feed it the next
 * random number as text. The remaining functions convert between identifiers and their text.
 */
#include "foundation/guid_utility.h"

#include <string>

#include "foundation/korvel_randomizer.h"
#include "foundation/name_based_uuid.h"
#include "platform/runtime/exception.h"

namespace Korvel::Shared::GuidUtility {

Platform::Guid Create(const Platform::Guid& namespaceId, const Platform::String& name) {
    return Create(namespaceId, name, 5);
}

Platform::Guid Create(const Platform::Guid& namespaceId, const Platform::String& name, int version) {
    if (name.IsNull()) {
        throw Platform::ArgumentNullException("name");
    }
    const std::string& text = name.Value();
    return Create(namespaceId,
                  std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                  version);
}

Platform::Guid Create(const Platform::Guid& namespaceId, std::span<const uint8_t> nameBytes) {
    return Create(namespaceId, nameBytes, 5);
}

Platform::Guid Create(const Platform::Guid& namespaceId, std::span<const uint8_t> nameBytes, int version) {
    Detail::UuidBytes namespaceBytes = namespaceId.ToByteArray();
    // The platform layout stores the leading fields in little-endian order, while the hash is
    // defined over network order: 10 b8 a7 6b becomes 6b a7 b8 10. The result is swapped back for
    // the same reason.
    Detail::SwapByteOrder(namespaceBytes);
    Detail::UuidBytes result = Detail::NameBasedUuid(namespaceBytes, nameBytes, version);
    Detail::SwapByteOrder(result);
    return Platform::Guid(result);
}

Platform::Guid Create(int32_t randomNumber) {
    return Create(Platform::Guid::Empty(), Platform::String(std::to_string(randomNumber)));
}

Platform::Guid CreateSeeded(int32_t& seed) {
    return Create(KorvelRandomizer::GetNext(seed));
}

Platform::String CreateSeededAsString(int32_t& seed) {
    return Platform::String(CreateSeeded(seed).ToString());
}

Platform::String ToLowerNoDashString(const Platform::Guid& guid) {
    return Platform::String(guid.ToString("N"));
}

std::optional<Platform::Guid> TryFromLowerNoDashString(const Platform::String& value) {
    if (value.IsNull()) {
        return std::nullopt;
    }
    Platform::Guid guid;
    // Parsing alone also accepts dashes and upper-case digits; writing the identifier out again
    // and comparing rejects every form but the exact one.
    if (!Platform::Guid::TryParse(value.Value(), guid) || ToLowerNoDashString(guid) != value) {
        return std::nullopt;
    }
    return guid;
}

bool TryParse(const Platform::String& value, Platform::Guid& guid) {
    return Platform::Guid::TryParse(value.Value(), guid);
}

}  // namespace Korvel::Shared::GuidUtility
