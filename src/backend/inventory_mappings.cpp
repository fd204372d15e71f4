/*
 * Translates the SDK's catalog, item and currency structures into the program's records, without
 * keeping state or calling the backend. A catalog goes item by item through ConvertToProductModel;
 * a player's inventory is split into item instances and currency balances, which are mapped
 * separately and joined again. Optional lists that are absent become empty ones, so callers need
 * not tell the two apart.
 */
#include "backend/inventory_mappings.h"

namespace Korvel::Services::InventoryMappings {

namespace {

struct Price {
    std::string Code;
    uint32_t Amount = 0;
    // Both parts must be unset: an entry with a currency code and amount 0 still counts as a
    // price.
    bool IsDefault() const { return Code.empty() && Amount == 0; }
};

// The first entry of a price list; an empty list gives the default entry.
std::optional<Price> FirstPrice(const std::optional<Sdk::OrderedMap<uint32_t>>& prices) {
    if (!prices) {
        return std::nullopt;
    }
    if (prices->empty()) {
        return Price{};
    }
    return Price{prices->begin()->first, prices->begin()->second};
}

}  // namespace

bool IsConsumable(const Sdk::CatalogItem& item) {
    return item.Consumable && item.Consumable->UsageCount.has_value();
}

Models::ProductModel ConvertToProductModel(const Sdk::CatalogItem& item) {
    std::optional<Price> chosen;
    const auto real = FirstPrice(item.RealCurrencyPrices);
    const auto virtualPrice = FirstPrice(item.VirtualCurrencyPrices);
    // A real-currency price wins over a virtual one: with 199 in real currency and 50 in virtual,
    // the cost becomes -199. A missing list and a default entry both fall through, and if neither
    // list offers a price the cost stays a default ResourceModel.
    if (real && !real->IsDefault()) {
        chosen = real;
    } else if (virtualPrice && !virtualPrice->IsDefault()) {
        chosen = virtualPrice;
    }
    Models::ResourceModel cost;
    if (chosen) {
        // The cast comes before the minus because Amount is unsigned: negating 50 as uint32_t
        // would give 4294967246, not -50.
        cost = Models::ResourceModel(chosen->Code, -static_cast<int32_t>(chosen->Amount), 0,
                                     Platform::DateTime());
    }
    std::vector<Platform::String> bundledProducts;
    std::vector<Models::ResourceModel> bundledResources;
    if (item.Bundle) {
        for (const auto& id : item.Bundle->BundledItems.value_or(std::vector<std::string>{})) {
            bundledProducts.emplace_back(id);
        }
        if (item.Bundle->BundledVirtualCurrencies) {
            for (const auto& [code, amount] : *item.Bundle->BundledVirtualCurrencies) {
                bundledResources.emplace_back(code, static_cast<int32_t>(amount), 0, Platform::DateTime());
            }
        }
    }
    // -1 marks a product without a usage count, which keeps it distinct from a count of 0.
    // IsConsumable has to be checked first, as it ensures that both optionals hold a value.
    const int32_t usageCount = IsConsumable(item) ? static_cast<int32_t>(*item.Consumable->UsageCount) : -1;
    return Models::ProductModel(item.ItemId, cost,
                                Platform::Array<Platform::String>(std::move(bundledProducts)),
                                Platform::Array<Models::ResourceModel>(std::move(bundledResources)),
                                usageCount, item.Description, item.DisplayName);
}

Models::CatalogDTO MapCatalogItemsToCatalog(const std::vector<Sdk::CatalogItem>& catalog) {
    std::vector<Models::ProductModel> products;
    for (const auto& item : catalog) {
        products.push_back(ConvertToProductModel(item));
    }
    Models::CatalogDTO dto;
    dto.Products = Platform::Array<Models::ProductModel>(std::move(products));
    return dto;
}

bool IsBundle(const Sdk::ItemInstance& instance) {
    return instance.BundleContents && !instance.BundleContents->empty();
}

int32_t GetItemInstanceUsesLeft(const Sdk::ItemInstance& instance) {
    return instance.RemainingUses.value_or(1);
}

std::vector<Models::InventoryItemModel> MapItemInstancesToInventoryItems(
    const std::optional<std::vector<Sdk::ItemInstance>>& instances) {
    std::vector<Models::InventoryItemModel> items;
    if (!instances) {
        return items;
    }
    for (const auto& instance : *instances) {
        // Bundle instances are skipped, so the result can be shorter than the input.
        if (IsBundle(instance)) {
            continue;
        }
        // An instance without a use count gets 1; the last argument tells that assumed 1 from a
        // reported one.
        items.emplace_back(instance.ItemInstanceId, instance.ItemId, GetItemInstanceUsesLeft(instance),
                           instance.RemainingUses.has_value());
    }
    return items;
}

std::vector<Models::ResourceModel> MapVirtualCurrenciesToResources(
    const std::optional<Sdk::OrderedMap<int32_t>>& virtualCurrencies,
    const std::optional<Sdk::OrderedMap<Sdk::VirtualCurrencyRechargeTime>>& rechargeTimes) {
    std::vector<Models::ResourceModel> resources;
    if (!virtualCurrencies) {
        return resources;
    }
    for (const auto& [code, balance] : *virtualCurrencies) {
        // The balances drive the loop, so recharge data for a currency without a balance is
        // ignored. The count check must precede at, which throws for a missing key.
        if (rechargeTimes && rechargeTimes->count(code) > 0) {
            const auto& recharge = rechargeTimes->at(code);
            resources.emplace_back(code, balance, recharge.RechargeMax, recharge.RechargeTime);
        } else {
            resources.emplace_back(code, balance, 0, Platform::DateTime());
        }
    }
    return resources;
}

Models::InventoryDTO MapUserInventoryToInventory(const Sdk::GetUserInventoryResult& result) {
    return Models::InventoryDTO(
        Platform::Array<Models::InventoryItemModel>(MapItemInstancesToInventoryItems(result.Inventory)),
        Platform::Array<Models::ResourceModel>(
            MapVirtualCurrenciesToResources(result.VirtualCurrency, result.VirtualCurrencyRechargeTimes)));
}

}  // namespace Korvel::Services::InventoryMappings
