/*
 * Implements the counted store records, the reward bundles that carry them, and the registration
 * of the store's data types. A resource keeps its amount as a magnitude plus a Negative flag, and
 * its constructors, SetStackCount and OnDeserialized all bring a signed number into that form. An
 * inventory item has no sign and refuses a negative count when constructed or read. The reward
 * types gather their items and resources into lists, whole or split by CanStack, and a purchase
 * adds its cost to them.
 */
#include "data/store_models.h"

#include <limits>

namespace Korvel::Models {

namespace {

// The magnitude of a signed count; OverflowException where it has none in 32 bits.
int32_t Magnitude(int32_t count) {
    // The lowest value, -2147483648, has no counterpart because the maximum is 2147483647.
    if (count == std::numeric_limits<int32_t>::min()) {
        throw Platform::OverflowException();
    }
    return count < 0 ? -count : count;
}

}  // namespace

// Splits a signed amount: -30 is stored as Amount 30 with Negative true, and 30 as Amount 30 with
// Negative false. The flag is taken from the parameter, since the Amount field has already lost
// the sign.
ResourceModel::ResourceModel(Platform::String id, int32_t amount, int32_t rechargeMax,
                             Platform::DateTime nextRechargeTime)
    : ID(std::move(id)), Amount(Magnitude(amount)), RechargeMax(rechargeMax), Negative(amount < 0),
      NextRechargeTime(nextRechargeTime) {}

// Joins magnitude and flag into one signed number and lets the main constructor split it again: 30
// with true passes -30. Zero with true ends with Negative false, as zero carries no sign.
// RechargeMax is 0, so the record has no recharge time to report.
ResourceModel::ResourceModel(Platform::String id, int32_t amount, bool isNegative)
    : ResourceModel(std::move(id), GetSignedAmount(amount, isNegative), 0, Platform::DateTime()) {}

int32_t ResourceModel::GetSignedAmount(int32_t amount, bool isNegative) {
    // A negative amount together with the flag would state the sign twice, so it is refused. The
    // test also means the negation below cannot overflow.
    if (amount < 0) {
        throw Platform::ArgumentException("Cannot be negative while calling explicit negative ctor");
    }
    return isNegative ? -amount : amount;
}

bool ResourceModel::TryGetNextRechargeTime(Platform::DateTime& nextRechargeTime) const {
    // Only a positive RechargeMax makes the stored time meaningful.
    if (RechargeMax > 0) {
        nextRechargeTime = NextRechargeTime;
        return true;
    }
    // The out parameter is set on this path too, so a caller that ignores the result reads a
    // default time and not an old value.
    nextRechargeTime = Platform::DateTime();
    return false;
}

void ResourceModel::SetStackCount(int32_t count) {
    // Magnitude may throw, so it runs before either field has changed. A count of -3 gives Amount
    // 3 with Negative true; zero or more clears the flag.
    Amount = Magnitude(count);
    Negative = count < 0;
}

// Runs after a record is read, because reading sets the fields without the constructor's split. A
// stored Amount of -30 becomes 30 with Negative true. An Amount of zero or more keeps the Negative
// that was read, so a second call changes nothing.
void ResourceModel::OnDeserialized() {
    if (Amount < 0) {
        Amount = Magnitude(Amount);
        Negative = true;
    }
}

InventoryItemModel::InventoryItemModel(Platform::String id, Platform::String typeId, int32_t count, bool canStack)
    : ID(std::move(id)), canStack_(canStack), typeId_(std::move(typeId)), stackCount_(count) {
    // Applies the same check as reading does. It has to run in the body, when the ID and type used
    // in its message are already set.
    OnDeserialized();
}

// Checks and changes nothing, hence const. Zero is accepted; a negative count throws, since this
// record has no flag to hold a sign.
void InventoryItemModel::OnDeserialized() const {
    if (stackCount_ < 0) {
        throw Platform::ArgumentException(ID.Value() + " " + typeId_.Value() + " cannot be negative");
    }
}

// Items come first, then resources, whatever their CanStack says.
Platform::Enumerable<Shared::ModelBox> RewardDTO::GetAllModels() const {
    std::vector<Shared::ModelBox> models(RewardedItems.begin(), RewardedItems.end());
    models.insert(models.end(), RewardedResources.begin(), RewardedResources.end());
    return Platform::Enumerable<Shared::ModelBox>::From(std::move(models));
}

// Together with GetNonStackableModels this splits the bundle: the two use opposite CanStack tests,
// so each record lands in exactly one of the lists. Both lists are built during the call, items
// before resources.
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
    // A Cost equal to a default-made ResourceModel means there is none, and it is left out.
    // Otherwise it goes last with its sign unchanged: when stacked, a magnitude of 100 takes 100
    // away only if Negative is true.
    if (!(Cost == ResourceModel{})) {
        models.emplace_back(Cost);
    }
    return Platform::Enumerable<Shared::ModelBox>::From(std::move(models));
}

Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>> PurchaseRewardDTO::GetStackableModels() const {
    std::vector<Shared::Boxed<Shared::IStackableModel>> models = Rewards.GetStackableModels().ToList();
    // Uses the same test for an absent cost as GetAllModels, so the two lists agree on whether the
    // purchase has one.
    if (!(Cost == ResourceModel{})) {
        models.emplace_back(Cost);
    }
    return Platform::Enumerable<Shared::Boxed<Shared::IStackableModel>>::From(std::move(models));
}

}  // namespace Korvel::Models

namespace Korvel::Models {

// The description key comes before the display name key in the parameters. Both are strings, so
// swapping them at a call compiles without complaint.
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

// AfterRead ties OnDeserialized to loading, which is what turns a stored negative Amount into
// magnitude and flag. The quoted names are separate from the C++ members, so renaming a member
// does not change them.
KORVEL_DEFINE_MODEL(Korvel::Models::ResourceModel, "Korvel.Models.ResourceModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IStackableModel>()
        .Constant("Coins", Self::Coins)
        .Constant("Gems", Self::Gems)
        .Constant("Energy", Self::Energy)
        .Constant("RealMoney", Self::RealMoney)
        .Field("ID", &Self::ID)
        .Field("Amount", &Self::Amount)
        .Field("RechargeMax", &Self::RechargeMax)
        .Field("Negative", &Self::Negative)
        .Property("Rechargeable", &Self::Rechargeable)
        .Property("Id", &Self::Id, &Self::SetId)
        .Property("SemanticVersion", &Self::SemanticVersion)
        .Property("CanStack", &Self::CanStack)
        .Property("StackCount", &Self::StackCount, &Self::SetStackCount)
        .Property("IsNegative", &Self::IsNegative, &Self::SetIsNegative)
        .Property("TypeId", &Self::TypeId)
        .AfterRead(&Self::OnDeserialized);
}

// The type, count and stacking flag are private-style members reached through accessor pairs.
// IsNegative has a getter only, in line with a count that may not be negative.
KORVEL_DEFINE_MODEL(Korvel::Models::InventoryItemModel, "Korvel.Models.InventoryItemModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IStackableModel>()
        .Field("ID", &Self::ID)
        .Property("CanStack", &Self::CanStack, &Self::SetCanStack)
        .Property("TypeId", &Self::TypeId, &Self::SetTypeId)
        .Property("StackCount", &Self::StackCount, &Self::SetStackCount)
        .Property("IsNegative", &Self::IsNegative)
        .Property("Id", &Self::Id, &Self::SetId)
        .Property("SemanticVersion", &Self::SemanticVersion)
        .AfterRead(&Self::OnDeserialized);
}

// IsConsumable is registered without a setter, while UsageCount is a plain field.
KORVEL_DEFINE_MODEL(Korvel::Models::ProductModel, "Korvel.Models.ProductModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IGameDataModel>()
        .Constant("TestBundle", Self::TestBundle)
        .Constant("CoinProduct1", Self::CoinProduct1)
        .Constant("CoinProduct2", Self::CoinProduct2)
        .Constant("CoinProduct3", Self::CoinProduct3)
        .Constant("GemProduct1", Self::GemProduct1)
        .Constant("GemProduct2", Self::GemProduct2)
        .Constant("GemProduct3", Self::GemProduct3)
        .Constant("FreeStoreReward", Self::FreeStoreReward)
        .Field("Cost", &Self::Cost)
        .Field("UsageCount", &Self::UsageCount)
        .Field("NameLocalizationKey", &Self::NameLocalizationKey)
        .Field("DescriptionLocalizationKey", &Self::DescriptionLocalizationKey)
        .Field("ID", &Self::ID)
        .Field("BundledProducts", &Self::BundledProducts)
        .Field("BundledResources", &Self::BundledResources)
        .Property("IsConsumable", &Self::IsConsumable)
        .Property("Id", &Self::Id, &Self::SetId)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// Registered as a plain type with no interface and no SemanticVersion, unlike the models around
// it.
KORVEL_DEFINE_TYPE(Korvel::Models::StoreSectionModel, "Korvel.Models.StoreSectionModel", "Korvel.Models") {
    type.Constant("DailyDeals", Self::DailyDeals)
        .Field("ID", &Self::ID)
        .Field("ProductIds", &Self::ProductIds)
        .Property("Id", &Self::Id, &Self::SetId);
}

// The field featureFlag and the property FeatureFlag are two entries whose names differ only in
// the case of the first letter, so they must be told apart by exact case.
KORVEL_DEFINE_MODEL(Korvel::Models::StoreModel, "Korvel.Models.StoreModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IFeatureFlag>()
        .Field("featureFlag", &Self::featureFlag)
        .Field("StoreSections", &Self::StoreSections)
        .Property("Id", &Self::Id)
        .Property("SemanticVersion", &Self::SemanticVersion)
        .Property("FeatureFlag", &Self::FeatureFlag, &Self::SetFeatureFlag);
}

// Id and ResourceId are separate: the record has its own key beside the resource it refers to.
KORVEL_DEFINE_MODEL(Korvel::Models::ResourceRegenerationModel, "Korvel.Models.ResourceRegenerationModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IModel>()
        .Field("GenerationPerDay", &Self::GenerationPerDay)
        .Field("ID", &Self::ID)
        .Field("ResourceId", &Self::ResourceId)
        .Property("SemanticVersion", &Self::SemanticVersion)
        .Property("Id", &Self::Id, &Self::SetId);
}

// Registers the two lists, not the results of the Get...Models functions, which are worked out
// from them on each call.
KORVEL_DEFINE_TYPE(Korvel::Models::RewardDTO, "Korvel.Models.RewardDTO", "Korvel.Models") {
    type.Implements<Korvel::Shared::IDataTransferObject>()
        .Field("ID", &Self::ID)
        .Field("RewardedResources", &Self::RewardedResources)
        .Field("RewardedItems", &Self::RewardedItems)
        .Property("Id", &Self::Id, &Self::SetId)
        .Property("SemanticVersion", &Self::SemanticVersion);
}

// Rewards is a whole RewardDTO held as one field, with Cost beside it and not among the rewarded
// resources.
KORVEL_DEFINE_TYPE(Korvel::Models::PurchaseRewardDTO, "Korvel.Models.PurchaseRewardDTO", "Korvel.Models") {
    type.Implements<Korvel::Shared::IDataTransferObject>()
        .Field("ID", &Self::ID)
        .Field("Rewards", &Self::Rewards)
        .Field("Cost", &Self::Cost)
        .Property("Id", &Self::Id, &Self::SetId)
        .Property("SemanticVersion", &Self::SemanticVersion);
}
