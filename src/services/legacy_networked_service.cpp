#include "services/legacy_networked_service.h"

#include "platform/runtime/format.h"

namespace Korvel::Services {

Platform::String LegacyNetworkedService::HttpErrorMessage(const std::string& address, int status,
                                                          const std::string& body) {
    constexpr std::size_t maxBody = 1024;
    const std::string content = body.size() > maxBody ? body.substr(0, maxBody) + "..." : body;
    return Platform::Format("{0} http request error: {1} with content: {2}", address,
                            Platform::Sdk::Http::StatusCodeName(status), content);
}

}  // namespace Korvel::Services
