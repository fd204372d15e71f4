/*
 * Builds the engine world and the services for one test before its body runs, and takes them down
 * in reverse order. The members create the preference store, application, scene and input, then
 * the logger and the services that write to it; the constructor body adds the language, fills the
 * environment and puts the UI root and the controllers' dependencies on top. Tests bring in
 * templates through Place, which uses Load. Loading, awaiting and player input all run frames
 * themselves, so a test needs RunFrames only to let further time pass.
 */
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "content/localization_language_data.h"
#include "content/localization_parser.h"
#include "content/localization_service.h"
#include "data/in_memory_database.h"
#include "meta/menu_prefab_components.h"
#include "platform/engine/addressables.h"
#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/scene.h"
#include "platform/presenter/presenter.h"
#include "platform/ui/graphic_raycaster.h"
#include "support/capturing_logger.h"
#include "support/fake_analytics.h"
#include "support/frame_fixture.h"
#include "support/input_driver.h"
#include "support/offscreen_shot.h"
#include "support/temp_folder.h"
#include "support/view_bundle_doubles.h"
#include "views/game_view.h"
#include "views/ui_root.h"
#include "views/view_controller_dependencies.h"

namespace Testing {

// The committed UI root on a 1080 x 1920 screen with the English texts, the player's input and a
// view bundle; the tutorial's frames are instantiated from their committed templates under the
// screen parent, as the meta menu holds them.
class FtueFixture : public FrameFixture {
protected:
    static constexpr int Width = 1080;
    static constexpr int Height = 1920;

    FtueFixture() {
        // The view state is static and outlives a fixture, so it is reset here as well as in the
        // destructor: a test neither inherits it from the one before nor passes it on.
        Korvel::Views::Engine::GameView::ResetViewState();
        // Comes before the first template is loaded further down, so the components are registered
        // by the time objects are created.
        Korvel::Views::Engine::RegisterMenuPrefabComponents();
        const auto english = Korvel::Services::Engine::LocalizationParser::LoadStaticLocalizations("en-US");
        if (english.Localizations.empty()) {
            // A constructor can't use the ASSERT macros, which return from the function, so this
            // records the failure and carries on.
            ADD_FAILURE() << "The English language file was not found";
        }
        localization->AddLanguage(std::make_shared<Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>>(
            "English (US)", english.NativeName, "en-US", Korvel::Models::LanguageDirection::LTR,
            Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>::FontMap{}, english.Localizations));
        // These three have to be in the environment before the root is initialized with it below.
        environment->Add<Korvel::Shared::ISynchronousDatabase>(database);
        environment->Add<Korvel::Services::IAnalyticsAggregationService>(analytics);
        environment->Add<Korvel::Views::RichTextLocalizationService>(localization);
        // Stores a time record up front, before the root and any controller exist, so that they
        // find one in the database.
        Await(database->Upsert(Korvel::Models::TimeModel(Platform::DateTime::UtcNow(), Platform::DateTime::UtcNow()),
                               {}, "Test"));
        root = Platform::SceneObject::Instantiate(*Load("UIRoot"))->GetComponent<Korvel::Views::Engine::UIRoot>();
        root->Initialize(environment);
        // Several services are null here. A test that needs one sets it on this object before it
        // builds the controllers, as the tutorial test does with SavingService.
        dependencies = std::make_shared<Korvel::Views::ViewControllerDependencies>(
            assets, database, logger, analytics, Korvel::Views::ViewRef<Korvel::Views::Engine::IUIRoot>(root),
            std::make_shared<UnusedInventoryService>(), localization, std::make_shared<UnusedMergeService>(), nullptr,
            nullptr, sound, nullptr);
    }
    ~FtueFixture() override { Korvel::Views::Engine::GameView::ResetViewState(); }

    // A committed template as the game loads it: its sprites come from the atlases.
    std::shared_ptr<Platform::SceneObject> Load(const std::string& key) {
        // The load completes while RunUntilComplete runs frames, so the status and the result are
        // read only after it. The expectation prints the handle's own error text.
        Platform::AsyncOperationHandle handle = content.LoadAssetAsync<Platform::SceneObject>(key);
        RunUntilComplete(handle.Completion());
        EXPECT_EQ(handle.Status(), Platform::AsyncOperationStatus::Succeeded) << handle.Error();
        return std::dynamic_pointer_cast<Platform::SceneObject>(handle.Result());
    }

    // A copy of the template under the screen parent, stretched over it.
    Platform::Ref<Platform::SceneObject> Place(const std::string& key) {
        Platform::Ref<Platform::Transform> parent;
        root->ScreenParent()->TryGetEngineTransform(parent);
        // Each call makes a new instance, so changes to a placed object don't touch the loaded
        // template.
        return Platform::SceneObject::Instantiate(*Load(key), parent, false);
    }

    Platform::Ref<Platform::Transform> ScreenParent() const {
        Platform::Ref<Platform::Transform> parent;
        root->ScreenParent()->TryGetEngineTransform(parent);
        return parent;
    }

    template <typename T>
    T Await(const Platform::Task<T>& task, int frames = 600) {
        // Runs up to the given number of frames, 600 by default, and records a failure if the task
        // is still open after them.
        EXPECT_TRUE(RunUntilComplete(task, frames));
        return task.Result();
    }
    void Await(const Platform::Task<>& task, int frames = 600) {
        EXPECT_TRUE(RunUntilComplete(task, frames));
        task.Result();
    }

    // Draws the screen, writes it under `name` and checks it is more than a backdrop.
    void Shoot(const std::string& name) {
        Testing::ShootOffscreen(scene, Width, Height, KORVEL_TEST_OUTPUT_DIR, name, 12);
    }

    // The order of the members from here on matters, because each is built from earlier ones and
    // destroyed before them: the store writes into the folder, the application takes the store,
    // and each Scope follows the object it makes current.
    TempFolder folder;
    Platform::PreferenceStore preferences{folder.Path()};
    Platform::PreferenceStore::Scope preferencesScope{preferences};
    Platform::Application application{Platform::ApplicationSettings{}, preferences, scheduler};
    Platform::Application::Scope applicationScope{application};
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    Platform::Input input;
    Platform::Input::Scope inputScope{input};
    // The driver calls back for a frame between its input steps, so the scene sees a press, its
    // movement and the release as separate frames.
    InputDriver driver{input, [this] { RunFrames(1); }};
    // Loads the real committed templates for Load, whereas the assets member below is the test
    // double that the controllers receive.
    Platform::Addressables content{KORVEL_TEST_ASSETS_DIR, scheduler};
    ScopedLoggerInstance keepLoggerInstance;
    // What views log through their own loggers.
    CapturingEngineLog engineLog;

    // Declared ahead of the database, localization and sound services, whose initializers take it.
    std::shared_ptr<CapturingLogger> logger = std::make_shared<CapturingLogger>();
    std::shared_ptr<TemplateAssetService> assets = std::make_shared<TemplateAssetService>();
    std::shared_ptr<Korvel::Services::InMemoryDatabase> database =
        std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
    std::shared_ptr<RecordingAnalyticsAggregationService> analytics =
        std::make_shared<RecordingAnalyticsAggregationService>();
    std::shared_ptr<Korvel::Services::ILocalizationService<Platform::Ui::FontAssetPtr>> localization =
        Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>::Create(logger);
    std::shared_ptr<Korvel::Services::SoundService> sound = std::make_shared<Korvel::Services::SoundService>(logger);
    std::shared_ptr<TestEnvironment> environment = std::make_shared<TestEnvironment>();
    // This and the dependencies are empty until the constructor body fills them, since the root
    // can only be made once the scene and the environment are ready.
    Platform::Ref<Korvel::Views::Engine::UIRoot> root;
    std::shared_ptr<Korvel::Views::ViewControllerDependencies> dependencies;
};

}  // namespace Testing
