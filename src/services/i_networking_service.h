#pragma once

#include <memory>

#include "platform/runtime/nullable.h"

namespace Korvel::Services {

// The transport between the device half and the backend half of a split service.
class INetworkingService {
public:
    virtual ~INetworkingService() = default;
    virtual bool ShouldSendNetworkedRequest(const Platform::String& caller) = 0;
};

class IHasNetworkingService {
public:
    virtual ~IHasNetworkingService() = default;
    virtual std::shared_ptr<INetworkingService> NetworkingService() const = 0;
};

}  // namespace Korvel::Services
