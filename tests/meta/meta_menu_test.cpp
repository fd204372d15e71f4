#include "meta/meta_screen_fixture.h"

#include "views/particle_effects.h"
#include "views/sound_effects.h"

namespace {

using Korvel::Services::SoundType;
using Korvel::Views::MetaWindowIds::CarCollection;
using Korvel::Views::MetaWindowIds::Garage;
using Korvel::Views::MetaWindowIds::Mission;
using Korvel::Views::MetaWindowIds::QmMetaMerge;
using Korvel::Views::MetaWindowIds::QmStore;

class MetaMenuTest : public Testing::MetaScreen {};

TEST_F(MetaMenuTest, ShowsTheBoardBetweenHeaderAndFooter) {
    Start();
    EXPECT_EQ(Active(), QmMetaMerge);
    EXPECT_EQ(RowX(), 0.0f);
    EXPECT_TRUE(menu->QmMetaMergeWindowController()->IsShown());
    EXPECT_GT(menu->QmMetaMergeWindowController()->GetMergeItemCount(), 0) << "the board is filled";
    EXPECT_FALSE(menu->GarageWindowController()->IsShown()) << "only the window on screen is shown";
    // The sub-controllers in their order.
    std::vector<std::string> ids;
    for (const auto& [id, controller] : menu->GetLoadedViewControllers()) {
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"IQmHeaderFrame", "IQmFooterFrame", "IInputBlockerFrame",
                                             "SoundController", "ParticleController", "ILevelUpPopup", QmStore, CarCollection,
                                             QmMetaMerge, Garage, Mission}));
    EXPECT_EQ(BarText("QmEnergy"), std::to_string(Resource("QmEnergy")));
    EXPECT_EQ(BarText("QmGems"), std::to_string(Resource("QmGems")));
    EXPECT_EQ(BarText("QmCash"), std::to_string(Resource("QmCash")));
    Shoot("meta_menu_merge_1080x1920");
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error), std::vector<std::string>{});
}

// The game's screen builds its effect controllers from the game's bundle, so they reach its
// progression services as well as the framework's.
TEST_F(MetaMenuTest, TheEffectControllersKeepTheGameBundle) {
    Start();
    const auto& loaded = menu->GetLoadedViewControllers();
    const auto sounds = std::dynamic_pointer_cast<Korvel::Views::Engine::SoundController>(loaded.at("SoundController"));
    const auto particles =
        std::dynamic_pointer_cast<Korvel::Views::Engine::ParticleController>(loaded.at("ParticleController"));
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(sounds->QmDependencies, bundle);
    EXPECT_EQ(particles->QmDependencies, bundle);
}

TEST_F(MetaMenuTest, ASmallerScreenShowsTheWholeScaledScreenAndTapsHitWhatIsDrawn) {
    Start(1, 720, 1280);
    EXPECT_EQ(menu->GetMenuView()->WindowParent()->Width(), 1080.0f) << "the layout keeps its reference width";
    const Platform::Vector2 garage = ButtonPoint(Garage);
    EXPECT_GT(garage.x, 360.0f);
    EXPECT_LT(garage.x, 720.0f);
    EXPECT_LT(garage.y, 1280.0f * 0.12f) << "the footer sits at the bottom of the small screen";
    Shoot("meta_menu_merge_720x1280");
    TapFooter(Garage);
    RunFrames(60);
    EXPECT_EQ(Active(), Garage);
    EXPECT_EQ(RowX(), -1080.0f) << "the row moves in layout units";
}

TEST_F(MetaMenuTest, WindowsLieOneWidthApartAndKeepTheirHeight) {
    Start();
    struct Case {
        const char* id;
        float offset;
    };
    const Case cases[] = {{QmStore, -2160}, {CarCollection, -1080}, {QmMetaMerge, 0}, {Garage, 1080}};
    for (const Case& c : cases) {
        const auto window = menu->WindowController(Platform::String(c.id));
        EXPECT_EQ(window->WindowsParentTargetX(), -c.offset) << c.id;
        if (c.offset == 0) {
            EXPECT_FALSE(std::signbit(window->WindowsParentTargetX())) << "no negated zero";
        }
        const auto rect = WindowRect(c.id);
        ASSERT_NE(rect, nullptr) << c.id;
        EXPECT_EQ(rect->OffsetMin().x, c.offset) << c.id;
        EXPECT_EQ(rect->OffsetMax().x, c.offset) << c.id;
        // The templates stretch over the row: their vertical edges stay on the row's.
        EXPECT_EQ(rect->OffsetMin().y, 0.0f) << c.id;
        EXPECT_EQ(rect->OffsetMax().y, 0.0f) << c.id;
    }
    EXPECT_EQ(menu->WindowController(Mission)->WindowsParentTargetX(), -2160.0f);
    EXPECT_FALSE(menu->WindowController(Mission)->GetFeatureFlag()) << "the mission window never loads";
}

TEST_F(MetaMenuTest, FirstShowStartsTheMusicAndTheTutorialOfANewPlayer) {
    struct Case {
        int ftue;
        int tutorialStarts;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}}) {
        Start(c.ftue);
        EXPECT_EQ(SoundCount(SoundType::BackgroundMusic), 1) << c.ftue;
        EXPECT_EQ(tutorial->Starts, c.tutorialStarts) << c.ftue;
        ASSERT_TRUE(Await(menu->Hide(lifetime.Token())));
        ASSERT_TRUE(Await(menu->Show(lifetime.Token())));
        EXPECT_EQ(SoundCount(SoundType::BackgroundMusic), 1) << "a second show starts nothing";
        EXPECT_EQ(tutorial->Starts, c.tutorialStarts) << c.ftue;
        Stop();
        sounds.clear();
    }
}

TEST_F(MetaMenuTest, EveryFooterButtonSlidesToItsWindowAndBack) {
    Start();
    int events = 0;
    for (const char* id : {QmStore, CarCollection, Garage}) {
        TapFooter(id);
        RunFrames(60);
        EXPECT_EQ(Active(), id);
        EXPECT_EQ(RowX(), menu->WindowController(Platform::String(id))->WindowsParentTargetX()) << id;
        EXPECT_TRUE(menu->WindowController(Platform::String(id))->IsShown()) << id;
        EXPECT_FALSE(menu->QmMetaMergeWindowController()->IsShown()) << id;
        TapFooter(QmMetaMerge);
        RunFrames(60);
        EXPECT_EQ(Active(), QmMetaMerge);
        EXPECT_EQ(RowX(), 0.0f) << id;
        EXPECT_FALSE(menu->WindowController(Platform::String(id))->IsShown()) << id;
        events += 2;
        EXPECT_EQ(EventCount("ViewChanged"), events) << id;
    }
    // The missions button never answers.
    EXPECT_FALSE(Footer()->GetFooterButton(Mission)->NavigateButton()->Interactable());
    TapFooter(Mission);
    RunFrames(60);
    EXPECT_EQ(Active(), QmMetaMerge);
    EXPECT_EQ(EventCount("ViewChanged"), events);
}

TEST_F(MetaMenuTest, PressingTheActiveButtonOnlyClicks) {
    Start();
    const int clicks = SoundCount(SoundType::ButtonClick);
    EXPECT_TRUE(Await(Footer()->PressFooterButton(QmMetaMerge, lifetime.Token())));
    EXPECT_EQ(SoundCount(SoundType::ButtonClick), clicks + 1);
    EXPECT_EQ(EventCount("ViewChanged"), 0);
    EXPECT_EQ(RowX(), 0.0f);
}

TEST_F(MetaMenuTest, ASecondPressDuringASlideEndsOnTheSecondWindow) {
    Start();
    TapFooter(Garage);
    RunFrames(4);
    ASSERT_GT(RowX(), -1080.0f) << "the first slide is still on its way";
    TapFooter(QmStore);
    RunFrames(90);
    EXPECT_EQ(Active(), QmStore);
    EXPECT_EQ(RowX(), 2160.0f) << "never between two windows";
    EXPECT_TRUE(menu->WindowController(QmStore)->IsShown());
    EXPECT_FALSE(menu->WindowController(Garage)->IsShown());
    EXPECT_FALSE(menu->QmMetaMergeWindowController()->IsShown());

    // Two quick taps on one button are one navigation.
    const int events = EventCount("ViewChanged");
    TapFooter(CarCollection);
    TapFooter(CarCollection);
    RunFrames(90);
    EXPECT_EQ(Active(), CarCollection);
    EXPECT_EQ(RowX(), 1080.0f);
    EXPECT_EQ(EventCount("ViewChanged"), events + 1);
}

TEST_F(MetaMenuTest, TheStoreButtonFollowsTheStoreFlag) {
    Start();
    const auto store = Footer()->GetFooterButton(QmStore)->NavigateButton();
    EXPECT_TRUE(store->Interactable());
    for (bool flag : {false, true, false}) {
        Korvel::Models::StoreModel model = database->GetSingletonOrDefault<Korvel::Models::StoreModel>("Test");
        model.featureFlag = flag;
        Await(database->Upsert(model, {}, "Test"));
        EXPECT_EQ(store->Interactable(), flag);
    }
    TapFooter(QmStore);
    RunFrames(60);
    EXPECT_EQ(Active(), QmMetaMerge) << "a switched-off store does not open";
}

TEST_F(MetaMenuTest, TheGarageBadgeFollowsTheQuestStatus) {
    Start();
    const auto badge = Footer()->GetFooterButton(Garage)->NotificationImage();
    for (bool completable : {true, false, true}) {
        Await(Footer()->OnMergeQuestStatusEvent(Korvel::Models::MergeQuestStatusData(completable, {}), {}));
        EXPECT_EQ(badge->IsShowing(), completable);
    }
    // A change of the store record sets the buttons up again, which hides the badge.
    Await(database->Upsert(database->GetSingletonOrDefault<Korvel::Models::StoreModel>("Test"), {}, "Test"));
    EXPECT_FALSE(badge->IsShowing());
    badge->Hide();
    EXPECT_FALSE(badge->IsShowing()) << "hiding a hidden badge changes nothing";
}

TEST_F(MetaMenuTest, ResetReturnsToTheBoard) {
    Start();
    TapFooter(QmStore);
    RunFrames(60);
    ASSERT_EQ(Active(), QmStore);
    ASSERT_TRUE(Await(menu->Reset(lifetime.Token())));
    EXPECT_EQ(Active(), QmMetaMerge);
    EXPECT_TRUE(menu->QmMetaMergeWindowController()->IsShown());
    EXPECT_FALSE(menu->WindowController(QmStore)->IsShown());
    EXPECT_EQ(menu->GetMenuView()->WindowParent()->AnchoredPosition().x, 0.0f);
}

TEST_F(MetaMenuTest, TheHeaderNavigatesByWindowIdAndFailsForAnUnknownOne) {
    Start();
    EXPECT_TRUE(Await(menu->PressNavigateToWindowButton(Garage, lifetime.Token())));
    RunFrames(60);
    EXPECT_EQ(Active(), Garage);
    auto unknown = menu->PressNavigateToWindowButton("INoSuchWindow", lifetime.Token());
    RunFrames(2);
    EXPECT_TRUE(unknown.IsFaulted());
}

TEST_F(MetaMenuTest, TheGameBundleNamesTheFirstMissingGameService) {
    Start();
    using Bundle = Korvel::Views::QmViewControllerDependencies;
    const auto make = [&](int missing) {
        return std::make_shared<Bundle>(
            assets, database, logger, analytics, Korvel::Views::ViewRef<Korvel::Views::Engine::IUIRoot>(uiRoot),
            std::make_shared<Testing::UnusedInventoryService>(), localization, merge, saving, nullptr, sound, nullptr,
            missing == 0 ? nullptr : quests, missing <= 1 ? nullptr : player, missing <= 2 ? nullptr : cars,
            missing <= 3 ? nullptr : streaks, missing <= 4 ? nullptr : particles);
    };
    const char* names[] = {"mergeQuestService", "playerService", "carCollectionService", "adStreakService",
                           "particleService"};
    for (int missing = 0; missing < 5; ++missing) {
        try {
            make(missing);
            ADD_FAILURE() << names[missing] << " was not checked";
        } catch (const Platform::ArgumentException& error) {
            EXPECT_EQ(error.Message(), names[missing]);
        }
    }
    const auto complete = make(5);
    EXPECT_EQ(complete->PlayerService, player);
    EXPECT_EQ(complete->MissionService, nullptr) << "filled by the game view when the environment has one";
}

// A player's round through the real views: every window and back, the language and back, a level.
TEST_F(MetaMenuTest, ScriptedRunThroughTheScreen) {
    Start();
    for (const char* id : {QmStore, CarCollection, Garage}) {
        TapFooter(id);
        RunFrames(60);
        ASSERT_EQ(Active(), id);
        TapFooter(QmMetaMerge);
        RunFrames(60);
        ASSERT_EQ(Active(), QmMetaMerge);
    }
    for (const char* language : {"Suomi", "English (US)"}) {
        driver.TapOn("SettingsButton");
        RunFrames(30);
        driver.Tap(Testing::InputDriver::CenterOf(*Header()->SettingsPopup()->ChangeLanguageDropDown()->RealSceneObject()));
        RunFrames(2);
        driver.TapOn(language);
        RunFrames(10);
        EXPECT_EQ(localization->CurrentLanguage()->LanguageNativeName, Platform::String(language));
        driver.TapOn("CloseButton");
        RunFrames(30);
    }
    const auto model = database->GetOrDefault<Korvel::Models::PlayerModel>("PlayerModel", "Test");
    Await(player->GiveExperience(model.ExperienceToNextLevel.Value() - model.Experience, lifetime.Token()));
    RunFrames(90);
    ASSERT_TRUE(menu->LevelUpPopupController()->IsShown());
    driver.TapOn("CompleteButton");
    RunFrames(60);
    EXPECT_FALSE(menu->LevelUpPopupController()->IsShown());
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error), std::vector<std::string>{});
}

}  // namespace
