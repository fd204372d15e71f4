#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "board/merge_models.h"
#include "data/model_contracts.h"
#include "platform/runtime/array.h"
#include "platform/runtime/object_value.h"

// Board actions described for a later check, the per-board queue of them, and the plain reward
// lists of missions.
namespace Korvel::Services {

// One board action: the merge-service operation that performs it and its arguments in order (the
// board id first). Arguments are texts, arrays of texts or cells.
struct MergeBoardAction {
    static constexpr const char* AddMergeItems = "AddMergeItems";
    static constexpr const char* MoveMergeItem = "MoveMergeItem";
    static constexpr const char* MergeItems = "MergeItems";
    static constexpr const char* MoveMergeItemFromHolder = "MoveMergeItemFromHolder";

    Platform::String MethodName;
    Platform::Array<Platform::ObjectValue> Parameters;

    static MergeBoardAction Create(Platform::String methodName,
                                   std::vector<Platform::ObjectValue> parameters) {
        MergeBoardAction action;
        action.MethodName = std::move(methodName);
        action.Parameters = Platform::Array<Platform::ObjectValue>(std::move(parameters));
        return action;
    }
    bool operator==(const MergeBoardAction&) const = default;
};

// The actions of one board that await validation, with the boards before and after them.
struct MergeActionQueueModel final : Shared::ModelValue<MergeActionQueueModel> {
    static constexpr const char* IdSuffix = "-MergeActionQueueModel";

    Platform::List<MergeBoardAction> Queue;
    int32_t ActionsBeforeValidation = 0;
    Models::MergeBoardModel MergeBoardBeforeActionValidation;
    Models::MergeBoardModel MergeBoardAfterActionValidation;

    // The board's id + "-MergeActionQueueModel".
    static Platform::String CreateId(const Models::MergeBoardModel& mergeBoardModel) {
        return mergeBoardModel.ID + IdSuffix;
    }

    Platform::String Id() const override { return id_; }
    void SetId(Platform::String id) { id_ = std::move(id); }
    bool IsEmpty() const { return Queue.empty(); }
    bool ShouldForceValidate() const { return static_cast<int64_t>(Queue.size()) >= ActionsBeforeValidation; }
    // The queued actions in order; the queue is left empty.
    Platform::Array<MergeBoardAction> FlushQueue() {
        Platform::Array<MergeBoardAction> actions(Queue.Vector());
        Queue.clear();
        return actions;
    }
    bool operator==(const MergeActionQueueModel&) const = default;

private:
    Platform::String id_;
};

// A plain list of reward type ids.
struct DropTable {
    int32_t CreateCount = 0;
    Platform::List<Platform::String> RewardIds;

    Platform::Array<Platform::String> RollDrops() const {
        return Platform::Array<Platform::String>(RewardIds.Vector());
    }
    bool operator==(const DropTable&) const = default;
};

struct MergeTierData {
    int32_t MergeTier = 0;
    Platform::String SpriteId;
    bool IsClaimable = false;
    Platform::String ClaimRewardId;
    bool IsCreator = false;
    Services::DropTable DropTable;
    bool operator==(const MergeTierData&) const = default;
};

struct MergeItemConfiguration_LEGACY {
    Platform::String Id;
    Platform::List<MergeTierData> MergeTiers;

    bool TryGetMergeTierData(int32_t mergeTier, MergeTierData& mergeTierData) const {
        if (mergeTier >= 0 && static_cast<std::size_t>(mergeTier) < MergeTiers.size()) {
            mergeTierData = MergeTiers[static_cast<std::size_t>(mergeTier)];
            return true;
        }
        mergeTierData = MergeTierData();
        return false;
    }
    bool operator==(const MergeItemConfiguration_LEGACY&) const = default;
};

}  // namespace Korvel::Services

KORVEL_DECLARE_TYPE(Korvel::Services::MergeBoardAction);
KORVEL_DECLARE_TYPE(Korvel::Services::MergeActionQueueModel);
KORVEL_DECLARE_TYPE(Korvel::Services::DropTable);
KORVEL_DECLARE_TYPE(Korvel::Services::MergeTierData);
KORVEL_DECLARE_TYPE(Korvel::Services::MergeItemConfiguration_LEGACY);
