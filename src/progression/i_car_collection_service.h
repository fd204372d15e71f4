#pragma once

#include "foundation/option.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"
#include "progression/car_collection_configurations.h"

namespace Korvel::Services {

// The album of car collections. It keeps no player state: a car is restored when the merge quest
// service says every quest of the car is completed.
class ICarCollectionService {
public:
    virtual ~ICarCollectionService() = default;

    // Loads the album asset.
    virtual Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken ct) = 0;
    // InvalidOperationException while the asset is missing.
    virtual Platform::List<Models::CarCollectionConfiguration> GetAllCarCollectionConfigurations() = 0;
    // The restored cars of the collection, asked one after another.
    virtual Platform::Task<int32_t> GetCarCompleteCount(
        Models::CarCollectionConfiguration carCollectionConfiguration, Platform::CancellationToken ct) = 0;
    // The first car with the id in album order; empty when none.
    virtual Shared::Option<Models::CarConfiguration> GetCarConfiguration(const Platform::String& id) = 0;
};

}  // namespace Korvel::Services
