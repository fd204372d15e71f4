#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/merge_item_ids.h"
#include "data/model_contracts.h"
#include "foundation/option.h"
#include "platform/runtime/array.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/random.h"

// The record definitions of the merge board: positions, item types and chains, the board and its
// items, with the board's queries and rules.
namespace Korvel::Services {

// A 1-based cell {X, Y}; (0,0) marks an item in the holder.
struct BoardPosition {
    int32_t X = 0;
    int32_t Y = 0;

    BoardPosition() = default;
    BoardPosition(int32_t x, int32_t y) : X(x), Y(y) {}
    bool IsInStack() const { return X == 0 && Y == 0; }
    // "X,Y".
    std::string ToString() const { return std::to_string(X) + "," + std::to_string(Y); }
    bool operator==(const BoardPosition&) const = default;
};

}  // namespace Korvel::Services

namespace Korvel::Models {

struct MergeItemDropInstance {
    Platform::String TypeId;
    int32_t weight = 0;
    bool operator==(const MergeItemDropInstance&) const = default;
};

struct MergeItemDropTableModel {
    int32_t CreateCount = 0;
    Platform::List<MergeItemDropInstance> DropInstances;

    int32_t GetTotalWeight() const;
    // The type whose weight band, walked lightest first, holds total × chanceRoll; "" when none does.
    Platform::String GetDrop(float chanceRoll) const;
    // CreateCount rolls in order.
    Platform::List<Platform::String> GetAllDrops(Platform::Random& random) const;

    bool operator==(const MergeItemDropTableModel&) const = default;
};

// One item type of a merge chain; keyed by TYPEID (chain id + "+" + item id).
struct MergeItemConfigurationModel final : Shared::IHasType,
                                           Shared::IGameDataModel,
                                           Shared::ModelValue<MergeItemConfigurationModel> {
    static constexpr const char* Empty = "";
#define KORVEL_MERGE_ITEM_CONSTANT(chain, item) static constexpr const char* item = #chain "+" #item;
    KORVEL_MERGE_ITEM_IDS(KORVEL_MERGE_ITEM_CONSTANT)
#undef KORVEL_MERGE_ITEM_CONSTANT

    Platform::String ChildTypeId;
    int32_t MergeTier = 0;
    bool IsClaimable = false;
    Platform::String ClaimableRewardId;
    Platform::String ClaimableRewardAmount;
    bool IsCreator = false;
    int32_t CooldownSeconds = 0;
    Platform::List<Platform::String> PreConfiguredSpawnIds;
    MergeItemDropTableModel mergeItemDropTable;
    Platform::String TYPEID;

    Platform::String TypeId() const override {
        return TYPEID;
    }
    void SetTypeId(Platform::String typeId) {
        TYPEID = std::move(typeId);
    }
    Platform::String Id() const override {
        return TYPEID;
    }
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IGameDataModel>(*this);
    }

    bool IsMaxTier() const {
        return ChildTypeId.IsNullOrEmpty();
    }
    // Same type (exact) and a next tier to merge into.
    bool CanMerge(const MergeItemConfigurationModel& other) const {
        return TYPEID == other.TYPEID && !ChildTypeId.IsNullOrEmpty();
    }
    // The type's picture in the item sprite atlas: "MergeItemSpriteAtlas+" + TYPEID.
    Platform::String GetSpriteId() const {
        return "MergeItemSpriteAtlas+" + TYPEID;
    }

    bool operator==(const MergeItemConfigurationModel&) const = default;
};

// A chain's item types, first tier first; keyed by the chain id.
struct MergeChainConfigurationModel final : Shared::IGameDataModel,
                                            Shared::ModelValue<MergeChainConfigurationModel> {
#define KORVEL_MERGE_CHAIN_CONSTANT(chain) static constexpr const char* chain = #chain;
    KORVEL_MERGE_CHAIN_IDS(KORVEL_MERGE_CHAIN_CONSTANT)
#undef KORVEL_MERGE_CHAIN_CONSTANT

    Platform::Array<MergeItemConfigurationModel> MergeChain;
    Platform::String TypeId;

    Platform::String Id() const override {
        return TypeId;
    }
    void SetId(Platform::String id) {
        TypeId = std::move(id);
    }
    // The chain first, then its item types in order.
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override {
        std::vector<Shared::Boxed<Shared::IGameDataModel>> records{*this};
        records.insert(records.end(), MergeChain.begin(), MergeChain.end());
        return Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>>::From(std::move(records));
    }
    // chain id + "+" + mergeItemId.
    Platform::String CreateMergeItemId(const Platform::String& mergeItemId) const {
        return Shared::IGameDataModel::CreateCompositeKey(TypeId, mergeItemId);
    }
    bool operator==(const MergeChainConfigurationModel&) const = default;
};

struct MergeBoardConfigurationModel final : Shared::IGameDataModel,
                                            Shared::IHasType,
                                            Shared::ModelValue<MergeBoardConfigurationModel> {
    static constexpr const char* MetaMergeBoard = "MetaMergeBoard";

    Platform::String TYPEID;
    int32_t Width = 0;
    int32_t Height = 0;
    Platform::List<MergeItemConfigurationModel> InitialBoardItems;

    Platform::String Id() const override { return TYPEID; }
    Platform::String TypeId() const override { return TYPEID; }
    void SetTypeId(Platform::String typeId) { TYPEID = std::move(typeId); }
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IGameDataModel>(*this);
    }

    int32_t MaxMergeItemCount() const { return Width * Height; }
    // Every cell row by row: Y from 1 to Height, X from 1 to Width within a row.
    std::vector<Services::BoardPosition> GetAllTilePositions() const;
    // Copies are deep: the clone's initial items are its own.
    MergeBoardConfigurationModel Clone() const { return *this; }
    // Inside the grid: 1..Width, 1..Height.
    bool Contains(const Services::BoardPosition& position) const {
        return position.X >= 1 && position.X <= Width && position.Y >= 1 && position.Y <= Height;
    }

    bool operator==(const MergeBoardConfigurationModel&) const = default;
};

// One item on a board (or in its holder).
struct MergeItemModel final : Shared::INestedModel, Shared::ModelValue<MergeItemModel> {
    // The invariant general date and time form of a cooldown's end.
    static constexpr const char* ReloadedDateTimeFormat = "MM/dd/yyyy HH:mm:ss";

    Platform::String ID;
    bool IsCreator = false;
    bool HasCooldown = false;
    bool IsCobWebbed = false;
    int32_t ReloadTimes = 0;
    Platform::String ReloadedDateTimeString;
    // Copies are deep; the board rules take a spawned id out of the one board record they work on.
    Platform::List<Platform::String> ContainsItemIds;
    MergeItemConfigurationModel Configuration;
    Services::BoardPosition BoardPosition;

    MergeItemModel() = default;
    // A creator is filled at once (ReloadCreatorItems), which adds 1 to ReloadTimes.
    MergeItemModel(Platform::String id, const MergeItemConfigurationModel& mergeItemConfiguration,
                   bool cobWebbed, int32_t reloadTimes, Platform::String reloadedDateTimeString,
                   Services::BoardPosition position);

    Platform::String Id() const override { return ID; }
    void SetId(Platform::String id) { ID = std::move(id); }

    bool InStack() const { return BoardPosition.IsInStack(); }
    bool IsReloading() const { return HasCooldown && !ReloadedDateTimeString.IsNullOrEmpty(); }
    bool CanSpawnFromCreator() const {
        return IsCreator && !IsCobWebbed && !IsReloading() && !ContainsItemIds.empty();
    }
    bool IsCreatorFull() const;

    // Pre-configured ids on the first fill only, then CreateCount unseeded rolls; ReloadTimes + 1.
    void ReloadCreatorItems(const MergeItemConfigurationModel& mergeItemConfigurationModel);

    static Platform::String FormatReloadedDateTime(const Platform::DateTime& time) {
        return Platform::String(time.ToString(ReloadedDateTimeFormat));
    }

    bool operator==(const MergeItemModel&) const = default;
};

// The three answers of a spawn from a creator.
struct SpawnResult {
    bool Spawned = false;
    // The creator gave its last item and left the board.
    bool ShouldDispose = false;
    // The creator gave its last item.
    bool Emptied = false;
    bool operator==(const SpawnResult&) const = default;
};

// One board: its configuration, seed chain state, items on cells and items in the holder. Every item
// id and every random free cell is one draw of RandomSeed, so the same board put through the same
// operations gives the same ids and cells.
struct MergeBoardModel final : Shared::IPlayerReadOnlyDataModel, Shared::ModelValue<MergeBoardModel> {
    static constexpr const char* MetaMergeBoard = "MetaMergeBoard";
    static constexpr const char* ExperienceItemTypeId =
        MergeItemConfigurationModel::ExperienceStackMergeItem1;

    MergeBoardConfigurationModel Configuration;
    int32_t RandomSeed = 0;
    Platform::Array<MergeItemModel> MergeItems;
    Platform::Array<MergeItemModel> MergeItemHolder;
    Platform::String ID;

    MergeBoardModel() = default;
    // A new board: the initial items row by row, cob-webbed but for indexes 30 to 32, the overflow in
    // the holder. InvalidOperationException when an initial type is missing from the given records.
    MergeBoardModel(Platform::String id, const MergeBoardConfigurationModel& configuration,
                    int32_t initialRandomSeed,
                    const std::vector<MergeItemConfigurationModel>& initialItemConfigurationModels);

    Platform::String Id() const override { return ID; }
    void SetId(Platform::String id) { ID = std::move(id); }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerReadOnlyDataModel>(*this);
    }

    // Queries; "items" are the items on cells, the holder is searched only where named.
    int32_t HolderItemCount() const { return static_cast<int32_t>(MergeItemHolder.size()); }
    Shared::Option<MergeItemModel> PeekNextHolderItem() const;
    int32_t GetCurrentMergeItemCount() const { return static_cast<int32_t>(MergeItems.size()); }
    bool IsFull() const { return GetCurrentMergeItemCount() >= Configuration.MaxMergeItemCount(); }
    bool IsHolderEmpty() const { return MergeItemHolder.empty(); }
    int32_t GetNumberOfEmptyPositions() const {
        return Configuration.MaxMergeItemCount() - GetCurrentMergeItemCount();
    }
    bool IsPositionFree(const Services::BoardPosition& position) const;
    Shared::Option<MergeItemModel> GetMergeItemOrDefault(const Platform::String& id) const;
    // Cells row by row that no item of existingMergeItems stands on.
    std::vector<Services::BoardPosition> GetAllEmptyPositions(
        const std::vector<MergeItemModel>& existingMergeItems) const;
    std::vector<Services::BoardPosition> GetAllEmptyPositions() const {
        return GetAllEmptyPositions(MergeItems.Vector());
    }
    // One draw of the seed chain, also when no cell is given.
    Shared::Option<Services::BoardPosition> GetRandomEmptyPositionOrDefault(
        const std::vector<Services::BoardPosition>& emptyBoardPositions);
    Shared::Option<Services::BoardPosition> GetRandomEmptyPositionOrDefault() {
        return GetRandomEmptyPositionOrDefault(GetAllEmptyPositions());
    }
    // A new item with a seeded id (one draw); the board's arrays stay as they are.
    MergeItemModel CreateMergeItem(const MergeItemConfigurationModel& configurationModel, bool cobWebbed,
                                   int32_t reloadTimes, Platform::String reloadedTimeString,
                                   Services::BoardPosition position);

    // The rules.
    MergeItemModel AddMergeItem(MergeItemModel mergeItem, bool useRandomPosition);
    Platform::Array<MergeItemModel> AddMergeItems(const std::vector<MergeItemModel>& mergeItems,
                                                  bool setToRandomPosition, bool setToHolder);
    MergeItemModel AddMergeItemToHolder(MergeItemModel mergeItem);
    Platform::Array<MergeItemModel> AddMergeItemsToHolder(const std::vector<MergeItemModel>& mergeItems);
    bool CanMoveFromHolder() const;
    bool TryMoveFromHolder(MergeItemModel& mergeItem);
    // Refused onto any cell outside the grid (the holder's (0,0) included), onto an occupied cell
    // and for a cob-webbed item.
    bool TryMoveMergeItem(const Platform::String& mergeItemId, Services::BoardPosition position,
                          MergeItemModel& movedMergeItem);
    // Column by column, the nearest free cell other than position itself; (-1,-1) when none.
    bool GetClosestEmptySlot(Services::BoardPosition position, Services::BoardPosition& result) const;
    SpawnResult TrySpawnItemFromCreator(const Platform::String& mergeItemId, Services::BoardPosition position,
                                        const MergeItemConfigurationModel& createdConfiguration,
                                        const Platform::DateTime& currentTrueTime,
                                        MergeItemModel& spawnedMergeItem);
    bool RefreshMergeItemModel(const Platform::String& id);
    void RemoveMergeItem(const Platform::String& id);
    bool TryCollectItem(const Platform::String& itemId);
    bool CanMerge(const MergeItemModel& itemModel, const MergeItemModel& targetItemModel) const;
    bool IsSurroundedByCobwebs(Services::BoardPosition modelBoardPosition) const;
    bool TryMergeItems(const Platform::String& mergedItemId, const Platform::String& mergeTargetItemId,
                       const MergeItemConfigurationModel& mergeResultConfiguration,
                       const MergeItemConfigurationModel& experienceItemConfiguration,
                       MergeItemModel& mergeResult, MergeItemModel& experienceSpawnResult);

    bool operator==(const MergeBoardModel&) const = default;

private:
    const MergeItemModel* FindOnCells(const Platform::String& id) const;
};

}  // namespace Korvel::Models

KORVEL_DECLARE_TYPE(Korvel::Services::BoardPosition);
KORVEL_DECLARE_TYPE(Korvel::Models::MergeItemDropInstance);
KORVEL_DECLARE_TYPE(Korvel::Models::MergeItemDropTableModel);
KORVEL_DECLARE_TYPE(Korvel::Models::MergeItemConfigurationModel);
KORVEL_DECLARE_TYPE(Korvel::Models::MergeChainConfigurationModel);
KORVEL_DECLARE_TYPE(Korvel::Models::MergeBoardConfigurationModel);
KORVEL_DECLARE_TYPE(Korvel::Models::MergeItemModel);
KORVEL_DECLARE_TYPE(Korvel::Models::MergeBoardModel);
