/*
 * Drives the debug scene by tapping its buttons, then checks the labels, the log and the stored
 * data. The fixture builds the application, scene, input, document store and remote configuration
 * in a temporary folder, and SetUp starts the scene on top of them. Taps go through the input
 * driver, whose frame callback advances the fixture by one frame, so the work behind a button
 * proceeds while the driver runs frames. One separate test checks the path rule for cached
 * configurations without starting a scene.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "devtools/firebase_windows.h"
#include "devtools/firestore_serializer.h"
#include "platform/engine/addressables.h"
#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/scene.h"
#include "platform/presenter/presenter.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"
#include "support/input_driver.h"
#include "support/temp_folder.h"

namespace {

using namespace Korvel::Hacks;
using Platform::Sdk::DocStore::DocumentStore;
using Platform::Sdk::RemoteConfig::RemoteConfig;

// The debug scene as `--scene Debug` starts it, over stand-ins kept in a fresh data folder.
class DebugSceneTest : public Testing::FrameFixture {
protected:
    // The scene's root comes from the start task's result, so the task must complete before Label
    // can search below it.
    void SetUp() override {
        auto start = StartDebugScene(content);
        ASSERT_TRUE(RunUntilComplete(start, 50));
        root = start.Result();
        driver.Frame();
    }

    // The path is followed without a null check, so the window and frame names must match objects
    // under Windows that have a Text child.
    std::string Label(const std::string& window, const std::string& frame) const {
        const auto text = root->GetTransform().Find("Windows/" + window + "/" + frame + "/Text");
        return text->SceneObjectRef()->GetComponent<Korvel::Views::Engine::RichTextElement>()->Text().Value();
    }
    // The search covers every line captured since the fixture was built, including those of
    // earlier taps in the same test.
    bool Contains(const std::string& fragment) const {
        for (const auto& line : log.Lines()) {
            if (line.Line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // The twenty frames after the tap give the work started by the button time to finish before
    // the test reads its effects.
    void TapAndSettle(const std::string& name) {
        driver.TapOn(name);
        for (int i = 0; i < 20; ++i) {
            driver.Frame();
        }
    }
    // A failed ASSERT here returns from this helper only; the calling test is marked as failed but
    // carries on.
    void Shoot(const std::string& name) {
        presenter.Draw(scene);
        const std::filesystem::path directory = KORVEL_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(directory);
        ASSERT_TRUE(presenter.SaveScreenshot(directory / (name + ".png")));
    }

    // The folder comes first because the preferences, settings, store and configuration below all
    // take paths from it. Members are destroyed in reverse order, so it also outlives them.
    Testing::TempFolder folder;
    Platform::PreferenceStore preferences{folder.Path()};
    Platform::ApplicationSettings settings = [this] {
        Platform::ApplicationSettings made;
        made.PersistentDataPath = folder.Path();
        return made;
    }();
    Platform::Application application{settings, preferences, scheduler};
    Platform::Application::Scope applicationScope{application};
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    Platform::Input input;
    Platform::Input::Scope inputScope{input};
    // The driver has no clock of its own here: each of its frames runs one frame of the fixture.
    Testing::InputDriver driver{input, [this] { RunFrames(1); }};
    Platform::Addressables content{KORVEL_TEST_ASSETS_DIR, scheduler};
    DocumentStore store{folder.Path() / "backend.sqlite"};
    DocumentStore::Scope storeScope{store};
    // The configuration shares its database file with the document store; the folder passed second
    // is where the tests look for the cache file.
    RemoteConfig config{folder.Path() / "backend.sqlite", folder.Path()};
    RemoteConfig::Scope configScope{config};
    Testing::CapturingEngineLog log;
    Platform::Presentation::Presenter presenter{{Platform::Presentation::PresenterMode::Offscreen, 1080, 1920}};
    Platform::Ref<Platform::SceneObject> root;
};

TEST_F(DebugSceneTest, TheDocumentStoreWindowWritesAndReadsTheTestRecords) {
    // The player document is written beforehand so that the later read has a Coins value of 500 to
    // show.
    Platform::Task<> user = store.SetDocument("DevPlayerData/TestUser", {{"Name", "Test User"}, {"Coins", int64_t{500}}});
    ASSERT_TRUE(RunUntilComplete(user, 10));
    // A document whose level is no number comes back as the item with level -1.
    Platform::Task<> broken =
        store.SetDocument("DevPlayerData/TestUser/MetaMergeBoard/Broken", {{"Level", "sixty-nine"}});
    ASSERT_TRUE(RunUntilComplete(broken, 10));

    TapAndSettle("SetAllPlayerDataButton");
    EXPECT_TRUE(Contains("Set player data - Time elapsed: "));
    TapAndSettle("ResetPlayerDataButton");
    EXPECT_TRUE(Contains("Reset player data - Time elapsed: "));
    auto board = store.GetCollection("DevPlayerData/TestUser/MetaMergeBoard");
    ASSERT_TRUE(RunUntilComplete(board, 10));
    // The count is the Broken record seeded above plus two that the window wrote.
    ASSERT_EQ(board.Result().Documents.size(), 3u);
    EXPECT_EQ(board.Result().Documents[1].Id, FirebaseFirestoreWindow::TestDocumentId);
    const TestMergeItem written = FirebaseExtensions::ToObject<TestMergeItem>(board.Result().Documents[1]);
    // The value exceeds the 32-bit range, which ends near 4.29 billion unsigned, so a narrowing
    // conversion on the way would change it.
    EXPECT_EQ(written.TestLong, 696969696969);
    EXPECT_EQ(written.NestedMap.size(), 2u);

    TapAndSettle("GetAllPlayerDataButton");
    EXPECT_NE(Label("FirebaseFirestoreWindow", "DataFrame").find("\"Coins\": 500"), std::string::npos);
    EXPECT_TRUE(Contains("Snapshot data for TestUser document: "));
    EXPECT_TRUE(Contains("Error converting snapshot. Error: "));
    EXPECT_TRUE(Contains("\"Id\": \"Broken\""));
    EXPECT_TRUE(Contains("\"Level\": -1"));
    EXPECT_TRUE(Contains(std::string("Snapshot data for inner document ") + FirebaseFirestoreWindow::TestDocumentId));
    EXPECT_TRUE(Contains("Time elapsed: "));
    Shoot("debug_scene_document_store");
}

TEST_F(DebugSceneTest, TheRemoteConfigurationWindowShowsDefaultsThenFetchedValues) {
    TapAndSettle("RemoteConfigButton");
    ASSERT_TRUE(Testing::InputDriver::CenterOf("InitLocalConfigButton").x > 0) << "the window is open";
    TapAndSettle("InitLocalConfigButton");
    // Each line gives the key, its local default and the value in force. Nothing has been fetched
    // yet, so both columns agree.
    EXPECT_EQ(Label("FirebaseRemoteConfigWindow", "LocalFrame"),
              "Local Config:\ntest_string: local string - local string\ntest_int: 1 - 1\n"
              "test_float: 1.1 - 1.1\ntest_bool: True - True\n");

    // Only two of the four keys are published. After the fetch test_int reads 1 - 42, while
    // test_float and test_bool keep their defaults in the right column.
    config.Publish("test_string", "remote string");
    config.Publish("test_int", "42");
    TapAndSettle("InitRemoteConfigButton");
    EXPECT_EQ(Label("FirebaseRemoteConfigWindow", "RemoteFrame"),
              "Remote Config:\ntest_string: local string - remote string\ntest_int: 1 - 42\n"
              "test_float: 1.1 - 1.1\ntest_bool: True - True\n");
    Shoot("debug_scene_remote_config");

    // A failed fetch must put its status and reason into the label in place of a silent return to
    // old values.
    config.FailNextFetch(Platform::Sdk::RemoteConfig::FetchFailureReason::Throttled);
    TapAndSettle("InitRemoteConfigButton");
    EXPECT_NE(Label("FirebaseRemoteConfigWindow", "RemoteFrame")
                  .find("Fetch was unsuccessful LastFetchStatus: Failure. LastFetchFailureReason: Throttled"),
              std::string::npos);

    // The file must exist before the tap, or its absence afterwards would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(folder.Path() / RemoteConfig::CacheFileName));
    TapAndSettle("ClearCachedConfigsButton");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / RemoteConfig::CacheFileName));
    EXPECT_EQ(Label("FirebaseRemoteConfigWindow", "LocalFrame"),
              "Cached configs cleared - Restart and init local config to see changes.");
}

TEST(FirebaseExtensions, TheCachedConfigsSitBesideAProjectsAssetsFolder) {
    // A last folder named exactly Assets is replaced, with or without a trailing slash, so
    // /project/Assets gives /project/remote_config_data. Assets earlier in the path, or as the
    // tail of a longer name such as MyAssets, is kept and the name is appended.
    const std::pair<const char*, const char*> cases[] = {
        {"/project/Assets", "/project/remote_config_data"},
        {"/project/Assets/", "/project/remote_config_data"},
        {"/data/quellmark", "/data/quellmark/remote_config_data"},
        {"/Assets/game", "/Assets/game/remote_config_data"},
        {"/home/MyAssets", "/home/MyAssets/remote_config_data"},
    };
    for (const auto& [folder, expected] : cases) {
        EXPECT_EQ(FirebaseExtensions::CachedConfigsPath(folder), std::filesystem::path(expected)) << folder;
    }
}

}  // namespace
