/*
 * Rolls weighted drops, lists board cells and fills creator items. A creator's constructor calls
 * ReloadCreatorItems, which asks the drop table for GetAllDrops; that rolls GetDrop once per drop
 * against the sum from GetTotalWeight. ReloadTimes decides whether the preconfigured ids go in as
 * well.
 */
#include "merge/merge_models.h"

#include <algorithm>
#include <limits>

namespace Korvel::Models {

int32_t MergeItemDropTableModel::GetTotalWeight() const {
    // Summed in 64 bits and then clamped: two weights of 2,000,000,000 give 2,147,483,647 rather
    // than overflowing.
    int64_t total = 0;
    for (const auto& instance : DropInstances) {
        total += instance.weight;
    }
    return static_cast<int32_t>(
        std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Walks the running sum of the weights up to the roll's share of the total. Weights 1, 3 and 6
// with a roll of 0.35 give a threshold of 3.5; the sums 1 and 4 pick the second entry. An empty
// table gives an empty string.
Platform::String MergeItemDropTableModel::GetDrop(float chanceRoll) const {
    const float threshold = static_cast<float>(GetTotalWeight()) * chanceRoll;
    std::vector<const MergeItemDropInstance*> byWeight;
    byWeight.reserve(DropInstances.size());
    for (const auto& instance : DropInstances) {
        byWeight.push_back(&instance);
    }
    // Sorts pointers, so the table keeps its order; stable, so equal weights stay in table order
    // and a given roll picks the same entry.
    std::stable_sort(byWeight.begin(), byWeight.end(),
                     [](const auto* a, const auto* b) { return a->weight < b->weight; });
    float sum = 0.0f;
    for (const auto* instance : byWeight) {
        sum += static_cast<float>(instance->weight);
        if (threshold <= sum) {
            return instance->TypeId;
        }
    }
    return Platform::String("");
}

Platform::List<Platform::String> MergeItemDropTableModel::GetAllDrops(Platform::Random& random) const {
    auto drops = Platform::List<Platform::String>::Empty();
    for (int32_t i = 0; i < CreateCount; ++i) {
        drops.push_back(GetDrop(static_cast<float>(random.NextDouble())));
    }
    return drops;
}

std::vector<Services::BoardPosition> MergeBoardConfigurationModel::GetAllTilePositions() const {
    std::vector<Services::BoardPosition> positions;
    if (Width <= 0 || Height <= 0) {
        return positions;
    }
    positions.reserve(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height));
    // Row by row from 1: a 2 x 2 grid gives (1,1), (2,1), (1,2), (2,2).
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
    // The content list is already empty here, and the reload raises ReloadTimes, so a creator
    // built with 0 ends at 1.
    if (IsCreator) {
        ReloadCreatorItems(mergeItemConfiguration);
    }
}

bool MergeItemModel::IsCreatorFull() const {
    if (!IsCreator) {
        return false;
    }
    const std::size_t expected =
        static_cast<std::size_t>(std::max(0, Configuration.mergeItemDropTable.CreateCount)) +
        Configuration.PreConfiguredSpawnIds.size();
    return ContainsItemIds.size() >= expected;
}

// Appends without clearing what the creator still holds.
void MergeItemModel::ReloadCreatorItems(const MergeItemConfigurationModel& mergeItemConfigurationModel) {
    if (ReloadTimes == 0 && !mergeItemConfigurationModel.PreConfiguredSpawnIds.IsNull()) {
        for (const auto& id : mergeItemConfigurationModel.PreConfiguredSpawnIds) {
            ContainsItemIds.push_back(id);
        }
    }
    // Creator contents are not part of the seed chain: any unpredictable generator serves.
    thread_local Platform::Random random;
    for (auto& id : mergeItemConfigurationModel.mergeItemDropTable.GetAllDrops(random)) {
        ContainsItemIds.push_back(std::move(id));
    }
    ++ReloadTimes;
}

}  // namespace Korvel::Models
