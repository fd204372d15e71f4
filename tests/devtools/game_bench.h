#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/presenter/presenter.h"
#include "support/game_session.h"
#include "support/temp_folder.h"

namespace Testing {

// The whole game as the program starts it, in this process, over a fresh data folder (see
// GameSession), for a player past the first-time tutorial; its screen can be drawn offscreen.
class GameBench : public ::testing::Test {
protected:
    GameBench() {
        // The tutorial's intro and blocker would cover the screen; the device counts as migrated
        // already, since the migration of a new install resets the flag.
        preferences.SetInt("ftuecompleted", 1);
        preferences.SetString("PlayerDataMigration", application.Version());
        game.SetBackendStarter([this] { StartBackend(); });
        game.SetBeforeFrame([this] { BeforeFrame(); });
    }

    // The backend the game boots against: by default the embedded one over the data folder.
    virtual void StartBackend() { game.StartEmbeddedBackend(); }
    // Before every frame; a bench whose game waits on something outside the process waits here.
    virtual void BeforeFrame() {}

    bool Boot(const std::string& environmentFactory = "") { return game.Boot(environmentFactory); }
    // Ends the game as quitting does; the data folder and the preferences stay for a later Boot.
    void Shutdown() { game.Shutdown(); }
    void Frame() { game.Frame(); }
    void Frames(int count) { game.Frames(count); }

    // Draws the screen offscreen into the build folder's screenshots/.
    void Shoot(const std::string& name) {
        if (!presenter) {
            presenter = std::make_unique<Platform::Presentation::Presenter>(Platform::Presentation::PresenterSettings{
                Platform::Presentation::PresenterMode::Offscreen, 1080, 1920});
        }
        presenter->Draw(game.GetScene());
        const std::filesystem::path directory = KORVEL_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(directory);
        EXPECT_TRUE(presenter->SaveScreenshot(directory / (name + ".png")));
    }

    std::shared_ptr<Korvel::Services::GameInstance> Instance() const { return game.Instance(); }
    std::shared_ptr<Korvel::Views::Engine::GameView> View() const { return game.View(); }
    static Platform::Ref<Platform::SceneObject> Find(const std::string& name) { return GameSession::Find(name); }

    Testing::TempFolder folder;
    GameSession game{folder.Path(), Platform::DateTime(Platform::ManualClock::DefaultStartTicks, Platform::DateTimeKind::Utc)};
    Platform::PreferenceStore& preferences = game.Preferences();
    Platform::Application& application = game.App();
    InputDriver& driver = game.Driver();
    Korvel::Views::Engine::DebugWindowHost& host = game.Host();
    std::unique_ptr<Platform::Presentation::Presenter> presenter;
};

}  // namespace Testing
