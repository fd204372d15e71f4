#pragma once

#include "data/store_models.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"
#include "services/result.h"

namespace Korvel::Services {

// Purchases of catalog products for real money through the platform store.
class IIAPService {
public:
    virtual ~IIAPService() = default;
    virtual Platform::Task<Result<Models::PurchaseRewardDTO>> PurchaseProductWithRealMoney(
        Platform::String productId, Platform::CancellationToken ct) = 0;
};

}  // namespace Korvel::Services
