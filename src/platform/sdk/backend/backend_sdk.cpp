/*
 * Keeps the settings and the logged-in player as function-local statics, built on first use and
 * shared by the whole process, with no lock around later reads and writes.
 */
#include "platform/sdk/backend/backend_sdk.h"

#include <cstdlib>

namespace Platform::Sdk::Backend {

BackendSettings& BackendSettings::Static() {
    static BackendSettings settings;
    return settings;
}

void BackendSettings::Reset() {
    TitleId.clear();
    ProductionEnvironmentUrl.clear();
    developerSecretKey_.clear();
}

std::string DeveloperSecretKeyFromEnvironment() {
    const char* value = std::getenv(DeveloperSecretKeyVariable);
    // An unset variable gives a null pointer, which std::string must not be built from.
    return value == nullptr ? std::string() : std::string(value);
}

AuthenticationContext& StaticPlayer() {
    static AuthenticationContext player;
    return player;
}

}  // namespace Platform::Sdk::Backend
