#pragma once

#include <cstdint>

#include "data/model_contracts.h"
#include "data/stackable_model.h"
#include "platform/runtime/array.h"
#include "platform/runtime/date_time.h"

// The store, inventory and reward records.
namespace Korvel::Models {

// An amount of one currency (a balance, a price or a reward): a magnitude and a sign flag.
struct ResourceModel final : Shared::IStackableModelOf<ResourceModel>, Shared::ModelValue<ResourceModel> {
    static constexpr const char* Coins = "SC";
    static constexpr const char* Gems = "HC";
    static constexpr const char* Energy = "EN";
    static constexpr const char* RealMoney = "RM";

    Platform::String ID;
    int32_t Amount = 0;
    int32_t RechargeMax = 0;
    bool Negative = false;

    ResourceModel() = default;
    // A negative amount sets Negative and keeps its magnitude.
    ResourceModel(Platform::String id, int32_t amount, int32_t rechargeMax, Platform::DateTime nextRechargeTime);
    // ArgumentException "Cannot be negative while calling explicit negative ctor" for a negative amount.
    ResourceModel(Platform::String id, int32_t amount, bool isNegative);
    static int32_t GetSignedAmount(int32_t amount, bool isNegative);

    bool Rechargeable() const { return RechargeMax > 0; }
    bool TryGetNextRechargeTime(Platform::DateTime& nextRechargeTime) const;
    // "ResourceSpriteAtlas+" + ID.
    Platform::String GetSpriteId() const { return Platform::String("ResourceSpriteAtlas+") + ID; }

    Platform::String Id() const override { return ID; }
    void SetId(Platform::String id) { ID = std::move(id); }
    bool CanStack() const override { return true; }
    int32_t StackCount() const override { return Amount; }
    void SetStackCount(int32_t count) override;
    bool IsNegative() const override { return Negative; }
    void SetIsNegative(bool negative) { Negative = negative; }
    Platform::String TypeId() const override { return ID; }
    // After a read: a negative Amount becomes its magnitude with Negative set.
    void OnDeserialized();

    bool operator==(const ResourceModel&) const = default;

private:
    Platform::DateTime NextRechargeTime;  // in memory only
};

// An item the player owns, one record per item instance.
struct InventoryItemModel final : Shared::IStackableModelOf<InventoryItemModel>, Shared::ModelValue<InventoryItemModel> {
    Platform::String ID;

    InventoryItemModel() = default;
    // ArgumentException "{ID} {TypeId} cannot be negative" for a negative count.
    InventoryItemModel(Platform::String id, Platform::String typeId, int32_t count, bool canStack);

    Platform::String Id() const override { return ID; }
    void SetId(Platform::String id) { ID = std::move(id); }
    bool CanStack() const override { return canStack_; }
    // Kept in the stored form, so a consumable stays stackable after a save and a read.
    void SetCanStack(bool canStack) { canStack_ = canStack; }
    Platform::String TypeId() const override { return typeId_; }
    void SetTypeId(Platform::String typeId) { typeId_ = std::move(typeId); }
    int32_t StackCount() const override { return stackCount_; }
    void SetStackCount(int32_t count) override { stackCount_ = count; }
    bool IsNegative() const override { return false; }
    void OnDeserialized() const;

    bool operator==(const InventoryItemModel&) const = default;

private:
    bool canStack_ = false;
    Platform::String typeId_;
    int32_t stackCount_ = 0;
};

// A product of the backend's catalog.
struct ProductModel final : Shared::IGameDataModel, Shared::ModelValue<ProductModel> {
    static constexpr const char* TestBundle = "TestBundle";
    static constexpr const char* CoinProduct1 = "CoinProduct1";
    static constexpr const char* CoinProduct2 = "CoinProduct2";
    static constexpr const char* CoinProduct3 = "CoinProduct3";
    static constexpr const char* GemProduct1 = "GemProduct1";
    static constexpr const char* GemProduct2 = "GemProduct2";
    static constexpr const char* GemProduct3 = "GemProduct3";
    static constexpr const char* FreeStoreReward = "FreeStoreReward";

    ResourceModel Cost;
    int32_t UsageCount = 0;
    Platform::String NameLocalizationKey;
    Platform::String DescriptionLocalizationKey;
    Platform::String ID;
    Platform::Array<Platform::String> BundledProducts;
    Platform::Array<ResourceModel> BundledResources;

    ProductModel() = default;
    ProductModel(Platform::String itemId, ResourceModel cost, Platform::Array<Platform::String> bundledProducts,
                 Platform::Array<ResourceModel> bundledResources, int32_t usageCount,
                 Platform::String descriptionLocalizationKey, Platform::String displayNameLocalizationKey);

    bool IsConsumable() const { return UsageCount >= 0; }
    // "ProductSpriteAtlas+" + ID.
    Platform::String GetSpriteId() const { return Platform::String("ProductSpriteAtlas+") + ID; }
    // More than one entry across both lists; an absent list counts as empty.
    bool IsBundle() const { return BundledProducts.size() + BundledResources.size() > 1; }
    // Same currency and a magnitude at least the cost's.
    bool CanAfford(const ResourceModel& currentResource) const {
        return currentResource.ID == Cost.ID && currentResource.Amount >= Cost.Amount;
    }

    Platform::String Id() const override { return ID; }
    void SetId(Platform::String id) { ID = std::move(id); }
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IGameDataModel>(*this);
    }
    bool operator==(const ProductModel&) const = default;
};

// One section of the store; lives only inside StoreModel.
struct StoreSectionModel {
    static constexpr const char* DailyDeals = "DailyDeals";

    Platform::String ID;
    Platform::Array<Platform::String> ProductIds;

    Platform::String Id() const { return ID; }
    void SetId(Platform::String id) { ID = std::move(id); }
    bool operator==(const StoreSectionModel&) const = default;
};

// The store's layout; a feature flag.
struct StoreModel final : Shared::IFeatureFlag, Shared::ModelValue<StoreModel> {
    bool featureFlag = false;
    Platform::List<StoreSectionModel> StoreSections;

    bool FeatureFlag() const override { return featureFlag; }
    void SetFeatureFlag(bool value) override { featureFlag = value; }
    Platform::String Id() const override { return "StoreModel"; }
    bool operator==(const StoreModel&) const = default;
};

struct ResourceRegenerationModel final : Shared::ModelValue<ResourceRegenerationModel> {
    float GenerationPerDay = 0;
    Platform::String ID;
    Platform::String ResourceId;

    Platform::String Id() const override { return ID; }
    void SetId(Platform::String id) { ID = std::move(id); }
    bool operator==(const ResourceRegenerationModel&) const = default;
};

// What a reward claim or a grant gives: resources to add and items.
struct RewardDTO final : Shared::IDataTransferObjectOf<Shared::IPlayerDataModel> {
    Platform::String ID;
    Platform::Array<ResourceModel> RewardedResources;
    Platform::Array<InventoryItemModel> RewardedItems;

    RewardDTO() = default;
    RewardDTO(Platform::String id, Platform::Array<InventoryItemModel> rewardedItems,
              Platform::Array<ResourceModel> rewardedResources)
        : ID(std::move(id)), RewardedResources(std::move(rewardedResources)), RewardedItems(std::move(rewardedItems)) {}

    // Items, then resources.
    Platform::Enumerable<Shared::ModelBox> GetAllModels() const override;
    Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> GetStackableModels() const override;
    Platform::Enumerable<Shared::ModelBox> GetNonStackableModels() const override;
    Platform::Enumerable<Shared::DeletedModel> GetDeletedModels() const override { return {}; }
    Platform::String Id() const override { return ID; }
    void SetId(Platform::String id) { ID = std::move(id); }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    bool operator==(const RewardDTO&) const = default;
};

// The result of a purchase: what it gives and the price paid (a negative amount).
struct PurchaseRewardDTO final : Shared::IDataTransferObjectOf<Shared::IPlayerDataModel> {
    Platform::String ID;
    RewardDTO Rewards;
    ResourceModel Cost;

    PurchaseRewardDTO() = default;
    PurchaseRewardDTO(Platform::String id, RewardDTO rewards, ResourceModel cost)
        : ID(std::move(id)), Rewards(std::move(rewards)), Cost(std::move(cost)) {}

    // The rewards, then the cost unless it is the default value.
    Platform::Enumerable<Shared::ModelBox> GetAllModels() const override;
    Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> GetStackableModels() const override;
    Platform::Enumerable<Shared::ModelBox> GetNonStackableModels() const override {
        return Rewards.GetNonStackableModels();
    }
    Platform::Enumerable<Shared::DeletedModel> GetDeletedModels() const override { return {}; }
    Platform::String Id() const override { return ID; }
    void SetId(Platform::String id) { ID = std::move(id); }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    bool operator==(const PurchaseRewardDTO&) const = default;
};

}  // namespace Korvel::Models

KORVEL_DECLARE_TYPE(Korvel::Models::ResourceModel);
KORVEL_DECLARE_TYPE(Korvel::Models::InventoryItemModel);
KORVEL_DECLARE_TYPE(Korvel::Models::ProductModel);
KORVEL_DECLARE_TYPE(Korvel::Models::StoreSectionModel);
KORVEL_DECLARE_TYPE(Korvel::Models::StoreModel);
KORVEL_DECLARE_TYPE(Korvel::Models::ResourceRegenerationModel);
KORVEL_DECLARE_TYPE(Korvel::Models::RewardDTO);
KORVEL_DECLARE_TYPE(Korvel::Models::PurchaseRewardDTO);
