/*
 * Holds the value records of the merge board and registers their fields by name. A board holds its
 * grid configuration and two arrays of items, each item carries its own item type by value, and a
 * creator's type carries the drop table that fills it. Records compare member by member, and the
 * keyed ones answer Id() from a stored string. The registrations at the end list fields and
 * interfaces by hand, apart from the structs, so a change to a struct's members has to be made in
 * both places.
 */
#pragma once

#include <cstdint>

#include "data/model_contracts.h"
#include "platform/runtime/array.h"
#include "platform/runtime/nullable.h"

// The record definitions of the merge board: positions, item types and chains, the board and its
// items. The board's rules and operations live with the merge service.
namespace Korvel::Services {

// A 1-based cell {X, Y}; (0,0) marks an item in the holder.
struct BoardPosition {
    int32_t X = 0;
    int32_t Y = 0;

    BoardPosition() = default;
    BoardPosition(int32_t x, int32_t y) : X(x), Y(y) {}
    // Cells count from 1, so (0,0) can never be a real cell.
    bool IsInStack() const { return X == 0 && Y == 0; }
    bool operator==(const BoardPosition&) const = default;
};

}  // namespace Korvel::Services

namespace Korvel::Models {

struct MergeItemDropInstance {
    Platform::String TypeId;
    // A share of the table's total, not a percentage: 3 in a total of 10 wins about three rolls in
    // ten.
    int32_t weight = 0;
    bool operator==(const MergeItemDropInstance&) const = default;
};

struct MergeItemDropTableModel {
    // How many rolls one reload makes, each on the full table, so a type can come up twice; zero
    // or less makes none.
    int32_t CreateCount = 0;
    Platform::List<MergeItemDropInstance> DropInstances;
    bool operator==(const MergeItemDropTableModel&) const = default;
};

// One item type of a merge chain; keyed by TYPEID (chain id + "+" + item id).
struct MergeItemConfigurationModel final : Shared::IHasType,
                                           Shared::IGameDataModel,
                                           Shared::ModelValue<MergeItemConfigurationModel> {
    Platform::String ChildTypeId;
    int32_t MergeTier = 0;
    bool IsClaimable = false;
    Platform::String ClaimableRewardId;
    Platform::String ClaimableRewardAmount;
    // Copied into an item when it is built, where true also triggers the first fill.
    bool IsCreator = false;
    // In seconds; a value above 0 gives the item HasCooldown.
    int32_t CooldownSeconds = 0;
    // Put in ahead of the rolled drops, and only by a reload that finds ReloadTimes at 0; the list
    // may be null.
    Platform::List<Platform::String> PreConfiguredSpawnIds;
    MergeItemDropTableModel mergeItemDropTable;
    Platform::String TYPEID;

    // TypeId() and Id() both read TYPEID, so SetTypeId changes the two together.
    Platform::String TypeId() const override { return TYPEID; }
    void SetTypeId(Platform::String typeId) { TYPEID = std::move(typeId); }
    Platform::String Id() const override { return TYPEID; }
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IGameDataModel>(*this);
    }
    bool operator==(const MergeItemConfigurationModel&) const = default;
};

// A chain's item types, first tier first; keyed by the chain id.
struct MergeChainConfigurationModel final : Shared::IGameDataModel, Shared::ModelValue<MergeChainConfigurationModel> {
    Platform::Array<MergeItemConfigurationModel> MergeChain;
    Platform::String TypeId;

    Platform::String Id() const override { return TypeId; }
    void SetId(Platform::String id) { TypeId = std::move(id); }
    // The chain first, then its item types in order.
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override {
        // Starts with the chain itself, so a chain of three item types gives four records.
        std::vector<Shared::Boxed<Shared::IGameDataModel>> records{*this};
        records.insert(records.end(), MergeChain.begin(), MergeChain.end());
        return Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>>::From(std::move(records));
    }
    bool operator==(const MergeChainConfigurationModel&) const = default;
};

struct MergeBoardConfigurationModel final : Shared::IGameDataModel,
                                            Shared::IHasType,
                                            Shared::ModelValue<MergeBoardConfigurationModel> {
    static constexpr const char* MetaMergeBoard = "MetaMergeBoard";

    Platform::String TYPEID;
    // Both sizes count cells and start at 0, which FindProblem rejects, so a configuration must be
    // filled in before its board is usable.
    int32_t Width = 0;
    int32_t Height = 0;
    Platform::List<MergeItemConfigurationModel> InitialBoardItems;

    Platform::String Id() const override { return TYPEID; }
    Platform::String TypeId() const override { return TYPEID; }
    void SetTypeId(Platform::String typeId) { TYPEID = std::move(typeId); }
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override {
        // Passes only this record on, in contrast to the chain, which adds its item types.
        return Shared::FlattenSelf<Shared::IGameDataModel>(*this);
    }
    bool operator==(const MergeBoardConfigurationModel&) const = default;
};

// One item on a board (or in its holder).
struct MergeItemModel final : Shared::INestedModel, Shared::ModelValue<MergeItemModel> {
    // Must be filled and unique over the board and its holder for FindProblem to pass.
    Platform::String ID;
    // IsCreator and HasCooldown are worked out from the configuration at construction; writing to
    // Configuration later does not update them.
    bool IsCreator = false;
    bool HasCooldown = false;
    bool IsCobWebbed = false;
    // Goes up by one per reload; a creator built with a value other than 0 skips the preconfigured
    // ids.
    int32_t ReloadTimes = 0;
    Platform::String ReloadedDateTimeString;
    // Holds type ids, not the ID of other items: drops come from TypeId, and FindProblem tests
    // each entry with isKnownType.
    Platform::List<Platform::String> ContainsItemIds;
    MergeItemConfigurationModel Configuration;
    Services::BoardPosition BoardPosition;

    Platform::String Id() const override { return ID; }
    void SetId(Platform::String id) { ID = std::move(id); }
    bool operator==(const MergeItemModel&) const = default;
};

// One board: its configuration, seed chain state, items on cells and items in the holder.
struct MergeBoardModel final : Shared::IPlayerReadOnlyDataModel, Shared::ModelValue<MergeBoardModel> {
    static constexpr const char* MetaMergeBoard = "MetaMergeBoard";

    MergeBoardConfigurationModel Configuration;
    // Creator reloads leave this alone: their rolls come from a generator of their own.
    int32_t RandomSeed = 0;
    // Each one needs a cell of its own inside the grid.
    Platform::Array<MergeItemModel> MergeItems;
    // Entries stay at (0,0) and share one id range with MergeItems.
    Platform::Array<MergeItemModel> MergeItemHolder;
    Platform::String ID;

    Platform::String Id() const override { return ID; }
    void SetId(Platform::String id) { ID = std::move(id); }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerReadOnlyDataModel>(*this);
    }
    bool operator==(const MergeBoardModel&) const = default;
};

}  // namespace Korvel::Models

// Registrations go from held types to their holders, outside the namespace and with full names.
// The strings do not follow a rename of the C++ member.
KORVEL_TYPE(Korvel::Services::BoardPosition, "Korvel.Services.BoardPosition", "Korvel.Models") {
    type.Field("X", &Self::X).Field("Y", &Self::Y);
}
KORVEL_TYPE(Korvel::Models::MergeItemDropInstance, "Korvel.Models.MergeItemDropInstance", "Korvel.Models") {
    type.Field("TypeId", &Self::TypeId).Field("weight", &Self::weight);
}
KORVEL_TYPE(Korvel::Models::MergeItemDropTableModel, "Korvel.Models.MergeItemDropTableModel", "Korvel.Models") {
    type.Field("CreateCount", &Self::CreateCount).Field("DropInstances", &Self::DropInstances);
}
KORVEL_MODEL(Korvel::Models::MergeItemConfigurationModel, "Korvel.Models.MergeItemConfigurationModel",
             "Korvel.Models") {
    // Implements repeats the interfaces from the struct's base list; ModelValue is not among them.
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
}
KORVEL_MODEL(Korvel::Models::MergeChainConfigurationModel, "Korvel.Models.MergeChainConfigurationModel",
             "Korvel.Models") {
    type.Implements<Korvel::Shared::IGameDataModel>()
        .Field("MergeChain", &Self::MergeChain)
        .Field("TypeId", &Self::TypeId);
}
KORVEL_MODEL(Korvel::Models::MergeBoardConfigurationModel, "Korvel.Models.MergeBoardConfigurationModel",
             "Korvel.Models") {
    type.Implements<Korvel::Shared::IGameDataModel>()
        .Implements<Korvel::Shared::IHasType>()
        .Field("TYPEID", &Self::TYPEID)
        .Field("Width", &Self::Width)
        .Field("Height", &Self::Height)
        .Field("InitialBoardItems", &Self::InitialBoardItems);
}
KORVEL_MODEL(Korvel::Models::MergeItemModel, "Korvel.Models.MergeItemModel", "Korvel.Models") {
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
KORVEL_MODEL(Korvel::Models::MergeBoardModel, "Korvel.Models.MergeBoardModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerReadOnlyDataModel>()
        .Field("Configuration", &Self::Configuration)
        .Field("RandomSeed", &Self::RandomSeed)
        .Field("MergeItems", &Self::MergeItems)
        .Field("MergeItemHolder", &Self::MergeItemHolder)
        .Field("ID", &Self::ID);
}
