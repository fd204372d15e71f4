#pragma once

#include <memory>
#include <utility>

#include "data/i_database.h"
#include "data/in_memory_cache.h"
#include "foundation/i_korvel_logger.h"
#include "platform/runtime/nullable.h"
#include "services/backend_caller.h"
#include "services/i_analytics_aggregation_service.h"

namespace Korvel::Services {

// The collaborators every service on the legacy and split bases shares; one per environment.
// Nothing is checked: a missing collaborator fails at its first use.
class ServiceDependencies {
public:
    ServiceDependencies(Platform::String gameVersion, std::shared_ptr<Shared::ISynchronousDatabase> database,
                        std::shared_ptr<Shared::ICache> cache, std::shared_ptr<Shared::IKorvelLogger> logger,
                        std::shared_ptr<IAnalyticsAggregationService> analyticsService,
                        std::shared_ptr<const BackendCaller> caller = nullptr)
        : AnalyticsService(std::move(analyticsService)),
          Caller(std::move(caller)),
          Cache(std::move(cache)),
          Database(std::move(database)),
          GameVersion(std::move(gameVersion)),
          Logger(std::move(logger)) {}

    const std::shared_ptr<IAnalyticsAggregationService> AnalyticsService;
    // Set only for the backend's own services, one per call.
    const std::shared_ptr<const BackendCaller> Caller;
    const std::shared_ptr<Shared::ICache> Cache;
    const std::shared_ptr<Shared::ISynchronousDatabase> Database;
    const Platform::String GameVersion;
    const std::shared_ptr<Shared::IKorvelLogger> Logger;
};

}  // namespace Korvel::Services
