#pragma once

#include <memory>
#include <vector>

#include "board/i_merge_service.h"
#include "platform/runtime/array.h"
#include "platform/runtime/task.h"

namespace Korvel::Shared {
class IAsynchronousDatabase;
class ISynchronousDatabase;
}  // namespace Korvel::Shared

namespace Korvel::Views::Engine {

// The meta board as the debug window's board actions reach it. Each change is stored before its
// task ends; a missing board fails the task.
class IDebugBoard {
public:
    virtual ~IDebugBoard() = default;
    // The items on the board's cells, in board order.
    virtual Platform::Task<std::vector<Models::MergeItemModel>> GetAllMergeItems(Platform::CancellationToken ct) = 0;
    virtual Platform::Task<bool> RemoveMergeItem(Platform::String id, Platform::CancellationToken ct) = 0;
    // Every reloading creator is filled again at once, at no cost.
    virtual Platform::Task<bool> SkipAllCreatorCooldowns(Platform::CancellationToken ct) = 0;
    // New items of these types into the holder, in order; unknown types are left out.
    virtual Platform::Task<bool> AddMergeItemsToHolder(Platform::Array<Platform::String> typeIds,
                                                       Platform::CancellationToken ct) = 0;
};

// The board record itself: read from the database, changed by the board's own rules and stored
// again through the asynchronous database (the backend for player data).
class DatabaseDebugBoard final : public IDebugBoard, public std::enable_shared_from_this<DatabaseDebugBoard> {
public:
    DatabaseDebugBoard(Platform::String boardId, std::shared_ptr<Services::IMergeService> mergeService,
                       std::shared_ptr<Shared::ISynchronousDatabase> database,
                       std::shared_ptr<Shared::IAsynchronousDatabase> asyncDatabase);

    Platform::Task<std::vector<Models::MergeItemModel>> GetAllMergeItems(Platform::CancellationToken ct) override;
    Platform::Task<bool> RemoveMergeItem(Platform::String id, Platform::CancellationToken ct) override;
    Platform::Task<bool> SkipAllCreatorCooldowns(Platform::CancellationToken ct) override;
    Platform::Task<bool> AddMergeItemsToHolder(Platform::Array<Platform::String> typeIds,
                                               Platform::CancellationToken ct) override;

private:
    // InvalidOperationException naming the board when there is none.
    Models::MergeBoardModel Board() const;
    Platform::Task<> Store(Models::MergeBoardModel board, Platform::CancellationToken ct);

    Platform::String boardId_;
    std::shared_ptr<Services::IMergeService> mergeService_;
    std::shared_ptr<Shared::ISynchronousDatabase> database_;
    std::shared_ptr<Shared::IAsynchronousDatabase> asyncDatabase_;
};

}  // namespace Korvel::Views::Engine
