#pragma once

#include <cstdint>
#include <string>

namespace Korvel::Shared {

// A record's version {Major, Minor, Patch}.
struct SemanticVersion {
    int32_t Major = 0;
    int32_t Minor = 0;
    int32_t Patch = 0;

    static const SemanticVersion Zero;

    // "{0}.{1}.{2}".
    std::string ToString() const;

    // Precedence order: major first, then minor, then patch, so 2.0.0 is not lower than 1.5.0.
    bool IsLowerThan(const SemanticVersion& other) const;

    bool operator==(const SemanticVersion&) const = default;
};

inline constexpr SemanticVersion SemanticVersionZero{};
inline const SemanticVersion SemanticVersion::Zero{};

}  // namespace Korvel::Shared
