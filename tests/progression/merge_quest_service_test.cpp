// The merge quest service against a real merge service and board, and the real player service.
#include <gtest/gtest.h>

#include "progression/merge_quest_fixture.h"

namespace {

using Korvel::Models::MergeItemModel;
using Korvel::Models::MergeQuestCompleteData;
using Korvel::Models::MergeQuestStatusData;
namespace Boards = Korvel::Testing::MergeBoards;

// What the board controller does with a completed quest: removes the consumed items by their ID and
// puts the reward item into the holder.
Platform::Task<bool> ControlBoard(std::shared_ptr<Korvel::Services::InMemoryDatabase> database,
                                  MergeQuestCompleteData data) {
    // The parameters are taken by value because this is a coroutine: its frame must own the
    // database pointer and the event data across the co_await. The board is a local copy, so
    // nothing below counts until it is stored.
    auto board = database->GetOrDefault<Korvel::Models::MergeBoardModel>("MetaMergeBoard", "BoardController");
    for (const auto& item : data.RemovedItems) {
        board.RemoveMergeItem(item.ID);
    }
    // The holder gets a tier 1 item of the type named by the quest's reward, which is T+A1 for
    // TutorialMergeQuest1.
    board.AddMergeItemToHolder(board.CreateMergeItem(
        Boards::Type(data.MergeQuestConfiguration.RewardMergeItemId.Value(), 1), false, 0, "", {}));
    // Stores the changed copy. Without this the test would still read the board with the consumed
    // item on it.
    co_await database->Upsert(board, Platform::CancellationToken::None(), "BoardController");
    co_return true;
}

// Adds recorders for the service's two events to the quest fixture. The usual order in a test is
// to set the tutorial flag or saved progress, synchronize the quests, subscribe, put a board and
// then complete a quest.
class MergeQuestServiceTest : public Testing::MergeQuestFixture {
protected:
    Testing::EventRecorder<MergeQuestCompleteData> completed;
    Testing::EventRecorder<MergeQuestStatusData> statuses;
    std::shared_ptr<Korvel::Views::ListenerSubscription<MergeQuestCompleteData>> completedSubscription;
    std::shared_ptr<Korvel::Views::ListenerSubscription<MergeQuestStatusData>> statusSubscription;

    // Call this once `quests` holds the service under test. A subscription belongs to the service
    // it was made on, and BuildQuests puts a new service in its place.
    void SubscribeRecorders() {
        completedSubscription = quests->SubscribeToMergeQuestCompletedEvent(completed.Listener());
        statusSubscription = quests->SubscribeToMergeQuestStatusEvent(statuses.Listener());
    }
    // Keeps the order of the items, so comparisons also check the order in which they were taken.
    static std::vector<std::string> Ids(const Platform::List<MergeItemModel>& items) {
        std::vector<std::string> ids;
        for (const auto& item : items) {
            ids.push_back(item.ID.Value());
        }
        return ids;
    }
};

// Each case saves a progress record, builds a new service that has to read it, and checks which
// quests run after start-up. Saved active quests come first and newly started ones follow: with
// Pair saved as active and TutorialMergeQuest1 completed, the result is Pair, then
// TutorialMergeQuest6.
TEST_F(MergeQuestServiceTest, StartUpStartsEveryQuestWhosePrerequisitesAreCompleted) {
    struct Case {
        const char* name;
        std::vector<std::string> savedActive;
        std::vector<std::string> savedCompleted;
        std::vector<std::string> active;
    };
    const std::vector<Case> cases{
        // A prerequisite started in the same pass does not count; an empty entry is no prerequisite.
        {"fresh player", {}, {}, {"TutorialMergeQuest1", "Pair"}},
        {"first quest done", {"Pair"}, {"TutorialMergeQuest1"}, {"Pair", "TutorialMergeQuest6"}},
        {"one of two prerequisites", {"Pair"}, {"TutorialMergeQuest1", "TutorialMergeQuest6"}, {"Pair"}},
        {"both prerequisites", {}, {"TutorialMergeQuest1", "TutorialMergeQuest6", "Pair"}, {"Later"}},
        {"everything done", {}, {"TutorialMergeQuest1", "TutorialMergeQuest6", "Pair", "Later"}, {}},
    };
    SetTutorialCompleted(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.savedActive.empty() && c.savedCompleted.empty()) {
            // A fresh player has no record at all, which is a different start from a stored record
            // with empty lists.
            Await(saving->DeleteSavedData("MergeQuestProgressModel", none));
        } else {
            SaveProgress(c.savedActive, c.savedCompleted);
        }
        // The new service has no cached progress from the previous case, so it depends on what the
        // device holds.
        BuildQuests();
        SynchronizeQuests();
        EXPECT_EQ(ActiveIds(), c.active);
        // Start-up may add active quests but must leave the completed list as it was saved.
        EXPECT_EQ(CompletedIds(), c.savedCompleted);
    }
}

TEST_F(MergeQuestServiceTest, FreshStartWritesNothingToTheDeviceDuringTheTutorial) {
    // The tutorial flag is not set here, so the quests start in memory while the device record
    // stays empty.
    SynchronizeQuests();
    EXPECT_EQ(ActiveIds(), (std::vector<std::string>{"TutorialMergeQuest1", "Pair"}));
    EXPECT_EQ(SavedProgressJson(), "");
    // The fallback -1 tells a missing key from a stored 0, so this also proves that start-up wrote
    // the preference.
    EXPECT_EQ(store->GetInt("tutorialcompleted", -1), 0);
}

// Follows one completion through all its effects: progress, event, player, board and device. The
// recorder and the board controller listen to the same event, and the controller is what changes
// the stored board.
TEST_F(MergeQuestServiceTest, CompletingConsumesTheItemsRewardsThePlayerAndStartsTheNextQuest) {
    SetTutorialCompleted(true);
    SynchronizeQuests();
    SubscribeRecorders();
    auto boardController =
        quests->SubscribeToMergeQuestCompletedEvent(Korvel::Views::Listener<MergeQuestCompleteData>(
            [this](MergeQuestCompleteData data, Platform::CancellationToken) {
                return ControlBoard(database, std::move(data));
            }));
    // "other" is of a tier this quest does not ask for, so it must survive.
    PutBoard({Boards::Item("a2", Boards::A(2), 1, 1), Boards::Item("other", Boards::A(3), 2, 1)});
    const int32_t questsBefore = Player().QuestsCompleted;

    EXPECT_TRUE(Await(quests->TryCompletingMergeQuest("TutorialMergeQuest1", none)));

    // TutorialMergeQuest1 leaves the active list and the quest it unlocks is appended behind Pair.
    EXPECT_EQ(ActiveIds(), (std::vector<std::string>{"Pair", "TutorialMergeQuest6"}));
    EXPECT_EQ(CompletedIds(), (std::vector<std::string>{"TutorialMergeQuest1"}));
    ASSERT_EQ(completed.Events.size(), 1U);
    EXPECT_EQ(completed.Events[0].MergeQuestConfiguration.Id, "TutorialMergeQuest1");
    EXPECT_EQ(Ids(completed.Events[0].RemovedItems), (std::vector<std::string>{"a2"}));
    // 100 experience reaches level 2; the level-up popup waits for the garage's sequence.
    EXPECT_EQ(Player().Level, 2);
    EXPECT_EQ(Player().QuestsCompleted, questsBefore + 1);
    // The blocker stays open until the listener of the completed event reports the end of its
    // animation. A few frames pass first, to show that time alone does not release it.
    const auto blocker = player->GetLevelUpPopupBlocker(none);
    RunFrames(3);
    EXPECT_FALSE(blocker.IsCompleted());
    // The recorded event is a copy of the data, yet setting its source ends the blocker, so the
    // copies must go on sharing one completion source.
    completed.Events[0].QuestAnimationCompleteTaskCompletionSource.TrySetResult(true);
    RunUntilComplete(blocker);

    const auto board = StoredBoard();
    EXPECT_FALSE(board.GetMergeItemOrDefault("a2").HasValue());
    EXPECT_TRUE(board.GetMergeItemOrDefault("other").HasValue());
    ASSERT_EQ(board.MergeItemHolder.size(), 1U);
    EXPECT_EQ(board.MergeItemHolder[0].Configuration.TYPEID, "T+A1");
    // The status that follows the completion sees the board as it was read.
    ASSERT_FALSE(statuses.Events.empty());
    EXPECT_NE(SavedProgressJson().find("TutorialMergeQuest1"), std::string::npos);
    // The device holds the only copy; the database never sees it.
    EXPECT_FALSE(database->ContainsModel(
        Korvel::Shared::ModelTypeOf<Korvel::Models::MergeQuestProgressModel>(), "MergeQuestProgressModel"));
}

// Checks the list of completable quests and the completion itself against the same table, so the
// two cannot disagree about which items count. Missing items make the completion return false; it
// does not fault.
TEST_F(MergeQuestServiceTest, OnlyFreeItemsOnTheCellsCountAndEveryRepeatNeedsItsOwnItem) {
    struct Case {
        const char* name;
        const char* quest;
        std::vector<MergeItemModel> items;
        std::vector<MergeItemModel> holder;
        bool completable;
        // IDs expected in the event, in order. With x, a, b and c on the board, Pair takes a and
        // b, the first two of tier 3, and leaves c.
        std::vector<std::string> consumed;
    };
    const std::vector<Case> cases{
        {"free item", "TutorialMergeQuest1", {Boards::Item("a", Boards::A(2), 1, 1)}, {}, true, {"a"}},
        {"cob-webbed item",
         "TutorialMergeQuest1",
         {Boards::Item("a", Boards::A(2), 1, 1, true)},
         {},
         false,
         {}},
        {"item in the holder", "TutorialMergeQuest1", {}, {Boards::Item("h", Boards::A(2), 0, 0)}, false, {}},
        {"another tier", "TutorialMergeQuest1", {Boards::Item("a", Boards::A(3), 1, 1)}, {}, false, {}},
        {"one of two", "Pair", {Boards::Item("a", Boards::A(3), 1, 1)}, {}, false, {}},
        {"one free of two",
         "Pair",
         {Boards::Item("a", Boards::A(3), 1, 1, true), Boards::Item("b", Boards::A(3), 2, 1)},
         {},
         false,
         {}},
        {"two of two",
         "Pair",
         {Boards::Item("x", Boards::A(1), 1, 1), Boards::Item("a", Boards::A(3), 2, 1),
          Boards::Item("b", Boards::A(3), 3, 1), Boards::Item("c", Boards::A(3), 4, 1)},
         {},
         true,
         {"a", "b"}},
    };
    SubscribeRecorders();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the previous case completed. The tutorial is not over, so the device has no
        // record either, and synchronizing starts the quests from scratch.
        quests->CachedMergeQuestProgressModel = {};
        SynchronizeQuests();
        completed.Events.clear();
        PutBoard(c.items, c.holder);
        const auto completable = Await(quests->GetCompletableActiveQuests(none));
        EXPECT_EQ(
            std::find(completable.begin(), completable.end(), Platform::String(c.quest)) != completable.end(),
            c.completable);
        // The player is not reset between cases, so the value is taken just before the attempt.
        // Level and experience are folded into one number, where a gain in either shows: level 2
        // with 30 experience gives 2030.
        const int32_t experience = Player().Experience + Player().Level * 1000;
        EXPECT_EQ(Await(quests->TryCompletingMergeQuest(c.quest, none)), c.completable);
        EXPECT_EQ(quests->CachedMergeQuestProgressModel.IsCompleted(c.quest), c.completable);
        if (c.completable) {
            ASSERT_EQ(completed.Events.size(), 1U);
            EXPECT_EQ(Ids(completed.Events[0].RemovedItems), c.consumed);
        } else {
            EXPECT_TRUE(completed.Events.empty());
            EXPECT_EQ(Player().Experience + Player().Level * 1000, experience);
        }
    }
}

TEST_F(MergeQuestServiceTest, CompletionThatCannotHappenFailsAndChangesNothing) {
    SynchronizeQuests();
    SubscribeRecorders();
    // The board holds T+A1, the item TutorialMergeQuest6 asks for, so that quest is refused for
    // not being active and not for lack of items.
    PutBoard({Boards::Item("a", Boards::A(2), 1, 1), Boards::Item("b", Boards::A(1), 2, 1)});
    // Copies taken before the loop. Each id is checked against the same starting state, so a
    // change left by one attempt would show in the next as well.
    const auto before = quests->CachedMergeQuestProgressModel;
    const auto playerBefore = Player();
    for (const char* id : {"TutorialMergeQuest6", "Later", "NoSuchQuest"}) {
        SCOPED_TRACE(id);
        // The task is kept so that its fault can be checked. A quest that is not active or not
        // known is an error, unlike an active quest without its items, which gives false.
        const auto task = quests->TryCompletingMergeQuest(id, none);
        RunUntilComplete(task);
        EXPECT_TRUE(task.IsFaulted());
        EXPECT_EQ(quests->CachedMergeQuestProgressModel, before);
        EXPECT_EQ(Player(), playerBefore);
        EXPECT_TRUE(completed.Events.empty());
    }
}

TEST_F(MergeQuestServiceTest, UnlockingSkipsQuestsThatAreActiveCompletedUnmetOrUnknown) {
    // A reference into the asset object that the fixture has registered, so the new list is in
    // place when the quests are synchronized below.
    auto& unlocks = questAsset->AllMergeQuests[0].PotentiallyUnlocksMissions;
    // Pair is active, Later lacks its prerequisites, Ghost names no quest.
    unlocks = Platform::List<Platform::String>({"Pair", "Later", "Ghost", "TutorialMergeQuest6", "Pair"});
    SetTutorialCompleted(true);
    SynchronizeQuests();
    SubscribeRecorders();
    PutBoard({Boards::Item("a", Boards::A(2), 1, 1)});
    // Clears the lines of start-up, so the single error counted later comes from the completion.
    logger->Clear();

    EXPECT_TRUE(Await(quests->TryCompletingMergeQuest("TutorialMergeQuest1", none)));

    // Pair is listed twice among the unlocks and was active before, yet appears once.
    // TutorialMergeQuest6 comes after Ghost in the list, so the unknown id did not stop the loop.
    EXPECT_EQ(ActiveIds(), (std::vector<std::string>{"Pair", "TutorialMergeQuest6"}));
    ASSERT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error).size(), 1U);
    EXPECT_NE(logger->Lines(Korvel::Shared::LoggingLevel::Error)[0].find("unknown quest Ghost"),
              std::string::npos);
    // The rest of the completion went through whole.
    EXPECT_EQ(completed.Events.size(), 1U);
    EXPECT_EQ(Player().Level, 2);
    EXPECT_NE(SavedProgressJson().find("TutorialMergeQuest6"), std::string::npos);
}

// Covers three outcomes: an event with quests, an event without any, and an error that is logged
// while the task still ends normally.
TEST_F(MergeQuestServiceTest, StatusChangePublishesTheCompletableQuestsAndSwallowsErrors) {
    SynchronizeQuests();
    SubscribeRecorders();
    PutBoard({Boards::Item("a", Boards::A(3), 1, 1), Boards::Item("b", Boards::A(3), 2, 1),
              Boards::Item("c", Boards::A(2), 3, 1)});
    Await(quests->MergeQuestStatusChanged(none));
    ASSERT_EQ(statuses.Events.size(), 1U);
    EXPECT_TRUE(statuses.Events[0].AnyCompletable);
    // The ids follow the order of the active quests, not of the board, where the two items for
    // Pair come first.
    EXPECT_EQ(statuses.Events[0].CompletableIds,
              Platform::List<Platform::String>({"TutorialMergeQuest1", "Pair"}));

    // An empty board still publishes an event. Listeners need it to learn that nothing can be
    // completed any more.
    PutBoard({});
    Await(quests->MergeQuestStatusChanged(none));
    ASSERT_EQ(statuses.Events.size(), 2U);
    EXPECT_EQ(statuses.Events[1], MergeQuestStatusData(false, Platform::List<Platform::String>::Empty()));

    Platform::CancellationTokenSource cancelled;
    // The token is cancelled before the call. The cancellation must end up in the log, with no
    // third event and no fault for the caller.
    cancelled.Cancel();
    logger->Clear();
    const auto task = quests->MergeQuestStatusChanged(cancelled.Token());
    RunUntilComplete(task);
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_EQ(statuses.Events.size(), 2U);
    ASSERT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error).size(), 1U);
    EXPECT_NE(logger->Lines(Korvel::Shared::LoggingLevel::Error)[0].find("[MergeQuestStatusChanged]"),
              std::string::npos);
}

// The answer depends on what the active quests require. No board is put in place, so having or
// lacking the item plays no part.
TEST_F(MergeQuestServiceTest, ItemsNeededByActiveQuests) {
    SynchronizeQuests();
    EXPECT_TRUE(Await(quests->IsItemNeededInActiveQuests("T+A2", none)));
    EXPECT_TRUE(Await(quests->IsItemNeededInActiveQuests("T+A3", none)));
    // T+A1 belongs to a quest that has not started.
    EXPECT_FALSE(Await(quests->IsItemNeededInActiveQuests("T+A1", none)));
}

TEST_F(MergeQuestServiceTest, TutorialPreferenceFollowsTheLastTutorialQuestAndNeverFallsBack) {
    // Sets the player's tutorial flag, which is separate from the device preference: the
    // preference still reads 0 below and turns 1 with TutorialMergeQuest6.
    SetTutorialCompleted(true);
    SynchronizeQuests();
    EXPECT_EQ(store->GetInt("tutorialcompleted", -1), 0);
    PutBoard({Boards::Item("a", Boards::A(2), 1, 1)});
    EXPECT_TRUE(Await(quests->TryCompletingMergeQuest("TutorialMergeQuest1", none)));
    EXPECT_EQ(store->GetInt("tutorialcompleted", -1), 0);
    // No board controller is subscribed in this test, so the consumed item would stay on the
    // board. Putting a new board replaces it.
    PutBoard({Boards::Item("b", Boards::A(1), 1, 1)});
    EXPECT_TRUE(Await(quests->TryCompletingMergeQuest("TutorialMergeQuest6", none)));
    EXPECT_EQ(store->GetInt("tutorialcompleted", -1), 1);

    // A player who starts over keeps the preference once it is set.
    Await(saving->DeleteSavedData("MergeQuestProgressModel", none));
    BuildQuests();
    SynchronizeQuests();
    // The restart really lost the completed quests, so the preference that stays 1 cannot come
    // from the current progress.
    EXPECT_EQ(CompletedIds(), std::vector<std::string>{});
    EXPECT_EQ(store->GetInt("tutorialcompleted", -1), 1);
}

// Uses restarts to tell what was in memory from what was stored: each RestartGame builds a new
// service that starts from the device record.
TEST_F(MergeQuestServiceTest, ProgressReachesTheDeviceOnlyAfterTheTutorialOrThroughSaveCurrentState) {
    SynchronizeQuests();
    PutBoard({Boards::Item("a", Boards::A(2), 1, 1)});
    EXPECT_TRUE(Await(quests->TryCompletingMergeQuest("TutorialMergeQuest1", none)));
    EXPECT_EQ(SavedProgressJson(), "");

    // A player who quits during the tutorial starts the quests over.
    RestartGame();
    EXPECT_EQ(ActiveIds(), (std::vector<std::string>{"TutorialMergeQuest1", "Pair"}));
    EXPECT_EQ(CompletedIds(), std::vector<std::string>{});

    // The tutorial's end stores what it made.
    PutBoard({Boards::Item("a", Boards::A(2), 1, 1)});
    EXPECT_TRUE(Await(quests->TryCompletingMergeQuest("TutorialMergeQuest1", none)));
    SetTutorialCompleted(true);
    // The completion above happened while the tutorial flag was still off and so was not written.
    // Setting the flag does not write it; this call does.
    Await(quests->SaveCurrentState(none));
    RestartGame();
    EXPECT_EQ(ActiveIds(), (std::vector<std::string>{"Pair", "TutorialMergeQuest6"}));
    EXPECT_EQ(CompletedIds(), std::vector<std::string>{"TutorialMergeQuest1"});

    // After the tutorial every change is written at once.
    PutBoard({Boards::Item("b", Boards::A(1), 1, 1)});
    EXPECT_TRUE(Await(quests->TryCompletingMergeQuest("TutorialMergeQuest6", none)));
    // No SaveCurrentState comes before this restart, so the completion must have been stored by
    // TryCompletingMergeQuest itself.
    RestartGame();
    EXPECT_EQ(ActiveIds(), std::vector<std::string>{"Pair"});
    EXPECT_EQ(CompletedIds(), (std::vector<std::string>{"TutorialMergeQuest1", "TutorialMergeQuest6"}));
}

// A car counts as done when all of its quests are completed. Coupe needs three:
// TutorialMergeQuest1, Pair and TutorialMergeQuest6. Pickup needs just Later.
TEST_F(MergeQuestServiceTest, CarsFollowTheirQuests) {
    SetTutorialCompleted(true);
    struct Case {
        const char* name;
        std::vector<std::string> active;
        std::vector<std::string> completed;
        bool coupe;
        bool pickup;
    };
    const std::vector<Case> cases{
        {"nothing done", {"TutorialMergeQuest1", "Pair"}, {}, false, false},
        {"part of the coupe", {"Pair", "TutorialMergeQuest6"}, {"TutorialMergeQuest1"}, false, false},
        {"the coupe", {"Later"}, {"TutorialMergeQuest1", "Pair", "TutorialMergeQuest6"}, true, false},
        {"both", {}, {"TutorialMergeQuest1", "Pair", "TutorialMergeQuest6", "Later"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveProgress(c.active, c.completed);
        BuildQuests();
        // Loading the configurations has to be enough for these questions; the quests are not
        // synchronized here.
        EXPECT_TRUE(Await(quests->LoadConfigurations(none)));
        EXPECT_EQ(Await(quests->AreQuestsWithCarIdCompleted("Coupe", none)), c.coupe);
        EXPECT_EQ(Await(quests->AreQuestsWithCarIdCompleted("Pickup", none)), c.pickup);
        // A car that no quest repairs has not been restored.
        EXPECT_FALSE(Await(quests->AreQuestsWithCarIdCompleted("Unrepaired", none)));
    }
}

TEST_F(MergeQuestServiceTest, TheCurrentCarIsTheCarOfTheFirstActiveQuest) {
    SetTutorialCompleted(true);
    // The order matters: TutorialMergeQuest6 is saved before Pair and so decides the current car
    // and its progress. With Pair first the share would be 1/3.
    SaveProgress({"TutorialMergeQuest6", "Pair"}, {"TutorialMergeQuest1"});
    BuildQuests();
    SynchronizeQuests();
    EXPECT_EQ(Await(quests->GetCurrentCarConfigurationId(none)), "Coupe");
    // The third quest of a car that ends at the third: two of three steps done.
    EXPECT_FLOAT_EQ(Await(quests->GetCurrentCarProgress(none)), 2.0F / 3.0F);

    SaveProgress({}, {"TutorialMergeQuest1", "Pair", "TutorialMergeQuest6", "Later"});
    BuildQuests();
    SynchronizeQuests();
    // With no active quest left the two questions differ: progress falls back to 0, while the car
    // id has no answer and its task faults.
    EXPECT_EQ(Await(quests->GetCurrentCarProgress(none)), 0.0F);
    const auto carId = quests->GetCurrentCarConfigurationId(none);
    RunUntilComplete(carId);
    EXPECT_TRUE(carId.IsFaulted());
}

TEST_F(MergeQuestServiceTest, OnlyTheFirstCollectionIsUnlocked) {
    // The id is compared exactly. The same letters in lower case and an empty id both count as
    // locked.
    for (const auto& [id, locked] : std::vector<std::pair<const char*, bool>>{
             {"ZavezaRodudez", false}, {"NordlineClassics", true}, {"", true}, {"zavezarodudez", true}}) {
        Korvel::Models::CarCollectionConfiguration collection;
        collection.Id = id;
        EXPECT_EQ(Await(quests->IsCarCollectionLocked(collection, none)), locked) << id;
    }
}

}  // namespace

namespace {

// The device store with a write that can be made to fail.
class FailingSavingService final : public Korvel::Services::ISavingService {
public:
    // Passes calls on to the wrapped service and changes only SaveDataUnsafe, so reads, deletes
    // and forced disk writes behave as they do in the wrapped service.
    explicit FailingSavingService(std::shared_ptr<Korvel::Services::ISavingService> inner)
        : inner_(std::move(inner)) {}
    // Read at each write, so a test can let start-up save normally and switch failures on
    // afterwards.
    bool failWrites = false;
    // Runs once the write has gone through.
    std::function<void()> afterWrite;

    Platform::Task<Platform::String> GetSavedJson(Platform::String id,
                                                  Platform::CancellationToken ct) override {
        return inner_->GetSavedJson(std::move(id), ct);
    }
    Platform::Task<> SaveDataUnsafe(const Korvel::Shared::IModel& value, Platform::CancellationToken ct,
                                    bool forceWrite) override {
        if (failWrites) {
            // Returns a faulted task instead of throwing, so the caller meets the failure where it
            // awaits the write. The wrapped service is not reached, and the device keeps its old
            // record.
            return Platform::Task<>::FromException(
                std::make_shared<const Platform::InvalidOperationException>("disk full"));
        }
        // The write is started first, then the hook runs, and the task is returned last. The hook
        // therefore acts before the caller can await the write. An empty std::function would throw
        // when called, hence the check.
        Platform::Task<> write = inner_->SaveDataUnsafe(value, ct, forceWrite);
        if (afterWrite) {
            afterWrite();
        }
        return write;
    }
    Platform::Task<> ForceWriteDataToDisk(Platform::CancellationToken ct) override {
        return inner_->ForceWriteDataToDisk(ct);
    }
    Platform::Task<std::vector<Korvel::Shared::ModelBox>> ForceReadDataFromDisk(
        Platform::CancellationToken ct) override {
        return inner_->ForceReadDataFromDisk(ct);
    }
    Platform::Task<std::vector<Korvel::Shared::ModelBox>> ForceReadDataFromDisk(
        Platform::CancellationToken ct, std::vector<Korvel::Shared::ModelBox> toBeAdded,
        std::vector<Platform::String> keysToBeRemoved) override {
        return inner_->ForceReadDataFromDisk(ct, std::move(toBeAdded), std::move(keysToBeRemoved));
    }
    Platform::Task<std::vector<Korvel::Shared::ModelBox>> GetAllData(
        Platform::CancellationToken ct) override {
        return inner_->GetAllData(ct);
    }
    Platform::Task<> DeleteSavedData(Platform::String id, Platform::CancellationToken ct,
                                     bool forceWrite) override {
        return inner_->DeleteSavedData(std::move(id), ct, forceWrite);
    }
    Platform::Task<> DeleteAllData(Platform::CancellationToken ct) override {
        return inner_->DeleteAllData(ct);
    }

private:
    // Shared with the fixture, whose SavedProgressJson reads through the same object and so sees
    // what was written here.
    std::shared_ptr<Korvel::Services::ISavingService> inner_;
};

TEST_F(MergeQuestServiceTest, ACompletionWhoseProgressCannotBeSavedLeavesEverythingAsItWas) {
    SetTutorialCompleted(true);
    auto failing = std::make_shared<FailingSavingService>(saving);
    // Built by hand because BuildQuests would hand over the plain saving service. This has to come
    // before synchronizing and subscribing, which both work on the service that `quests` points
    // to.
    quests = std::make_shared<Korvel::Services::MergeQuestService>(assets, failing, logger, analytics,
                                                                   database, merge, player);
    SynchronizeQuests();
    SubscribeRecorders();
    PutBoard({Boards::Item("a", Boards::A(2), 1, 1)});
    const auto before = quests->CachedMergeQuestProgressModel;
    const auto playerBefore = Player();

    // Switched on after start-up, so the first write to fail is the one made by the completion.
    failing->failWrites = true;
    const auto task = quests->TryCompletingMergeQuest("TutorialMergeQuest1", none);
    RunUntilComplete(task);
    EXPECT_TRUE(task.IsFaulted());
    // The cached progress must be back in its earlier state. Otherwise memory would call the quest
    // completed while the device does not, and the second attempt below would be refused.
    EXPECT_EQ(quests->CachedMergeQuestProgressModel, before);
    EXPECT_EQ(Player(), playerBefore);
    EXPECT_TRUE(completed.Events.empty());

    failing->failWrites = false;
    EXPECT_TRUE(Await(quests->TryCompletingMergeQuest("TutorialMergeQuest1", none)));
    // The one event belongs to the second attempt; the failed one published nothing.
    EXPECT_EQ(completed.Events.size(), 1U);
}

// Saving the progress is the point of no return. A cancellation after it must not stop the payout,
// since the quest is already stored as completed and could not be completed again for its reward.
TEST_F(MergeQuestServiceTest, ACancellationOnceTheCompletionIsSavedStillPaysItOut) {
    SetTutorialCompleted(true);
    auto failing = std::make_shared<FailingSavingService>(saving);
    quests = std::make_shared<Korvel::Services::MergeQuestService>(assets, failing, logger, analytics,
                                                                   database, merge, player);
    SynchronizeQuests();
    SubscribeRecorders();
    PutBoard({Boards::Item("a", Boards::A(2), 1, 1)});
    const int32_t questsBefore = Player().QuestsCompleted;
    Platform::CancellationTokenSource popup;
    // Cancels the caller's token from inside the write, between saving the progress and rewarding
    // the player. The lambda refers to the local `popup` and is removed again further down.
    failing->afterWrite = [&] { popup.Cancel(); };
    logger->Clear();

    const auto task = quests->TryCompletingMergeQuest("TutorialMergeQuest1", popup.Token());
    RunUntilComplete(task);

    // An assertion that ends the test on failure, because the next line reads the result, which a
    // cancelled or faulted task does not have.
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_TRUE(task.Result());
    EXPECT_EQ(CompletedIds(), std::vector<std::string>{"TutorialMergeQuest1"});
    EXPECT_NE(SavedProgressJson().find("TutorialMergeQuest1"), std::string::npos);
    EXPECT_EQ(Player().Level, 2);
    EXPECT_EQ(Player().QuestsCompleted, questsBefore + 1);
    EXPECT_EQ(completed.Events.size(), 1U);
    EXPECT_TRUE(logger->Lines(Korvel::Shared::LoggingLevel::Error).empty());

    // Cancelled before anything was saved, nothing happens.
    failing->afterWrite = nullptr;
    // Both items for Pair are on the board, so the cancelled token is what stops the completion
    // and not a missing item.
    PutBoard({Boards::Item("b", Boards::A(3), 1, 1), Boards::Item("c", Boards::A(3), 2, 1)});
    const auto before = quests->CachedMergeQuestProgressModel;
    const auto cancelled = quests->TryCompletingMergeQuest("Pair", popup.Token());
    RunUntilComplete(cancelled);
    // The task ends as cancelled, not as faulted and not with false, so the caller can tell the
    // three apart.
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_EQ(quests->CachedMergeQuestProgressModel, before);
}

}  // namespace
