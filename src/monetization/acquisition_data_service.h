#pragma once

#include <memory>

#include "data/i_database.h"
#include "foundation/i_korvel_logger.h"
#include "monetization/i_acquisition_data_service.h"
#include "platform/runtime/dictionary.h"
#include "platform/runtime/object_value.h"
#include "services/network_config.h"

namespace Korvel::Services::Engine {

// Turns the attribution component's conversion data into the install's acquisition source.
class AcquisitionDataService final : public IAcquisitionDataService {
public:
    // The configuration is kept without its developer secret key, which nothing here needs.
    AcquisitionDataService(std::shared_ptr<Shared::IKorvelLogger> logger,
                           std::shared_ptr<Shared::IAsynchronousDatabase> database,
                           Korvel::Services::NetworkConfig networkConfig);

    Platform::Task<Models::AcquisitionSourceModel> SynchronizeWithServers(Platform::CancellationToken ct) override;

    // False when the data does not describe a first launch; fields whose key is missing keep
    // their value.
    bool TryFillAcquisitionSourceModel(const Platform::Dictionary<Platform::String, Platform::ObjectValue>& data,
                                       Models::AcquisitionSourceModel& acquisitionSourceModel);

    std::shared_ptr<Shared::IAsynchronousDatabase> Database;
    std::shared_ptr<Shared::IKorvelLogger> Logger;
    Korvel::Services::NetworkConfig NetworkConfig;
};

}  // namespace Korvel::Services::Engine
