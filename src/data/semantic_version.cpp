#include "data/semantic_version.h"

#include <tuple>

namespace Korvel::Shared {

std::string SemanticVersion::ToString() const {
    return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Patch);
}

bool SemanticVersion::IsLowerThan(const SemanticVersion& other) const {
    // Comparing each component on its own would make 2.0.0 and 1.5.0 each lower than the other, so
    // a newer stored version could be "migrated" backwards.
    return std::tie(Major, Minor, Patch) < std::tie(other.Major, other.Minor, other.Patch);
}

}  // namespace Korvel::Shared
