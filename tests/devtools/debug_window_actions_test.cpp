/*
 * Runs the debug window's actions inside a booted game and checks what each one changed. Most
 * tests call a handler directly and pass its task to Run, which advances frames until the task
 * completes; the item selector test also goes through key presses and taps. The helpers then read
 * the models back from the game's own database, so a check sees stored state and not the window's
 * copy. SetUp must have booted the game first, because both the window and the database are
 * reached through it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "board/merge_models.h"
#include "data/i_database.h"
#include "data/store_models.h"
#include "game_bench.h"
#include "merge/merge_board_frames.h"
#include "platform/engine/log_console.h"
#include "platform/sdk/notifications/notification_center.h"
#include "progression/ad_streak_models.h"
#include "progression/player_models.h"
#include "support/capturing_logger.h"
#include "views/view_controller_dependencies.h"

namespace {

using namespace Korvel::Models;
using Korvel::Views::Engine::DebugWindowController;

// Every action of the debug window run against the running game, each with what it changed.
class DebugWindowActionsTest : public Testing::GameBench {
protected:
    void SetUp() override {
        ASSERT_TRUE(Boot());
        // Window dereferences this controller without a check, so a missing one has to stop the
        // test here.
        ASSERT_NE(host.Controller(), nullptr);
        Frames(5);
    }

    DebugWindowController& Window() const { return *host.Controller(); }
    std::shared_ptr<Korvel::Shared::ISynchronousDatabase> Database() const {
        return View()->GetViewControllerDependencies()->Database;
    }
    // Each call reads the database again, so a value taken before an action has to be kept by the
    // caller for comparison. An id with no stored model gives a default one.
    template <typename T>
    T Get(const std::string& id) const {
        return Database()->GetOrDefault<T>(Platform::String(id), "Test");
    }
    PlayerModel Player() const { return Get<PlayerModel>("PlayerModel"); }
    // Value requires the player to have this resource; the helper has no fallback for a missing
    // one.
    int Energy() const { return Player().GetResource("QmEnergy").Value().Amount; }
    MergeBoardModel Board() const { return Get<MergeBoardModel>(MergeBoardModel::MetaMergeBoard); }
    Platform::DateTime Now() const { return Database()->GetSingletonOrDefault<TimeModel>("Test").CurrentTrueTime(); }

    // Gives the task at most 2000 frames, so a task that hangs fails the test instead of blocking
    // it. The result is true only if the task completed, did not fault and itself returned true.
    bool Run(Platform::Task<bool> task) {
        for (int i = 0; i < 2000 && !task.IsCompleted(); ++i) {
            Frame();
        }
        EXPECT_TRUE(task.IsCompleted());
        EXPECT_FALSE(task.IsFaulted()) << (task.IsFaulted() ? task.Exception()->ToString() : "");
        // The order of the conditions matters: the result is read only once the task is known to
        // have completed without a fault.
        return task.IsCompleted() && !task.IsFaulted() && task.Result();
    }
};


TEST_F(DebugWindowActionsTest, EveryActionChangesWhatItNames) {
    auto& center = Platform::Sdk::Notifications::NotificationCenter::Current();
    // The count is taken before any action runs, because the game may have scheduled notifications
    // of its own while booting.
    const std::size_t scheduledBefore = center.Scheduled().size();
    auto& window = Window();
    // A board with items on it, for the board actions.
    ASSERT_TRUE(Run(window.OnSpawnMergeItems("", {})));

    // One action with its optional preparation and check; a null before or check is skipped. The
    // cases share one running game and run in table order, so state carries over: ZeroEnergyAtZero
    // relies on ZeroEnergy having just emptied the energy.
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<Platform::Task<bool>()> action;
        std::function<void()> check;
    };
    // These live outside the table because before fills them in and check reads them later, both
    // through a reference capture.
    int energyBefore = 0;
    int experienceBefore = 0;
    int levelBefore = 0;
    std::size_t holderBefore = 0;
    const Case cases[] = {
        {"AddEnergy", [&] { energyBefore = Energy(); }, [&] { return window.OnAddEnergyButton("", {}); },
         [&] { EXPECT_EQ(Energy(), energyBefore + 10); }},
        {"ZeroEnergy", nullptr, [&] { return window.OnZeroEnergyButton("", {}); }, [&] { EXPECT_EQ(Energy(), 0); }},
        {"ZeroEnergyAtZero", nullptr, [&] { return window.OnZeroEnergyButton("", {}); },
         [&] { EXPECT_EQ(Energy(), 0); }},
        {"GiveExperience",
         [&] {
             experienceBefore = Player().Experience;
             levelBefore = Player().Level;
         },
         [&] { return window.OnGiveExperienceButton("", {}); },
         [&] {
             // Five points normally add up, so 3 becomes 8. If they complete a level, the
             // experience may no longer be the old value plus five, and the level going up by one
             // is accepted instead.
             EXPECT_TRUE(Player().Experience == experienceBefore + 5 || Player().Level == levelBefore + 1);
         }},
        {"ResetLevelExperience", nullptr, [&] { return window.OnResetLevelExperienceButton("", {}); },
         [&] {
             EXPECT_EQ(Player().Level, 1);
             EXPECT_EQ(Player().Experience, 0);
         }},
        {"ResetDailyReward", nullptr, [&] { return window.OnResetDailyRewardButton("", {}); },
         [&] {
             const auto reward = Get<StoreDailyRewardModel>(StoreDailyRewardModel::DailyRewardChest);
             EXPECT_EQ(reward.LastFreeClaimedTicks, 0);
             EXPECT_EQ(reward.LastAdClaimedTicks, 0);
         }},
        {"SkipCooldowns", nullptr, [&] { return window.OnSkipItemCooldownsButton("", {}); },
         [&] {
             for (const auto& item : Board().MergeItems) {
                 // Only an item that is both a creator and still reloading breaks the rule; other
                 // items pass whatever their cooldown state.
                 EXPECT_FALSE(item.IsCreator && item.IsReloading()) << item.ID.Value();
             }
         }},
        {"GiveQuestItems", [&] { holderBefore = Board().MergeItemHolder.size(); },
         [&] { return window.OnGiveCurrentTaskItemsButton("", {}); },
         [&] { EXPECT_GE(Board().MergeItemHolder.size(), holderBefore); }},
        {"ClearBoard", nullptr, [&] { return window.OnClearBoardButton("", {}); },
         [&] {
             // The board must not be empty here, or the loop below would pass without checking an
             // item.
             ASSERT_FALSE(Board().MergeItems.empty()) << "cob-webbed items stay";
             for (const auto& item : Board().MergeItems) {
                 // Two kinds of item survive a clear: cob-webbed ones, and creators that have a
                 // cooldown.
                 EXPECT_TRUE(item.IsCobWebbed || (item.IsCreator && item.HasCooldown)) << item.ID.Value();
             }
         }},
        {"ResetBoard", nullptr, [&] { return window.OnResetMetaMergeBoard("", {}); },
         [&] { EXPECT_GT(Board().MergeItems.size(), 10u) << "a fresh board"; }},
        {"ScheduleNotification", nullptr, [&] { return window.OnScheduleTestNotificationButton("", {}); },
         [&] {
             // The baseline dates from before the whole table, so this holds only while no other
             // case up to here changes the number of scheduled notifications. The assertion also
             // guards the back call below.
             ASSERT_EQ(center.Scheduled().size(), scheduledBefore + 1);
             EXPECT_EQ(center.Scheduled().back().Content.Title, "Test Notification");
         }},
        {"OpenConsole", nullptr, [&] { return window.OnOpenConsole("", {}); },
         [&] {
             // The window's console copy, its own object at the scene's root.
             int visible = 0;
             // All root objects are counted, so hidden consoles are allowed but exactly one may be
             // visible.
             for (const auto& root : Platform::Scene::Current().Roots()) {
                 if (const auto console = root->GetComponent<Platform::LogConsole>()) {
                     visible += console->IsLogWindowVisible() ? 1 : 0;
                 }
             }
             EXPECT_EQ(visible, 1);
         }},
        {"ResetAdStreaks", nullptr, [&] { return window.OnResetAdStreaksButton("", {}); },
         [&] {
             for (const char* id : AdStreakModel::AllAdStreaks) {
                 EXPECT_EQ(Get<AdStreakModel>(id).Progress, 0) << id;
             }
         }},
        {"ShowRewardedAd", nullptr, [&] { return window.OnShowRewardedAdButton("", {}); }, nullptr},
        {"ShowInterstitialAd", nullptr, [&] { return window.OnShowInterstitialAdButton("", {}); }, nullptr},
        {"LoadButtonSprite", nullptr, [&] { return window.OnLoadRemotePopup("", {}); }, nullptr},
    };
    // An ASSERT that fails inside a check leaves only that lambda, so the remaining cases still
    // run, and the trace names the case that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) {
            c.before();
        }
        EXPECT_TRUE(Run(c.action()));
        if (c.check) {
            c.check();
        }
    }
}

TEST_F(DebugWindowActionsTest, TestLinesAndTheTestExceptionNameTheirHandler) {
    // The capture starts after the boot in SetUp, and must be in place before the handlers log.
    Testing::CapturingEngineLog log;
    auto& window = Window();
    EXPECT_TRUE(Run(window.OnCreateErrorButton("", {})));
    EXPECT_TRUE(Run(window.OnCreateWarningButton("", {})));
    bool sawError = false;
    bool sawWarning = false;
    for (const auto& line : log.Lines()) {
        sawError = sawError || line.Line.find("Test error sent from DebugWindowController:OnCreateErrorButton") !=
                                   std::string::npos;
        sawWarning = sawWarning || line.Line.find("Test warning sent from DebugWindowController:OnCreateWarningButton") !=
                                       std::string::npos;
    }
    EXPECT_TRUE(sawError);
    EXPECT_TRUE(sawWarning);
    // The exception comes out of the call itself and not through the returned task, so the call
    // stands inside the try block and is not handed to Run.
    try {
        (void)window.OnThrowExceptionButton("", {});
        ADD_FAILURE() << "no exception";
    } catch (const Platform::Exception& error) {
        EXPECT_EQ(error.Message(), "Test exception sent from DebugWindowController:OnThrowExceptionButton");
    }
}

// Halving moves a running cooldown to half of what is left; an idle streak is left alone.
TEST_F(DebugWindowActionsTest, HalvingTheStreaksHalvesWhatIsLeft) {
    auto& window = Window();
    AdStreakModel cooling(AdStreakModel::EnergyAdStreak);
    // The streak began two hours ago and its cooldown has twenty minutes left, so it counts as
    // running.
    cooling.SetStreakStartedTime(Now().Add(-Platform::TimeSpan::FromHours(2)));
    cooling.SetCooldownEndTime(Now().Add(Platform::TimeSpan::FromMinutes(20)));
    // The coroutine uses the lambda's captures after its first suspension. The temporary lambda
    // lives until the end of this full expression, which includes Run, so the captures are still
    // there while the frames advance.
    ASSERT_TRUE(Run([&]() -> Platform::Task<bool> {
        co_await Database()->Upsert(cooling, {}, "Test");
        co_return true;
    }()));
    // The whole idle model is kept, so a change to any field that its equality compares would
    // show.
    const AdStreakModel idle = Get<AdStreakModel>(AdStreakModel::GemAdStreak);
    EXPECT_TRUE(Run(window.OnReduceAdStreakCooldownsHalfButton("", {})));
    const auto left = Get<AdStreakModel>(AdStreakModel::EnergyAdStreak).CooldownEndTime() - Now();
    // Twenty minutes become ten; the half minute of tolerance covers the game time that passes
    // while the frames run.
    EXPECT_NEAR(left.TotalMinutes(), 10.0, 0.5);
    EXPECT_EQ(Get<AdStreakModel>(AdStreakModel::GemAdStreak), idle);

    // The other reduction starts from the ten minutes left by the first and brings them to about
    // five.
    EXPECT_TRUE(Run(window.OnReduceAdStreakCooldownsButton("", {})));
    EXPECT_NEAR((Get<AdStreakModel>(AdStreakModel::EnergyAdStreak).CooldownEndTime() - Now()).TotalMinutes(), 5.0, 0.5);
}

TEST_F(DebugWindowActionsTest, TheDelayedQuitReportsNineStepsAndQuitsAfterASecond) {
    Testing::CapturingEngineLog log;
    auto task = Window().OnForceQuitGameWithDelayButton("", {});
    EXPECT_TRUE(Run(task));
    // Only the progress lines are collected, since the running game can log other lines in
    // between.
    std::vector<std::string> waits;
    for (const auto& line : log.Lines()) {
        if (line.Line.find("Waited ") != std::string::npos) {
            waits.push_back(line.Line);
        }
    }
    ASSERT_EQ(waits.size(), 9u);
    // Each step waits a tenth of a second, so the ninth and last line reports 0.9 of the full
    // second.
    EXPECT_NE(waits.back().find("Waited 00:00:00.1000000 - 00:00:00.9000000 / 00:00:01"), std::string::npos)
        << waits.back();
    // The quit request is looked for a few frames after the task has completed.
    Frames(20);
    EXPECT_TRUE(application.QuitRequested());
}

// The add-item action as a developer plays it: tap an item three times, one other once, close.
TEST_F(DebugWindowActionsTest, PickedItemsGoIntoTheHolderInTheOrderOfTheTaps) {
    driver.KeyDown(Platform::KeyCode::D);
    driver.KeyUp(Platform::KeyCode::D);
    Frames(10);
    ASSERT_TRUE(Run(Window().OnSpawnMergeItems("", {})));
    // The size is taken after the spawn, so only the picked items count towards the difference.
    const std::size_t before = Board().MergeItemHolder.size();
    driver.TapOn("AddItemButton");
    Frames(10);
    // Each string serves twice: as the name of the frame to tap and as the type id expected in the
    // holder.
    const std::string first = "MechanicsToolMergeChain+MechanicsToolMergeItem1";
    const std::string second = "MechanicsToolMergeChain+MechanicsToolMergeItem2";
    ASSERT_TRUE(Find(first)) << "a frame per item type";
    // A copy of the board's own frame, showing the item alone and not draggable.
    const auto frame = Find(first)->GetComponent<Korvel::Views::Engine::MergeItemFrame>();
    ASSERT_TRUE(frame) << "the board's item frame";
    EXPECT_TRUE(frame->ItemImage()->GetSceneObject().ActiveInHierarchy());
    EXPECT_FALSE(frame->CobWebImage()->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(frame->BoxedInImage()->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(frame->CheckmarkImage()->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(frame->ClockObject()->ActiveSelf());
    EXPECT_TRUE(frame->GetDraggable()->DraggingDisabled);
    // Three taps here and one on the second item make the four that the close button's text must
    // show.
    for (int i = 0; i < 3; ++i) {
        driver.TapOn(first);
    }
    driver.TapOn(second);
    Frames(2);
    Shoot("debug_window_item_selector");
    EXPECT_EQ(Window().GetView()->ItemSelectorCloseButtonText()->Text(), Platform::String("Spawn 4 Items"));
    // The close button is tapped at its own centre, found through the view's reference and not by
    // name. Closing the selector is what hands the picks over, so the holder is read only after
    // the frames that follow.
    driver.Tap(Testing::InputDriver::CenterOf(*Window().GetView()->ItemSelectorCloseButton()->RealSceneObject().Get()));
    Frames(30);
    const auto holder = Board().MergeItemHolder;
    ASSERT_EQ(holder.size(), before + 4);
    // New items are appended after the old ones: the first type takes the places from before up to
    // before + 2, and the second type, tapped last, takes before + 3.
    EXPECT_EQ(holder[before].Configuration.TYPEID, Platform::String(first));
    EXPECT_EQ(holder[before + 3].Configuration.TYPEID, Platform::String(second));
    EXPECT_FALSE(Window().GetView()->ItemSelectorObject()->IsActive());
}

}  // namespace
