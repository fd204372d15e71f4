#pragma once

#include <memory>

#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "services/service_type.h"

namespace Korvel::Services {

// The environment's configuration as the view layer reads it.
class IGameEnvironmentDependencies {
public:
    virtual ~IGameEnvironmentDependencies() = default;

    virtual Platform::String GetPrivacyPolicyLink() const = 0;
    // The platform's store link of the game, or the store's default web page when that link is
    // not valid.
    virtual Platform::String GetStorePageLink() const = 0;
};

// The backend's identity of the player, shown on the loading screen once known.
struct TechnicalPlayerInfo {
    Platform::String ThirdPartyPlayerId;

    bool operator==(const TechnicalPlayerInfo&) const = default;
};

// The running environment of one game instance as the view factory, the game view and the UI root
// take it. The application lifecycle implements it over its dependency container. Held by shared
// pointers; its running steps keep it alive.
class GameEnvironment : public std::enable_shared_from_this<GameEnvironment> {
public:
    virtual ~GameEnvironment() = default;

    // The registered service for T. Throws what the container throws for a type it cannot build
    // (callers that can do without a service catch it), and InvalidOperationException "Unable to call resolve
    // before DependencyService has been created. Make sure InitializeDependencies has been run" when the
    // container does not exist yet.
    template <typename T>
    std::shared_ptr<T> Resolve() {
        return std::static_pointer_cast<T>(Resolve(ServiceTypeOf<T>()));
    }
    virtual std::shared_ptr<void> Resolve(const ServiceType& type) = 0;

    // Never null.
    virtual std::shared_ptr<const IGameEnvironmentDependencies> Dependencies() const = 0;
};

}  // namespace Korvel::Services
