/*
 * Runs the tutorial script against scripted meta screens and checks what it reports, saves and
 * leaves on the screen. SetUp builds the intro, the input blocker, the screens and the tutorial; a
 * test then fills the board, starts the whole funnel or a single guided step, and runs frames so
 * that the pending task can go on. In a funnel test PlayIntro has to come before FollowThePointer,
 * because the guided steps follow the intro. The outcome is read from shared recorders: the
 * analytics events, the list of saves, the preference store and the logger.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/saving_service.h"
#include "ftue_fixture.h"
#include "meta/ftue_tutorial.h"
#include "support/fake_ftue_screens.h"
#include "support/recording_progression_saves.h"

namespace {

using namespace Korvel::Views;
using namespace Korvel::Views::Engine;
using Platform::Ref;
using Platform::SceneObject;
using Step = FtueStepValue;
using Testing::FakeFtueScreens;

// The tutorial over scripted meta screens on real objects, played by a player who taps through
// the intro and then does what the pointer hand shows: a drag where it moves, a tap where it stays.
class FtueTutorialTest : public Testing::FtueFixture {
protected:
    // The order follows the dependencies: the blocker must be loaded before the screens receive
    // it, and the saving service must be set before the tutorial is built with the same
    // dependencies.
    void SetUp() override {
        Platform::Ref<Platform::Transform> popups;
        root->PopupsParent()->TryGetEngineTransform(popups);
        introObject = Place("IQmIntroFrame");
        // Hidden until the script shows it; PlayIntro takes the object going inactive again as the
        // end of the intro.
        introObject->SetActive(false);
        blockerObject = Place("IInputBlockerFrame");
        blocker = std::make_shared<InputBlockerFrameController>(
            dependencies, ViewRef<IInputBlockerFrame>(blockerObject->GetComponent<InputBlockerFrame>()));
        ASSERT_TRUE(Await(blocker->Load({})));
        screens = FakeFtueScreens::Create(ScreenParent(), popups,
                                          ViewRef<IQmIntroFrame>(introObject->GetComponent<QmIntroFrame>()), blocker);
        // Uses the fixture's preference store, so tests can read the completion flag both from
        // memory and from the folder on disk.
        dependencies->SavingService = std::make_shared<Korvel::Services::Engine::SavingService>(
            database, logger, Platform::String("com.korvel.quellmark"), preferences);
        // Both recording services write to the same list, which makes the order of saves across
        // the two services visible.
        tutorial = std::make_shared<FtueTutorial>(dependencies, std::make_shared<Testing::SaveRecordingMergeQuestService>(saves),
                                                  std::make_shared<Testing::SaveRecordingPlayerService>(saves), screens);
    }

    // What a kill at this moment leaves on the device.
    int FtueCompletedOnDisk() const { return Platform::PreferenceStore(folder.Path()).GetInt("ftuecompleted", -1); }

    Ref<Platform::Ui::Image> Pointer() const {
        Ref<Platform::Ui::Image> image;
        blocker->GetView()->GuiderPointerImage()->TryGetEngineElement(image);
        return image;
    }
    Platform::Vector2 PointerAt() const { return Pointer()->GetTransform().Position().XY(); }
    // All three must hold: the blocker is active, the image is enabled and its group is more than
    // half opaque. A pointer that is still fading in therefore doesn't count yet.
    bool PointerShown() const {
        return blockerObject->ActiveSelf() && Pointer()->Enabled() &&
               Pointer()->GetComponent<Platform::Ui::CanvasGroup>()->Alpha() > 0.5f;
    }

    void PlayIntro() {
        auto* intro = introObject->GetComponent<QmIntroFrame>().Get();
        for (int tap = 0; tap < 3; ++tap) {
            // Waits for the intro to accept input before each tap, for at most 400 frames, so that
            // no tap falls into an animation.
            for (int i = 0; i < 400 && !intro->AllowInteraction; ++i) {
                RunFrames(1);
            }
            ASSERT_TRUE(intro->AllowInteraction) << "tap " << tap;
            driver.Tap({Width / 2.0f, Height / 2.0f});
        }
        // After the last tap the intro takes some time to close. The two extra frames below let
        // the script move on to its first guided step.
        for (int i = 0; i < 400 && introObject->ActiveSelf(); ++i) {
            RunFrames(1);
        }
        RunFrames(2);
    }

    // Waits for the pointer, follows one gesture, and does what it showed.
    void FollowThePointer() {
        for (int i = 0; i < 400 && !PointerShown(); ++i) {
            RunFrames(1);
        }
        ASSERT_TRUE(PointerShown()) << "no pointer for step " << static_cast<int>(blocker->Content.FtueStep);
        // The point where the hand is first seen serves as the start of the gesture, and distances
        // are measured from it.
        const Platform::Vector2 from = PointerAt();
        Platform::Vector2 farthest = from;
        // Watches 90 frames and keeps the point farthest from the start. The hand may return or
        // begin again in that time, so its last position wouldn't tell where the drag ends.
        for (int i = 0; i < 90; ++i) {
            RunFrames(1);
            if ((PointerAt() - from).Magnitude() > (farthest - from).Magnitude()) {
                farthest = PointerAt();
            }
        }
        // A hand that goes from (300, 900) to (430, 900) gets 130 away and is answered with a drag
        // between those points. One that only bobs by 10 stays within the limit and is answered
        // with a tap; exactly 40 is still a tap.
        if ((farthest - from).Magnitude() > 40) {
            driver.Drag(from, farthest, 8);
        } else {
            driver.Tap(from);
        }
        RunFrames(3);
    }

    // Step indexes in the order they were reported. Other events are skipped, so the tests can
    // compare the whole sequence at once.
    std::vector<int> ReportedSteps() const {
        std::vector<int> steps;
        for (const auto& [name, parameters] : analytics->events) {
            if (name == "FtueStepComplete") {
                steps.push_back(std::get<int32_t>(*parameters.Find("StepIndex")));
            }
        }
        return steps;
    }
    // Finds the text anywhere within a line, so level names or other prefixes in the log don't
    // matter.
    bool Logged(const std::string& text) const {
        for (const auto& line : logger->Lines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    Ref<SceneObject> introObject, blockerObject;
    std::shared_ptr<InputBlockerFrameController> blocker;
    std::shared_ptr<FakeFtueScreens> screens;
    // Names of the save calls in the order they came, shared by all the recording services a test
    // creates.
    std::shared_ptr<std::vector<std::string>> saves = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<FtueTutorial> tutorial;
    // Stands for the game instance's lifetime: the funnel gets its token, and a test cancels it to
    // play the game being quit.
    Platform::CancellationTokenSource lifetime;
};

TEST_F(FtueTutorialTest, APlayerFollowingThePointerFinishesTheTutorial) {
    screens->Fill(FakeFtueScreens::TutorialBoard());
    // The task is kept and not awaited, because the script waits for the player and the test has
    // to supply the input meanwhile.
    Platform::Task<> funnel = tutorial->FtueFunnel(lifetime.Token());
    PlayIntro();
    // Three merges, the tool (a spawn and three merges), the garage, the quest popup and its
    // confirmation, back to the board, the holder, the crate, the experience and the level-up.
    for (int action = 0; action < 40 && !funnel.IsCompleted(); ++action) {
        FollowThePointer();
        // A failed assertion inside FollowThePointer leaves only that helper, so the test has to
        // stop here itself.
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    ASSERT_TRUE(funnel.IsCompleted());
    // The whole list is compared, so a step that is missing, repeated or out of order fails. Other
    // tests here tie some numbers to steps: 111 is GuidedMerge2, 120 the item construction, and
    // 150, 151 and 152 the return to the board, the holder and the crate's spawn.
    EXPECT_EQ(ReportedSteps(),
              (std::vector<int>{0, 10, 11, 12, 100, 110, 111, 112, 120, 130, 131, 132, 150, 151, 152, 160, 170}));
    EXPECT_EQ(analytics->EventNames().back(), "TutorialCompleted");
    EXPECT_EQ(std::get<std::string>(*analytics->events.back().second.Find("TutorialName")), "FtueTutorial");
    EXPECT_EQ(preferences.GetInt("ftuecompleted", 0), 1);
    // One save from each service, the quests before the player.
    EXPECT_EQ(*saves, (std::vector<std::string>{"MergeQuestService.SaveCurrentState", "PlayerService.SaveCurrentState"}));
    // Read through a new store opened on the folder, so a flag held only in memory would not pass.
    EXPECT_EQ(FtueCompletedOnDisk(), 1) << "the end of the tutorial is on the device at once";
    EXPECT_FALSE(preferences.HasUnsavedChanges());
    EXPECT_FALSE(blockerObject->ActiveSelf());
    EXPECT_FALSE(Logged("Exception"));
}

TEST_F(FtueTutorialTest, APlayedMergeWithThePointerOnScreen) {
    screens->Fill(FakeFtueScreens::TutorialBoard());
    (void)tutorial->FtueFunnel(lifetime.Token());
    PlayIntro();
    // The guided step needs some frames before its pointer is up; the 35 frames after that take
    // the picture from within the gesture.
    for (int i = 0; i < 400 && !PointerShown(); ++i) {
        RunFrames(1);
    }
    RunFrames(35);
    Shoot("ftue_guided_merge_doubles");
}

// Durations are the milliseconds since the last report, halves to even.
TEST_F(FtueTutorialTest, StepDurationsRoundHalvesToEven) {
    // Ten thousand ticks are one millisecond, so 25'000 ticks are 2.5 ms and become 2, while
    // 35'000 are 3.5 ms and become 4. In the same way 0.5 gives 0, 1.5 gives 2 and 1234.5 gives
    // 1234.
    struct Case {
        int64_t ticks;
        int32_t milliseconds;
    };
    // Sets the starting point for the first duration, which would otherwise be measured from an
    // earlier moment.
    tutorial->LastSentFtueStepCompleteEvent = Platform::DateTime::UtcNow();
    for (const auto& [ticks, milliseconds] :
         {Case{25'000, 2}, Case{35'000, 4}, Case{5'000, 0}, Case{15'000, 2}, Case{12'345'000, 1234}}) {
        clock.Advance(Platform::TimeSpan(ticks));
        // Each report also moves the starting point forward. If it didn't, the second case would
        // measure 25'000 + 35'000 ticks and give 6 instead of 4.
        tutorial->FtueStepCompleted(Step::GuidedMerge1);
        EXPECT_EQ(std::get<int32_t>(*analytics->events.back().second.Find("DurationMs")), milliseconds) << ticks;
    }
    EXPECT_EQ(std::get<std::string>(*analytics->events.back().second.Find("StepName")), "GuidedMerge1");
}

// A board without a free pair of level-1 toolboxes: the first merge is skipped with its error, the
// script goes on to the second.
TEST_F(FtueTutorialTest, AMissingMergePairIsLoggedAndTheScriptGoesOn) {
    auto board = FakeFtueScreens::TutorialBoard();
    board.erase(board.begin());
    // Supplies the level-2 toolbox that the skipped merge would have made, so the second merge
    // still finds its pair.
    board.push_back({"ToolBoxMergeChain+ToolBoxMergeItem2", 6, 3});
    screens->Fill(board);
    (void)tutorial->FtueFunnel(lifetime.Token());
    PlayIntro();
    RunFrames(5);
    EXPECT_TRUE(Logged("Can not find viable merge items for guided merge, id ToolBoxMergeChain+ToolBoxMergeItem1"));
    EXPECT_EQ(blocker->Content.FtueStep, Step::GuidedMerge2);
    FollowThePointer();
    RunFrames(5);
    // Index 110, the first merge, is absent: a skipped step is logged but not reported as
    // complete.
    EXPECT_EQ(ReportedSteps(), (std::vector<int>{0, 10, 11, 12, 100, 111}));
}

// An error in a step ends the script; the blocker is put away so that the screen plays on, and the
// tutorial is not marked finished.
TEST_F(FtueTutorialTest, AFailingStepEndsTheScriptWithTheScreenPlayable) {
    screens->Fill(FakeFtueScreens::TutorialBoard());
    Platform::Task<> funnel = tutorial->FtueFunnel(lifetime.Token());
    PlayIntro();
    FollowThePointer();
    // Makes sure the first merge is done and the script now waits for the second, so that the pair
    // removed below is the one being pointed at.
    ASSERT_EQ(blocker->Content.FtueStep, Step::GuidedMerge2);
    // The second pair is gone from under the pointer: the guided merge cannot find its frames.
    for (const auto& item : screens->BoardItems()) {
        if (item->Record.Configuration.TYPEID == "ToolBoxMergeChain+ToolBoxMergeItem2") {
            Platform::Destroy(item->Object);
        }
    }
    RunFrames(3);
    // The cancelled token ends the script, and the funnel has to finish within 50 frames without a
    // fault. The flag stays 0 and nothing is saved, unlike in
    // AFailedStepStillSavesThePlayersProgress, where the token isn't cancelled.
    lifetime.Cancel();
    ASSERT_TRUE(RunUntilComplete(funnel, 50));
    EXPECT_FALSE(funnel.IsFaulted());
    EXPECT_FALSE(blockerObject->ActiveSelf());
    EXPECT_EQ(preferences.GetInt("ftuecompleted", 0), 0);
    EXPECT_TRUE(saves->empty());
    const auto names = analytics->EventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "TutorialCompleted"), 0);
    const auto cells = screens->BoardItems();
    ASSERT_FALSE(cells.empty());
    // A cell that the guide has raised above the blocker is recognised by a Canvas on its object,
    // so none may remain after the script ends.
    EXPECT_FALSE(cells.front()->Object->GetComponent<Platform::Ui::Canvas>()) << "nothing stays lifted";
}

// A step that fails (here the script finds no intro to play) ends the tutorial for good: the player
// plays on, so what they have is saved, and the next start does not begin again on a new board.
// The completion event is not sent: the tutorial was not completed.
TEST_F(FtueTutorialTest, AFailedStepStillSavesThePlayersProgress) {
    Platform::Ref<Platform::Transform> popups;
    root->PopupsParent()->TryGetEngineTransform(popups);
    // The empty view reference is what makes the script fail at the intro. Popups, blocker and
    // board are the same as in the other tests, so nothing else stands in its way.
    auto broken = FakeFtueScreens::Create(ScreenParent(), popups, ViewRef<IQmIntroFrame>(), blocker);
    broken->Fill(FakeFtueScreens::TutorialBoard());
    // A second tutorial over the broken screens; it records into the same save list, which is
    // still empty because the one from SetUp never starts here.
    auto failing = std::make_shared<FtueTutorial>(dependencies, std::make_shared<Testing::SaveRecordingMergeQuestService>(saves),
                                                  std::make_shared<Testing::SaveRecordingPlayerService>(saves), broken);
    logger->Clear();
    Platform::Task<> funnel = failing->FtueFunnel(lifetime.Token());
    ASSERT_TRUE(RunUntilComplete(funnel, 50));
    // The funnel handles the error itself, so its task ends normally and the failure shows only in
    // what was saved and reported.
    EXPECT_FALSE(funnel.IsFaulted());
    EXPECT_EQ(preferences.GetInt("ftuecompleted", 0), 1);
    EXPECT_EQ(*saves, (std::vector<std::string>{"MergeQuestService.SaveCurrentState", "PlayerService.SaveCurrentState"}));
    EXPECT_EQ(FtueCompletedOnDisk(), 1) << "the tutorial's end is on the device at once";
    const auto names = analytics->EventNames();
    // Here the flag and the event differ on purpose: the flag says not to start again, the event
    // says the player got to the end.
    EXPECT_EQ(std::count(names.begin(), names.end(), "TutorialCompleted"), 0);
    EXPECT_FALSE(blockerObject->ActiveSelf());
}

// Quitting in the middle (the game instance's token) leaves nothing finished behind.
TEST_F(FtueTutorialTest, QuittingDuringTheQuestPopupLeavesTheTutorialUnfinished) {
    screens->Fill(FakeFtueScreens::TutorialBoard());
    Platform::Task<> funnel = tutorial->FtueFunnel(lifetime.Token());
    PlayIntro();
    // Plays on until the script waits at the quest popup. The limit of 30 gestures and the
    // assertion after the loop catch a script that never gets there.
    for (int action = 0; action < 30 && blocker->Content.FtueStep != Step::GuidedQuestPopupClose1; ++action) {
        FollowThePointer();
    }
    ASSERT_EQ(blocker->Content.FtueStep, Step::GuidedQuestPopupClose1);
    lifetime.Cancel();
    ASSERT_TRUE(RunUntilComplete(funnel, 50));
    EXPECT_EQ(preferences.GetInt("ftuecompleted", 0), 0);
    EXPECT_TRUE(saves->empty());
    // The step that was open when the token was cancelled isn't reported; the last index is the
    // one completed before it.
    EXPECT_EQ(ReportedSteps().back(), 131);
    EXPECT_FALSE(blockerObject->ActiveSelf());
}

TEST_F(FtueTutorialTest, NavigationToTheWindowAlreadyShownReportsAfterItsDelays) {
    // The two delays add up to 2.3 seconds. At 2.2 seconds the step must still be open, and at 2.4
    // it must be done, which shows that both are waited for even though there is nothing to tap.
    Platform::Task<> step = tutorial->GuidedNavigation(Step::GuidedNavigationMerge1, 0.3, 2.0, "IQmMetaMergeWindow", {});
    RunFor(Platform::TimeSpan::FromSeconds(2.2));
    EXPECT_FALSE(step.IsCompleted());
    RunFor(Platform::TimeSpan::FromSeconds(0.2));
    EXPECT_TRUE(step.IsCompleted());
    EXPECT_EQ(ReportedSteps(), std::vector<int>{150});
}

TEST_F(FtueTutorialTest, NavigationWithoutItsFooterButtonFails) {
    Platform::Task<> step = tutorial->GuidedNavigation(Step::GuidedNavigationGarage1, 0, 0, "IMissionWindow", {});
    // No frame runs between the call and this check, so the step has to fail at once. Called
    // directly, it passes the error to its task, whereas the funnel keeps a step's error to
    // itself.
    ASSERT_TRUE(step.IsCompleted());
    EXPECT_TRUE(step.IsFaulted());
}

// Spawning one item from a creator holding three completes after the first spawn.
TEST_F(FtueTutorialTest, ASpawnStepCompletesOnceTheCreatorHoldsCountFewer) {
    screens->Fill({{"FTUECrateMergeChain+FTUECrateMergeItem1", 3, 3, false,
                    {"ExperienceStackMergeChain+ExperienceStackMergeItem1", "ScannerToolMergeChain+ScannerToolMergeItem1",
                     "ScannerToolMergeChain+ScannerToolMergeItem1"}}});
    // The 1 is the number of items to spawn: the creator starts with three, so the step is
    // complete when it holds two.
    Platform::Task<> step = tutorial->GuidedSpawn(Step::GuidedHolderSpawn1, "FTUECrateMergeChain+FTUECrateMergeItem1", 1, {});
    FollowThePointer();
    RunFrames(2);
    EXPECT_TRUE(step.IsCompleted());
    EXPECT_EQ(screens->BoardItems().front()->Record.ContainsItemIds.size(), 2u);
    EXPECT_EQ(ReportedSteps(), std::vector<int>{152});
}

// The holder step watches the count of the holder item's parent: an item leaving or joining it
// completes the step.
TEST_F(FtueTutorialTest, AHolderStepCompletesOnAnyChangeOfTheHoldersChildren) {
    for (const bool leaves : {true, false}) {
        SCOPED_TRACE(leaves);
        // Both rounds share one recorder; without this the second would also see the report of the
        // first.
        analytics->events.clear();
        screens->PutInHolder("ScannerToolMergeChain+ScannerToolMergeItem1");
        Platform::Task<> step = tutorial->GuidedHolderCollection(Step::GuidedHolderCollection1, 0.7, {});
        RunFrames(60);
        // Sixty frames with an untouched holder must not complete the step, so the completion
        // below can only come from the change that follows.
        EXPECT_FALSE(step.IsCompleted());
        if (leaves) {
            // The pointer rests on the holder item, so a tap there sends the item away and the
            // count goes down.
            driver.Tap(PointerAt());
        } else {
            // Adds an unrelated object beside the holder item, so the count goes up. The step
            // looks at the number of children and not at which one came or went.
            SceneObject::CreateWithRect("Joined", screens->HolderItem()->Parent()->TransformRef());
        }
        RunFrames(2);
        EXPECT_TRUE(step.IsCompleted());
        EXPECT_EQ(ReportedSteps(), std::vector<int>{151});
    }
}

TEST_F(FtueTutorialTest, WaitingForAPopupMatchesTheStartOfItsName) {
    Platform::Ref<Platform::Transform> popups;
    root->PopupsParent()->TryGetEngineTransform(popups);
    Platform::Task<> wait = tutorial->WaitForPopup(Step::None, "ILevelUpPopup", {});
    RunFrames(3);
    EXPECT_TRUE(blockerObject->ActiveSelf());
    // Another popup under the same parent must leave the wait open, so it is the name that counts
    // and not merely a new child.
    SceneObject::CreateWithRect("IMergeQuestInfoPopup(Clone)", popups);
    RunFrames(3);
    EXPECT_FALSE(wait.IsCompleted());
    // Instantiated objects carry "(Clone)" after the template's name, which is why the wait
    // compares only the beginning.
    SceneObject::CreateWithRect("ILevelUpPopup(Clone)", popups);
    RunFrames(2);
    EXPECT_TRUE(wait.IsCompleted());
    EXPECT_FALSE(blockerObject->ActiveSelf());
    // Step::None stands for no step, so this wait ends without a report.
    EXPECT_TRUE(ReportedSteps().empty());
}

TEST_F(FtueTutorialTest, ItemConstructionWithItsTargetAlreadyBuiltOrNothingToBuildWith) {
    // The two level-1 tools could still be merged, but the target is already on the board, so the
    // step has to finish within three frames without asking the player for anything.
    screens->Fill({{"MechanicsToolMergeChain+MechanicsToolMergeItem4", 1, 1},
                   {"MechanicsToolMergeChain+MechanicsToolMergeItem1", 2, 1},
                   {"MechanicsToolMergeChain+MechanicsToolMergeItem1", 3, 1}});
    Platform::Task<> built = tutorial->GuidedItemConstruction(Step::GuidedQuestItemConstruction1, "MechanicsToolMergeChain",
                                                              "MechanicsToolMergeChain+MechanicsToolMergeItem4", {});
    EXPECT_TRUE(RunUntilComplete(built, 3));
    EXPECT_EQ(ReportedSteps(), std::vector<int>{120});

    analytics->events.clear();
    for (const auto& item : screens->BoardItems()) {
        if (item->Record.Configuration.TYPEID != "MechanicsToolMergeChain+MechanicsToolMergeItem4") {
            Platform::Destroy(item->Object);
        }
    }
    RunFrames(1);
    Platform::Task<> nothing = tutorial->GuidedItemConstruction(Step::GuidedQuestItemConstruction1, "MechanicsToolMergeChain",
                                                                "MechanicsToolMergeChain+MechanicsToolMergeItem4", {});
    EXPECT_TRUE(RunUntilComplete(nothing, 3));
    EXPECT_TRUE(ReportedSteps().empty());
}

}  // namespace
