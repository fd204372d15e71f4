#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/data_envelopes.h"
#include "data/store_models.h"
#include "platform/sdk/backend/backend_api.h"

// The backend's catalog items, item instances and currency balances as the program's records.
namespace Korvel::Services::InventoryMappings {

namespace Sdk = Platform::Sdk::Backend;

// Cost from the first real-currency price unless absent or default, else the first virtual price,
// else the default resource; the price negated. Bundles in order; UsageCount or -1.
Models::ProductModel ConvertToProductModel(const Sdk::CatalogItem& item);
bool IsConsumable(const Sdk::CatalogItem& item);
Models::CatalogDTO MapCatalogItemsToCatalog(const std::vector<Sdk::CatalogItem>& catalog);

// Bundle instances are skipped (their contents come as instances of their own); StackCount is the
// remaining uses, else 1.
std::vector<Models::InventoryItemModel> MapItemInstancesToInventoryItems(
    const std::optional<std::vector<Sdk::ItemInstance>>& instances);
bool IsBundle(const Sdk::ItemInstance& instance);
int32_t GetItemInstanceUsesLeft(const Sdk::ItemInstance& instance);

std::vector<Models::ResourceModel> MapVirtualCurrenciesToResources(
    const std::optional<Sdk::OrderedMap<int32_t>>& virtualCurrencies,
    const std::optional<Sdk::OrderedMap<Sdk::VirtualCurrencyRechargeTime>>& rechargeTimes);

Models::InventoryDTO MapUserInventoryToInventory(const Sdk::GetUserInventoryResult& result);

}  // namespace Korvel::Services::InventoryMappings
