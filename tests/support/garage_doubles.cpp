/*
 * Applies a completed quest to the saved merge board: the consumed items go, the reward joins the
 * holder unless its id is empty, and one upsert stores the result.
 */
#include "support/garage_doubles.h"

namespace Testing {

Platform::Task<bool> BoardStandIn::Consume(Korvel::Models::MergeQuestCompleteData data, Platform::CancellationToken ct) {
    auto database = database_;
    Korvel::Models::MergeBoardModel board =
        database->GetOrDefault<Korvel::Models::MergeBoardModel>(Platform::String("MetaMergeBoard"), "BoardStandIn");
    for (const auto& removed : data.RemovedItems) {
        board.RemoveMergeItem(removed.ID);
    }
    const Platform::String reward = data.MergeQuestConfiguration.RewardMergeItemId;
    for (const auto& type : types_) {
        if (!reward.IsNullOrEmpty() && type.Id() == reward) {
            board.AddMergeItemToHolder(board.CreateMergeItem(type, false, 0, "", {}));
        }
    }
    co_await database->Upsert(board, ct, "BoardStandIn");
    co_return true;
}

}  // namespace Testing
