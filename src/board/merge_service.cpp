/*
 * Serves the merge board operations: a request loads the board, applies one rule of the board
 * record to its own copy and returns the changed copy in a DTO. The methods that change a board
 * wrap a Request handler in SendRequestWithDTO, while reading one goes through
 * SendLocalRequestWithDTO. The handlers get their board from RequestMergeBoard or GetMergeBoard,
 * which give the stored board or a newly built one; only deletion needs none. Nothing here writes
 * to the database: the new state leaves in the returned DTO, and a refused rule simply drops the
 * copy. Adding and merging also work out newly discovered item types, which are reported to
 * analytics once the request has succeeded.
 */
#include "board/merge_service.h"

#include "board/merge_board_validation.h"
#include "data/model_extensions.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/korvel_randomizer.h"
#include "monetization/analytics_event.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "platform/runtime/format.h"
#include "services/backend_operation.h"
#include "services/service_extensions.h"

namespace Korvel::Services {

using Models::DeletedModelsDTO;
using Models::DiscoveredMergeItemsModel;
using Models::MergeBoardChangedDTO;
using Models::MergeBoardConfigurationModel;
using Models::MergeBoardDTO;
using Models::MergeBoardModel;
using Models::MergeItemConfigurationModel;
using Models::MergeItemModel;
using Shared::TaskExtension::WithCancel;

namespace {

using BoardResult = Result<MergeBoardDTO>;
using ChangedResult = Result<MergeBoardChangedDTO>;

// The bool exists only so that its initializer runs: the lambda registers the operations during
// static initialization of this translation unit. Nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool mergeServiceMethodsRegistered = [] {
    auto serverOnly = [] {
        return std::make_shared<Shared::APITarget::ServerOnly>(Shared::Release::Alpha());
    };
    // The names in braces stand in the order of each method's parameters, with the cancellation
    // token left out, so a changed signature needs its list changed too. GetMergeBoard is the one
    // operation registered for all targets; the others, which change or replay a board, are server
    // only. CreateNewMergeBoard and GetMergeItemConfiguration are not registered and are reached
    // by direct calls.
    Shared::BackendUtility::RegisterMethods<MergeService, LegacyPlayFabClientNetworkedService>({
        Shared::BackendOperation<&MergeService::AddMergeItems>("AddMergeItems", serverOnly(),
                                                               {"mergeBoardId", "addedMergeItemIdTypeIds"}),
        Shared::BackendOperation<&MergeService::GetMergeBoard>(
            "GetMergeBoard", std::make_shared<Shared::APITarget::AllTargets>(Shared::Release::Alpha()),
            {"mergeBoardId"}),
        Shared::BackendOperation<&MergeService::DeleteMergeBoard>("DeleteMergeBoard", serverOnly(),
                                                                  {"mergeBoardId"}),
        Shared::BackendOperation<&MergeService::MoveMergeItem>("MoveMergeItem", serverOnly(),
                                                               {"mergeBoardId", "mergeItemId", "position"}),
        Shared::BackendOperation<&MergeService::MergeItems>(
            "MergeItems", serverOnly(), {"mergeBoardId", "mergedItemId", "mergeTargetItemId"}),
        Shared::BackendOperation<&MergeService::MoveMergeItemFromHolder>("MoveMergeItemFromHolder",
                                                                         serverOnly(), {"mergeBoardId"}),
        Shared::BackendOperation<&MergeService::ResetMergeBoard>("ResetMergeBoard", serverOnly(),
                                                                 {"mergeBoardId"}),
        Shared::BackendOperation<&MergeService::ValidateMergeActions>("ValidateMergeActions", serverOnly(),
                                                                      {"mergeBoardId", "mergeBoardActions"}),
    });
    return true;
}();

// The failure for a request that the board's state or the item types do not allow. It carries the
// InvalidAction key, while a failed replay carries the Exception key through ReplayFailure; both
// have the result type GenericError, so only the key tells them apart.
template <typename T>
Result<T> InvalidAction(Platform::String message) {
    return Result<T>::Failure(std::move(message), ResultKeys::InvalidAction,
                              Shared::ResultType::GenericError);
}

// The failure for a replay that stops at one of its actions. Callers put the action's index into
// the message, since the result has no other field set here that says where the replay stopped.
BoardResult ReplayFailure(Platform::String message) {
    return BoardResult::Failure(std::move(message), ResultKeys::Exception, Shared::ResultType::GenericError);
}

// Shared by the lookup's log line and by the add, merge and replay failures, so a missing type
// reads the same wherever it is met.
Platform::String UnknownTypeMessage(const Platform::String& typeId) {
    return "Unable to find MergeItemConfigurationModel with id " + typeId;
}

// The replay reads its arguments by position: each must be there and of its kind.
const Platform::String* TextAt(const MergeBoardAction& action, std::size_t index) {
    // The bounds test comes first, so a short parameter list gives nullptr just as a value of
    // another kind does, and callers need one check for both. The pointer refers into the action's
    // own Parameters and must not outlive the action.
    return index < action.Parameters.size() ? action.Parameters[index].TryAs<Platform::String>() : nullptr;
}
// Unlike its two neighbours this returns a copy, because the texts may sit in either of two
// container types. An empty list is a valid argument and gives an engaged optional holding an
// empty vector; only an absent or wrongly typed parameter gives nullopt.
std::optional<std::vector<Platform::String>> TextsAt(const MergeBoardAction& action, std::size_t index) {
    if (index >= action.Parameters.size()) {
        return std::nullopt;
    }
    const Platform::ObjectValue& value = action.Parameters[index];
    if (const auto* array = value.TryAs<Platform::Array<Platform::String>>()) {
        return array->Vector();
    }
    if (const auto* list = value.TryAs<Platform::List<Platform::String>>()) {
        return list->Vector();
    }
    return std::nullopt;
}
// Same contract as TextAt: nullptr for a missing or wrongly typed parameter, otherwise a pointer
// into the action. It does not look at the coordinates; whether the cell lies on the grid is
// decided by TryMoveMergeItem.
const BoardPosition* CellAt(const MergeBoardAction& action, std::size_t index) {
    return index < action.Parameters.size() ? action.Parameters[index].TryAs<BoardPosition>() : nullptr;
}

}  // namespace

MergeService::MergeService(std::shared_ptr<ServiceDependencies> dependencies, NetworkConfig networkConfig)
    : LegacyPlayFabClientNetworkedService(std::move(dependencies), std::move(networkConfig), true) {}

MergeService::MergeService(std::shared_ptr<ServiceDependencies> dependencies, NetworkConfig networkConfig,
                           std::shared_ptr<IBackendDatabase> backendDatabase)
    : LegacyPlayFabClientNetworkedService(std::move(dependencies), std::move(networkConfig),
                                          std::move(backendDatabase), true) {}

// A coroutine rather than a plain forward, because the discoveries can be reported only after the
// request has come back. The lambda holds a bare this pointer, so the service must stay alive
// until the request is finished; that goes for every request lambda in this class.
Platform::Task<ChangedResult> MergeService::AddMergeItems(
    Platform::String mergeBoardId, Platform::Array<Platform::String> addedMergeItemIdTypeIds,
    Platform::CancellationToken ct) {
    ChangedResult result = co_await WithCancel(
        SendRequestWithDTO(
            [this](Platform::String id, Platform::Array<Platform::String> typeIds,
                   Platform::CancellationToken token) {
                return RequestAddMergeItems(std::move(id), std::move(typeIds), std::move(token));
            },
            mergeBoardId, addedMergeItemIdTypeIds, ct, "AddMergeItems"),
        ct, Platform::String("AddMergeItems"));
    co_return ReportDiscoveries(std::move(result), "AddMergeItems");
}

// Returns the request's task directly, as no work is left to do on the result. Although it reads
// like a pure query, it can hand out a board built on the spot, because RequestMergeBoard creates
// one when the stored board is absent or unusable.
Platform::Task<BoardResult> MergeService::GetMergeBoard(Platform::String mergeBoardId,
                                                        Platform::CancellationToken ct) {
    return SendLocalRequestWithDTO(
        [this](Platform::String id, Platform::CancellationToken token) {
            return RequestMergeBoard(std::move(id), std::move(token));
        },
        std::move(mergeBoardId), std::move(ct), "GetMergeBoard");
}

// A missing type is no exception: it is logged and a default record is returned, so a caller that
// needs the type has to test the result with IsDefault before using it. The add handler and the
// replay both do so before any item is made from it.
Platform::Task<MergeItemConfigurationModel> MergeService::GetMergeItemConfiguration(
    Platform::String typeId, Platform::CancellationToken ct) {
    MergeItemConfigurationModel configuration = co_await WithCancel(
        Database().GetOrDefault<MergeItemConfigurationModel>(typeId, ct, "GetMergeItemConfiguration"), ct);
    if (Shared::SharedExtensions::IsDefault(configuration)) {
        KorvelLoggerExtensions::LogError(Logger(), UnknownTypeMessage(typeId), "GetMergeItemConfiguration");
    }
    co_return configuration;
}

// Builds a board from its configuration and returns it without storing it. The starting seed is
// random, so two calls for the same board id can give different item ids. RequestResetMergeBoard
// relies on this method building a board regardless of what is stored.
Platform::Task<BoardResult> MergeService::CreateNewMergeBoard(Platform::String mergeBoardId,
                                                              Platform::CancellationToken ct) {
    MergeBoardConfigurationModel configuration = co_await WithCancel(
        Database().GetOrDefault<MergeBoardConfigurationModel>(mergeBoardId, ct, "CreateNewMergeBoard"), ct);
    if (Shared::SharedExtensions::IsDefault(configuration)) {
        co_return BoardResult::Failure("No MergeGridConfiguration found for " + mergeBoardId,
                                       ResultKeys::Exception, Shared::ResultType::GenericError);
    }
    std::vector<MergeItemConfigurationModel> itemTypes;
    itemTypes.reserve(configuration.InitialBoardItems.size());
    // An entry of the configuration supplies only its id here; the full record is read from the
    // database, one lookup for each entry and again for repeated types. A type that is missing
    // arrives as a default record, and the board's constructor then throws for the initial type it
    // cannot find.
    for (const auto& entry : configuration.InitialBoardItems) {
        itemTypes.push_back(co_await GetMergeItemConfiguration(entry.Id(), ct));
    }
    MergeBoardModel board(mergeBoardId, configuration, Shared::KorvelRandomizer::GetRandom(), itemTypes);
    co_return ServiceExtensions::ToResult(MergeBoardDTO(std::move(board)));
}

Platform::Task<Result<DeletedModelsDTO>> MergeService::DeleteMergeBoard(Platform::String mergeBoardId,
                                                                        Platform::CancellationToken ct) {
    return SendRequestWithDTO(
        [this](Platform::String id, Platform::CancellationToken token) {
            return RequestDeleteMergeBoard(std::move(id), std::move(token));
        },
        std::move(mergeBoardId), std::move(ct), "DeleteMergeBoard");
}

Platform::Task<BoardResult> MergeService::MoveMergeItem(Platform::String mergeBoardId,
                                                        Platform::String mergeItemId, BoardPosition position,
                                                        Platform::CancellationToken ct) {
    return SendRequestWithDTO(
        [this](Platform::String id, Platform::String itemId, BoardPosition cell,
               Platform::CancellationToken token) {
            return RequestMoveMergeItem(std::move(id), std::move(itemId), cell, std::move(token));
        },
        std::move(mergeBoardId), std::move(mergeItemId), position, std::move(ct), "MoveMergeItem");
}

// Awaits the request for the same reason as AddMergeItems: the discoveries are reported from the
// finished result. The ids are passed on as copies, and the result of a failed merge passes
// through ReportDiscoveries without any event being sent.
Platform::Task<ChangedResult> MergeService::MergeItems(Platform::String mergeBoardId,
                                                       Platform::String mergedItemId,
                                                       Platform::String mergeTargetItemId,
                                                       Platform::CancellationToken ct) {
    ChangedResult result =
        co_await WithCancel(SendRequestWithDTO(
                                [this](Platform::String id, Platform::String merged, Platform::String target,
                                       Platform::CancellationToken token) {
                                    return RequestMergeItems(std::move(id), std::move(merged),
                                                             std::move(target), std::move(token));
                                },
                                mergeBoardId, mergedItemId, mergeTargetItemId, ct, "MergeItems"),
                            ct, Platform::String("MergeItems"));
    co_return ReportDiscoveries(std::move(result), "MergeItems");
}

Platform::Task<BoardResult> MergeService::MoveMergeItemFromHolder(Platform::String mergeBoardId,
                                                                  Platform::CancellationToken ct) {
    return SendRequestWithDTO(
        [this](Platform::String id, Platform::CancellationToken token) {
            return RequestMoveMergeItemFromHolder(std::move(id), std::move(token));
        },
        std::move(mergeBoardId), std::move(ct), "MoveMergeItemFromHolder");
}

// There is no ReportDiscoveries step here, since the handler gives the discovery calculation an
// empty list of added items.
Platform::Task<ChangedResult> MergeService::ResetMergeBoard(Platform::String mergeBoardId,
                                                            Platform::CancellationToken ct) {
    return SendRequestWithDTO(
        [this](Platform::String id, Platform::CancellationToken token) {
            return RequestResetMergeBoard(std::move(id), std::move(token));
        },
        std::move(mergeBoardId), std::move(ct), "ResetMergeBoard");
}

Platform::Task<BoardResult> MergeService::ValidateMergeActions(
    Platform::String mergeBoardId, Platform::Array<MergeBoardAction> mergeBoardActions,
    Platform::CancellationToken ct) {
    return SendRequestWithDTO(
        [this](Platform::String id, Platform::Array<MergeBoardAction> actions,
               Platform::CancellationToken token) {
            return RequestValidateMergeBoard(std::move(id), std::move(actions), std::move(token));
        },
        std::move(mergeBoardId), std::move(mergeBoardActions), std::move(ct), "ValidateMergeActions");
}

// Uses the synchronous database because it serves as a plain predicate for the board validation,
// which calls it inside ordinary loops and cannot await. A null or empty id counts as unknown
// without asking the database.
bool MergeService::IsKnownItemType(const Platform::String& typeId) {
    return !typeId.IsNullOrEmpty() &&
           SynchronousDatabase().ContainsModel(Shared::ModelTypeOf<MergeItemConfigurationModel>(), typeId);
}

// Gives a usable board in one of two ways: the stored one after validation, or a new one when
// nothing is stored or the stored one is rejected. It fails only when the creation fails, for
// instance for a board id without a configuration, and that failure is passed on to the caller.
Platform::Task<BoardResult> MergeService::RequestMergeBoard(Platform::String mergeBoardId,
                                                            Platform::CancellationToken ct) {
    MergeBoardModel stored = co_await WithCancel(
        Database().GetOrDefault<MergeBoardModel>(mergeBoardId, ct, "RequestMergeBoard"), ct);
    if (!Shared::SharedExtensions::IsDefault(stored)) {
        // A stored board came from the device. What a content change took away is left out; a
        // board that is broken beyond that is not used at all.
        const auto isKnownType = [this](const Platform::String& typeId) { return IsKnownItemType(typeId); };
        // This runs before FindProblem on purpose. Items of types that no longer exist are taken
        // out first, so the check below judges only what remains; in the opposite order one
        // retired type could cost the player the whole board. Each removal is logged with what was
        // left out.
        for (const std::string& leftOut : Models::MergeBoardValidation::LeaveOutUnknownTypes(stored, isKnownType)) {
            KorvelLoggerExtensions::LogError(Logger(),
                                             "Stored merge board " + mergeBoardId + " leaves out " + leftOut,
                                             "RequestMergeBoard");
        }
        // An empty text means that no problem was found. Otherwise the text goes into the log and
        // control falls through to the creation below, so the player gets a new board instead of
        // an error.
        const Platform::String problem = Models::MergeBoardValidation::FindProblem(stored, isKnownType);
        if (problem.IsNullOrEmpty()) {
            co_return BoardResult(MergeBoardDTO(std::move(stored)));
        }
        KorvelLoggerExtensions::LogError(
            Logger(),
            "Stored merge board " + mergeBoardId + " is not usable (" + problem + "), creating a new one",
            "RequestMergeBoard");
    }
    // Reached both when nothing was stored and when the stored board was rejected. The new board
    // is returned like a stored one, so the handlers above this method need not know which of the
    // two they received.
    co_return co_await WithCancel(SendLocalRequestWithDTO(
                                      [this](Platform::String id, Platform::CancellationToken token) {
                                          return CreateNewMergeBoard(std::move(id), std::move(token));
                                      },
                                      mergeBoardId, ct, "RequestMergeBoard"),
                                  ct, Platform::String("RequestMergeBoard"));
}

// Combines the one stored discovery record, kept under a fixed key, with the given items. The pair
// holds the newly discovered type ids first and the combined record second. With nothing stored
// yet, the default record goes in as the starting point. The items are taken by value because the
// coroutine suspends on the database before it reads them, and a reference could dangle by then.
Platform::Task<std::pair<Platform::Array<Platform::String>, DiscoveredMergeItemsModel>>
MergeService::CreateDiscoveredMergeItems(Platform::CancellationToken ct,
                                         std::vector<MergeItemModel> addedMergeItems) {
    DiscoveredMergeItemsModel stored =
        co_await WithCancel(Database().GetOrDefault<DiscoveredMergeItemsModel>(
                                "DiscoveredMergeItemsModel", ct, "CreateDiscoveredMergeItems"),
                            ct);
    co_return Models::MergeExtensions::ToCombinedDiscoveredMergeItemsWithNewlyDiscoveredTypeIds(
        stored, addedMergeItems);
}

// Works in a fixed order: load the board, look up all types, create the items, place them, then
// work out the discoveries. Each failure return comes before the first change to the board copy.
Platform::Task<ChangedResult> MergeService::RequestAddMergeItems(
    Platform::String mergeBoardId, Platform::Array<Platform::String> addedMergeItemIds,
    Platform::CancellationToken ct) {
    BoardResult boardResult = co_await WithCancel(RequestMergeBoard(mergeBoardId, ct), ct);
    BoardResult handled;
    // On a failed board result this fills handled and the handler stops. The failure has to be
    // converted because the board is loaded as a MergeBoardDTO result while this handler answers
    // with a MergeBoardChangedDTO.
    if (ServiceExtensions::TryHandleErrorResult(boardResult, Logger(), handled, "RequestAddMergeItems")) {
        co_return ServiceExtensions::ConvertFailureResult<MergeBoardChangedDTO>(handled);
    }
    // Every type is looked up before the first item is made: an unknown id changes nothing.
    std::vector<MergeItemConfigurationModel> itemTypes;
    for (const auto& typeId : addedMergeItemIds) {
        MergeItemConfigurationModel itemType = co_await GetMergeItemConfiguration(typeId, ct);
        if (Shared::SharedExtensions::IsDefault(itemType)) {
            co_return InvalidAction<MergeBoardChangedDTO>(UnknownTypeMessage(typeId));
        }
        itemTypes.push_back(std::move(itemType));
    }
    MergeBoardModel board = std::move(boardResult.Model.MergeBoard);
    std::vector<MergeItemModel> items;
    items.reserve(itemTypes.size());
    for (const auto& itemType : itemTypes) {
        // Each call takes one draw from the board's seed for the item's id, so the order of the
        // type ids decides which item gets which id. The position (0,0) is only a placeholder,
        // since the next step is asked to choose random cells.
        items.push_back(board.CreateMergeItem(itemType, false, 0, "", BoardPosition()));
    }
    Platform::Array<MergeItemModel> onCells = board.AddMergeItems(items, true, false);
    // The discoveries are worked out from the items as created, not from onCells, so a type counts
    // as discovered no matter where AddMergeItems has put its item.
    auto [newIds, discovered] = co_await CreateDiscoveredMergeItems(ct, items);
    MergeBoardChangedDTO changed;
    changed.AddedMergeItems = std::move(onCells);
    changed.DeletedMergeItems = Platform::Array<Shared::DeletedModel>::Empty();
    changed.MergeBoard = std::move(board);
    changed.DiscoveredMergeItems = std::move(discovered);
    changed.NewlyDiscoveredMergeItemTypeIds = std::move(newIds);
    co_return ServiceExtensions::ToResult(std::move(changed));
}

// Leaves all checks on the cell and the item to TryMoveMergeItem. The moved item is needed only as
// an out parameter; the caller gets the whole board and finds the new position there.
Platform::Task<BoardResult> MergeService::RequestMoveMergeItem(Platform::String mergeBoardId,
                                                               Platform::String mergeItemId,
                                                               BoardPosition position,
                                                               Platform::CancellationToken ct) {
    BoardResult boardResult = co_await WithCancel(RequestMergeBoard(mergeBoardId, ct), ct);
    BoardResult handled;
    if (ServiceExtensions::TryHandleErrorResult(boardResult, Logger(), handled, "RequestMoveMergeItem")) {
        co_return handled;
    }
    MergeBoardModel board = std::move(boardResult.Model.MergeBoard);
    MergeItemModel moved;
    if (board.TryMoveMergeItem(mergeItemId, position, moved)) {
        co_return ServiceExtensions::ToResult(MergeBoardDTO(std::move(board)));
    }
    co_return InvalidAction<MergeBoardDTO>(Platform::Format("Unable to move {0} to {1} on merge board {2}",
                                                            mergeItemId, position.ToString(), mergeBoardId));
}

// Takes no item id: the board itself picks which holder item moves and where it goes. A refusal
// changes nothing for the caller, since the board worked on is this handler's own.
Platform::Task<BoardResult> MergeService::RequestMoveMergeItemFromHolder(Platform::String mergeBoardId,
                                                                         Platform::CancellationToken ct) {
    BoardResult boardResult = co_await WithCancel(RequestMergeBoard(mergeBoardId, ct), ct);
    BoardResult handled;
    if (ServiceExtensions::TryHandleErrorResult(boardResult, Logger(), handled,
                                                "RequestMoveMergeItemFromHolder")) {
        co_return handled;
    }
    MergeBoardModel board = std::move(boardResult.Model.MergeBoard);
    MergeItemModel moved;
    if (board.TryMoveFromHolder(moved)) {
        co_return ServiceExtensions::ToResult(MergeBoardDTO(std::move(board)));
    }
    co_return InvalidAction<MergeBoardDTO>("Unable to move item from holder because it is empty");
}

// Checks everything it can name precisely before the merge: the target exists, it has a next tier,
// and the needed types are known. The merged item is not looked up here, so whether it exists and
// matches the target is left to TryMergeItems and its more general message.
Platform::Task<ChangedResult> MergeService::RequestMergeItems(Platform::String mergeBoardId,
                                                              Platform::String mergedItemId,
                                                              Platform::String mergeTargetItemId,
                                                              Platform::CancellationToken ct) {
    BoardResult boardResult = co_await WithCancel(RequestMergeBoard(mergeBoardId, ct), ct);
    BoardResult handled;
    if (ServiceExtensions::TryHandleErrorResult(boardResult, Logger(), handled, "RequestMergeItems")) {
        co_return ServiceExtensions::ConvertFailureResult<MergeBoardChangedDTO>(handled);
    }
    MergeBoardModel board = std::move(boardResult.Model.MergeBoard);
    // The lookup covers items on cells only, so the id of an item still waiting in the holder is
    // answered as not found.
    const Shared::Option<MergeItemModel> target = board.GetMergeItemOrDefault(mergeTargetItemId);
    if (!target.HasValue()) {
        co_return InvalidAction<MergeBoardChangedDTO>("Unable to find merged item with id " +
                                                      mergeTargetItemId);
    }
    // Refers into target, a copy of the item that lives until the handler ends. It therefore stays
    // valid across the awaits below and while TryMergeItems replaces items on the board.
    const MergeItemConfigurationModel& targetType = target.Value().Configuration;
    if (targetType.ChildTypeId.IsNullOrEmpty()) {
        co_return InvalidAction<MergeBoardChangedDTO>("Merged item " + targetType.TYPEID +
                                                      " cannot be further merged");
    }
    // Reads the database directly instead of using GetMergeItemConfiguration, so that a missing
    // child is answered with a message naming the target item as well as the child type.
    const MergeItemConfigurationModel child = co_await WithCancel(
        Database().GetOrDefault<MergeItemConfigurationModel>(targetType.ChildTypeId, ct, "RequestMergeItems"),
        ct);
    if (Shared::SharedExtensions::IsDefault(child)) {
        co_return InvalidAction<MergeBoardChangedDTO>("Unable to find child configuration " +
                                                      targetType.ChildTypeId + " for merged item with id " +
                                                      target.Value().ID);
    }
    // Loaded for every merge, but its absence matters only for a result above tier 4. Merging into
    // a tier 4 item goes ahead without the experience type and passes on a default record; merging
    // into tier 5 is refused by the check that follows.
    const MergeItemConfigurationModel experience = co_await WithCancel(
        Database().GetOrDefault<MergeItemConfigurationModel>(ExperienceItemTypeId, ct, "RequestMergeItems"),
        ct);
    // A high-tier merge makes an experience item, which must have its type.
    if (child.MergeTier > 4 && Shared::SharedExtensions::IsDefault(experience)) {
        co_return InvalidAction<MergeBoardChangedDTO>(UnknownTypeMessage(ExperienceItemTypeId));
    }
    MergeItemModel mergeResult;
    MergeItemModel experienceSpawnResult;
    if (!board.TryMergeItems(mergedItemId, mergeTargetItemId, child, experience, mergeResult,
                             experienceSpawnResult)) {
        co_return InvalidAction<MergeBoardChangedDTO>("Unable to merge item " + mergedItemId + " and " +
                                                      mergeTargetItemId + " on board " + mergeBoardId);
    }
    // The discovery step and AddedMergeItems get the merge result alone; experienceSpawnResult is
    // not read after the merge. The vector is a separate copy because mergeResult is still needed
    // for the DTO below.
    std::vector<MergeItemModel> resultOnly{mergeResult};
    auto [newIds, discovered] = co_await CreateDiscoveredMergeItems(ct, std::move(resultOnly));
    MergeBoardChangedDTO changed;
    changed.AddedMergeItems = Platform::Array<MergeItemModel>{mergeResult};
    // Both inputs are reported as deleted, the target included, because the merge result counts as
    // a new item and not as a changed target. The records are built from the ids passed in, so
    // they do not depend on the items still being on the board.
    changed.DeletedMergeItems = Platform::Array<Shared::DeletedModel>{
        Models::ModelExtensions::ToDeletedModel<MergeItemModel>(mergedItemId),
        Models::ModelExtensions::ToDeletedModel<MergeItemModel>(mergeTargetItemId)};
    changed.MergeBoard = std::move(board);
    changed.DiscoveredMergeItems = std::move(discovered);
    changed.NewlyDiscoveredMergeItemTypeIds = std::move(newIds);
    co_return ServiceExtensions::ToResult(std::move(changed));
}

// Only names the board as deleted in the returned DTO. It loads nothing, so an id without a stored
// board gives the same answer, and the items on the board are not listed one by one. With nothing
// to await, it is no coroutine and returns a task that is already complete.
Platform::Task<Result<DeletedModelsDTO>> MergeService::RequestDeleteMergeBoard(
    Platform::String mergeBoardId, Platform::CancellationToken ct) {
    (void)ct;
    DeletedModelsDTO deleted;
    deleted.DeletedModels = Platform::Array<Shared::DeletedModel>{
        Models::ModelExtensions::ToDeletedModel<MergeBoardModel>(mergeBoardId)};
    return Platform::FromResult(ServiceExtensions::ToResult(std::move(deleted)));
}

// The existing board is loaded only to learn which items have to be reported as deleted; its state
// does not carry over into the new board.
Platform::Task<ChangedResult> MergeService::RequestResetMergeBoard(Platform::String mergeBoardId,
                                                                   Platform::CancellationToken ct) {
    BoardResult existing = co_await WithCancel(RequestMergeBoard(mergeBoardId, ct), ct);
    BoardResult handled;
    if (ServiceExtensions::TryHandleErrorResult(existing, Logger(), handled, "RequestResetMergeBoard")) {
        co_return ServiceExtensions::ConvertFailureResult<MergeBoardChangedDTO>(handled);
    }
    // Calls CreateNewMergeBoard directly, because RequestMergeBoard would return the stored board
    // again whenever it is usable. The existing items are still untouched at this point.
    BoardResult fresh = co_await WithCancel(CreateNewMergeBoard(mergeBoardId, ct), ct);
    // Without a configuration there is no fresh board: fail and keep the items.
    if (ServiceExtensions::TryHandleErrorResult(fresh, Logger(), handled, "RequestResetMergeBoard")) {
        co_return ServiceExtensions::ConvertFailureResult<MergeBoardChangedDTO>(handled);
    }
    // With no added items this step serves to fill the DTO's discovery fields: the stored record
    // still has to be handed on, so that a reset does not return an empty one.
    auto [newIds, discovered] = co_await CreateDiscoveredMergeItems(ct, std::vector<MergeItemModel>());
    std::vector<Shared::DeletedModel> deleted;
    // Cells and holder are separate arrays, so both loops are needed; without the second, items
    // waiting in the holder would be missing from the deletions.
    for (const auto& item : existing.Model.MergeBoard.MergeItems) {
        deleted.push_back(Models::ModelExtensions::ToDeletedModel(item));
    }
    for (const auto& item : existing.Model.MergeBoard.MergeItemHolder) {
        deleted.push_back(Models::ModelExtensions::ToDeletedModel(item));
    }
    MergeBoardChangedDTO changed;
    // Stays empty although the new board has items: those reach the caller only inside MergeBoard.
    changed.AddedMergeItems = Platform::Array<MergeItemModel>::Empty();
    changed.DeletedMergeItems = Platform::Array<Shared::DeletedModel>(std::move(deleted));
    changed.MergeBoard = std::move(fresh.Model.MergeBoard);
    changed.DiscoveredMergeItems = std::move(discovered);
    changed.NewlyDiscoveredMergeItemTypeIds = std::move(newIds);
    co_return ServiceExtensions::ToResult(std::move(changed));
}

// Replays the recorded actions in order on one working board and returns the board they lead to.
// The first action that fails ends the replay with its index, and the partly changed board is
// dropped. Discoveries are neither calculated nor reported here.
Platform::Task<BoardResult> MergeService::RequestValidateMergeBoard(
    Platform::String mergeBoardId, Platform::Array<MergeBoardAction> mergeBoardActions,
    Platform::CancellationToken ct) {
    BoardResult boardResult = co_await WithCancel(GetMergeBoard(mergeBoardId, ct), ct);
    BoardResult handled;
    if (ServiceExtensions::TryHandleErrorResult(boardResult, Logger(), handled,
                                                "RequestValidateMergeBoard")) {
        co_return handled;
    }
    // This one board carries its seed from action to action. Later actions may name items that
    // earlier ones created, such as a merge of an item just added, so the ids come out right only
    // if every action takes the same draws in the same order as when it was first performed.
    MergeBoardModel working = std::move(boardResult.Model.MergeBoard);
    int32_t actionIndex = 0;
    for (const MergeBoardAction& action : mergeBoardActions) {
        const Platform::String& name = action.MethodName;
        // Captures by reference and is called within the same pass of the loop, so it reports the
        // current index and method name. Indexes start at 0: the first action is reported as #0.
        auto invalidParameters = [&] {
            return ReplayFailure(
                Platform::Format("Action #{0} failed: Invalid parameters for {1}", actionIndex, name));
        };
        if (name == MergeBoardAction::AddMergeItems) {
            // May be read before the parameter count is checked, because the helper answers an
            // absent index with nullopt. The count must match exactly, so surplus parameters are
            // refused as well.
            const auto typeIds = TextsAt(action, 1);
            if (action.Parameters.size() != 2 || TextAt(action, 0) == nullptr || !typeIds) {
                co_return invalidParameters();
            }
            std::vector<MergeItemConfigurationModel> itemTypes;
            for (const auto& typeId : *typeIds) {
                MergeItemConfigurationModel itemType = co_await GetMergeItemConfiguration(typeId, ct);
                if (Shared::SharedExtensions::IsDefault(itemType)) {
                    co_return ReplayFailure(
                        Platform::Format("Action #{0} failed: {1}", actionIndex, UnknownTypeMessage(typeId)));
                }
                itemTypes.push_back(std::move(itemType));
            }
            std::vector<MergeItemModel> items;
            for (const auto& itemType : itemTypes) {
                // Mirrors RequestAddMergeItems: same arguments, all items created before any is
                // placed, then the same flags for AddMergeItems. Ids and random cells are draws
                // from one seed, so creating and placing items one at a time would give other ids
                // and cells. A change to either place has to be made in both.
                items.push_back(working.CreateMergeItem(itemType, false, 0, "", BoardPosition()));
            }
            working.AddMergeItems(items, true, false);
        } else if (name == MergeBoardAction::MoveMergeItem) {
            // The arguments are read first and checked together below, before either pointer is
            // dereferenced. Item id and cell follow the board id, at indexes 1 and 2.
            const Platform::String* itemId = TextAt(action, 1);
            const BoardPosition* cell = CellAt(action, 2);
            if (action.Parameters.size() != 3 || TextAt(action, 0) == nullptr || itemId == nullptr ||
                cell == nullptr) {
                co_return invalidParameters();
            }
            MergeItemModel moved;
            if (!working.TryMoveMergeItem(*itemId, *cell, moved)) {
                co_return ReplayFailure(Platform::Format(
                    "Action #{0} failed: Unable to move merge item with id {1} to position {2}.", actionIndex,
                    *itemId, cell->ToString()));
            }
        } else if (name == MergeBoardAction::MergeItems) {
            const Platform::String* mergedId = TextAt(action, 1);
            const Platform::String* targetId = TextAt(action, 2);
            if (action.Parameters.size() != 3 || TextAt(action, 0) == nullptr || mergedId == nullptr ||
                targetId == nullptr) {
                co_return invalidParameters();
            }
            // Starts from the merged item, where RequestMergeItems starts from the target. A
            // missing merged item therefore gets its own message here, while a missing target
            // shows up as an unsuccessful merge.
            const Shared::Option<MergeItemModel> merged = working.GetMergeItemOrDefault(*mergedId);
            if (!merged.HasValue()) {
                co_return ReplayFailure(
                    Platform::Format("Action #{0} failed: Unable to merge item with id {1} with item with id "
                                     "{2} because the merge "
                                     "item could not be found.",
                                     actionIndex, *mergedId, *targetId));
            }
            // The child is looked up from the merged item's type. A merge requires both items to
            // be of the same type, so items with equal configurations lead to the same child from
            // either side. The lookup also logs a type it cannot find.
            const MergeItemConfigurationModel child =
                co_await GetMergeItemConfiguration(merged.Value().Configuration.ChildTypeId, ct);
            const MergeItemConfigurationModel experience =
                co_await GetMergeItemConfiguration(ExperienceItemTypeId, ct);
            // A result or experience item without its type would corrupt the board: refused.
            const bool typesKnown =
                !Shared::SharedExtensions::IsDefault(child) &&
                (child.MergeTier <= 4 || !Shared::SharedExtensions::IsDefault(experience));
            MergeItemModel mergeResult;
            MergeItemModel experienceSpawnResult;
            // The order of the two conditions matters: with an unknown type TryMergeItems is not
            // called at all. Both cases end in the same message.
            if (!typesKnown || !working.TryMergeItems(*mergedId, *targetId, child, experience, mergeResult,
                                                      experienceSpawnResult)) {
                co_return ReplayFailure(
                    Platform::Format("Action #{0} failed: Unable to merge item with id {1} with item with id "
                                     "{2} because merging was "
                                     "unsuccessful.",
                                     actionIndex, *mergedId, *targetId));
            }
        } else if (name == MergeBoardAction::MoveMergeItemFromHolder) {
            if (action.Parameters.size() != 1 || TextAt(action, 0) == nullptr) {
                co_return invalidParameters();
            }
            MergeItemModel moved;
            if (!working.TryMoveFromHolder(moved)) {
                co_return ReplayFailure(Platform::Format(
                    "Action #{0} failed: Unable to move merge item from holder.", actionIndex));
            }
        } else {
            // An unknown method name leaves the replay as an exception, while every other refusal
            // in this loop is returned as a failed result. A new kind of action needs its own
            // branch above, otherwise it ends up here.
            throw Platform::ArgumentOutOfRangeException(
                "MethodName", name.Value(),
                Platform::Format("Action #{0} failed: There's no validation method with name {1}",
                                 actionIndex, name));
        }
        // Reached only after an action has succeeded, so the index also counts the actions applied
        // so far: a failure reported as #2 means that two actions went through before it.
        ++actionIndex;
    }
    co_return ServiceExtensions::ToResult(MergeBoardDTO(std::move(working)));
}

// Sends one event for each newly discovered type and returns a successful result unchanged. A
// failed result is handled first and returned without events, so its model is not read. The
// caller's name is passed on to the error handling.
ChangedResult MergeService::ReportDiscoveries(ChangedResult result, const Platform::String& caller) {
    ChangedResult handled;
    if (ServiceExtensions::TryHandleErrorResult(result, Logger(), handled, caller)) {
        return handled;
    }
    // The analytics service is optional; without one the result is still returned in full.
    if (AnalyticsService() != nullptr) {
        for (const auto& typeId : result.Model.NewlyDiscoveredMergeItemTypeIds) {
            AnalyticsService()->SendEvent(AnalyticsEvent::MergeItemDiscovered(typeId));
        }
    }
    return result;
}

}  // namespace Korvel::Services
