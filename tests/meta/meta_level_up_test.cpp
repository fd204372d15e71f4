/*
 * Runs level-ups through the menu and checks the popup, the rewards and the particles that fly
 * afterwards. A flow begins with OnLevelUp, waits for blockers and for earlier popups, shows its
 * own popup and completes only once the player has answered it. The tests therefore hold the flow
 * as an unfinished task, run frames until the popup is open, tap its button and only then look at
 * the result. Flights and sounds are read from what the fixture recorded.
 */
#include "meta/meta_screen_fixture.h"

namespace {

using Korvel::Models::LevelUpData;
using Korvel::Services::SoundType;
using Korvel::Views::Engine::ParticleType;
using Korvel::Views::MetaWindowIds::Garage;
using Korvel::Views::MetaWindowIds::QmMetaMerge;

// An item id joins the chain's name and the item's name with a plus. The sprite checks below
// search for the second half.
const Platform::String ToolBox1("ToolBoxMergeChain+ToolBoxMergeItem1");
const Platform::String Crate1("CrateMergeChain+CrateMergeItem1");

class MetaLevelUpTest : public Testing::MetaScreen {
protected:
    // Asked from the menu on every call, so it belongs to the screen of the latest Start.
    std::shared_ptr<Korvel::Views::Engine::LevelUpPopupController> Popup() const { return menu->LevelUpPopupController(); }
    // Counts the items waiting in the board's holder, where level-up rewards are put.
    int HolderCount() const {
        return static_cast<int>(menu->QmMetaMergeWindowController()->MergeBoardController()->CurrentMergeBoard
                                    .MergeItemHolder.size());
    }
    // Starts a level-up flow and runs until its popup is open.
    Platform::Task<bool> LevelUpToPopup(LevelUpData data) {
        // The returned flow is still running, since it ends only with the player's answer;
        // awaiting it here would block. If the popup does not open within 600 frames the loop
        // gives up silently, so a caller has to check the popup or the flow itself. The 30 extra
        // frames let the opened popup settle before it is tapped.
        Platform::Task<bool> flow = menu->OnLevelUp(std::move(data), lifetime.Token());
        for (int i = 0; i < 600 && !Popup()->IsShown(); ++i) {
            RunFrames(1);
        }
        RunFrames(30);
        return flow;
    }
    // Keeps the order in which the flights were recorded, so comparing the result checks order and
    // number as well as the types.
    std::vector<ParticleType> FlightTypes() const {
        std::vector<ParticleType> types;
        for (const auto& flight : flights) {
            types.push_back(flight.ParticleType);
        }
        return types;
    }
};

TEST_F(MetaLevelUpTest, ThePopupShowsTheLevelAndOneFramePerRewardInOrder) {
    Start();
    // A baseline, so items already waiting in the holder do not disturb the count.
    const int holder = HolderCount();
    Platform::Task<bool> flow = LevelUpToPopup(LevelUpData(7, 0, {ToolBox1, Crate1}));
    ASSERT_TRUE(Popup()->IsShown());
    const auto view = Popup()->GetPopupView();
    EXPECT_EQ(view->LevelNumberText()->Text(), Platform::String("7"));
    std::vector<Platform::String> sprites;
    int frames = 0;
    // The reward frames are looked for among the children of the template's parent. Children that
    // are switched off are not on screen and are skipped.
    Platform::SceneObject& rewards = *view->QuestRewardTemplate()->RealSceneObject()->Parent();
    for (int i = 0; i < rewards.GetTransform().ChildCount(); ++i) {
        Platform::SceneObject& child = rewards.GetTransform().GetChild(i)->GetSceneObject();
        if (!child.ActiveSelf()) {
            continue;
        }
        ++frames;
        auto frame = Korvel::Views::GetComponentAs<Korvel::Views::Engine::ILevelUpRewardFrame>(child);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->AmountText()->Text(), Platform::String(""));
        EXPECT_TRUE(frame->ItemImage()->Sprite()) << "each reward shows its item";
        sprites.push_back(Platform::String(frame->ItemImage()->Sprite()->Name()));
    }
    EXPECT_EQ(frames, 2);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_NE(sprites[0].Value().find("ToolBoxMergeItem1"), std::string::npos) << sprites[0];
    EXPECT_NE(sprites[1].Value().find("CrateMergeItem1"), std::string::npos) << sprites[1];
    EXPECT_TRUE(view->CompleteButton()->Interactable());
    EXPECT_EQ(HolderCount(), holder + 2) << "the rewards went to the holder before the popup";
    EXPECT_EQ(SoundCount(SoundType::ExperienceGain), 1);
    Shoot("level_up_popup");

    driver.TapOn("CompleteButton");
    RunFrames(60);
    ASSERT_TRUE(flow.IsCompleted());
    EXPECT_TRUE(flow.Result());
    EXPECT_FALSE(Popup()->IsShown());
    EXPECT_EQ(HolderCount(), holder + 2) << "exactly once";
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error), std::vector<std::string>{});
}

TEST_F(MetaLevelUpTest, ConfirmAndDeclineAnswerTheWait) {
    Start();
    // The second round also shows that the same popup can be opened again after it was answered.
    for (bool confirm : {true, false}) {
        // Kept as a task, because it can complete only after one of the presses below.
        auto answer = Popup()->ShowAndWaitForConfirmation(Korvel::Views::Engine::LevelUpContent(LevelUpData(2, 0, {})),
                                                          lifetime.Token());
        RunFrames(30);
        ASSERT_TRUE(Popup()->IsShown());
        if (confirm) {
            Await(Popup()->PressConfirm(lifetime.Token()));
        } else {
            Await(Popup()->PressDecline(lifetime.Token()));
        }
        RunFrames(30);
        // Completion is asserted first, as the result of an unfinished task means nothing.
        ASSERT_TRUE(answer.IsCompleted());
        EXPECT_EQ(answer.Result(), confirm);
    }
}

TEST_F(MetaLevelUpTest, RewardsFlyToTheBoardButtonOnlyFromAnotherWindow) {
    struct Case {
        const char* window;
        int32_t replenished;
        std::vector<Platform::String> items;
        std::vector<ParticleType> types;
        // The horizontal offsets of the flying items, in flight order. They lie 200 apart and
        // centred on zero: two items give -100 and 100, three give -200, 0 and 200.
        std::vector<float> itemOffsets;
    };
    // On the board only the energy flies, although there is an item too. From the garage each item
    // gets its own flight, even two of the same kind, after the energy if there is some. With no
    // energy and no items nothing flies.
    const Case cases[] = {
        {QmMetaMerge, 20, {ToolBox1}, {ParticleType::FlyingResourceEnergy}, {}},
        {Garage, 0, {ToolBox1, Crate1}, {ParticleType::FlyingMergeItem, ParticleType::FlyingMergeItem}, {-100, 100}},
        {Garage, 5, {ToolBox1, ToolBox1, Crate1},
         {ParticleType::FlyingResourceEnergy, ParticleType::FlyingMergeItem, ParticleType::FlyingMergeItem,
          ParticleType::FlyingMergeItem},
         {-200, 0, 200}},
        {Garage, 0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        Start();
        if (std::string(c.window) != QmMetaMerge) {
            TapFooter(c.window);
            RunFrames(60);
        }
        // Drops whatever was recorded while starting and changing windows, so only the level-up's
        // flights are compared.
        flights.clear();
        Platform::Task<bool> flow = LevelUpToPopup(LevelUpData(3, c.replenished, c.items));
        driver.TapOn("CompleteButton");
        RunFrames(60);
        ASSERT_TRUE(flow.IsCompleted()) << c.window;
        EXPECT_EQ(FlightTypes(), c.types) << c.window << " " << c.items.size();
        std::vector<float> offsets;
        for (const auto& flight : flights) {
            if (flight.ParticleType == ParticleType::FlyingResourceEnergy) {
                EXPECT_EQ(flight.Amount, c.replenished);
                EXPECT_EQ(flight.Offset.Value(), Platform::Vector2(0, 150));
                EXPECT_EQ(flight.Target->SceneObject()->Name(), Platform::String("Icon"));
            } else {
                // A flight without an offset counts as zero, so the comparison below sees an entry
                // for every flying item.
                offsets.push_back(flight.Offset.HasValue() ? flight.Offset.Value().x : 0.0f);
                EXPECT_EQ(flight.Target->SceneObject()->Name(), Platform::String(QmMetaMerge));
                EXPECT_TRUE(flight.Sprite.HasValue());
            }
        }
        EXPECT_EQ(offsets, c.itemOffsets) << c.window;
        Stop();
    }
}

TEST_F(MetaLevelUpTest, APopupWaitsForEveryBlockerHoweverItEnds) {
    Start();
    Platform::TaskCompletionSource<bool> failing;
    Platform::TaskCompletionSource<bool> cancelled;
    Platform::TaskCompletionSource<bool> slow;
    // The blockers have to be in place before OnLevelUp. Each one ends differently: with an
    // exception, by cancellation and with a result.
    player->SetLevelUpPopupBlocker(failing.GetTask());
    player->SetLevelUpPopupBlocker(cancelled.GetTask());
    player->SetLevelUpPopupBlocker(slow.GetTask());
    Platform::Task<bool> flow = menu->OnLevelUp(LevelUpData(4, 0, {ToolBox1}), lifetime.Token());
    // A failed or cancelled blocker counts as finished. It must neither end the flow nor let the
    // popup open while the third one is pending.
    failing.TrySetException(std::make_shared<Platform::InvalidOperationException>("the sequence failed"));
    cancelled.TrySetCanceled();
    RunFrames(60);
    EXPECT_FALSE(Popup()->IsShown()) << "one blocker still runs";
    slow.TrySetResult(true);
    RunFrames(60);
    EXPECT_TRUE(Popup()->IsShown());
    driver.TapOn("CompleteButton");
    RunFrames(60);
    EXPECT_TRUE(flow.IsCompleted());
}

TEST_F(MetaLevelUpTest, TwoLevelUpsShowTheirPopupsOneAfterTheOther) {
    Start();
    // Both flows start before any frame runs, so the second finds the first unanswered and has to
    // queue behind it.
    Platform::Task<bool> first = menu->OnLevelUp(LevelUpData(2, 0, {}), lifetime.Token());
    Platform::Task<bool> second = menu->OnLevelUp(LevelUpData(3, 0, {}), lifetime.Token());
    RunFrames(60);
    ASSERT_TRUE(Popup()->IsShown());
    EXPECT_EQ(Popup()->GetPopupView()->LevelNumberText()->Text(), Platform::String("2"));
    driver.TapOn("CompleteButton");
    // Long enough for the first popup to close and the second to open.
    RunFrames(90);
    EXPECT_TRUE(first.IsCompleted());
    ASSERT_TRUE(Popup()->IsShown());
    EXPECT_EQ(Popup()->GetPopupView()->LevelNumberText()->Text(), Platform::String("3"));
    driver.TapOn("CompleteButton");
    RunFrames(90);
    EXPECT_TRUE(second.IsCompleted());
}

TEST_F(MetaLevelUpTest, ARealLevelUpFromExperienceReachesThePopup) {
    Start();
    const auto model = database->GetOrDefault<Korvel::Models::PlayerModel>("PlayerModel", "Test");
    ASSERT_TRUE(model.ExperienceToNextLevel.HasValue());
    // Exactly what is missing for the next level: at 50 of 200 it would be 150. The subtraction
    // needs a next level, which the assertion above makes sure of.
    const int32_t needed = model.ExperienceToNextLevel.Value() - model.Experience;
    Await(player->GiveExperience(needed, lifetime.Token()));
    // The popup opens some frames after the experience was given, so the test waits for it with a
    // limit of 600 frames.
    for (int i = 0; i < 600 && !Popup()->IsShown(); ++i) {
        RunFrames(1);
    }
    ASSERT_TRUE(Popup()->IsShown());
    EXPECT_EQ(Popup()->GetPopupView()->LevelNumberText()->Text(), Platform::String("2"));
    RunFrames(30);
    EXPECT_EQ(Header()->ProfileBarFrame()->TrophyCountText()->Text(), Platform::String("2"));
    driver.TapOn("CompleteButton");
    RunFrames(60);
    EXPECT_FALSE(Popup()->IsShown());
}

}  // namespace
