#include "data/store_models.h"

#include <limits>

namespace Korvel::Models {

namespace {

// The magnitude of a signed count; OverflowException where it has none in 32 bits.
int32_t Magnitude(int32_t count) {
    if (count == std::numeric_limits<int32_t>::min()) {
        throw Platform::OverflowException();
    }
    return count < 0 ? -count : count;
}

}  // namespace

ResourceModel::ResourceModel(Platform::String id, int32_t amount, int32_t rechargeMax,
                             Platform::DateTime nextRechargeTime)
    : ID(std::move(id)), Amount(Magnitude(amount)), RechargeMax(rechargeMax), Negative(amount < 0),
      NextRechargeTime(nextRechargeTime) {}

ResourceModel::ResourceModel(Platform::String id, int32_t amount, bool isNegative)
    : ResourceModel(std::move(id), GetSignedAmount(amount, isNegative), 0, Platform::DateTime()) {}

int32_t ResourceModel::GetSignedAmount(int32_t amount, bool isNegative) {
    if (amount < 0) {
        throw Platform::ArgumentException("Cannot be negative while calling explicit negative ctor");
    }
    return isNegative ? -amount : amount;
}

bool ResourceModel::TryGetNextRechargeTime(Platform::DateTime& nextRechargeTime) const {
    if (RechargeMax > 0) {
        nextRechargeTime = NextRechargeTime;
        return true;
    }
    nextRechargeTime = Platform::DateTime();
    return false;
}

void ResourceModel::SetStackCount(int32_t count) {
    Amount = Magnitude(count);
    Negative = count < 0;
}

void ResourceModel::OnDeserialized() {
    if (Amount < 0) {
        Amount = Magnitude(Amount);
        Negative = true;
    }
}

InventoryItemModel::InventoryItemModel(Platform::String id, Platform::String typeId, int32_t count, bool canStack)
    : ID(std::move(id)), canStack_(canStack), typeId_(std::move(typeId)), stackCount_(count) {
    OnDeserialized();
}

void InventoryItemModel::OnDeserialized() const {
    if (stackCount_ < 0) {
        throw Platform::ArgumentException(ID.Value() + " " + typeId_.Value() + " cannot be negative");
    }
}

Platform::Enumerable<Shared::ModelBox> RewardDTO::GetAllModels() const {
    std::vector<Shared::ModelBox> models(RewardedItems.begin(), RewardedItems.end());
    models.insert(models.end(), RewardedResources.begin(), RewardedResources.end());
    return Platform::Enumerable<Shared::ModelBox>::From(std::move(models));
}

Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> RewardDTO::GetStackableModels() const {
    std::vector<Shared::Boxed<Shared::IStackableModel>> models;
    for (const auto& item : RewardedItems) {
        if (item.CanStack()) {
            models.emplace_back(item);
        }
    }
    for (const auto& resource : RewardedResources) {
        if (resource.CanStack()) {
            models.emplace_back(resource);
        }
    }
    return Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>>::From(std::move(models));
}

Platform::Enumerable<Shared::ModelBox> RewardDTO::GetNonStackableModels() const {
    std::vector<Shared::ModelBox> models;
    for (const auto& item : RewardedItems) {
        if (!item.CanStack()) {
            models.emplace_back(item);
        }
    }
    for (const auto& resource : RewardedResources) {
        if (!resource.CanStack()) {
            models.emplace_back(resource);
        }
    }
    return Platform::Enumerable<Shared::ModelBox>::From(std::move(models));
}

Platform::Enumerable<Shared::ModelBox> PurchaseRewardDTO::GetAllModels() const {
    std::vector<Shared::ModelBox> models = Rewards.GetAllModels().ToList();
    if (!(Cost == ResourceModel{})) {
        models.emplace_back(Cost);
    }
    return Platform::Enumerable<Shared::ModelBox>::From(std::move(models));
}

Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> PurchaseRewardDTO::GetStackableModels() const {
    std::vector<Shared::Boxed<Shared::IStackableModel>> models = Rewards.GetStackableModels().ToList();
    if (!(Cost == ResourceModel{})) {
        models.emplace_back(Cost);
    }
    return Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>>::From(std::move(models));
}

}  // namespace Korvel::Models

namespace Korvel::Models {

ProductModel::ProductModel(Platform::String itemId, ResourceModel cost, Platform::Array<Platform::String> bundledProducts,
                           Platform::Array<ResourceModel> bundledResources, int32_t usageCount,
                           Platform::String descriptionLocalizationKey, Platform::String displayNameLocalizationKey)
    : Cost(std::move(cost)),
      UsageCount(usageCount),
      NameLocalizationKey(std::move(displayNameLocalizationKey)),
      DescriptionLocalizationKey(std::move(descriptionLocalizationKey)),
      ID(std::move(itemId)),
      BundledProducts(std::move(bundledProducts)),
      BundledResources(std::move(bundledResources)) {}

}  // namespace Korvel::Models
