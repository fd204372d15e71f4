#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/runtime/guid.h"
#include "platform/runtime/nullable.h"

// Name-based identifiers after RFC 4122 and the seeded identifiers of new board items.
namespace Korvel::Shared::GuidUtility {

// The RFC 4122 namespaces, in the platform layout.
inline constexpr Platform::Guid DnsNamespace{Platform::Guid::Bytes{
    0x10, 0xb8, 0xa7, 0x6b, 0xad, 0x9d, 0xd1, 0x11, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8}};
inline constexpr Platform::Guid UrlNamespace{Platform::Guid::Bytes{
    0x11, 0xb8, 0xa7, 0x6b, 0xad, 0x9d, 0xd1, 0x11, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8}};
inline constexpr Platform::Guid IsoOidNamespace{Platform::Guid::Bytes{
    0x12, 0xb8, 0xa7, 0x6b, 0xad, 0x9d, 0xd1, 0x11, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8}};

// Version 5 (SHA-1) of the UTF-8 bytes of `name`.
Platform::Guid Create(const Platform::Guid& namespaceId, const Platform::String& name);
// Version 3 (MD5) or 5 (SHA-1); a null name throws ArgumentNullException, another version
// ArgumentOutOfRangeException.
Platform::Guid Create(const Platform::Guid& namespaceId, const Platform::String& name, int version);
Platform::Guid Create(const Platform::Guid& namespaceId, std::span<const uint8_t> nameBytes);
Platform::Guid Create(const Platform::Guid& namespaceId, std::span<const uint8_t> nameBytes, int version);
// Version 5 in the nil namespace of the decimal text of `randomNumber`.
Platform::Guid Create(int32_t randomNumber);

// Create(KorvelRandomizer::GetNext(seed)); the seed advances.
Platform::Guid CreateSeeded(int32_t& seed);
// The dashed lower-case text of CreateSeeded: the identifier of every new merge-board item.
Platform::String CreateSeededAsString(int32_t& seed);

// The 32 lower-case hexadecimal digits.
Platform::String ToLowerNoDashString(const Platform::Guid& guid);
// The identifier only when `value` is exactly its 32 lower-case digits; never throws.
std::optional<Platform::Guid> TryFromLowerNoDashString(const Platform::String& value);
bool TryParse(const Platform::String& value, Platform::Guid& guid);

}  // namespace Korvel::Shared::GuidUtility
