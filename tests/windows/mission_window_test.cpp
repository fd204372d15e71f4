/*
 * Drives the mission window against a scripted mission service and checks what its tiles show and
 * which claims reach the service. The fixture supplies three mission configurations, and each test
 * adds the progress it needs. The tile test then follows one window through load, show, tile
 * creation, countdown, refill and press, so its steps depend on each other's order.
 */
#include <gtest/gtest.h>

#include "store_windows_fixture.h"
#include "windows/mission_window.h"

namespace {

using Korvel::Models::MissionConfiguration;
using Korvel::Models::MissionModel;
using Korvel::Views::Engine::MissionFrame;
using Korvel::Views::Engine::MissionWindow;
using Korvel::Views::Engine::MissionWindowController;
using Platform::TimeSpan;

class MissionWindowTest : public Testing::StoreWindowsScreen {
protected:
    std::shared_ptr<Testing::ScriptedMissions> missions;

    void SetUp() override {
        // Has to run first, because the scripted service is built on the database.
        Start();
        missions = std::make_shared<Testing::ScriptedMissions>(database);
        // Swapped in before a test builds its window, since the controllers receive the services
        // in their constructor.
        services->MissionService = missions;
        for (const char* id : {"BarnFind", "MidnightTow", "PartsDelivery"}) {
            MissionConfiguration configuration;
            configuration.Id = id;
            // The id is part of the key: BarnFind gives "Progression.Missions.BarnFind.Title",
            // which the tile shows as "Barn Find".
            configuration.Title = std::string("Progression.Missions.") + id + ".Title";
            configuration.Description = std::string("Progression.Missions.") + id + ".Description";
            configuration.IconSprite = "StoreSpriteAtlas+Chest";
            missions->Configurations.push_back(configuration);
        }
    }
    // Takes the time from the stored time model, not from the system clock.
    Platform::DateTime Now() const { return database->GetSingletonOrDefault<Korvel::Models::TimeModel>("Test").CurrentTrueTime(); }
    // A level of 0 stands for a locked mission. The time left counts from Now(), so an empty span
    // ends at once.
    MissionModel Mission(const char* id, int level, bool running, TimeSpan left) const {
        MissionModel model{Platform::String(id)};
        model.Level = level;
        model.InProgress = running;
        model.MissionEndTime = Now() + left;
        return model;
    }
};

// The game's window: its flag is off, so the framework never creates its view.
TEST_F(MissionWindowTest, NeverCreatedWhileItsFlagIsOff) {
    auto window = std::make_shared<MissionWindowController>(dependencies, uiRoot->ScreenParent(), 2160.0f, services);
    EXPECT_FALSE(window->GetFeatureFlag());
    // Load and Show both report false, and no view exists afterwards.
    EXPECT_FALSE(Load(window));
    EXPECT_FALSE(Await(window->Show(lifetime.Token())));
    EXPECT_FALSE(window->GetView());
}

// Switched on: a tile per unlocked mission in its state; a running countdown shows the time left
// plus a second (0.4 s reads 00:00:01) and turns the tile completed at the end; refilling a tile
// keeps one press handler; an unknown mission's press is refused with an error.
TEST_F(MissionWindowTest, TilesShowTheirStateCountDownAndClaimOncePerPress) {
    missions->Progress.MissionModels = {Mission("BarnFind", 2, false, TimeSpan()),
                                        Mission("MidnightTow", 1, true, TimeSpan::FromMilliseconds(400)),
                                        Mission("PartsDelivery", 0, false, TimeSpan())};
    auto window = std::make_shared<Testing::SwitchedOnMissionWindow>(dependencies, uiRoot->ScreenParent(), 0.0f, services);
    ASSERT_TRUE(Load(window));
    ASSERT_TRUE(Await(window->Show(lifetime.Token())));
    ASSERT_TRUE(Await(window->InstantiateMissionFrames(lifetime.Token())));
    auto& view = *window->GetView().As<MissionWindow>();
    ASSERT_EQ(view.MissionFramesField.size(), 2u) << "the locked mission has no tile";
    // The tile is pressed after two refills, so this reference relies on refilling in place rather
    // than on new tiles.
    MissionFrame& idle = *view.GetMissionFrame(Platform::String("BarnFind"));
    MissionFrame& running = *view.GetMissionFrame(Platform::String("MidnightTow"));
    EXPECT_EQ(idle.TitleTextField->Text().Value(), "Barn Find - Level 2");
    EXPECT_EQ(idle.DescriptionTextField->Text().Value(), Text("Progression.Missions.BarnFind.Description"));
    EXPECT_TRUE(idle.IdleParentField->ActiveSelf());
    EXPECT_FALSE(idle.InProgressParentField->ActiveSelf());
    EXPECT_TRUE(running.InProgressParentField->ActiveSelf());
    EXPECT_EQ(running.TimerTextField->Text().Value(), "00:00:01");

    // Runs 700 ms past the mission's end, which gives the countdown time to notice it.
    RunFor(TimeSpan::FromMilliseconds(1100));
    EXPECT_TRUE(running.CompletedParentField->ActiveSelf());
    EXPECT_FALSE(running.InProgressParentField->ActiveSelf());

    // Refills the tile twice. If each fill added a handler without removing the last one, the
    // single press below would claim more than once.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Await(window->OnMissionStatusChanged(Platform::String("BarnFind"), {})));
    }
    Await(idle.MissionButtonField->Press());
    EXPECT_EQ(missions->Claims, std::vector<std::string>{"BarnFind"});

    // The id has neither a configuration nor progress, so the press must return false instead of
    // claiming.
    EXPECT_FALSE(Await(window->OnMissionFramePressed(Platform::String("NoSuchMission"), {})));
    EXPECT_TRUE(Logged("MissionService could not find mission with id: NoSuchMission"));
}

}  // namespace
