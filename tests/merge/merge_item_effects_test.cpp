#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge_board_fixture.h"
#include "views/game_view.h"

namespace {

using namespace Testing::BoardItems;
using Korvel::Services::BoardPosition;
using Korvel::Shared::ResultType;
using Korvel::Views::ViewRef;
using Korvel::Views::Engine::IMergeItemFrame;
using Korvel::Views::Engine::MergeItemFrame;
using Platform::TimeSpan;
using Placed = Testing::MergeBoardScreen::Placed;

// Beside the creator with a two-minute cooldown, one without that goes after its third spawn.
constexpr const char* Spent = "ConsumableSpawnerMergeChain+ConsumableSpawnerMergeItem1";

class MergeItemEffectsTest : public Testing::MergeBoardScreen {
protected:
    static MergeItemFrame& Concrete(const ViewRef<IMergeItemFrame>& frame) {
        return *frame.template As<MergeItemFrame>();
    }
    // The effect is on and has particles to draw.
    static bool Playing(const Platform::Ref<Platform::UiParticleImage>& effect) {
        return effect && effect->GetSceneObject().ActiveInHierarchy() && effect->IsPlaying() &&
               !effect->Particles().empty();
    }
    static bool Off(const Platform::Ref<Platform::UiParticleImage>& effect) {
        return effect && !effect->GetSceneObject().ActiveSelf();
    }
    void Select(int x, int y) {
        if (!(Board()->SelectedItem == ItemAt(x, y))) {
            driver.Tap(CellPoint(x, y));
            RunFrames(30);
        }
    }
    void Use(int x, int y, int frames = 60) {
        Select(x, y);
        driver.Tap(CellPoint(x, y));
        RunFrames(frames);
    }
    bool FingerShown(const ViewRef<IMergeItemFrame>& frame) const {
        return Concrete(frame).CreatorFullFingerImageField->GetSceneObject().ActiveSelf();
    }
};

// Each of the seven effects starts with its event and ends as the item frame says: the looping
// ones when switched off, the one-shots after their duration, the destroyed creator's under the
// board's item parent and then gone with its object.
TEST_F(MergeItemEffectsTest, EachEffectStartsWithItsEventAndEnds) {
    StartWithBoard({{Mech1, 2, 2}, {Mech1, 3, 2}, {Creator, 5, 2}, {Creator, 6, 2, false, 60}, {Spent, 2, 6}}, {Coin1});
    SetResource("QmEnergy", 20);
    SetResource("QmGems", 50);

    // Creators that can spawn sparkle, round after round; a creator cooling down does not; the
    // holder's item shows its reward sparkle, a board item none.
    EXPECT_TRUE(Playing(Concrete(ItemAt(5, 2)).SpawnerReadyParticle));
    RunFor(TimeSpan::FromSeconds(3));
    EXPECT_TRUE(Playing(Concrete(ItemAt(5, 2)).SpawnerReadyParticle)) << "the sparkle loops";
    EXPECT_TRUE(Off(Concrete(ItemAt(6, 2)).SpawnerReadyParticle));
    const auto held = Board()->GetMergeItemHolder()->MergeItem();
    ASSERT_TRUE(held);
    EXPECT_TRUE(Playing(Concrete(held).RewardReadyParticle));
    EXPECT_TRUE(Off(Concrete(ItemAt(2, 2)).RewardReadyParticle));

    // Picked up: the item sparkles while the finger holds it, and stops when let go.
    const auto tool = ItemAt(2, 2);
    driver.Press(CellPoint(2, 2));
    for (int step = 1; step <= 6; ++step) {
        driver.Move(CellPoint(2, 2) + Platform::Vector2(0, 40.0f * step));
    }
    RunFrames(5);
    EXPECT_TRUE(Playing(Concrete(tool).PickedItemParticle));
    // Let go over its own cell: it flies back.
    driver.Move(CellPoint(2, 2));
    driver.Release();
    RunFrames(40);
    EXPECT_TRUE(Off(Concrete(tool).PickedItemParticle));

    // A merge: the result bursts once and the burst ends after its duration.
    driver.Drag(CellPoint(2, 2), CellPoint(3, 2), 8);
    for (int frame = 0; frame < 60 && !(ItemAt(3, 2) && ItemAt(3, 2)->Model().Configuration.MergeTier == 2); ++frame) {
        RunFrames(1);
    }
    RunFrames(3);
    const auto result = ItemAt(3, 2);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->Model().Configuration.MergeTier, 2);
    EXPECT_TRUE(Playing(Concrete(result).MergeSuccessParticle));
    Testing::ShootOffscreen(scene, Width, Height, KORVEL_TEST_OUTPUT_DIR, "board_merge_effect", 40);
    RunFor(TimeSpan::FromSeconds(1));
    EXPECT_TRUE(Off(Concrete(result).MergeSuccessParticle));

    // A spawn: the new item bursts where it lands.
    const std::size_t before = Board()->GetAllMergeItems().size();
    Select(5, 2);
    driver.Tap(CellPoint(5, 2));
    ViewRef<IMergeItemFrame> spawned;
    for (int frame = 0; frame < 60 && !spawned; ++frame) {
        RunFrames(1);
        for (const auto& item : Board()->GetAllMergeItems()) {
            if (Concrete(item).ItemSpawnParticle->GetSceneObject().ActiveSelf()) {
                spawned = item;
            }
        }
    }
    ASSERT_TRUE(spawned) << "no spawned item burst";
    EXPECT_EQ(Board()->GetAllMergeItems().size(), before + 1);
    EXPECT_TRUE(Playing(Concrete(spawned).ItemSpawnParticle));
    RunFor(TimeSpan::FromSeconds(1));
    EXPECT_TRUE(Off(Concrete(spawned).ItemSpawnParticle));

    // A cooldown skipped for gems: the creator bursts green once.
    Select(6, 2);
    driver.TapOn("SkipButton");
    RunFrames(10);
    EXPECT_TRUE(Playing(Concrete(ItemAt(6, 2)).SpawnerRefilledParticle));
    RunFor(TimeSpan::FromSeconds(1));
    EXPECT_TRUE(Off(Concrete(ItemAt(6, 2)).SpawnerRefilledParticle));
    EXPECT_TRUE(Playing(Concrete(ItemAt(6, 2)).SpawnerReadyParticle)) << "ready again";

    // A creator's last spawn: its effect leaves the frame for the item parent, plays on after the
    // frame is gone, and goes with its object.
    Use(2, 6);
    Use(2, 6);
    ASSERT_TRUE(ItemAt(2, 6));
    const auto spent = Concrete(ItemAt(2, 6)).SpawnerDestroyedParticle;
    Select(2, 6);
    driver.Tap(CellPoint(2, 6));
    for (int frame = 0; frame < 60 && ItemAt(2, 6); ++frame) {
        RunFrames(1);
    }
    EXPECT_FALSE(ItemAt(2, 6)) << "the spent creator is gone";
    ASSERT_TRUE(spent);
    Platform::Ref<Platform::Transform> itemParent;
    Board()->GetBoardFrame()->MergeItemParent()->TryGetEngineTransform(itemParent);
    EXPECT_EQ(spent->GetTransform().Parent().Get(), itemParent.Get());
    EXPECT_TRUE(Playing(spent));
    RunFor(TimeSpan::FromSeconds(1));
    EXPECT_FALSE(spent) << "destroyed after its duration";
}

// The finger over a full creator shows after ten quiet seconds: a second call during the wait
// starts it again, a call once it shows changes nothing, a reset waits anew, and hiding takes it
// away. Drawn while it shows.
TEST_F(MergeItemEffectsTest, CreatorFullFingerShowsTenSecondsAfterTheLastCall) {
    StartWithBoard({{Creator, 4, 4}}, {}, 0);
    const auto creator = ItemAt(4, 4);
    MergeItemFrame& frame = Concrete(creator);
    // Started by the board when the frame was made.
    RunFor(TimeSpan::FromSeconds(5));
    EXPECT_FALSE(FingerShown(creator));
    frame.AnimateCreatorFull(false, {});
    RunFor(TimeSpan::FromSeconds(9.9));
    EXPECT_FALSE(FingerShown(creator)) << "the second call began the wait again";
    RunFor(TimeSpan::FromSeconds(0.2));
    EXPECT_TRUE(FingerShown(creator));
    EXPECT_TRUE(frame.CreatorFullAnimation().has_value());
    Shoot("board_creator_full");
    auto again = frame.AnimateCreatorFull(false, {});
    EXPECT_TRUE(again.IsCompleted() && again.Result()) << "answers at once while the finger runs";
    EXPECT_TRUE(FingerShown(creator));
    frame.AnimateCreatorFull(true, {});
    RunFrames(1);
    EXPECT_FALSE(FingerShown(creator)) << "a reset waits anew";
    RunFor(TimeSpan::FromSeconds(10.1));
    EXPECT_TRUE(FingerShown(creator));
    frame.HideCreatorFull();
    EXPECT_FALSE(FingerShown(creator));
    EXPECT_FALSE(frame.CreatorFullAnimation().has_value());
    RunFor(TimeSpan::FromSeconds(11));
    EXPECT_FALSE(FingerShown(creator));
}

// A claim's particles fly from the item to its resource's bar in the header, experience to the
// experience bar, and end inside it.
TEST_F(MergeItemEffectsTest, ClaimParticlesFlyToTheHeadersBar) {
    struct Case {
        const char* type;
        const char* bar;  // icon of the resource, or the experience bar
    };
    const Case cases[] = {{Coin1, "QmCash"}, {Experience1, "EX"}, {Energy1, "QmEnergy"}, {Gem1, "QmGems"}};
    std::vector<Placed> placed;
    for (int i = 0; i < 4; ++i) {
        placed.push_back({cases[i].type, 2 + i, 3});
    }
    StartWithBoard(placed, {Coin1});
    bool shot = false;
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.type);
        const std::size_t copies = particles.Controller->InstantiatedParticleSources.size();
        Select(2 + i, 3);
        driver.Tap(CellPoint(2 + i, 3));
        for (int frame = 0; frame < 60 && particles.Controller->InstantiatedParticleSources.size() == copies; ++frame) {
            RunFrames(1);
        }
        ASSERT_EQ(particles.Controller->InstantiatedParticleSources.size(), copies + 1) << "one flight per claim";
        const Platform::Ref<Platform::UiParticleImage> flight =
            particles.Controller->InstantiatedParticleSources.back()->ParticleEffect();
        const Platform::Ref<Platform::SceneObject> bar =
            std::string(c.bar) == "EX" ? header->Experience : header->Icons.at(c.bar);
        const Platform::Rect target = Testing::BoardHeaderDouble::WorldRect(bar);
        const Platform::Vector2 centre(target.x + target.width / 2, target.y + target.height / 2);
        EXPECT_LT((flight->AttractorTarget->Position().XY() - centre).Magnitude(), 1.0f);
        ASSERT_FALSE(flight->Particles().empty());
        EXPECT_TRUE(flight->IsActiveAndEnabled()) << "drawn";
        // On their way: below the bar, still far from it.
        const Platform::Vector2 early = flight->Particles().front().Position.XY();
        EXPECT_GT((early - centre).Magnitude(), 300.0f);
        if (!shot) {
            RunFrames(32);
            Testing::ShootOffscreen(scene, Width, Height, KORVEL_TEST_OUTPUT_DIR, "board_claim_flight", 40);
            shot = true;
        }
        // Just before they die every particle has reached the bar: the last frames are stepped finely.
        frameTime = TimeSpan::FromMilliseconds(1);
        while (flight && !flight->Particles().empty() && flight->IsPlaying()) {
            const auto now = flight->Particles();
            RunFrames(1);
            if (!flight || flight->Particles().empty()) {
                for (const auto& particle : now) {
                    EXPECT_TRUE(target.Contains(particle.Position.XY()))
                        << particle.Position.x << "," << particle.Position.y;
                }
                break;
            }
        }
        frameTime = DefaultFrameTime;
    }
}

// The advert road of a cooldown skip: only an advert watched to its end skips it; a failed or a
// closed advert leaves the creator cooling down. The placement is the skip's own.
TEST_F(MergeItemEffectsTest, AdvertSkipOnlyForAWatchedAdvert) {
    struct Case {
        ResultType answer;
        bool skipped;
    };
    const Case cases[] = {{ResultType::GenericError, false}, {ResultType::UserCancelled, false}, {ResultType::Succeeded, true}};
    StartWithBoard({{Creator, 3, 3, false, 90}});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Select(3, 3);
        ASSERT_TRUE(Board()->SelectedItem);
        adverts->Script = {c.answer};
        analytics->events.clear();
        auto skip = Board()->OnItemCooldownAdSkipButtonPressed("", {});
        RunFrames(30);
        ASSERT_TRUE(skip.IsCompleted());
        EXPECT_EQ(skip.Result(), c.skipped);
        EXPECT_EQ(adverts->Placements.back(), "ItemCooldownSkip");
        EXPECT_EQ(ItemAt(3, 3)->Model().IsReloading(), !c.skipped);
        EXPECT_EQ(SavedBoard().GetMergeItemOrDefault(ItemAt(3, 3)->Model().ID).Value().IsReloading(), !c.skipped);
        EXPECT_EQ(EventCount("CreatorAdSkip"), c.skipped ? 1 : 0);
    }
    // Nothing selected: logged, and no advert is shown.
    Board()->ClearInfoBox({});
    const std::size_t shown = adverts->Placements.size();
    auto none = Board()->OnItemCooldownAdSkipButtonPressed("", {});
    RunFrames(5);
    EXPECT_FALSE(none.Result());
    EXPECT_EQ(adverts->Placements.size(), shown);
}

// Items an active quest needs carry a pulsing checkmark; other items and cob-webbed ones none.
TEST_F(MergeItemEffectsTest, NeededItemsCarryAPulsingCheckmark) {
    withQuests = true;
    StartWithBoard({{Mech4, 2, 2}, {Coin1, 3, 2}, {Mech4, 5, 5, true}});
    RunFrames(10);
    const auto mark = [&](int x, int y) { return Concrete(ItemAt(x, y)).CheckmarkImageField; };
    ASSERT_TRUE(mark(2, 2));
    EXPECT_TRUE(mark(2, 2)->GetSceneObject().ActiveSelf());
    const float before = mark(2, 2)->GetTransform().LocalScale().x;
    RunFrames(15);
    EXPECT_NE(mark(2, 2)->GetTransform().LocalScale().x, before) << "it pulses";
    EXPECT_FALSE(mark(3, 2)->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(mark(5, 5)->GetSceneObject().ActiveSelf());
}

// Every item frame's operations end with the game's view: its token is linked to the view's.
TEST_F(MergeItemEffectsTest, FramesStopWithTheGameView) {
    struct ViewState {
        ~ViewState() { Korvel::Views::Engine::GameView::ResetViewState(); }
    } restore;
    Platform::CancellationTokenSource view;
    Korvel::Views::Engine::GameView::PublishViewCancellationToken(view.Token());
    StartWithBoard({{Creator, 4, 4}}, {}, 0);
    const auto creator = ItemAt(4, 4);
    auto finger = Concrete(creator).AnimateCreatorFull(true, {});
    RunFrames(2);
    EXPECT_FALSE(Concrete(creator).CT().IsCancellationRequested());
    view.Cancel();
    RunFrames(2);
    EXPECT_TRUE(Concrete(creator).CT().IsCancellationRequested());
    EXPECT_TRUE(finger.IsCompleted()) << "the finger's wait ended with the view";
    RunFor(TimeSpan::FromSeconds(11));
    EXPECT_FALSE(FingerShown(creator));
}

// The info box shows the selected item, with the holder holding its first queued item.
TEST_F(MergeItemEffectsTest, InfoBoxShowsTheSelectedItemBesideTheHolder) {
    StartWithBoard({{Mech1, 2, 2}, {Creator, 4, 2, false, 90}}, {Coin1, Gem1});
    Select(4, 2);
    const auto info = Board()->GetBoardFrame()->MergeInfoBoxFrame();
    EXPECT_FALSE(info->ItemNameText()->Text().IsNullOrEmpty());
    EXPECT_NE(info->ItemLevelText()->Text().Value().find('3'), std::string::npos);
    EXPECT_TRUE(info->ItemCooldownSkipButton()->SceneObject()->IsActive()) << "a cooling creator offers its skip";
    ASSERT_TRUE(Board()->GetMergeItemHolder()->MergeItem());
    EXPECT_EQ(Board()->GetMergeItemHolder()->MergeItem()->Model().Configuration.TYPEID, Coin1);
    Shoot("board_info_box");
}

}  // namespace
