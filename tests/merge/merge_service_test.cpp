/*
 * Runs the merge service against an in-memory database and checks what it answers, stores, logs
 * and reports. A test stores a board or lets the service build one from the configuration, drives
 * the returned task to its end, and then compares the answer with the stored record. Failures are
 * checked twice: for the exact message and key, and for a stored board that has not changed. Two
 * recording doubles show side effects that the answer does not: which operations went through the
 * backend database and which analytics events were sent. The last tests replay lists of recorded
 * actions, which must give the same board as the model's own methods.
 */
#include "board/merge_service.h"

#include <gtest/gtest.h>

#include "data/in_memory_database.h"
#include "merge_test_boards.h"
#include "support/capturing_logger.h"
#include "support/fake_analytics.h"
#include "support/frame_fixture.h"
#include "support/merge_service_doubles.h"

namespace Korvel::Testing::MergeBoards {
namespace {

using Models::DiscoveredMergeItemsModel;
using Models::MergeBoardChangedDTO;
using Models::MergeBoardConfigurationModel;
using Models::MergeBoardDTO;
using Services::MergeBoardAction;
using Services::MergeService;
using Services::Result;
using Shared::ResultType;

// The two texts of a failed result, freed from the model type of that result, so that failures of
// different operations can be compared in one table.
struct Failure {
    std::string message;
    std::string key;
};

// GoogleTest makes a new fixture object for each test, so database, log and recorded calls start
// empty every time.
class MergeServiceTest : public ::Testing::FrameFixture {
protected:
    // Stores the content the service looks up: five tiers, the experience item and a 3 x 2 board
    // configuration with four initial items, A1, A2, A1, A2. A board built from it therefore has
    // four items and two empty cells.
    void SetUp() override {
        for (int tier = 1; tier <= 5; ++tier) {
            database->Upsert(A(tier), {}, "test");
        }
        database->Upsert(Experience(), {}, "test");
        MergeBoardConfigurationModel configuration;
        configuration.TYPEID = "Board";
        configuration.Width = 3;
        configuration.Height = 2;
        for (int i = 0; i < 4; ++i) {
            configuration.InitialBoardItems.push_back(A(1 + i % 2));
        }
        database->Upsert(configuration, {}, "test");
    }

    // Drives the task to completion before reading its result. The service methods are coroutines,
    // so calling one without Run does not guarantee that its work is done.
    template <typename T>
    T Run(Platform::Task<T> task) {
        EXPECT_TRUE(RunUntilComplete(task));
        return task.Result();
    }

    void Store(const MergeBoardModel& board) { database->Upsert(board, {}, "test"); }
    // Gives a default board when none is stored, which tests detect with IsDefault. The record is
    // read again on each call, so a board kept from before an operation can be compared with the
    // one after it.
    MergeBoardModel Stored() { return database->GetOrDefault<MergeBoardModel>("Board", "test"); }

    // The stored fixture board: two A1s and an A4 pair on a 3 x 2 board, one A2 in the holder.
    MergeBoardModel StoreFixture() {
        // Together with the A5 at 2,2 five of the six cells are taken, and 3,2 is the only free
        // one. Several tests rely on this, so another item here would change their expected cells
        // and counts.
        MergeBoardModel board = Board(3, 2,
                                      {Item("a", A(1), 1, 1), Item("b", A(1), 2, 1), Item("p", A(4), 3, 1),
                                       Item("q", A(4), 1, 2), Item("top", A(5), 2, 2)},
                                      {Item("h", A(2), 0, 0)});
        Store(board);
        return board;
    }

    // Checks the result type on the way, so a success passed in by mistake is reported here and
    // not only as a wrong text.
    template <typename T>
    static Failure FailureOf(const Result<T>& result) {
        EXPECT_EQ(result.ResultType, ResultType::GenericError);
        return {result.DeveloperErrorMessage.Value(), result.PlayerMessageLocalizationKey.Value()};
    }

    // Members are initialised in the order of their declaration, and the later ones take the
    // earlier ones as arguments: the database needs the logger, and the service needs them all.
    // Reordering them would hand over members that are not yet constructed.
    std::shared_ptr<::Testing::CapturingLogger> logger = std::make_shared<::Testing::CapturingLogger>();
    std::shared_ptr<Services::InMemoryDatabase> database =
        std::make_shared<Services::InMemoryDatabase>(logger);
    std::shared_ptr<::Testing::RecordingAnalyticsAggregationService> analytics =
        std::make_shared<::Testing::RecordingAnalyticsAggregationService>();
    // Wraps the same database object, so what the service writes through it is visible to
    // Stored(). Its callers list names the operations that came this way.
    std::shared_ptr<::Testing::LocalBackendDatabase> backendDatabase =
        std::make_shared<::Testing::LocalBackendDatabase>(database);
    std::shared_ptr<MergeService> service = std::make_shared<MergeService>(
        std::make_shared<Services::ServiceDependencies>(
            "1.0.0", database, std::make_shared<Services::InMemoryCache>(logger), logger, analytics),
        Services::NetworkConfig::CreateDefaultWithHost("", "", nullptr), backendDatabase);
};

// Reading a stored board is answered from the local database: the board comes back unchanged and
// the backend list stays empty.
TEST_F(MergeServiceTest, GetMergeBoardAnswersTheStoredBoardAndStoresItLocally) {
    const MergeBoardModel board = StoreFixture();
    const auto result = Run(service->GetMergeBoard("Board", {}));
    EXPECT_EQ(result.Model.MergeBoard, board);
    // "h" lies in the holder, so held items get records as well as those on cells.
    EXPECT_TRUE(backendDatabase->callers.empty());
    // The envelope makes every item a record of its own.
    EXPECT_TRUE(database->ContainsModel(Shared::ModelTypeOf<MergeItemModel>(), "h"));
}

// No board is stored beforehand, so the service has to build one. The stored board must equal the
// answer; otherwise the next read would show other ids than the first.
TEST_F(MergeServiceTest, GetMergeBoardBuildsAndStoresANewBoardFromTheConfiguration) {
    const auto result = Run(service->GetMergeBoard("Board", {}));
    ASSERT_EQ(result.ResultType, ResultType::Succeeded);
    EXPECT_EQ(result.Model.MergeBoard.GetCurrentMergeItemCount(), 4);
    EXPECT_EQ(result.Model.MergeBoard.Configuration.Width, 3);
    EXPECT_EQ(Stored(), result.Model.MergeBoard);
    EXPECT_TRUE(backendDatabase->callers.empty());
}

// Without a configuration there is nothing to build from. The failed request must not leave an
// empty board behind, since a later request would find it.
TEST_F(MergeServiceTest, GetMergeBoardWithoutConfigurationFailsAndStoresNothing) {
    const auto result = Run(service->GetMergeBoard("Other", {}));
    const Failure failure = FailureOf(result);
    EXPECT_EQ(failure.message, "No MergeGridConfiguration found for Other");
    EXPECT_EQ(failure.key, "Generic.Errors.Exception");
    EXPECT_TRUE(
        Shared::SharedExtensions::IsDefault(database->GetOrDefault<MergeBoardModel>("Other", "test")));
}

// A stored board that breaks a rule of the grid is not repaired item by item. The service logs the
// first problem and builds a new board, so the request itself still succeeds.
TEST_F(MergeServiceTest, UnusableStoredBoardIsLoggedAndReplacedWhole) {
    struct Broken {
        const char* name;
        std::vector<MergeItemModel> items;
        std::vector<MergeItemModel> holder;
        const char* problem;
    };
    MergeItemModel holderOnCell = Item("h", A(1), 0, 0);
    const std::vector<Broken> cases{
        {"repeated id", {Item("a", A(1), 1, 1), Item("a", A(1), 2, 1)}, {}, "item id a is used twice"},
        {"outside grid", {Item("a", A(1), 4, 1)}, {}, "item a stands outside the grid at 4,1"},
        {"holder cell", {Item("a", A(1), 0, 0)}, {}, "item a stands outside the grid at 0,0"},
        {"shared cell", {Item("a", A(1), 1, 1), Item("b", A(1), 1, 1)}, {}, "two items stand at 1,1"},
        {"holder entry on a cell", {}, {Item("a", A(1), 0, 0)}, ""},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        MergeBoardModel board = Board(3, 2, broken.items);
        // The wrong entry is added to the holder list directly, after the board has been made. Its
        // expected message is chosen further down, by the empty problem text.
        if (std::string(broken.name) == "holder entry on a cell") {
            board.MergeItemHolder.push_back(Item("x", A(1), 2, 2));
        }
        Store(board);
        // Without this, a line logged for an earlier case could satisfy the search for this one.
        logger->Clear();
        const auto result = Run(service->GetMergeBoard("Board", {}));
        ASSERT_EQ(result.ResultType, ResultType::Succeeded);
        // Four items is the count of the configuration, so this shows a new build and not the
        // broken board with an item taken out.
        EXPECT_EQ(result.Model.MergeBoard.GetCurrentMergeItemCount(), 4);
        EXPECT_EQ(Stored(), result.Model.MergeBoard);
        const std::string expected =
            broken.problem[0] != '\0' ? broken.problem : "holder item x has the cell 2,2";
        bool logged = false;
        for (const auto& line : logger->Lines(Shared::LoggingLevel::Error)) {
            // The problem must stand in brackets inside the line; the words around it are not
            // fixed by this test.
            logged = logged || line.find("(" + expected + ")") != std::string::npos;
        }
        EXPECT_TRUE(logged) << expected;
    }
}

// Types missing from the content are treated more gently than a broken grid: the affected items
// and ids are left out, and the rest of the board stays as it was.
TEST_F(MergeServiceTest, StoredBoardKeepsEverythingButTypesTheContentNoLongerHas) {
    MergeItemModel gone = Item("u", A(1), 2, 1);
    // Only the id of the embedded type is changed, so the item looks valid except that the content
    // has no such type.
    gone.Configuration.TYPEID = "T+Gone";
    MergeItemModel goneInHolder = Item("g", A(2), 0, 0);
    goneInHolder.Configuration.TYPEID = "T+Gone";
    // The unknown id stands between two known ones. The creator itself must stay and keep the
    // other two in their order.
    const MergeItemModel creator = Item("c", A(3), 3, 1, false, {"T+A1", "T+Gone", "T+A2"});
    Store(Board(3, 2, {Item("a", A(1), 1, 1), gone, creator}, {goneInHolder, Item("h", A(2), 0, 0)}));

    const auto result = Run(service->GetMergeBoard("Board", {}));

    ASSERT_EQ(result.ResultType, ResultType::Succeeded);
    const MergeBoardModel& board = result.Model.MergeBoard;
    std::vector<std::string> kept;
    for (const auto& item : board.MergeItems) {
        kept.push_back(item.ID.Value() + "@" + item.BoardPosition.ToString());
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"a@1,1", "c@3,1"}));
    // An ASSERT, because the next line reads the first entry and must not run on an empty list.
    ASSERT_EQ(board.MergeItemHolder.size(), 1U);
    EXPECT_EQ(board.MergeItemHolder[0].ID, "h");
    EXPECT_EQ(board.GetMergeItemOrDefault("c").Value().ContainsItemIds,
              Platform::List<Platform::String>({"T+A1", "T+A2"}));
    // The shortened board is written back, so the same items are not found and logged again at the
    // next read.
    EXPECT_EQ(Stored(), board);
    // The complete list is compared, so the order counts too: items on cells, then creator
    // contents, then the holder, and no further error lines.
    EXPECT_EQ(logger->Lines(Shared::LoggingLevel::Error),
              (std::vector<std::string>{
                  "[RequestMergeBoard]: Stored merge board Board leaves out board item u of the unknown type T+Gone",
                  "[RequestMergeBoard]: Stored merge board Board leaves out the unknown type T+Gone in creator c",
                  "[RequestMergeBoard]: Stored merge board Board leaves out holder item g of the unknown type T+Gone",
              }));
}

// Covers operations refused for a rule of the game. They share the key for an invalid action, and
// the stored board must be equal to the one before the call.
TEST_F(MergeServiceTest, BoardOperationsAnswerTheirErrorsAndStoreNothing) {
    struct Case {
        const char* name;
        std::function<Platform::Task<Failure>(MergeService&)> call;
        std::string message;
        std::string key;
    };
    // The service methods return tasks of different result types. This generic coroutine turns
    // each into a task of Failure, so that one std::function type fits all rows.
    auto failure = [](auto task) -> Platform::Task<Failure> {
        // The task is a parameter taken by value and therefore lives in the coroutine frame until
        // the wait is over. The lambda captures nothing, so the coroutine does not depend on the
        // lambda object.
        auto result = co_await task;
        co_return Failure{result.DeveloperErrorMessage.Value(), result.PlayerMessageLocalizationKey.Value()};
    };
    // The target is checked before the dragged item: a missing target and a target without a child
    // type have messages of their own, while a missing dragged item or a pair of different types
    // shows up as a failed merge.
    const std::vector<Case> cases{
        {"merge onto a missing target",
         [&](MergeService& s) { return failure(s.MergeItems("Board", "a", "zz", {})); },
         "Unable to find merged item with id zz", "Generic.Errors.InvalidAction"},
        {"merge onto the top of a chain",
         [&](MergeService& s) { return failure(s.MergeItems("Board", "a", "top", {})); },
         "Merged item T+A5 cannot be further merged", "Generic.Errors.InvalidAction"},
        {"merge of a missing item",
         [&](MergeService& s) { return failure(s.MergeItems("Board", "zz", "b", {})); },
         "Unable to merge item zz and b on board Board", "Generic.Errors.InvalidAction"},
        {"merge of different types",
         [&](MergeService& s) { return failure(s.MergeItems("Board", "p", "b", {})); },
         "Unable to merge item p and b on board Board", "Generic.Errors.InvalidAction"},
        {"move onto an occupied cell",
         [&](MergeService& s) {
             // 2,1 is held by item b.
             return failure(s.MoveMergeItem("Board", "a", Services::BoardPosition(2, 1), {}));
         },
         "Unable to move a to 2,1 on merge board Board", "Generic.Errors.InvalidAction"},
        {"move outside the grid",
         [&](MergeService& s) {
             return failure(s.MoveMergeItem("Board", "a", Services::BoardPosition(0, 0), {}));
         },
         "Unable to move a to 0,0 on merge board Board", "Generic.Errors.InvalidAction"},
        {"add an unknown type",
         [&](MergeService& s) {
             // T+A1 is known, but it is not added either: one unknown type refuses the whole list,
             // which the comparison of the stored board confirms.
             return failure(
                 s.AddMergeItems("Board", Platform::Array<Platform::String>{"T+A1", "T+Gone"}, {}));
         },
         "Unable to find MergeItemConfigurationModel with id T+Gone", "Generic.Errors.InvalidAction"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The fixture is stored again for each row, so a row that wrongly changes the board does
        // not spoil the ones after it.
        const MergeBoardModel board = StoreFixture();
        const Failure answer = Run(testCase.call(*service));
        EXPECT_EQ(answer.message, testCase.message);
        EXPECT_EQ(answer.key, testCase.key);
        EXPECT_EQ(Stored(), board);
    }
    // None of the refused calls reached the backend database or sent an event; the checks come
    // before both.
    EXPECT_TRUE(backendDatabase->callers.empty());
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(MergeServiceTest, MergeWithoutChildTypeFailsAndAFullHolderMoveIsRefused) {
    // Item b still names T+A2 as its child, but the content no longer has that type. The service
    // must refuse here instead of merging into an item without a type.
    database->DeleteUnsafe(Shared::DeletedModel(Shared::ModelTypeOf<MergeItemConfigurationModel>(), "T+A2"),
                           {}, "test");
    const MergeBoardModel board = Board(3, 2, {Item("a", A(1), 1, 1), Item("b", A(1), 2, 1)});
    Store(board);
    EXPECT_EQ(FailureOf(Run(service->MergeItems("Board", "a", "b", {}))).message,
              "Unable to find child configuration T+A2 for merged item with id b");
    EXPECT_EQ(Stored(), board);
    MergeBoardModel full = Board(1, 1, {Item("a", A(1), 1, 1)}, {Item("h", A(3), 0, 0)});
    Store(full);
    const Failure failure = FailureOf(Run(service->MoveMergeItemFromHolder("Board", {})));
    EXPECT_EQ(failure.message, "Unable to move item from holder because it is empty");
    EXPECT_EQ(failure.key, "Generic.Errors.InvalidAction");
    EXPECT_EQ(Stored(), full);
}

// Merges two A4 items, the lowest pair that also yields an experience item, to show that the board
// and the answer differ in what they contain.
TEST_F(MergeServiceTest, HighTierMergeListsOnlyTheResultAndGoesThroughTheBackendDatabase) {
    StoreFixture();
    database->Delete<MergeBoardModel>("Board", {}, "test");
    Store(Board(3, 2, {Item("p", A(4), 1, 1), Item("q", A(4), 2, 1)}));
    const auto result = Run(service->MergeItems("Board", "p", "q", {}));
    ASSERT_EQ(result.ResultType, ResultType::Succeeded);
    // One item is listed although the merge put two on the board. The experience item is seen only
    // in the stored board.
    ASSERT_EQ(result.Model.AddedMergeItems.size(), 1u);
    EXPECT_EQ(result.Model.AddedMergeItems[0].Configuration.TYPEID, "T+A5");
    // The experience item goes to a free cell nearest to the result at 2,1. The cell left by the
    // dragged item, 1,1, is just a last resort; 2,2 and 3,1 are equally near, and column 2 is
    // looked at before column 3.
    EXPECT_EQ(Describe(Stored()), "A5@2,1 ExperienceStackMergeItem1@2,2");
    // Both merged items are reported as deleted, the dragged one first, and their records leave
    // the database as well. The result is a new item with its own id.
    ASSERT_EQ(result.Model.DeletedMergeItems.size(), 2u);
    EXPECT_EQ(result.Model.DeletedMergeItems[0].Id(), "p");
    EXPECT_FALSE(database->ContainsModel(Shared::ModelTypeOf<MergeItemModel>(), "q"));
    EXPECT_EQ(backendDatabase->callers, (std::vector<std::string>{"MergeItems"}));
    // Only the result counts as discovered, and it is reported once.
    EXPECT_EQ(result.Model.NewlyDiscoveredMergeItemTypeIds, (Platform::Array<Platform::String>{"T+A5"}));
    ASSERT_EQ(analytics->EventNames(), (std::vector<std::string>{"MergeItemDiscovered"}));
    EXPECT_EQ(analytics->events[0].second,
              (Services::AnalyticsParameters{{"ItemTypeId", std::string("T+A5")}}));
}

// Follows one list of discovered types through three calls. The calls build on each other, as
// every one starts from the board and the list the last one stored.
TEST_F(MergeServiceTest, AddedItemsReportEachNewTypeOnce) {
    StoreFixture();
    DiscoveredMergeItemsModel known;
    known.DiscoveredMergeItems = Platform::Array<Platform::String>{"T+A1"};
    database->Upsert(known, {}, "test");

    // Adding nothing is a success and not an invalid action.
    auto none = Run(service->AddMergeItems("Board", Platform::Array<Platform::String>::Empty(), {}));
    EXPECT_EQ(none.ResultType, ResultType::Succeeded);
    EXPECT_TRUE(analytics->events.empty());

    // T+A1 is in the known list already, so no event is sent. The item takes 3,2, the last free
    // cell, which makes five old items and one new.
    auto added = Run(service->AddMergeItems("Board", Platform::Array<Platform::String>{"T+A1"}, {}));
    EXPECT_EQ(added.ResultType, ResultType::Succeeded);
    EXPECT_TRUE(analytics->events.empty());
    // Every item on a cell is listed, old and new.
    EXPECT_EQ(added.Model.AddedMergeItems.size(), 6u);

    // The board has been full since the call above, so both A3 items join h in the holder, 1 + 2 =
    // 3. They are two items of one new type, hence one reported id and one event.
    auto two = Run(service->AddMergeItems("Board", Platform::Array<Platform::String>{"T+A3", "T+A3"}, {}));
    EXPECT_EQ(two.Model.NewlyDiscoveredMergeItemTypeIds, (Platform::Array<Platform::String>{"T+A3"}));
    EXPECT_EQ(analytics->EventNames(), (std::vector<std::string>{"MergeItemDiscovered"}));
    // The board was full: the second new item waits in the holder.
    EXPECT_EQ(Stored().HolderItemCount(), 3);
    // The new type is appended to the list and the type known before is kept.
    EXPECT_EQ(database->GetOrDefault<DiscoveredMergeItemsModel>("DiscoveredMergeItemsModel", "test")
                  .DiscoveredMergeItems,
              (Platform::Array<Platform::String>{"T+A1", "T+A3"}));
}

TEST_F(MergeServiceTest, DeleteRemovesOnlyTheBoardRecord) {
    StoreFixture();
    // Reading the board once stores its items as records of their own; without this step the later
    // check for item a would have nothing to find.
    Run(service->GetMergeBoard("Board", {}));
    const auto result = Run(service->DeleteMergeBoard("Board", {}));
    EXPECT_EQ(result.ResultType, ResultType::Succeeded);
    EXPECT_TRUE(Shared::SharedExtensions::IsDefault(Stored()));
    // Deleting the board does not follow its items, so their records stay. Resetting a board,
    // tested next, does remove them.
    EXPECT_TRUE(database->ContainsModel(Shared::ModelTypeOf<MergeItemModel>(), "a"));
    EXPECT_EQ(backendDatabase->callers, (std::vector<std::string>{"DeleteMergeBoard"}));
    EXPECT_TRUE(database->ContainsModel(Shared::ModelTypeOf<MergeBoardConfigurationModel>(), "Board"));
}

// A reset builds a new board from the configuration and clears away the old items, but what the
// player has discovered is kept.
TEST_F(MergeServiceTest, ResetKeepsDiscoveredItemsAndFailsWithoutConfiguration) {
    Run(service->GetMergeBoard("Board", {}));
    // Adds a fifth item to the four from the configuration, which is why the reset reports five
    // deleted items. It also gives the discovered list a value worth comparing.
    Run(service->AddMergeItems("Board", Platform::Array<Platform::String>{"T+A3"}, {}));
    const auto discovered =
        database->GetOrDefault<DiscoveredMergeItemsModel>("DiscoveredMergeItemsModel", "test");
    const MergeBoardModel before = Stored();

    const auto reset = Run(service->ResetMergeBoard("Board", {}));
    ASSERT_EQ(reset.ResultType, ResultType::Succeeded);
    // The types on the new board were discovered before, so the reset must not report them a
    // second time.
    EXPECT_TRUE(reset.Model.NewlyDiscoveredMergeItemTypeIds.empty());
    EXPECT_EQ(reset.Model.DeletedMergeItems.size(), 5u);
    EXPECT_EQ(database->GetOrDefault<DiscoveredMergeItemsModel>("DiscoveredMergeItemsModel", "test"),
              discovered);
    // The new board has the same four types but is not the same board as before; the old item
    // records looked up below must be gone.
    EXPECT_NE(Stored(), before);
    EXPECT_EQ(Stored().GetCurrentMergeItemCount(), 4);
    for (const auto& item : before.MergeItems) {
        EXPECT_FALSE(database->ContainsModel(Shared::ModelTypeOf<MergeItemModel>(), item.ID));
    }

    const MergeBoardModel kept = Stored();
    // Without a configuration a reset has nothing to put in place of the board. It has to find
    // that out before deleting anything, so the current board survives the failure.
    database->Delete<MergeBoardConfigurationModel>("Board", {}, "test");
    const Failure failure = FailureOf(Run(service->ResetMergeBoard("Board", {})));
    EXPECT_EQ(failure.message, "No MergeGridConfiguration found for Board");
    EXPECT_EQ(Stored(), kept);
}

// This method returns the bare record and no result type. A caller can notice an unknown id only
// by the default record; the reason is in the log.
TEST_F(MergeServiceTest, UnknownItemTypeAnswersTheDefaultRecordAndLogs) {
    const auto type = Run(service->GetMergeItemConfiguration("T+Gone", {}));
    EXPECT_TRUE(Shared::SharedExtensions::IsDefault(type));
    EXPECT_EQ(logger->Lines(Shared::LoggingLevel::Error).back(),
              "[GetMergeItemConfiguration]: Unable to find MergeItemConfigurationModel with id T+Gone");
    EXPECT_EQ(Run(service->GetMergeItemConfiguration("T+A2", {})), A(2));
}

// Wraps the text as a Platform::String, since the parameters of an action are stored as values of
// any type and the replay checks which type it finds.
Platform::ObjectValue Text(const char* text) {
    return Platform::ObjectValue(Platform::String(text));
}

// The parameters must stand in the order the replay reads them: board id, item id, cell. The cell
// is stored as a position and not as text.
MergeBoardAction MoveAction(const char* id, Services::BoardPosition cell) {
    return MergeBoardAction::Create("MoveMergeItem", {Text("Board"), Text(id), Platform::ObjectValue(cell)});
}
MergeBoardAction MergeAction(const char* merged, const char* target) {
    return MergeBoardAction::Create("MergeItems", {Text("Board"), Text(merged), Text(target)});
}

// An empty list of actions gives the stored board back unchanged, which is the starting point for
// the replay below.
TEST_F(MergeServiceTest, ReplayAppliesActionsInOrderAndStoresTheBoardAfterThem) {
    const MergeBoardModel board = StoreFixture();
    EXPECT_EQ(Run(service->ValidateMergeActions("Board", Platform::Array<MergeBoardAction>::Empty(), {}))
                  .Model.MergeBoard,
              board);

    // The merge of a onto b frees 1,1, and moving p to 3,2 frees 3,1. The held item takes one of
    // these two cells and the new A3 the other, so each action depends on the ones before it.
    const Platform::Array<MergeBoardAction> actions{
        MergeAction("a", "b"), MoveAction("p", {3, 2}),
        MergeBoardAction::Create("MoveMergeItemFromHolder", {Text("Board")}),
        MergeBoardAction::Create(
            "AddMergeItems",
            {Text("Board"), Platform::ObjectValue(Platform::Array<Platform::String>{"T+A3"})})};
    const auto result = Run(service->ValidateMergeActions("Board", actions, {}));
    ASSERT_EQ(result.ResultType, ResultType::Succeeded) << result.DeveloperErrorMessage;
    // The same rules on a copy give the same ids and cells.
    MergeBoardModel expected = board;
    MergeItemModel first;
    MergeItemModel second;
    ASSERT_TRUE(expected.TryMergeItems("a", "b", A(2), Experience(), first, second));
    ASSERT_TRUE(expected.TryMoveMergeItem("p", {3, 2}, first));
    ASSERT_TRUE(expected.TryMoveFromHolder(first));
    // The item is created first, which draws its id, and placed afterwards, which draws its cell.
    // The replay has to draw in that order too.
    expected.AddMergeItems({expected.CreateMergeItem(A(3), false, 0, "", {})}, true, false);
    EXPECT_EQ(result.Model.MergeBoard, expected);
    EXPECT_EQ(Stored(), expected);
}

// A replay is all or nothing. Two valid actions run before the refused one, so an unchanged stored
// board proves that their effects were dropped as well.
TEST_F(MergeServiceTest, ReplayStopsAtTheFirstRefusedActionAndStoresNothing) {
    const MergeBoardModel board = StoreFixture();
    struct Case {
        const char* name;
        MergeBoardAction third;
        std::string message;
    };
    // Actions are counted from zero, so the third one is "#2". Item a is used up by the first
    // action, which is why merging it again finds no item, and 2,1 is taken by the result of that
    // merge.
    const std::vector<Case> cases{
        {"move onto an occupied cell", MoveAction("p", {2, 1}),
         "Action #2 failed: Unable to move merge item with id p to position 2,1."},
        {"merge of a missing item", MergeAction("a", "q"),
         "Action #2 failed: Unable to merge item with id a with item with id q because the merge item could "
         "not be "
         "found."},
        {"merge of different types", MergeAction("p", "top"),
         "Action #2 failed: Unable to merge item with id p with item with id top because merging was "
         "unsuccessful."},
        {"add an unknown type",
         MergeBoardAction::Create(
             "AddMergeItems",
             {Text("Board"), Platform::ObjectValue(Platform::Array<Platform::String>{"T+Gone"})}),
         "Action #2 failed: Unable to find MergeItemConfigurationModel with id T+Gone"},
        {"too few parameters", MergeBoardAction::Create("MergeItems", {Text("Board"), Text("p")}),
         "Action #2 failed: Invalid parameters for MergeItems"},
        {"a text where a cell belongs",
         MergeBoardAction::Create("MoveMergeItem", {Text("Board"), Text("p"), Text("3,2")}),
         "Action #2 failed: Invalid parameters for MoveMergeItem"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The first two actions succeed on the fixture: a and b are equal, and 3,2 is its free
        // cell.
        const Platform::Array<MergeBoardAction> actions{MergeAction("a", "b"), MoveAction("q", {3, 2}),
                                                        testCase.third};
        const Failure failure = FailureOf(Run(service->ValidateMergeActions("Board", actions, {})));
        EXPECT_EQ(failure.message, testCase.message);
        // A refused replay answers with the general exception key, unlike the single operations
        // above, which answer the same mistakes with the key for an invalid action.
        EXPECT_EQ(failure.key, "Generic.Errors.Exception");
        EXPECT_EQ(Stored(), board);
    }
    EXPECT_TRUE(backendDatabase->callers.empty());
}

TEST_F(MergeServiceTest, ReplayOfAnUnknownActionNameIsAGenericError) {
    const MergeBoardModel board = StoreFixture();
    const Platform::Array<MergeBoardAction> actions{MergeBoardAction::Create("SwapItems", {Text("Board")})};
    const Failure failure = FailureOf(Run(service->ValidateMergeActions("Board", actions, {})));
    // Looks for the text inside the message instead of comparing the whole, so more words may
    // stand around it. The unknown name is reported with its index, here the first action, and
    // does not escape as an exception.
    EXPECT_NE(failure.message.find("Action #0 failed: There's no validation method with name SwapItems"),
              std::string::npos)
        << failure.message;
    EXPECT_EQ(failure.key, "Generic.Errors.Exception");
    EXPECT_EQ(Stored(), board);
}

}  // namespace
}  // namespace Korvel::Testing::MergeBoards
