/*
 * Merge items get their contents here: constructing a creator calls ReloadCreatorItems, which
 * draws from the drop table through GetAllDrops and GetDrop. The board configuration enumerates
 * its cells, and the rest registers the models' fields and constants under fixed names. During
 * static initialization three of the record types are also handed to KeepOutOfOtherGameData; those
 * calls are joined by &&, so a false answer ends the chain.
 */
#include "board/merge_models.h"

#include <algorithm>
#include <limits>

#include "data/data_envelopes.h"

namespace Korvel::Models {

int32_t MergeItemDropTableModel::GetTotalWeight() const {
    // The sum is kept in 64 bits and clamped at the end, so large weights saturate instead of
    // overflowing: two weights of 2,000,000,000 give 2,147,483,647. A table without entries gives
    // 0.
    int64_t total = 0;
    for (const auto& instance : DropInstances) {
        total += instance.weight;
    }
    return static_cast<int32_t>(
        std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Scales the roll to the total weight and walks the entries from lightest to heaviest until the
// running sum reaches it. Weights 70, 10 and 20 with a roll of 0.25 give a threshold of 25; the
// sums run 10, 30, so the entry of weight 20 is drawn. An empty table, or a roll too far above 1,
// falls through to the empty string.
Platform::String MergeItemDropTableModel::GetDrop(float chanceRoll) const {
    const float threshold = static_cast<float>(GetTotalWeight()) * chanceRoll;
    std::vector<const MergeItemDropInstance*> byWeight;
    byWeight.reserve(DropInstances.size());
    for (const auto& instance : DropInstances) {
        byWeight.push_back(&instance);
    }
    // The sort must be stable: entries of equal weight keep their table order, so a given roll
    // picks the same entry each time. Sorting pointers leaves the table itself untouched.
    std::stable_sort(byWeight.begin(), byWeight.end(),
                     [](const auto* a, const auto* b) { return a->weight < b->weight; });
    float sum = 0.0f;
    for (const auto* instance : byWeight) {
        sum += static_cast<float>(instance->weight);
        // The comparison includes equality, so a threshold exactly on a border goes to the lighter
        // entry: weights 1 and 3 with a roll of 0.25 give a threshold of 1 and draw the first.
        if (threshold <= sum) {
            return instance->TypeId;
        }
    }
    return Platform::String("");
}

Platform::List<Platform::String> MergeItemDropTableModel::GetAllDrops(Platform::Random& random) const {
    auto drops = Platform::List<Platform::String>::Empty();
    // Each pass makes an independent roll, so one type may come up several times. A CreateCount of
    // zero or less gives an empty list.
    for (int32_t i = 0; i < CreateCount; ++i) {
        drops.push_back(GetDrop(static_cast<float>(random.NextDouble())));
    }
    return drops;
}

std::vector<Services::BoardPosition> MergeBoardConfigurationModel::GetAllTilePositions() const {
    std::vector<Services::BoardPosition> positions;
    // This has to come before reserve, where a negative size cast to size_t would turn into a huge
    // request.
    if (Width <= 0 || Height <= 0) {
        return positions;
    }
    positions.reserve(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height));
    // Cells count from 1 and run row by row: a 3 x 2 grid gives (1,1), (2,1), (3,1), (1,2), (2,2),
    // (3,2). Position (0,0) is never produced; it belongs to the holder.
    for (int32_t y = 1; y <= Height; ++y) {
        for (int32_t x = 1; x <= Width; ++x) {
            positions.emplace_back(x, y);
        }
    }
    return positions;
}

MergeItemModel::MergeItemModel(Platform::String id, const MergeItemConfigurationModel& mergeItemConfiguration,
                               bool cobWebbed, int32_t reloadTimes, Platform::String reloadedDateTimeString,
                               Services::BoardPosition position)
    : ID(std::move(id)),
      IsCreator(mergeItemConfiguration.IsCreator),
      HasCooldown(mergeItemConfiguration.CooldownSeconds > 0),
      IsCobWebbed(cobWebbed),
      ReloadTimes(reloadTimes),
      ReloadedDateTimeString(std::move(reloadedDateTimeString)),
      ContainsItemIds(Platform::List<Platform::String>::Empty()),
      Configuration(mergeItemConfiguration),
      BoardPosition(position) {
    // The fill reads ReloadTimes and appends to ContainsItemIds, so it runs after the
    // initializers. It also counts as a reload: a creator built with reloadTimes 0 ends up with 1.
    if (IsCreator) {
        ReloadCreatorItems(mergeItemConfiguration);
    }
}

bool MergeItemModel::IsCreatorFull() const {
    if (!IsCreator) {
        return false;
    }
    // With a CreateCount of 4 and two preconfigured ids, 6 contents make the creator full, which
    // is what its first fill delivers. The max keeps a negative CreateCount from becoming an
    // enormous unsigned number that no contents could reach.
    const std::size_t expected =
        static_cast<std::size_t>(std::max(0, Configuration.mergeItemDropTable.CreateCount)) +
        Configuration.PreConfiguredSpawnIds.size();
    return ContainsItemIds.size() >= expected;
}

void MergeItemModel::ReloadCreatorItems(const MergeItemConfigurationModel& mergeItemConfigurationModel) {
    // Preconfigured ids are added on the first fill, ahead of the random drops; a creator whose
    // ReloadTimes is already above 0 gets drops alone. Existing contents are not cleared, so a
    // reload adds to what is left.
    if (ReloadTimes == 0 && !mergeItemConfigurationModel.PreConfiguredSpawnIds.IsNull()) {
        for (const auto& id : mergeItemConfigurationModel.PreConfiguredSpawnIds) {
            ContainsItemIds.push_back(id);
        }
    }
    // Creator contents are not part of the seed chain: any unpredictable generator serves.
    thread_local Platform::Random random;
    // GetAllDrops returns a fresh list that lives until the loop ends, so its strings can be moved
    // out.
    for (auto& id : mergeItemConfigurationModel.mergeItemDropTable.GetAllDrops(random)) {
        ContainsItemIds.push_back(std::move(id));
    }
    // Counted last, because the test at the top needs the number of earlier fills.
    ++ReloadTimes;
}

}  // namespace Korvel::Models

KORVEL_DEFINE_TYPE(Korvel::Services::BoardPosition, "Korvel.Services.BoardPosition", "Korvel.Models") {
    type.Field("X", &Self::X).Field("Y", &Self::Y);
}

KORVEL_DEFINE_TYPE(Korvel::Models::MergeItemDropInstance, "Korvel.Models.MergeItemDropInstance", "Korvel.Models") {
    type.Field("TypeId", &Self::TypeId).Field("weight", &Self::weight);
}

KORVEL_DEFINE_TYPE(Korvel::Models::MergeItemDropTableModel, "Korvel.Models.MergeItemDropTableModel",
            "Korvel.Models") {
    type.Field("CreateCount", &Self::CreateCount).Field("DropInstances", &Self::DropInstances);
}

// The registered names repeat the members' exact spelling, mixed case included, as in
// mergeItemDropTable and TYPEID. Renaming a member does not change the string beside it.
KORVEL_DEFINE_MODEL(Korvel::Models::MergeItemConfigurationModel, "Korvel.Models.MergeItemConfigurationModel",
             "Korvel.Models") {
    type.Implements<Korvel::Shared::IHasType>()
        .Implements<Korvel::Shared::IGameDataModel>()
        .Field("ChildTypeId", &Self::ChildTypeId)
        .Field("MergeTier", &Self::MergeTier)
        .Field("IsClaimable", &Self::IsClaimable)
        .Field("ClaimableRewardId", &Self::ClaimableRewardId)
        .Field("ClaimableRewardAmount", &Self::ClaimableRewardAmount)
        .Field("IsCreator", &Self::IsCreator)
        .Field("CooldownSeconds", &Self::CooldownSeconds)
        .Field("PreConfiguredSpawnIds", &Self::PreConfiguredSpawnIds)
        .Field("mergeItemDropTable", &Self::mergeItemDropTable)
        .Field("TYPEID", &Self::TYPEID);
    type.Constant("Empty", Self::Empty);
// #item turns the entry into the constant's name and Self::item reads its value, so an entry
// without a matching static member fails to compile. The chain argument is ignored.
#define KORVEL_MERGE_ITEM_REGISTER(chain, item) type.Constant(#item, Self::item);
    KORVEL_MERGE_ITEM_IDS(KORVEL_MERGE_ITEM_REGISTER)
#undef KORVEL_MERGE_ITEM_REGISTER
}

KORVEL_DEFINE_MODEL(Korvel::Models::MergeChainConfigurationModel, "Korvel.Models.MergeChainConfigurationModel",
             "Korvel.Models") {
    type.Implements<Korvel::Shared::IGameDataModel>()
        .Field("MergeChain", &Self::MergeChain)
        .Field("TypeId", &Self::TypeId);
#define KORVEL_MERGE_CHAIN_REGISTER(chain) type.Constant(#chain, Self::chain);
    KORVEL_MERGE_CHAIN_IDS(KORVEL_MERGE_CHAIN_REGISTER)
#undef KORVEL_MERGE_CHAIN_REGISTER
}

KORVEL_DEFINE_MODEL(Korvel::Models::MergeBoardConfigurationModel, "Korvel.Models.MergeBoardConfigurationModel",
             "Korvel.Models") {
    type.Implements<Korvel::Shared::IGameDataModel>()
        .Implements<Korvel::Shared::IHasType>()
        .Field("TYPEID", &Self::TYPEID)
        .Field("Width", &Self::Width)
        .Field("Height", &Self::Height)
        .Field("InitialBoardItems", &Self::InitialBoardItems);
}

// Configuration is a field of the item, so every item carries its own configuration record along
// with its state.
KORVEL_DEFINE_MODEL(Korvel::Models::MergeItemModel, "Korvel.Models.MergeItemModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::INestedModel>()
        .Field("ID", &Self::ID)
        .Field("IsCreator", &Self::IsCreator)
        .Field("HasCooldown", &Self::HasCooldown)
        .Field("IsCobWebbed", &Self::IsCobWebbed)
        .Field("ReloadTimes", &Self::ReloadTimes)
        .Field("ReloadedDateTimeString", &Self::ReloadedDateTimeString)
        .Field("ContainsItemIds", &Self::ContainsItemIds)
        .Field("Configuration", &Self::Configuration)
        .Field("BoardPosition", &Self::BoardPosition);
}

KORVEL_DEFINE_MODEL(Korvel::Models::MergeBoardModel, "Korvel.Models.MergeBoardModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Field("Configuration", &Self::Configuration)
        .Field("RandomSeed", &Self::RandomSeed)
        .Field("MergeItems", &Self::MergeItems)
        .Field("MergeItemHolder", &Self::MergeItemHolder)
        .Field("ID", &Self::ID);
}

namespace {
// The board's records travel with the board, not with the title's other game data.
[[maybe_unused]] const bool boardRecordsKeptOut =
    Korvel::Models::Detail::KeepOutOfOtherGameData(
        Korvel::Shared::ModelTypeOf<Korvel::Models::MergeItemConfigurationModel>()) &&
    Korvel::Models::Detail::KeepOutOfOtherGameData(
        Korvel::Shared::ModelTypeOf<Korvel::Models::MergeChainConfigurationModel>()) &&
    Korvel::Models::Detail::KeepOutOfOtherGameData(Korvel::Shared::ModelTypeOf<Korvel::Models::MergeBoardModel>());
}  // namespace
