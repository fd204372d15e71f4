#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace Korvel::Shared::Detail {

using UuidBytes = std::array<uint8_t, 16>;

// RFC 4122 section 4.3 over bytes in network order: MD5 for version 3, SHA-1 for version 5. The
// caller checks the version; any other throws ArgumentOutOfRangeException.
UuidBytes NameBasedUuid(const UuidBytes& namespaceBytes, std::span<const uint8_t> nameBytes, int version);

// Reverses bytes 0-3, 4-5 and 6-7: turns the .NET in-memory layout into network order and back.
void SwapByteOrder(UuidBytes& guid);

}  // namespace Korvel::Shared::Detail
