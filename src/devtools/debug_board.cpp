/*
 * Performs the debug window's board actions on a stored merge board. Each public call reads a
 * fresh board record, changes that private copy with the board's own methods and hands it to the
 * asynchronous database, so nothing is kept between calls. The free coroutines above the class
 * carry the asynchronous part: they take their arguments by value, because the calls that start
 * them return before the work has to be finished.
 */
#include "devtools/debug_board.h"

#include "data/i_database.h"

namespace Korvel::Views::Engine {

namespace {

// Owns the board in its own frame and returns a copy of the items, so the list does not depend on
// the caller's board.
Platform::Task<std::vector<Models::MergeItemModel>> ItemsOf(Models::MergeBoardModel board) {
    co_return board.MergeItems.Vector();
}

// Waits for a store and then reports true; a failed store comes out of the await instead. Holding
// keep stops the debug board from being destroyed meanwhile. Cooldown skipping ends through here
// as well as removal.
Platform::Task<bool> Removed(std::shared_ptr<DatabaseDebugBoard> keep, Platform::Task<> stored) {
    (void)keep;
    co_await stored;
    co_return true;
}

Platform::Task<bool> AddToHolder(Models::MergeBoardModel board, Platform::Array<Platform::String> typeIds,
                                 std::shared_ptr<Services::IMergeService> mergeService,
                                 std::function<Platform::Task<>(Models::MergeBoardModel)> store,
                                 Platform::CancellationToken ct) {
    std::vector<Models::MergeItemModel> items;
    for (const auto& typeId : typeIds) {
        const Models::MergeItemConfigurationModel configuration =
            co_await mergeService->GetMergeItemConfiguration(typeId, ct);
        // An empty TYPEID marks a type without a configuration. For {A, unknown, B} the holder
        // gets two items, A then B.
        if (configuration.TYPEID.IsNullOrEmpty()) {
            continue;
        }
        items.push_back(board.CreateMergeItem(configuration, false, 0, "", Services::BoardPosition{}));
    }
    // Added in one call after the loop, so a failing configuration lookup leaves nothing half
    // stored.
    board.AddMergeItemsToHolder(items);
    co_await store(std::move(board));
    co_return true;
}

}  // namespace

DatabaseDebugBoard::DatabaseDebugBoard(Platform::String boardId, std::shared_ptr<Services::IMergeService> mergeService,
                                       std::shared_ptr<Shared::ISynchronousDatabase> database,
                                       std::shared_ptr<Shared::IAsynchronousDatabase> asyncDatabase)
    : boardId_(std::move(boardId)),
      mergeService_(std::move(mergeService)),
      database_(std::move(database)),
      asyncDatabase_(std::move(asyncDatabase)) {}

Models::MergeBoardModel DatabaseDebugBoard::Board() const {
    Models::MergeBoardModel board = database_->GetOrDefault<Models::MergeBoardModel>(boardId_, "DebugBoard");
    if (board.ID.IsNullOrEmpty()) {
        throw Platform::InvalidOperationException("There is no merge board \"" + boardId_.Value() + "\"");
    }
    return board;
}

Platform::Task<> DatabaseDebugBoard::Store(Models::MergeBoardModel board, Platform::CancellationToken ct) {
    return asyncDatabase_->Upsert(board, std::move(ct), "DebugBoard");
}

Platform::Task<std::vector<Models::MergeItemModel>> DatabaseDebugBoard::GetAllMergeItems(Platform::CancellationToken) {
    return ItemsOf(Board());
}

Platform::Task<bool> DatabaseDebugBoard::RemoveMergeItem(Platform::String id, Platform::CancellationToken ct) {
    Models::MergeBoardModel board = Board();
    board.RemoveMergeItem(id);
    return Removed(shared_from_this(), Store(std::move(board), std::move(ct)));
}

Platform::Task<bool> DatabaseDebugBoard::SkipAllCreatorCooldowns(Platform::CancellationToken ct) {
    Models::MergeBoardModel board = Board();
    // The ids are gathered first because refreshing changes the board, which must not happen while
    // its items are being iterated.
    std::vector<Platform::String> reloading;
    for (const auto& item : board.MergeItems) {
        if (item.IsCreator && item.IsReloading()) {
            reloading.push_back(item.ID);
        }
    }
    for (const auto& id : reloading) {
        board.RefreshMergeItemModel(id);
    }
    return Removed(shared_from_this(), Store(std::move(board), std::move(ct)));
}

Platform::Task<bool> DatabaseDebugBoard::AddMergeItemsToHolder(Platform::Array<Platform::String> typeIds,
                                                               Platform::CancellationToken ct) {
    // The store callback runs after this call may have returned, so it holds a shared pointer
    // instead of a bare this.
    auto self = shared_from_this();
    return AddToHolder(Board(), std::move(typeIds), mergeService_,
                       [self, ct](Models::MergeBoardModel board) { return self->Store(std::move(board), ct); }, ct);
}

}  // namespace Korvel::Views::Engine
