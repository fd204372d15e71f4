/*
 * Tests the meta menu as a whole: the row of windows, the footer that slides it, the header's
 * links into it, and its behaviour when the screen is resized, hidden, shown again or reset. A
 * footer tap picks a window, the row moves by that window's target so that it comes on screen, the
 * window left behind is hidden and a ViewChanged event is recorded. Most checks therefore pair the
 * active window's id with the row's position. Slides take frames, so a tap is followed by
 * RunFrames; running only a few is how a slide is interrupted on purpose.
 */
#include "meta/meta_screen_fixture.h"

#include "platform/ui/material_effects.h"
#include "views/particle_effects.h"
#include "views/sound_effects.h"
#include "support/capturing_logger.h"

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
    // Collected in iteration order, so the comparison fails for a controller in the wrong place as
    // well as for a missing one. The mission window has its entry here even though its feature
    // flag is off.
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
    // Compared with an empty list instead of checking a count, so a failure prints the logged
    // lines.
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error), std::vector<std::string>{});
}

// The game's screen builds its effect controllers from the game's bundle, so they reach its
// progression services as well as the framework's.
TEST_F(MetaMenuTest, TheEffectControllersKeepTheGameBundle) {
    Start();
    const auto& loaded = menu->GetLoadedViewControllers();
    // The map holds the controllers under a general type. The cast gives null for any other class,
    // which the assertions below catch before the bundle is read.
    const auto sounds = std::dynamic_pointer_cast<Korvel::Views::Engine::SoundController>(loaded.at("SoundController"));
    const auto particles =
        std::dynamic_pointer_cast<Korvel::Views::Engine::ParticleController>(loaded.at("ParticleController"));
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(particles, nullptr);
    // Compares pointers: the controllers must hold this very bundle, not one with equal contents.
    EXPECT_EQ(sounds->QmDependencies, bundle);
    EXPECT_EQ(particles->QmDependencies, bundle);
}

TEST_F(MetaMenuTest, ASmallerScreenShowsTheWholeScaledScreenAndTapsHitWhatIsDrawn) {
    Start(1, 720, 1280);
    // The screen is 720 wide, yet the layout still counts 1080 units and is drawn at two thirds of
    // its size.
    EXPECT_EQ(menu->GetMenuView()->WindowParent()->Width(), 1080.0f) << "the layout keeps its reference width";
    const Platform::Vector2 garage = ButtonPoint(Garage);
    // The garage is the fourth of five footer buttons, so its centre lies in the right half of the
    // 720 pixels. Screen y grows upwards, which puts the footer below 12% of the height, about 154
    // pixels.
    EXPECT_GT(garage.x, 360.0f);
    EXPECT_LT(garage.x, 720.0f);
    EXPECT_LT(garage.y, 1280.0f * 0.12f) << "the footer sits at the bottom of the small screen";
    Shoot("meta_menu_merge_720x1280");
    TapFooter(Garage);
    RunFrames(60);
    EXPECT_EQ(Active(), Garage);
    // The row is moved by a full layout width of 1080, not by the 720 pixels of the screen.
    EXPECT_EQ(RowX(), -1080.0f) << "the row moves in layout units";
}

// A screen wider than the layout's 9:16, from the start or by a resized window: the windows lie one
// row width apart, the footer spans the screen and taps land on what is drawn.
TEST_F(MetaMenuTest, AWiderScreenLaysTheRowOutForItsWidth) {
    struct Case {
        const char* name;
        int startWidth;
    };
    for (const Case c : {Case{"resized", 1080}, Case{"wide from the start", 1440}}) {
        Start(1, c.startWidth, 1920);
        // The garage is opened before the resize, so the row is away from zero when the width
        // changes. Its position has to be worked out again, from -1080 to -1440; a row resting at
        // zero would not show a mistake.
        TapFooter(Garage);
        RunFrames(60);
        if (c.startWidth != 1440) {
            // What the program does when the player widens the window.
            Width = 1440;
            // The application and the canvas both have to learn the new size, or taps and drawing
            // would use different measures. The layout follows in the next frames.
            application->SetScreenSize(1440, 1920);
            uiRoot->GetSceneObject().GetComponent<Platform::Ui::Canvas>()->FitToScreen(1440, 1920);
            RunFrames(2);
        }
        const float width = menu->GetMenuView()->WindowParent()->Width();
        ASSERT_EQ(width, 1440.0f) << c.name;
        EXPECT_EQ(RowX(), -1440.0f) << c.name << ": the garage stays on screen";
        // Places in row widths relative to the board. At a width of 1440 the store lies at -2880
        // and the garage at 1440.
        const std::pair<const char*, float> places[] = {
            {QmStore, -2}, {CarCollection, -1}, {QmMetaMerge, 0}, {Garage, 1}};
        for (const auto& [id, offset] : places) {
            // Both edges move by the same amount, which means the window is shifted and keeps the
            // width of the row.
            EXPECT_EQ(WindowRect(id)->OffsetMin().x, offset * width) << c.name << ": " << id;
            EXPECT_EQ(WindowRect(id)->OffsetMax().x, offset * width) << c.name << ": " << id;
        }
        // Five equal buttons on 1440 pixels are 288 wide each, so the outer centres lie at 144 and
        // 1296, that is 10% and 90% of the width. One pixel of rounding is allowed.
        EXPECT_NEAR(ButtonPoint(Mission).x, 1440.0f * 0.9f, 1.0f) << c.name << ": the footer reaches the edge";
        EXPECT_NEAR(ButtonPoint(QmStore).x, 1440.0f * 0.1f, 1.0f) << c.name;
        // After the new layout the footer still has to slide by the new width, in both directions.
        TapFooter(CarCollection);
        RunFrames(60);
        EXPECT_EQ(Active(), CarCollection) << c.name;
        EXPECT_EQ(RowX(), 1440.0f) << c.name;
        TapFooter(QmMetaMerge);
        RunFrames(60);
        EXPECT_EQ(Active(), QmMetaMerge) << c.name;
        EXPECT_EQ(RowX(), 0.0f) << c.name;
        if (c.startWidth == 1080) {
            Shoot("meta_menu_resized_1440x1920");
        }
        Stop();
    }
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
        // The row moves against the window's place to bring it to the middle: the garage lies at
        // 1080, so the row goes to -1080.
        EXPECT_EQ(window->WindowsParentTargetX(), -c.offset) << c.id;
        if (c.offset == 0) {
            // Negating an offset of 0 gives -0.0, which compares equal to 0.0. Only the sign bit
            // tells them apart.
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
    // The mission window has a target like the others, two widths to the right, but no rectangle
    // is checked because its flag keeps it from loading.
    EXPECT_EQ(menu->WindowController(Mission)->WindowsParentTargetX(), -2160.0f);
    EXPECT_FALSE(menu->WindowController(Mission)->GetFeatureFlag()) << "the mission window never loads";
}

TEST_F(MetaMenuTest, FirstShowStartsTheMusicAndTheTutorialOfANewPlayer) {
    struct Case {
        int ftue;
        int tutorialStarts;
    };
    // A player with ftue 0 gets the tutorial once, one with ftue 1 not at all. The music starts
    // once for both.
    for (const Case c : {Case{0, 1}, Case{1, 0}}) {
        Start(c.ftue);
        EXPECT_EQ(SoundCount(SoundType::BackgroundMusic), 1) << c.ftue;
        EXPECT_EQ(tutorial->Starts, c.tutorialStarts) << c.ftue;
        // Hiding and showing the same menu again must not count as a first show.
        ASSERT_TRUE(Await(menu->Hide(lifetime.Token())));
        ASSERT_TRUE(Await(menu->Show(lifetime.Token())));
        EXPECT_EQ(SoundCount(SoundType::BackgroundMusic), 1) << "a second show starts nothing";
        EXPECT_EQ(tutorial->Starts, c.tutorialStarts) << c.ftue;
        Stop();
        // The record of sounds outlives Stop, so without this the next round would count the music
        // of this one as well.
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
        // One event for the way there and one for the way back, so the total is 2, 4 and 6 after
        // the three windows.
        events += 2;
        EXPECT_EQ(EventCount("ViewChanged"), events) << id;
    }
    // The missions button never answers, and looks it; the others look live.
    EXPECT_FALSE(Footer()->GetFooterButton(Mission)->NavigateButton()->Interactable());
    for (const char* id : {QmStore, CarCollection, QmMetaMerge, Garage, Mission}) {
        // Cast to the concrete button, since the images are fields of that class.
        const auto button = Footer()->GetFooterButton(Platform::String(id)).As<Korvel::Views::Engine::QmFooterNavigationButtonFrame>();
        EXPECT_EQ(Platform::Ui::IsDrawnGrey(*button->ButtonBackgroundImageField), std::string(id) == Mission) << id;
        EXPECT_EQ(Platform::Ui::IsDrawnGrey(*button->IconRectField->GetSceneObject().GetComponent<Platform::Ui::Image>()),
                  std::string(id) == Mission)
            << id;
    }
    // The tap must change neither the window nor the number of events.
    TapFooter(Mission);
    RunFrames(60);
    EXPECT_EQ(Active(), QmMetaMerge);
    EXPECT_EQ(EventCount("ViewChanged"), events);
}

TEST_F(MetaMenuTest, PressingTheActiveButtonOnlyClicks) {
    Start();
    const int clicks = SoundCount(SoundType::ButtonClick);
    // The press is sent to the footer directly and awaited. It reports success although there is
    // nowhere to go: the click is heard, but no event is recorded and the row stays.
    EXPECT_TRUE(Await(Footer()->PressFooterButton(QmMetaMerge, lifetime.Token())));
    EXPECT_EQ(SoundCount(SoundType::ButtonClick), clicks + 1);
    EXPECT_EQ(EventCount("ViewChanged"), 0);
    EXPECT_EQ(RowX(), 0.0f);
}

TEST_F(MetaMenuTest, ASecondPressDuringASlideEndsOnTheSecondWindow) {
    Start();
    TapFooter(Garage);
    RunFrames(4);
    // Guards the test itself: had the slide already ended after four frames, the next tap would
    // interrupt nothing.
    ASSERT_GT(RowX(), -1080.0f) << "the first slide is still on its way";
    TapFooter(QmStore);
    RunFrames(90);
    EXPECT_EQ(Active(), QmStore);
    // The store's own target. A leftover of the first slide would pull the row towards -1080 or
    // leave it in between.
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

// However the presses come, the row ends on the last window and only that window's button stands
// raised: a slide cut short, a reset during a slide and a reset from a window all leave the rest.
TEST_F(MetaMenuTest, QuickPressesAndResetsLeaveOnlyTheActiveButtonRaised) {
    struct Case {
        const char* name;
        std::vector<const char*> presses;
        // Two frames cut a slide short, while 60 let it end before the next step.
        int framesBetween;
        bool reset;
        const char* active;
    };
    const Case cases[] = {
        {"garage then store", {Garage, QmStore}, 2, false, QmStore},
        {"three presses", {Garage, QmStore, CarCollection}, 2, false, CarCollection},
        {"reset during a slide", {Garage, QmStore}, 2, true, QmMetaMerge},
        {"reset from the store", {QmStore}, 60, true, QmMetaMerge},
    };
    for (const Case& c : cases) {
        Start();
        for (const char* id : c.presses) {
            TapFooter(id);
            RunFrames(c.framesBetween);
        }
        if (c.reset) {
            ASSERT_TRUE(Await(menu->Reset(lifetime.Token()))) << c.name;
        }
        // Time for a leftover move or button animation to show itself, even after an awaited
        // reset.
        RunFrames(90);
        EXPECT_EQ(Active(), c.active) << c.name;
        EXPECT_EQ(RowX(), menu->WindowController(Platform::String(c.active))->WindowsParentTargetX()) << c.name;
        for (const char* id : {QmStore, CarCollection, QmMetaMerge, Garage, Mission}) {
            // The height of a button's icon: 46 when its window is active, 20 at rest. Checking
            // all five buttons finds one that was left raised by an interrupted slide.
            const float raised = std::string(id) == c.active ? 46.0f : 20.0f;
            EXPECT_EQ(Footer()->GetFooterButton(Platform::String(id))->IconRect()->AnchoredPosition().y, raised)
                << c.name << ": " << id;
        }
        if (std::string(c.name) == "three presses") {
            Shoot("meta_menu_after_quick_presses");
        }
        Stop();
    }
}

TEST_F(MetaMenuTest, TheStoreButtonFollowsTheStoreFlag) {
    Start();
    // The same button is kept through all changes, so it has to follow the record while on screen.
    const auto store = Footer()->GetFooterButton(QmStore)->NavigateButton();
    EXPECT_TRUE(store->Interactable());
    // Begins with a real change, as the store starts switched on, and ends with it off, which the
    // tap below relies on.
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
    // Ends with the badge showing, so that the hiding below has something to hide.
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
    // The checks follow without further frames, so the return to the board must be complete when
    // the task ends.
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
    // Kept as a task so that the failure can be read from it. An unknown id must fault the task
    // and not count as a completed navigation.
    auto unknown = menu->PressNavigateToWindowButton("INoSuchWindow", lifetime.Token());
    RunFrames(2);
    EXPECT_TRUE(unknown.IsFaulted());
}

TEST_F(MetaMenuTest, TheGameBundleNamesTheFirstMissingGameService) {
    Start();
    using Bundle = Korvel::Views::QmViewControllerDependencies;
    // Builds a bundle in which the first `missing` game services are given and the rest are null.
    // With 2, the quests and the player are there while cars, streaks and particles are null, so
    // the exception has to name the car collection, the first gap. With 5 nothing is left out. The
    // two plain nulls are the same in every call and do not make the complete bundle fail.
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
            // Reaching the next line means that no exception came, which is reported as a failure
            // for this service.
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

// A language whose downloadable texts cannot be loaded is not switched to: the popup keeps the
// current language, says so, and the loader's error reaches the game's logger.
TEST_F(MetaMenuTest, ALanguageThatFailsToLoadKeepsTheCurrentOne) {
    Start();
    using Language = Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>;
    // Added before the popup opens, so its list of languages includes the new one. Its font and
    // text maps are empty, and the load of its downloadable file is what fails.
    localization->AddLanguage(std::make_shared<Language>("Deutsch", "Deutsch", "de-DE", Korvel::Models::LanguageDirection::LTR,
                                                         Language::FontMap{}, Korvel::Models::LocalizationMap{}));
    driver.TapOn("SettingsButton");
    RunFrames(30);
    const auto popup = Header()->SettingsPopup();
    driver.Tap(Testing::InputDriver::CenterOf(*popup->ChangeLanguageDropDown()->RealSceneObject()));
    RunFrames(2);
    driver.TapOn("Deutsch");
    RunFrames(10);
    EXPECT_EQ(localization->CurrentLanguage()->LanguageCode, Platform::String("en-US"));
    // The list must fall back to the language in use and not go on showing the one that was
    // tapped.
    EXPECT_EQ(popup->ChangeLanguageDropDown()->CurrentValue(), Platform::String("English (US)"));
    // A reference to the text on screen, read now with the message and again below after a
    // language that loads.
    const auto& status = *popup->GetView().As<Korvel::Views::Engine::SettingsPopup>()->StatusTextField;
    EXPECT_TRUE(status.GetSceneObject().ActiveInHierarchy());
    EXPECT_EQ(status.Text().Value(), "Connection failed. Please check your internet connection and try again.");
    EXPECT_TRUE(Logged("Could not load localization file runtime_de-DE")) << ::testing::PrintToString(logger->Lines());
    Shoot("settings_language_failed");

    // A language that loads hides the message again.
    driver.Tap(Testing::InputDriver::CenterOf(*popup->ChangeLanguageDropDown()->RealSceneObject()));
    RunFrames(2);
    driver.TapOn("Suomi");
    RunFrames(10);
    EXPECT_EQ(localization->CurrentLanguage()->LanguageCode, Platform::String("fi-FI"));
    EXPECT_FALSE(status.GetSceneObject().ActiveInHierarchy());
    // This error was provoked on purpose, so its lines are silenced in the logger at the end.
    logger->SilenceContaining("runtime_de-DE");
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
    // The order brings the run back to English, the language it started with.
    for (const char* language : {"Suomi", "English (US)"}) {
        driver.TapOn("SettingsButton");
        RunFrames(30);
        driver.Tap(Testing::InputDriver::CenterOf(*Header()->SettingsPopup()->ChangeLanguageDropDown()->RealSceneObject()));
        RunFrames(2);
        driver.TapOn(language);
        RunFrames(10);
        // The rows carry the languages' own names, so the tapped text can be compared with the
        // native name directly.
        EXPECT_EQ(localization->CurrentLanguage()->LanguageNativeName, Platform::String(language));
        driver.TapOn("CloseButton");
        RunFrames(30);
    }
    const auto model = database->GetOrDefault<Korvel::Models::PlayerModel>("PlayerModel", "Test");
    // Gives just what is missing for the next level, which brings up the level-up popup.
    Await(player->GiveExperience(model.ExperienceToNextLevel.Value() - model.Experience, lifetime.Token()));
    RunFrames(90);
    ASSERT_TRUE(menu->LevelUpPopupController()->IsShown());
    driver.TapOn("CompleteButton");
    RunFrames(60);
    EXPECT_FALSE(menu->LevelUpPopupController()->IsShown());
    // Covers the whole run: no step above may have logged an error, even if its own check passed.
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error), std::vector<std::string>{});
}

}  // namespace

// A window resized while the footer slides to another window: the slide's move gives way to the new
// row, the window still arrives, and nothing is logged as a failure.
TEST_F(MetaMenuTest, AResizeDuringASlideIsNoError) {
    // Created before Start so that it sees the engine's lines from the beginning. They are checked
    // apart from those of the game's logger.
    Testing::CapturingEngineLog engineLog;
    Start();
    TapFooter(Garage);
    // Three frames leave the slide unfinished, so the resize meets a move that still aims at the
    // old target of -1080.
    RunFrames(3);
    Width = 1440;
    application->SetScreenSize(1440, 1920);
    uiRoot->GetSceneObject().GetComponent<Platform::Ui::Canvas>()->FitToScreen(1440, 1920);
    RunFrames(60);
    EXPECT_EQ(Active(), Garage);
    // The target of the new width. Had the old move won, the row would have stopped at -1080.
    EXPECT_EQ(RowX(), -1440.0f);
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error), std::vector<std::string>{});
    for (const Testing::EngineLogLine& line : engineLog.Lines()) {
        EXPECT_NE(line.Channel, Platform::LogChannel::Error) << line.Line;
    }
    // A second slide shows that the interrupted one has not left the footer blocked.
    TapFooter(QmMetaMerge);
    RunFrames(60);
    EXPECT_EQ(Active(), QmMetaMerge) << "the footer still answers";
}
