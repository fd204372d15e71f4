#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Platform {

// A 128-bit identifier in .NET's layout: the bytes as ToByteArray gives them, the first three groups
// (4, 2 and 2 bytes) little-endian. Ordering follows the text form, as .NET compares.
class Guid {
public:
    using Bytes = std::array<uint8_t, 16>;

    constexpr Guid() = default;
    constexpr explicit Guid(const Bytes& bytes) : bytes_(bytes) {}
    // Throws ArgumentException unless there are exactly 16 bytes.
    explicit Guid(std::span<const uint8_t> bytes);

    static constexpr Guid Empty() { return Guid(); }
    // A random version 4 identifier.
    static Guid NewGuid();

    // Reads "D" (8-4-4-4-12), "N" (32 digits), "B" ({D}) and "P" ((D)), in either case; Parse throws
    // FormatException.
    static Guid Parse(std::string_view text);
    static std::optional<Guid> TryParse(std::string_view text);
    static bool TryParse(std::string_view text, Guid& result);

    // The "D" form in lower case.
    std::string ToString() const;
    // "D", "N", "B" or "P" (lower case); FormatException otherwise.
    std::string ToString(std::string_view format) const;

    constexpr const Bytes& ToByteArray() const { return bytes_; }

    constexpr bool operator==(const Guid&) const = default;
    std::strong_ordering operator<=>(const Guid& other) const;

private:
    // The bytes in text order (the first three groups big-endian).
    Bytes TextOrder() const;

    Bytes bytes_{};
};

}  // namespace Platform

template <>
struct std::hash<Platform::Guid> {
    std::size_t operator()(const Platform::Guid& guid) const noexcept {
        std::size_t hash = 1469598103934665603ULL;
        for (const uint8_t byte : guid.ToByteArray()) {
            hash = (hash ^ byte) * 1099511628211ULL;
        }
        return hash;
    }
};
