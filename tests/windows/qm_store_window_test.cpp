#include <gtest/gtest.h>

#include "progression/ad_streak_models.h"
#include "windows/qm_store_window.h"
#include "store_windows_fixture.h"

namespace {

using Korvel::Models::AdStreakModel;
using Korvel::Models::StoreDailyRewardModel;
using Korvel::Shared::ResultType;
using Korvel::Views::Engine::AdStreakRowFrame;
using Korvel::Views::Engine::AdStreakSlotFrame;
using Korvel::Views::Engine::FormatTimeLeft;
using Korvel::Views::Engine::ParticleType;
using Korvel::Views::Engine::QmStoreWindow;
using Korvel::Views::Engine::QmStoreWindowController;
using Platform::TimeSpan;

class QmStoreWindowTest : public Testing::StoreWindowsScreen {
protected:
    std::shared_ptr<QmStoreWindowController> store;

    void SetUp() override { Start(); }

    // Loads the store, then opens it with a tap on the footer's store button.
    void OpenStore() {
        store = std::make_shared<QmStoreWindowController>(dependencies, uiRoot->ScreenParent(), 0.0f, services);
        ASSERT_TRUE(Load(store));
        auto footer = FooterButton("IQmStoreWindow", [this] { return store->Show(lifetime.Token()); });
        driver.Tap(PointOf(*footer));
        RunFrames(3);
        ASSERT_TRUE(store->IsShown());
    }
    QmStoreWindow& View() const { return *store->GetView().As<QmStoreWindow>(); }
    AdStreakRowFrame& Row(int index) const { return *View().AdStreakSectionFrameField->AdStreakRowFramesField[index]; }
    AdStreakSlotFrame& Slot(int row, int index) const { return *Row(row).AdStreakSlotFrames[index]; }
    Korvel::Views::Engine::DailyRewardSectionFrame& Chest() const { return *View().DailyRewardSectionFrameField; }

    int32_t Resource(const char* id) const {
        for (const auto& resource : database->GetSingletonOrDefault<Korvel::Models::PlayerModel>("Test").Resources) {
            if (resource.ID == id) {
                return resource.Amount;
            }
        }
        return 0;
    }
    AdStreakModel Streak(const char* id) const { return database->GetOrDefault<AdStreakModel>(Platform::String(id), "Test"); }
    StoreDailyRewardModel ChestRecord() const {
        return database->GetOrDefault<StoreDailyRewardModel>(Platform::String("QmDailyRewardChest"), "Test");
    }
    void Store(const AdStreakModel& model) { Await(database->Upsert(model, {}, "Test")); }
    Platform::DateTime Now() const {
        return database->GetSingletonOrDefault<Korvel::Models::TimeModel>("Test").CurrentTrueTime();
    }
    void TapSlot(int row, int index) {
        driver.Tap(PointOf(Slot(row, index)));
        RunFrames(3);
    }
    // Drags the list up until the chest's button is on screen, as a player scrolls.
    void ScrollToChest() {
        for (int i = 0; i < 4 && PointOf(*Chest().DailyRewardButtonField).y < 300; ++i) {
            driver.Drag({540, 500}, {540, 1400}, 6);
            RunFrames(2);
        }
        ASSERT_GT(PointOf(*Chest().DailyRewardButtonField).y, 300);
    }
    void TapClaim() {
        ScrollToChest();
        driver.Tap(PointOf(*Chest().DailyRewardButtonField));
        RunFrames(3);
    }
    static bool Shown(const Platform::RefBase& handle) {
        if (auto* object = dynamic_cast<Platform::SceneObject*>(handle.GetObject())) {
            return object->ActiveSelf();
        }
        auto* c = dynamic_cast<Platform::Component*>(handle.GetObject());
        return c != nullptr && c->GetSceneObject().ActiveSelf();
    }
};

TEST(StoreTimerText, CountsWholeSecondsWithDaysInTheHours) {
    struct Case {
        TimeSpan left;
        const char* text;
    };
    for (const Case& c : {Case{TimeSpan::FromSeconds(3723), "01:02:03"}, Case{TimeSpan::FromHours(25), "25:00:00"},
                          Case{TimeSpan::FromMilliseconds(1400), "00:00:01"}, Case{TimeSpan(), "00:00:00"},
                          Case{TimeSpan::FromSeconds(-5), "00:00:00"}}) {
        EXPECT_EQ(FormatTimeLeft(c.left).Value(), c.text);
    }
}

TEST_F(QmStoreWindowTest, FlagOffNeverLoadsOrDrawsTheWindow) {
    inventory->Flag = false;
    store = std::make_shared<QmStoreWindowController>(dependencies, uiRoot->ScreenParent(), 0.0f, services);
    EXPECT_FALSE(Load(store));
    EXPECT_FALSE(Await(store->Show(lifetime.Token())));
    EXPECT_FALSE(store->GetView());
    EXPECT_EQ(uiRoot->GetSceneObject().GetTransform().GetChild(0)->ChildCount(), 0) << "nothing under the screens";
    EXPECT_EQ(store->RunningTimerLoops(), 0);
}

// Fresh streaks highlight their first slot only, without a timer; every row gets one slot per step.
TEST_F(QmStoreWindowTest, FreshStreakRowsHighlightTheirFirstSlot) {
    OpenStore();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        ASSERT_EQ(Row(row).AdStreakSlotFrames.size(), 3u);
        EXPECT_TRUE(Slot(row, 0).AdSlotButtonField->Interactable());
        EXPECT_FALSE(Slot(row, 1).AdSlotButtonField->Interactable());
        EXPECT_FALSE(Shown(Row(row).FooterField));
        EXPECT_FLOAT_EQ(Row(row).RowLayoutElementField->PreferredHeight, Row(row).OriginalLayoutHeight - Row(row).OriginalFooterHeight);
    }
    EXPECT_EQ(Slot(0, 0).RewardAmountTextField->Text().Value(), "+5 <sprite name=\"QmEnergy\">");
}

// The slot-state rule on the energy row (steps 5, 10, 20; a 30 min window; 4 h cooldown), redrawn by
// the refresh a second after the records change.
TEST_F(QmStoreWindowTest, SlotStatesFollowTheStreakRecord) {
    OpenStore();
    struct Case {
        const char* name;
        int progress;
        bool cooling;
        std::array<bool, 3> active;
        std::array<bool, 3> grey;
        const char* timer;
    };
    const Case cases[] = {
        {"can start", 0, false, {true, false, false}, {false, false, false}, nullptr},
        {"one watched", 1, false, {false, true, false}, {true, false, false}, "00:30:00"},
        {"two watched", 2, false, {false, false, true}, {true, true, false}, "00:30:00"},
        {"all watched", 3, false, {false, false, false}, {true, true, true}, "00:30:00"},
        {"cooling down", 0, true, {false, false, false}, {true, true, true}, "01:02:03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdStreakModel model(AdStreakModel::EnergyAdStreak);
        model.Progress = c.progress;
        const Platform::DateTime now = Now() + TimeSpan::FromSeconds(1);
        model.SetStreakStartedTime(c.progress > 0 ? now : Platform::DateTime());
        model.SetCooldownEndTime(c.cooling ? now + TimeSpan::FromSeconds(3723) : Platform::DateTime());
        Store(model);
        RunFor(TimeSpan::FromMilliseconds(1000));
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Slot(0, i).AdSlotButtonField->Interactable(), c.active[i]);
            EXPECT_EQ(Shown(Slot(0, i).ActiveIconField), c.active[i]);
            EXPECT_EQ(Slot(0, i).InactiveIconField->MaterialRef == Platform::Ref<Platform::Material>(Slot(0, i).GrayScaleMaterial),
                      c.grey[i]);
            EXPECT_EQ(Slot(0, i).InactiveBackgroundGradient->LinearGradient() == Slot(0, i).GrayScaleGradient, c.grey[i]);
        }
        EXPECT_EQ(Shown(Row(0).FooterField), c.timer != nullptr);
        if (c.timer != nullptr) {
            EXPECT_EQ(Row(0).TimerTextField->Text().Value(), c.timer);
        }
    }
}

// A streak step is paid only for a Succeeded advert; a failed or cancelled advert stores nothing and
// logs the streak. The paid step flies its resource to the header's bar.
TEST_F(QmStoreWindowTest, StreakStepIsPaidOnlyForASucceededAdvert) {
    OpenStore();
    const int32_t energy = Resource("QmEnergy");
    const AdStreakModel before = Streak(AdStreakModel::EnergyAdStreak);
    for (ResultType refused : {ResultType::GenericError, ResultType::UserCancelled}) {
        adverts->Script = {refused};
        TapSlot(0, 0);
        EXPECT_EQ(Resource("QmEnergy"), energy);
        EXPECT_EQ(Streak(AdStreakModel::EnergyAdStreak), before);
        EXPECT_TRUE(particles->Requests.empty());
        EXPECT_TRUE(Slot(0, 0).AdSlotButtonField->Interactable());
    }
    EXPECT_TRUE(Logged("Starting or continuing ad streak failed: QmEnergyAdStreak"));

    adverts->Script = {ResultType::Succeeded};
    TapSlot(0, 0);
    EXPECT_EQ(Resource("QmEnergy"), energy + 5);
    EXPECT_EQ(adverts->Placements.back(), "StoreAdStreak_QmEnergyAdStreak");
    ASSERT_EQ(particles->Requests.size(), 1u);
    EXPECT_EQ(particles->Requests[0].ParticleType, ParticleType::FlyingResourceEnergy);
    EXPECT_EQ(particles->Requests[0].Amount, 5);
    EXPECT_EQ(particles->Requests[0].Target->Name().Value(), "QmEnergy");
    EXPECT_TRUE(Slot(0, 1).AdSlotButtonField->Interactable()) << "redrawn after the press";
    EXPECT_FALSE(Slot(0, 0).AdSlotButtonField->Interactable());
}

// However often the slot is pressed while its advert runs, the step is asked for and paid once.
TEST_F(QmStoreWindowTest, PressesWhileTheAdvertRunsPayOnce) {
    OpenStore();
    const int32_t cash = Resource("QmCash");
    Platform::TaskCompletionSource<Testing::FakeAdService::ShowResult> advert;
    adverts->Pending = advert;
    for (int i = 0; i < 3; ++i) {
        TapSlot(1, 0);
    }
    Await(store->OnAdStreakButtonClicked(Platform::String("QmCashAdStreak"), {}));
    advert.TrySetResult(Testing::FakeAdService::Answer(ResultType::Succeeded));
    RunFrames(5);
    EXPECT_EQ(adverts->Placements.size(), 1u);
    EXPECT_EQ(Resource("QmCash"), cash + 25);
    EXPECT_EQ(Streak(AdStreakModel::CashAdStreak).Progress, 1);
}

// The chest: a free claim, then the advert claim, which a failed advert leaves open; each paid claim
// flies the chest to the footer's merge button. With nothing left only the footer's timer shows.
TEST_F(QmStoreWindowTest, ChestIsClaimedFreeThenByAdvert) {
    OpenStore();
    EXPECT_TRUE(Shown(Chest().DailyRewardFreeClaim));
    EXPECT_FALSE(Shown(Chest().DailyRewardAdClaim));
    TapClaim();
    EXPECT_NE(ChestRecord().LastFreeClaimedTicks, 0);
    ASSERT_EQ(particles->Requests.size(), 1u);
    EXPECT_EQ(particles->Requests[0].ParticleType, ParticleType::FlyingMergeItem);
    EXPECT_EQ(particles->Requests[0].Target->Name().Value(), "IQmMetaMergeWindow");
    EXPECT_FALSE(Shown(Chest().DailyRewardFreeClaim));
    EXPECT_TRUE(Shown(Chest().DailyRewardAdClaim));

    const StoreDailyRewardModel afterFree = ChestRecord();
    adverts->Script = {ResultType::GenericError};
    TapClaim();
    EXPECT_EQ(ChestRecord(), afterFree);
    EXPECT_EQ(particles->Requests.size(), 1u);
    EXPECT_EQ(adverts->Placements.back(), "StoreDailyRewardClaim");

    adverts->Script = {ResultType::Succeeded};
    TapClaim();
    EXPECT_NE(ChestRecord().LastAdClaimedTicks, afterFree.LastAdClaimedTicks);
    EXPECT_EQ(particles->Requests.size(), 2u);
    EXPECT_FALSE(Shown(Chest().DailyRewardButtonField));
    EXPECT_FALSE(Shown(Chest().DailyRewardItemIconField));
    EXPECT_TRUE(Shown(Chest().FooterField));
    EXPECT_FLOAT_EQ(Chest().RowLayoutElementField->PreferredHeight, Chest().OriginalFooterHeight);
    EXPECT_TRUE(Chest().DailyRewardGradientField->LinearGradient() == Chest().GrayScaleGradient);
    EXPECT_EQ(Chest().DailyRewardTimerTextField->Text().Value().size(), 8u);
}

// Two reward items fly in their order; one without a picture is skipped with an error.
TEST_F(QmStoreWindowTest, DailyRewardItemsFlyInOrderAndOneWithoutAPictureIsSkipped) {
    OpenStore();
    player->RaiseDailyReward(Korvel::Models::DailyRewardData(
        ChestRecord(), {Platform::String("DailyRewardChestMergeChain+DailyRewardChestMergeItem1"),
                        Platform::String("NoSuchChain+NoSuchItem"), Platform::String("ToolBoxMergeChain+ToolBoxMergeItem1")}));
    RunFrames(3);
    ASSERT_EQ(particles->Requests.size(), 2u);
    for (const auto& request : particles->Requests) {
        EXPECT_EQ(request.Amount, 1);
        EXPECT_TRUE(request.Sprite.HasValue());
    }
    EXPECT_TRUE(Logged("Could not find sprite for merge item NoSuchChain+NoSuchItem"));
}

// A step reward for a resource without a header bar plays nothing.
TEST_F(QmStoreWindowTest, StepForAResourceWithoutABarPlaysNothing) {
    targets->Objects.erase(targets->Objects.begin());  // the energy icon
    OpenStore();
    TapSlot(0, 0);
    EXPECT_TRUE(particles->Requests.empty());
    EXPECT_EQ(Streak(AdStreakModel::EnergyAdStreak).Progress, 1);
}

// The refresh: at once on show, then every second; a second show still runs one loop with one copy
// of each listener; a hide stops it and removes them.
TEST_F(QmStoreWindowTest, RefreshRunsOnceASecondWhileShownAndStopsOnHide) {
    OpenStore();
    EXPECT_EQ(store->RunningTimerLoops(), 1);
    EXPECT_EQ(store->UpdateTimerListeners().Listeners().size(), 2u);
    ASSERT_TRUE(Await(store->Show(lifetime.Token())));
    RunFrames(2);
    EXPECT_EQ(store->RunningTimerLoops(), 1);
    EXPECT_EQ(store->UpdateTimerListeners().Listeners().size(), 2u);

    AdStreakModel cooling(AdStreakModel::GemAdStreak);
    cooling.SetCooldownEndTime(Now() + TimeSpan::FromHours(1));
    Store(cooling);
    RunFor(TimeSpan::FromMilliseconds(500));
    EXPECT_TRUE(Slot(2, 0).AdSlotButtonField->Interactable()) << "not before the tick";
    RunFor(TimeSpan::FromMilliseconds(600));
    EXPECT_FALSE(Slot(2, 0).AdSlotButtonField->Interactable());

    ASSERT_TRUE(Await(store->Hide(lifetime.Token())));
    RunFrames(2);
    EXPECT_EQ(store->RunningTimerLoops(), 0);
    EXPECT_TRUE(store->UpdateTimerListeners().Listeners().empty());
    Store(AdStreakModel(AdStreakModel::GemAdStreak));
    RunFor(TimeSpan::FromMilliseconds(2500));
    EXPECT_FALSE(Slot(2, 0).AdSlotButtonField->Interactable()) << "no redraw while hidden";

    // Every show scrolls back to the top.
    View().ScrollRectField->SetVerticalNormalizedPosition(0);
    ASSERT_TRUE(Await(store->Show(lifetime.Token())));
    EXPECT_FLOAT_EQ(View().ScrollRectField->VerticalNormalizedPosition(), 1);
}

// A row whose streak has no record gets no slots and is left alone by every redraw.
TEST_F(QmStoreWindowTest, RowWithoutARecordStaysWithoutSlots) {
    Await(database->DeleteUnsafe(Korvel::Shared::DeletedModel(Korvel::Shared::ModelTypeOf<AdStreakModel>(),
                                                               Platform::String(AdStreakModel::CashAdStreak)),
                                 {}, "Test"));
    OpenStore();
    EXPECT_TRUE(Row(1).AdStreakSlotFrames.empty());
    EXPECT_EQ(Row(0).AdStreakSlotFrames.size(), 3u);
    RunFor(TimeSpan::FromMilliseconds(1100));
    EXPECT_TRUE(Row(1).AdStreakSlotFrames.empty());
}

// One streak cooling down (grey, with its timer), one started, one fresh; the chest taken for today,
// showing its timer. The first picture is the top of the list, the second its end.
TEST_F(QmStoreWindowTest, Screenshot) {
    OpenStore();
    adverts->Script = {ResultType::Succeeded, ResultType::Succeeded, ResultType::Succeeded, ResultType::Succeeded,
                       ResultType::Succeeded};
    for (int i = 0; i < 3; ++i) {
        TapSlot(1, i);
    }
    TapSlot(2, 0);
    RunFor(TimeSpan::FromMilliseconds(1100));
    EXPECT_FALSE(Slot(1, 0).AdSlotButtonField->Interactable());
    EXPECT_TRUE(Shown(Row(1).FooterField));
    EXPECT_TRUE(Slot(2, 1).AdSlotButtonField->Interactable());
    Shoot("store_top");
    TapClaim();
    TapClaim();
    EXPECT_TRUE(Shown(Chest().FooterField));
    ScrollToChest();
    Shoot("store");
}

}  // namespace
