/*
 * Follows a quest through the garage window, from its button and badge to the info popup, the
 * repair sequence, the rewards and the finished car. Some tests tap their way through as a player
 * would, while others hand a made-up quest straight to the popup or to OnMergeQuestCompleted to
 * reach cases the shipped quests do not offer. The sequence runs over many frames, so tests start
 * it, let a stretch of time pass and look at the state in between. What it did is read from the
 * recorded effects and the header and footer calls, whose order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "garage_fixture.h"
#include "platform/ui/material_effects.h"

namespace {

using Korvel::Models::MergeQuestCompleteData;
using Korvel::Models::MergeQuestConfiguration;
using Korvel::Views::Engine::CarProgressBarFrame;

// One free item of this type on the board is enough to pay for the first quest. The popup calls it
// "Ratchet".
constexpr const char* Tool4 = "MechanicsToolMergeChain+MechanicsToolMergeItem4";
constexpr const char* FirstQuest = "TutorialMergeQuest1";

class GarageWindowTest : public Testing::GarageScreen {
protected:
    void TapQuestButton(const std::string& id) {
        driver.Tap(PointOf(*window->GetQuestPopupButton(Platform::String(id))));
        RunFrames(20);
    }
    // Looks in the topmost popup for a child of its panel, so "CompleteButton" is found at
    // "Panel/CompleteButton". The frames afterwards let the press and the closing play out.
    void TapPopupButton(const std::string& name) {
        auto popup = Popup();
        ASSERT_TRUE(popup) << "no popup is open";
        driver.Tap(PointOf(*popup->GetTransform().Find("Panel/" + name)->SceneObjectRef()));
        RunFrames(30);
    }
    // The quest must have a button at the time of the call, because its frame is used without a
    // check.
    bool Badge(const std::string& id) {
        return window->GetView()->GarageMergeQuestButtonFrames()->Get(Platform::String(id))->NotifierImage()->IsShowing();
    }
    // A completed event as the quest service raises it, for a quest made up by the test.
    MergeQuestCompleteData Completed(MergeQuestConfiguration quest) {
        // The test keeps this data after passing it to the window, because its completion source
        // tells when the sequence has let the level-up go.
        MergeQuestCompleteData data;
        data.MergeQuestConfiguration = std::move(quest);
        return data;
    }
    MergeQuestConfiguration Quest(const std::string& id, bool completesCar, int experience, const std::string& reward,
                                  std::vector<std::string> required) {
        // Starts from a shipped quest, so that the fields not set below still hold usable values.
        MergeQuestConfiguration quest = quests->GetConfiguration(FirstQuest);
        quest.Id = id;
        quest.CompletesCar = completesCar;
        quest.RewardExperience = experience;
        quest.RewardMergeItemId = reward;
        // Emptied first, or the first quest's own items would stay in the list beside the test's.
        quest.RequiredMergeItems = Platform::List<Platform::String>::Empty();
        for (const auto& item : required) {
            quest.RequiredMergeItems.push_back(item);
        }
        return quest;
    }
};

TEST(CarProgressBarFrame, PercentIsTheSinglePrecisionProductRoundedHalfToEven) {
    struct Case {
        float value;
        const char* text;
    };
    // In single precision 0.005, 0.015 and 0.125 become exactly 0.5, 1.5 and 12.5 percent, and
    // each half goes to the even neighbour: 0, 2 and 12. In double precision 0.015f would stay
    // just under 1.5 and give 1%, and rounding halves up would give 1% and 13% for the first and
    // third. NaN counts as no progress.
    const Case cases[] = {{0.005f, "0%"}, {0.015f, "2%"}, {0.125f, "12%"}, {0.5f, "50%"}, {1, "100%"}, {0, "0%"},
                          {NAN, "0%"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CarProgressBarFrame::PercentText(c.value), c.text) << c.value;
    }
}

TEST_F(GarageWindowTest, OpensWithOneButtonPerActiveQuestAndTheActiveCarShown) {
    Start();
    EXPECT_EQ(ButtonIds(), (std::vector<std::string>{FirstQuest}));
    ASSERT_TRUE(World());
    EXPECT_TRUE(World()->GarageCamera->Enabled());
    // One frame stands for each state of the cars; just the one keyed by the active quest may be
    // active, or two cars would overlap.
    for (const auto& frame : World()->CarModelFramesField) {
        EXPECT_EQ(frame->GetSceneObject().ActiveSelf(), frame->QuestIdField == FirstQuest) << frame->QuestIdField;
    }
    EXPECT_EQ(CurrentPercent(), "0%");
    // Start has already made the frames, so this second call must find the quest's button and add
    // nothing.
    Await(window->InstantiateQuestFrames({}));
    EXPECT_EQ(ButtonIds(), (std::vector<std::string>{FirstQuest})) << "no second button for a quest";
    // The view keeps its own collection of frames beside the controller's list, so both are
    // checked for a duplicate.
    EXPECT_EQ(window->GetView()->GarageMergeQuestButtonFrames()->GetAll().ToList().size(), 1u);
}


// After the last quest of all the garage shows the last car finished, a full bar and no button
// that would open nothing.
TEST_F(GarageWindowTest, AfterEveryQuestTheLastCarStandsFinished) {
    // Has to be set before Start, which writes the saved progress from it.
    allQuestsCompleted = true;
    Start();
    RunFor(Platform::TimeSpan::FromMilliseconds(1000));
    EXPECT_TRUE(ButtonIds().empty());
    for (const auto& frame : World()->CarModelFramesField) {
        // With no quest left, the frame shown is keyed by a car's id. QuestIdField holds a quest's
        // id for a car under repair and the car's id for its finished state.
        EXPECT_EQ(frame->GetSceneObject().ActiveSelf(), frame->QuestIdField == "NordlineRally") << frame->QuestIdField;
    }
    EXPECT_EQ(CurrentPercent(), "100%");
    EXPECT_FALSE(View()->CarProgressBarFrame()->CurrentQuestButton()->RealSceneObject()->ActiveInHierarchy());
    // The button is hidden and cannot be tapped, so its handler is called directly. It has to
    // report false and open nothing.
    EXPECT_FALSE(Await(window->OnCurrentQuestButtonPressed("CurrentQuestButton", {})));
    EXPECT_FALSE(Popup());
    Shoot("garage_all_restored");
}

// The player completes a car's last quest: the overlay comes up over the car as it now is, finished.
TEST_F(GarageWindowTest, TheCarsLastQuestShowsItRestored) {
    // Five finished quests leave the sixth active, which is the one that completes this car.
    questsDone = 5;
    Start();
    ASSERT_EQ(ButtonIds(), (std::vector<std::string>{"TutorialMergeQuest6"}));
    // One of each item the quest asks for; without them the tap on the popup's button would
    // complete nothing.
    PutBoard({"EcuMergeChain+EcuMergeItem2", "TireMountMachineMergeChain+TireMountMachineMergeItem2",
              "AirCompressorMergeChain+AirCompressorMergeItem2"});
    TapQuestButton("TutorialMergeQuest6");
    TapPopupButton("CompleteButton");
    RunFor(Platform::TimeSpan::FromMilliseconds(2500));
    ASSERT_TRUE(View()->CarRestoredOverlay()->RealSceneObject()->ActiveSelf());
    for (const auto& frame : World()->CarModelFramesField) {
        // The finished state is looked up by the car's id, no longer by the quest's.
        EXPECT_EQ(frame->GetSceneObject().ActiveSelf(), frame->QuestIdField == "ZavezaRodudezCoupe")
            << frame->QuestIdField;
    }
    Shoot("garage_car_restored");
    // Confirmed, the garage moves on to the next car's first state.
    driver.Tap(PointOf(*View()->CarRestoredOverlay()->ConfirmButtons()->RealSceneObject()));
    RunFor(Platform::TimeSpan::FromMilliseconds(1000));
    for (const auto& frame : World()->CarModelFramesField) {
        // The next car is keyed by its first quest again, so the display has gone back from car
        // ids to quest ids.
        EXPECT_EQ(frame->GetSceneObject().ActiveSelf(), frame->QuestIdField == "MergeQuest7") << frame->QuestIdField;
    }
    EXPECT_TRUE(View()->CarProgressBarFrame()->CurrentQuestButton()->RealSceneObject()->ActiveInHierarchy());
}

TEST_F(GarageWindowTest, BadgeFollowsTheQuestStatus) {
    Start();
    EXPECT_FALSE(Badge(FirstQuest)) << "not completable on an empty board";
    // PutBoard also tells the quest service, so the badge changes on the open window without a
    // reload.
    PutBoard({Tool4});
    EXPECT_TRUE(Badge(FirstQuest));
    // The item is still on the board, but webbed, so presence alone must not light the badge.
    PutBoard({Tool4}, {Tool4});
    EXPECT_FALSE(Badge(FirstQuest)) << "a cob-webbed item pays nothing";
}

TEST_F(GarageWindowTest, ProgressBarButtonOpensTheActiveQuestAndDeclineReleasesTheCamera) {
    Start();
    driver.Tap(PointOf(*View()->CarProgressBarFrame()->CurrentQuestButton()->RealSceneObject()));
    RunFrames(20);
    ASSERT_TRUE(Popup());
    // Opening the popup also sends the camera to the quest's own position, and closing it has to
    // give the camera back, or the orbit would stay locked.
    EXPECT_TRUE(World()->QuestCameraActive);
    EXPECT_EQ(World()->QuestCameraTransform->GetSceneObject().Name(), "Default Front");
    TapPopupButton("CloseButton");
    EXPECT_FALSE(Popup());
    EXPECT_FALSE(World()->QuestCameraActive);
}

TEST_F(GarageWindowTest, PressOnTheProgressBarWhileItFadesOutDoesNothing) {
    Start();
    // Started but not awaited, so the tap below arrives while the fade is still running.
    Platform::Task<bool> fading = View()->CarProgressBarFrame()->FadeOut({});
    driver.Tap(PointOf(*View()->CarProgressBarFrame()->CurrentQuestButton()->RealSceneObject()));
    RunFrames(20);
    EXPECT_FALSE(Popup());
    EXPECT_FALSE(World()->QuestCameraActive);
}

TEST_F(GarageWindowTest, DragsTurnTheCameraOnlyWhileTheWindowIsShown) {
    // Loaded but not shown: the world exists already, so a drag could turn the camera if the
    // window listened too early.
    Start(false);
    const Platform::Vector2 from(800, 1000), to(300, 1000);
    driver.Drag(from, to);
    EXPECT_EQ(World()->ManualOrbitAngleOffset, 0) << "before the first show";
    Await(window->Show({}));
    // The same drag as before, so the only difference is that the window is now shown.
    driver.Drag(from, to);
    const float turned = World()->ManualOrbitAngleOffset;
    EXPECT_GT(turned, 10) << "a drag to the left turns the angle up";
    Await(window->Hide({}));
    EXPECT_FALSE(World()->GarageCamera->Enabled());
    driver.Drag(from, to);
    // Compared for exact equality, because a hidden window must not move the angle by even a
    // fraction.
    EXPECT_EQ(World()->ManualOrbitAngleOffset, turned) << "while hidden";
}

TEST_F(GarageWindowTest, QuestInfoPopupChecksEachRequiredItemOnTheBoard) {
    Start();
    constexpr const char* Bolts = "BoltsMergeChain+BoltsMergeItem2";
    struct Case {
        const char* name;
        std::vector<std::string> board;
        std::set<std::string> webbed;
        std::vector<std::string> required;
        // In the order of `required`, one mark for each entry, even when two entries name the same
        // type.
        std::vector<bool> checks;
        bool interactable;
        // What the popup says the board still lacks; none when the repair can start.
        const char* reason;
    };
    // The reason joins the missing names with commas. "Bolts and Nuts" is the name of a single
    // item, so "Ratchet, Bolts and Nuts" lists two. With one Ratchet for two entries the first is
    // ticked, the second is not, and the name appears once.
    const Case cases[] = {
        {"all there", {Tool4, Bolts}, {}, {Tool4, Bolts}, {true, true}, true, nullptr},
        {"one missing", {Tool4}, {}, {Tool4, Bolts}, {true, false}, false, "Still missing: Bolts and Nuts"},
        {"both missing", {}, {}, {Tool4, Bolts}, {false, false}, false, "Still missing: Ratchet, Bolts and Nuts"},
        {"cob-webbed only", {Tool4}, {Tool4}, {Tool4}, {false}, false, "Still missing: Ratchet"},
        // Each entry consumes an item of its own: one on the board pays one entry.
        {"listed twice, one there", {Tool4}, {}, {Tool4, Tool4}, {true, false}, false, "Still missing: Ratchet"},
        {"listed twice, two there", {Tool4, Tool4}, {}, {Tool4, Tool4}, {true, true}, true, nullptr},
    };
    auto popup = window->MergeQuestInfoPopupController();
    for (const Case& c : cases) {
        // The board is laid out before Show, so the popup opens on the state this case describes.
        PutBoard(c.board, c.webbed);
        Await(popup->Show(Korvel::Views::Engine::MergeQuestInfoContent(Quest("Q", false, 5, Bolts, c.required)), {}));
        RunFrames(20);
        auto view = popup->GetView();
        std::vector<bool> checks;
        Platform::Ref<Platform::Transform> items = view->ItemParent()->GetSceneObject().TransformRef();
        for (int i = 0; i < items->ChildCount(); ++i) {
            checks.push_back(items->GetChild(i)->GetComponent<Korvel::Views::Engine::GarageQuestItemFrame>()->CheckmarkImage()->Enabled());
        }
        // Comparing whole vectors also catches a missing or extra item frame, not just a wrong
        // mark.
        EXPECT_EQ(checks, c.checks) << c.name;
        EXPECT_EQ(view->CompleteButton()->Interactable(), c.interactable) << c.name;
        const auto* complete = dynamic_cast<Korvel::Views::Engine::ButtonElement*>(view->CompleteButton().Get());
        ASSERT_NE(complete, nullptr);
        // The flag that blocks presses and the grey drawing are separate, so they are checked to
        // agree.
        EXPECT_EQ(Platform::Ui::IsDrawnGrey(*complete->Button->TargetGraphic), !c.interactable) << c.name;
        const auto reason = view->ReasonText();
        // The text element exists in every case and is merely inactive when nothing is missing, so
        // its presence is asserted before its state.
        ASSERT_TRUE(reason) << c.name;
        EXPECT_EQ(reason->RealSceneObject()->ActiveInHierarchy(), c.reason != nullptr) << c.name;
        if (c.reason) {
            EXPECT_EQ(reason->Text().Value(), c.reason) << c.name;
        }
        // Closed before the next case, so that each one starts from a fresh Show.
        Await(popup->Hide({}));
        RunFrames(5);
    }
}

// The player taps a Repair that cannot start: it is drawn grey, the popup says what the board lacks,
// and the tap completes nothing and leaves the popup open.
TEST_F(GarageWindowTest, ARepairTheBoardCannotPayLooksDisabledAndSaysWhatIsMissing) {
    Start();
    // The board holds an item, but not the one the quest wants, so the popup has to compare types
    // and not just look for an empty board.
    PutBoard({"ScannerToolMergeChain+ScannerToolMergeItem2"});
    auto popup = window->MergeQuestInfoPopupController();
    Await(popup->Show(Korvel::Views::Engine::MergeQuestInfoContent(quests->GetConfiguration(FirstQuest)), {}));
    RunFrames(30);
    ASSERT_TRUE(Popup());
    EXPECT_EQ(popup->GetView()->ReasonText()->Text().Value(), "Still missing: Ratchet");
    Shoot("quest_popup_items_missing");
    TapPopupButton("CompleteButton");
    RunFrames(30);
    EXPECT_TRUE(Popup()) << "the tap on the disabled Repair closes nothing";
    // Three separate signs that nothing happened: the popup is still open, it reports no
    // completion, and the quest service does not count the quest as done.
    EXPECT_FALSE(popup->LastCompletionSucceeded());
    EXPECT_FALSE(Await(quests->IsQuestCompleted(Platform::String(FirstQuest), {})));
}

TEST_F(GarageWindowTest, QuestInfoPopupShowsTheRewardsAndLeavesOutItemsWithoutAPicture) {
    atlasPictures = true;
    Start();
    // The missing picture is logged on purpose in this test, so that message is not held against
    // it.
    logger->SilenceContaining("sprite, quest id");
    pictures->Missing = {"BoltsMergeChain+BoltsMergeItem2"};
    // The bolts are required but neither on the board nor pictured. The button stays usable, so an
    // item without a picture is left out of the check as well as the display.
    PutBoard({Tool4});
    struct Case {
        const char* name;
        std::string reward;
        int experience;
        std::vector<std::string> amounts;
        int items;
    };
    // The reward item comes first with an empty amount and the experience after it, giving "" and
    // "6". Without a reward item only the experience is left, and that frame stays even at 0. Of
    // the two required items one has a picture, so one frame is expected.
    const Case cases[] = {
        {"item and experience", "CoinJarMergeChain+CoinJarMergeItem1", 6, {"", "6"}, 1},
        {"no reward item", "", 6, {"6"}, 1},
        {"no experience", "", 0, {"0"}, 1},
    };
    auto popup = window->MergeQuestInfoPopupController();
    for (const Case& c : cases) {
        Await(popup->Show(Korvel::Views::Engine::MergeQuestInfoContent(
                              Quest("Q", false, c.experience, c.reward, {Tool4, "BoltsMergeChain+BoltsMergeItem2"})),
                          {}));
        RunFrames(20);
        auto view = popup->GetView();
        std::vector<std::string> amounts;
        Platform::Ref<Platform::Transform> rewards = view->RewardsParent()->GetSceneObject().TransformRef();
        for (int i = 0; i < rewards->ChildCount(); ++i) {
            amounts.push_back(rewards->GetChild(i)->GetComponent<Korvel::Views::Engine::QuestRewardFrame>()->AmountText()->Text().Value());
        }
        EXPECT_EQ(amounts, c.amounts) << c.name;
        EXPECT_EQ(view->ItemParent()->ChildCount(), c.items) << c.name << ": the item without a picture has no frame";
        EXPECT_TRUE(view->CompleteButton()->Interactable()) << c.name << ": nor does it block";
        Await(popup->Hide({}));
        RunFrames(5);
    }
}

TEST_F(GarageWindowTest, ItemsAnotherQuestConsumedCountForNoQuestUntilTheBoardLetsThemGo) {
    Start();
    PutBoard({Tool4});
    // The item is read back from the saved board because the completion has to name this very item
    // and not merely its type.
    const auto onBoard =
        database->GetOrDefault<Korvel::Models::MergeBoardModel>(Platform::String("MetaMergeBoard"), "Test").MergeItems;
    ASSERT_EQ(onBoard.size(), 1u);
    // A completion took the item; the board has not saved its removal yet.
    MergeQuestCompleteData data = Completed(Quest("Other", false, 0, "", {Tool4}));
    data.RemovedItems = Platform::List<Korvel::Models::MergeItemModel>{onBoard[0]};
    // Not awaited: the sequence goes on while the popup is opened, and the two frames let it take
    // note of the removed item.
    Platform::Task<bool> sequence = window->OnMergeQuestCompleted(data, {});
    RunFrames(2);
    auto popup = window->MergeQuestInfoPopupController();
    Await(popup->Show(Korvel::Views::Engine::MergeQuestInfoContent(Quest("Q", false, 1, "", {Tool4})), {}));
    RunFrames(20);
    // The saved board still holds the Ratchet, yet it is already spent. Offering it here would let
    // two quests be paid with one item.
    EXPECT_FALSE(popup->GetView()->CompleteButton()->Interactable());
    Await(popup->Hide({}));
    RunFor(Platform::TimeSpan::FromMilliseconds(3000));
    // Once the board no longer holds it, a new item of that type counts again.
    PutBoard({"BoltsMergeChain+BoltsMergeItem2", Tool4});
    // The type is the same as that of the spent item but the board was laid out anew, so an item
    // is held back only as long as the old one is on the board.
    Await(popup->Show(Korvel::Views::Engine::MergeQuestInfoContent(Quest("Q", false, 1, "", {Tool4})), {}));
    RunFrames(20);
    EXPECT_TRUE(popup->GetView()->CompleteButton()->Interactable());
    Await(popup->Hide({}));
    RunFrames(5);
    (void)sequence;
}

TEST_F(GarageWindowTest, PlayerCompletesTheFirstQuestAndWatchesTheRepair) {
    Start();
    PutBoard({Tool4});
    Shoot("garage_before_first_quest");
    TapQuestButton(FirstQuest);
    ASSERT_TRUE(Popup());
    Shoot("quest_info_popup_all_present");
    TapPopupButton("CompleteButton");
    // The repair: the UI slides away, the camera holds while the car changes, then all comes back.
    RunFor(Platform::TimeSpan::FromMilliseconds(500));
    // Half a second in, the sequence is midway: the camera is held and the header has been hidden
    // but not yet shown again.
    EXPECT_TRUE(World()->QuestCameraFocusActive);
    EXPECT_EQ(header->Calls, (std::vector<std::string>{"HideHeader"}));
    RunFor(Platform::TimeSpan::FromMilliseconds(3000));
    EXPECT_FALSE(World()->QuestCameraActive) << "released after the repair";
    EXPECT_EQ(header->Calls, (std::vector<std::string>{"HideHeader", "ShowHeader"}));
    EXPECT_EQ(footer->Calls, (std::vector<std::string>{"HideFooter", "ShowFooter"}));
    // The whole list is compared, so a lost, extra or misplaced effect fails. The sounds of the
    // repair come before the reward flights.
    EXPECT_EQ(Effects, (std::vector<std::string>{"sound 4", "sound 5", "sound 8", "particles 6 x1", "particles 4 x6",
                                                 "particles 5 x1"}));
    // The next quest is asked from the service and not written out, so the button, the car state
    // and the service are checked against each other.
    const auto active = Await(quests->GetActiveMergeQuests({}));
    ASSERT_FALSE(active.empty());
    EXPECT_EQ(ButtonIds(), (std::vector<std::string>{active[0].Id().Value()})) << "the next quest's button";
    EXPECT_FALSE(window->GetView()->GarageMergeQuestButtonFrames()->Contains(FirstQuest));
    for (const auto& frame : World()->CarModelFramesField) {
        EXPECT_EQ(frame->GetSceneObject().ActiveSelf(), frame->QuestIdField == active[0].Id()) << frame->QuestIdField;
    }
    EXPECT_NE(CurrentPercent(), "0%");
    // The item is gone from the saved board too, so the quest was really paid for.
    EXPECT_TRUE(database->GetOrDefault<Korvel::Models::MergeBoardModel>(Platform::String("MetaMergeBoard"), "Test")
                    .MergeItems.empty());

    // A drag to orbit the camera around the repaired car.
    const float before = World()->ManualOrbitAngleOffset;
    driver.Drag({700, 1100}, {200, 1100});
    EXPECT_GT(World()->ManualOrbitAngleOffset, before + 10);
    RunFor(Platform::TimeSpan::FromMilliseconds(300));
    // Checked last, so that it covers the repair, the rewards and the drag.
    logger->ExpectNoWarningsOrErrors();
}

TEST_F(GarageWindowTest, GarageFromTwoCameraPositions) {
    Start();
    World()->SetQuestCamera(true, "High Rear");
    RunFor(Platform::TimeSpan::FromMilliseconds(1500));
    Shoot("garage_quest_glide_high_rear");
    PutBoard({"ScannerToolMergeChain+ScannerToolMergeItem2"});
    auto popup = window->MergeQuestInfoPopupController();
    // A new player's active quest is the first one, so this second quest has no button to tap and
    // its popup is opened through the controller.
    Await(popup->Show(Korvel::Views::Engine::MergeQuestInfoContent(quests->GetConfiguration("TutorialMergeQuest2")), {}));
    RunFrames(30);
    Shoot("quest_info_popup_one_missing");
}

TEST_F(GarageWindowTest, RestoredCarLeavesTheOverlayUpUntilConfirmedAndFliesNoRewards) {
    Start();
    MergeQuestCompleteData data = Completed(Quest("TutorialMergeQuest6", true, 30, "EnergyChestMergeChain+EnergyChestMergeItem1",
                                                  {Tool4}));
    // Quest copies the first quest's configuration, so the car to restore is named here
    // explicitly.
    data.MergeQuestConfiguration.CarConfigurationId = "ZavezaRodudezCoupe";
    Platform::Task<bool> run = window->OnMergeQuestCompleted(data, {});
    RunFor(Platform::TimeSpan::FromMilliseconds(2500));
    // The task ends while the overlay is still up: the sequence does not wait for the player to
    // confirm.
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_TRUE(run.Result());
    EXPECT_TRUE(data.QuestAnimationCompleteTaskCompletionSource.GetTask().IsCompleted());
    // The quest carries 30 experience and a reward item, yet a single sound is all that is
    // recorded and no flight is.
    EXPECT_EQ(Effects, (std::vector<std::string>{"sound 9"}));
    EXPECT_TRUE(View()->CarRestoredOverlay()->RealSceneObject()->ActiveSelf());
    EXPECT_TRUE(World()->CarCompletedCameraFocusActive);
    // The footer stays hidden under the overlay and returns only with the confirmation.
    EXPECT_EQ(footer->Calls, (std::vector<std::string>{"HideFooter"}));
    Shoot("car_restored_overlay");
    driver.Tap(PointOf(*View()->CarRestoredOverlay()->ConfirmButtons()->RealSceneObject()));
    RunFor(Platform::TimeSpan::FromMilliseconds(1000));
    EXPECT_FALSE(View()->CarRestoredOverlay()->RealSceneObject()->ActiveSelf());
    EXPECT_FALSE(World()->CarCompletedCameraFocusActive);
    // Confirming first brings the footer back and then presses its car collection entry, in that
    // order.
    EXPECT_EQ(footer->Calls, (std::vector<std::string>{"HideFooter", "ShowFooter", "Press:ICarCollectionWindow"}));
}

TEST_F(GarageWindowTest, ReviewPromptOnlyAfterTheOneQuestBetweenCameraReleaseAndRewards) {
    Start();
    // A neighbouring id and the same id in lower case: the match has to be exact, including case.
    for (const char* id : {"MergeQuest11", "MergeQuest12", "mergequest12"}) {
        // Both records are cleared for each quest, or the review of the second pass would be found
        // again in the third.
        uiRoot->Calls.clear();
        Effects.clear();
        size_t particlesBeforeReview = 0;
        auto watch = particles->SubscribeToPlayParticlesRequestEvent(
            [&](Korvel::Views::Engine::ParticleData data, Platform::CancellationToken) {
                if (data.ParticleType == Korvel::Views::Engine::ParticleType::FlyingResourceExperience) {
                    // Notes how many calls the UI root had received when the experience flew. One
                    // means that the review was already asked for, zero that it was not.
                    particlesBeforeReview = uiRoot->Calls.size();
                }
                return Platform::FromResult(true);
            });
        // No reward item and nothing required, so the 10 experience alone produce the flight that
        // the watcher waits for.
        MergeQuestCompleteData data = Completed(Quest(id, false, 10, "", {}));
        Platform::Task<bool> run = window->OnMergeQuestCompleted(data, {});
        RunFor(Platform::TimeSpan::FromMilliseconds(3500));
        ASSERT_TRUE(run.IsCompleted()) << id;
        const bool reviewed = std::find(uiRoot->Calls.begin(), uiRoot->Calls.end(), "ShowReviewPopup:MergeQuest12 complete") !=
                              uiRoot->Calls.end();
        EXPECT_EQ(reviewed, std::string(id) == "MergeQuest12") << id;
        EXPECT_EQ(particlesBeforeReview, reviewed ? 1u : 0u) << id << ": the review comes before the flights";
        // The listener refers to variables of this pass of the loop, so it has to be gone before
        // they are.
        watch->Dispose();
    }
}

TEST_F(GarageWindowTest, LevelUpPopupWaitsForTheSequence) {
    Start();
    PutBoard({Tool4});
    const auto model = database->GetSingletonOrDefault<Korvel::Models::PlayerModel>("Test");
    ASSERT_TRUE(model.ExperienceToNextLevel.HasValue());
    // One point short of the next level: the quest's experience brings the level-up.
    Await(player->GiveExperience(model.ExperienceToNextLevel.Value() - model.Experience - 1, {}));
    std::vector<size_t> shownAfter;
    auto levelUps = player->SubscribeToLevelUpEvent(
        [this, &shownAfter](Korvel::Models::LevelUpData, Platform::CancellationToken ct) -> Platform::Task<bool> {
            // Waits on the same blocker a level-up popup would, then notes how many effects had
            // been recorded by the time it was released.
            co_await player->GetLevelUpPopupBlocker(ct);
            shownAfter.push_back(Effects.size());
            co_return true;
        });
    TapQuestButton(FirstQuest);
    TapPopupButton("CompleteButton");
    RunFor(Platform::TimeSpan::FromMilliseconds(500));
    EXPECT_TRUE(shownAfter.empty()) << "not during the repair";
    RunFor(Platform::TimeSpan::FromMilliseconds(4000));
    ASSERT_EQ(shownAfter.size(), 1u);
    // Equal counts mean that no effect came after the release; a smaller number would put the
    // popup in the middle of the rewards.
    EXPECT_EQ(shownAfter[0], Effects.size()) << "after the sequence's last flight";
    EXPECT_EQ(Effects.back(), "particles 5 x1");
    // The listener refers to `shownAfter`, so it is removed while that still exists.
    levelUps->Dispose();
}

TEST_F(GarageWindowTest, CancelledOrRepeatedSequenceReleasesTheLevelUpAndTheCameraAndRepairsOnce) {
    Start();
    // Puts the camera where an opened quest would have left it, so that its release can be checked
    // after the cancellation.
    World()->SetQuestCamera(true, "Low Rear");
    Platform::CancellationTokenSource reset;
    MergeQuestCompleteData data = Completed(Quest("Q1", false, 5, "", {Tool4}));
    Platform::Task<bool> run = window->OnMergeQuestCompleted(data, reset.Token());
    RunFor(Platform::TimeSpan::FromMilliseconds(500));
    EXPECT_TRUE(World()->QuestCameraFocusActive) << "the repair holds the camera";
    // Cancelled halfway through the repair, while the camera is held, which is where an early exit
    // could leave it stuck.
    reset.Cancel();
    RunFrames(5);
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_TRUE(run.IsCanceled() || run.IsFaulted());
    // The source has to be completed on this path as well, or whoever waits for it would never go
    // on. Its result of false tells that the animation did not run to its end.
    ASSERT_TRUE(data.QuestAnimationCompleteTaskCompletionSource.GetTask().IsCompleted()) << "the level-up may come";
    EXPECT_FALSE(data.QuestAnimationCompleteTaskCompletionSource.GetTask().Result());
    EXPECT_FALSE(World()->QuestCameraFocusActive);
    EXPECT_FALSE(World()->QuestCameraActive);

    Effects.clear();
    // The same quest id with new data and thus a completion source of its own, which must also be
    // completed although the sequence is turned down.
    MergeQuestCompleteData again = Completed(Quest("Q1", false, 5, "", {Tool4}));
    Platform::Task<bool> second = window->OnMergeQuestCompleted(again, {});
    RunFrames(5);
    // The id counts as handled even though its first run was cancelled, so the second call reports
    // false and plays nothing.
    EXPECT_FALSE(second.Result());
    EXPECT_TRUE(again.QuestAnimationCompleteTaskCompletionSource.GetTask().IsCompleted());
    EXPECT_EQ(Effects, std::vector<std::string>{}) << "no second repair";
}

}  // namespace
