#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "content/engine_addressable_asset_service.h"
#include "content/localization_language_data.h"
#include "content/localization_parser.h"
#include "content/localization_service.h"
#include "content/saving_service.h"
#include "data/in_memory_database.h"
#include "meta/menu_prefab_components.h"
#include "platform/engine/addressables.h"
#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/preference_store.h"
#include "platform/presenter/presenter.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "progression/ad_streak_service.h"
#include "progression/player_service.h"
#include "support/capturing_logger.h"
#include "support/fake_ad_service.h"
#include "support/fake_analytics.h"
#include "support/fake_ui_root.h"
#include "support/input_driver.h"
#include "support/offscreen_shot.h"
#include "support/scene_fixture.h"
#include "support/store_window_doubles.h"
#include "support/temp_folder.h"
#include "support/view_bundle_doubles.h"
#include "views/sound_service.h"
#include "views/ui_root.h"
#include "windows/qm_store_prefab_components.h"

namespace Testing {

// The store windows on a 1080 x 1920 screen over the game's real player and advert streak services,
// a database, the committed content and language files, a scripted advert service and a store
// inventory double. Windows are placed in the UI root's screen parent; a strip of reward targets
// (the header's three resource icons, the footer's merge button) sits on top.
class StoreWindowsScreen : public SceneFixture {
protected:
    static constexpr int Width = 1080;
    static constexpr int Height = 1920;

    StoreWindowsScreen() {
        Korvel::Views::Engine::RegisterMenuPrefabComponents();
        Korvel::Views::Engine::RegisterStoreWindowPrefabComponents();
    }
    ~StoreWindowsScreen() override { Stop(); }

    void Start() {
        preferences.emplace(folder.Path());
        preferencesScope.emplace(*preferences);
        application.emplace(Platform::ApplicationSettings{}, *preferences, scheduler);
        applicationScope.emplace(*application);
        preferences->SetInt("ftuecompleted", 1);
        logger = std::make_shared<CapturingLogger>();
        database = std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
        assets = std::make_shared<Korvel::Services::Engine::EngineAddressableAssetService>(logger, content);
        saving = std::make_shared<Korvel::Services::Engine::SavingService>(database, logger, "Quellmark", *preferences);
        analytics = std::make_shared<RecordingAnalyticsAggregationService>();
        sound = std::make_shared<Korvel::Services::SoundService>(logger);
        localization = Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>::Create(logger);
        AddEnglish();
        Await(database->Upsert(Korvel::Models::TimeModel(clock.UtcNow(), clock.UtcNow()), {}, "Test"));
        realPlayer = std::make_shared<Korvel::Services::PlayerService>(assets, saving, logger, analytics, database, adverts);
        Await(realPlayer->SynchronizeWithServers(lifetime.Token()));
        player = std::make_shared<EventRaisingPlayerService>(realPlayer);
        streaks = std::make_shared<Korvel::Services::AdStreakService>(assets, saving, logger, database, adverts, player);
        Await(streaks->SynchronizeWithServers(lifetime.Token()));
        inventory = std::make_shared<StoreInventory>(database);

        uiRoot = FakeUIRoot::Create();
        Platform::SceneObject& rootObject = uiRoot->GetSceneObject();
        rootObject.AddComponent<Platform::Ui::Canvas>()->FitToScreen(Width, Height);
        rootObject.AddComponent<Platform::Ui::GraphicRaycaster>();
        rootObject.AddComponent<Platform::Ui::EventSystem>();
        for (int i = 0; i < rootObject.GetTransform().ChildCount(); ++i) {
            auto* child = dynamic_cast<Platform::RectTransform*>(rootObject.GetTransform().GetChild(i).Get());
            if (child != nullptr) {
                child->SetAnchorMin({0, 0});
                child->SetAnchorMax({1, 1});
                child->SetSizeDelta({0, 0});
            }
        }
        MakeTargets();
        dependencies = std::make_shared<Korvel::Views::ViewControllerDependencies>(
            assets, database, logger, analytics, Korvel::Views::ViewRef<Korvel::Views::Engine::IUIRoot>(uiRoot),
            inventory, localization, std::make_shared<UnusedMergeService>(), saving, adverts, sound, nullptr);
        services = std::make_shared<Korvel::Views::Engine::QmWindowServices>();
        services->PlayerService = player;
        services->AdStreakService = streaks;
        services->ParticleService = particles;
        services->Header = targets;
        services->Footer = targets;
    }

    void Stop() {
        if (!uiRoot) {
            return;
        }
        lifetime.Cancel();
        for (auto& window : windows) {
            window->Unload();
        }
        windows.clear();
        Platform::Destroy(uiRoot->SceneObjectRef());
        uiRoot = nullptr;
        RunFrames(2);
        streaks = nullptr;
        player = nullptr;
        realPlayer = nullptr;
        dependencies = nullptr;
        applicationScope.reset();
        application.reset();
        preferencesScope.reset();
        preferences.reset();
    }

    // Loads the window into the screen parent (false when its flag keeps it away) and keeps it.
    template <typename T>
    bool Load(const std::shared_ptr<T>& window) {
        windows.push_back(window);
        const bool loaded = Await(window->Load(lifetime.Token()));
        RunFrames(2);
        return loaded;
    }

    // The footer's navigation button, until the meta menu hosts the windows: a bar along the bottom
    // whose tap runs `open`.
    Platform::Ref<Korvel::Views::Engine::ButtonElement> FooterButton(const std::string& name,
                                                                    std::function<Platform::Task<bool>()> open) {
        std::shared_ptr<Platform::SceneObject> prefab = Platform::SceneObject::CreateTemplate(name, true);
        auto& rect = static_cast<Platform::RectTransform&>(prefab->GetTransform());
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 0});
        rect.SetPivot({0.5f, 0});
        rect.SetSizeDelta({0, 200});
        Platform::Ref<Platform::Ui::Image> image = prefab->AddComponent<Platform::Ui::Image>();
        image->Color = {0.24f, 0.17f, 0.45f, 1};
        Platform::Ref<Platform::Ui::Button> button = prefab->AddComponent<Platform::Ui::Button>();
        button->TargetGraphic = image;
        prefab->AddComponent<Korvel::Views::Engine::ButtonElement>()->Button = button;
        Platform::Ref<Platform::SceneObject> made =
            Platform::SceneObject::Instantiate(*prefab, uiRoot->GetSceneObject().TransformRef());
        Platform::Ref<Korvel::Views::Engine::ButtonElement> element = made->GetComponent<Korvel::Views::Engine::ButtonElement>();
        element->AddListener([open](Platform::String, Platform::CancellationToken) { return open(); });
        return element;
    }

    // The header's three resource icons and the footer's merge button, as reward targets.
    void MakeTargets() {
        Platform::Ref<Platform::SceneObject> strip =
            Platform::SceneObject::CreateWithRect("Targets", uiRoot->GetSceneObject().TransformRef());
        const std::pair<const char*, Platform::Vector2> places[] = {
            {"QmEnergy", {200, 1840}}, {"QmCash", {540, 1840}}, {"QmGems", {880, 1840}}, {"IQmMetaMergeWindow", {540, 80}}};
        for (const auto& [name, at] : places) {
            Platform::Ref<Platform::SceneObject> object = Platform::SceneObject::CreateWithRect(name, strip->TransformRef());
            auto& rect = static_cast<Platform::RectTransform&>(object->GetTransform());
            rect.SetSizeDelta({80, 80});
            rect.SetPosition(Platform::Vector3(at));
            targets->Objects.push_back(object);
        }
    }

    void AddEnglish() {
        auto english = Korvel::Services::Engine::LocalizationParser::LoadStaticLocalizations("en-US");
        std::ifstream file(std::filesystem::path(KORVEL_TEST_ASSETS_DIR) / "Localization" / "runtime_en-US.json");
        std::stringstream text;
        text << file.rdbuf();
        const auto json = nlohmann::ordered_json::parse(text.str());
        Korvel::Models::LocalizationMap runtime;
        Korvel::Services::Engine::LocalizationParser::BuildLocalizationDictionary(runtime, &json.at("Localizations"));
        english.Localizations.insert(runtime.begin(), runtime.end());
        localization->AddLanguage(std::make_shared<Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>>(
            "English (US)", english.NativeName, "en-US", Korvel::Models::LanguageDirection::LTR,
            Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>::FontMap{}, english.Localizations));
    }

    // Whether a logged line holds the text.
    bool Logged(const std::string& fragment) const {
        for (const auto& line : logger->Lines()) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::string Text(const std::string& key) const {
        return localization->GetLocalizedTextOrDefault(Platform::String(key)).Value();
    }

    template <typename T>
    T Await(Platform::Task<T> task) {
        EXPECT_TRUE(RunUntilComplete(task, 3000));
        return task.Result();
    }
    void Await(Platform::Task<> task) {
        EXPECT_TRUE(RunUntilComplete(task, 3000));
        task.Result();
    }

    // The object's screen centre, for taps.
    static Platform::Vector2 PointOf(const Platform::SceneObject& object) { return InputDriver::CenterOf(object); }
    static Platform::Vector2 PointOf(const Platform::Component& component) {
        return InputDriver::CenterOf(component.GetSceneObject());
    }

    // Draws the screen offscreen, writes it under `name` and checks it is more than a backdrop.
    void Shoot(const std::string& name) {
        RunFrames(30);
        Testing::ShootOffscreen(scene, Width, Height, KORVEL_TEST_OUTPUT_DIR, name, 30,
                                {InlineAtlas("ResourceSpriteAtlas"), InlineAtlas("StoreSpriteAtlas")});
    }

    // An inline-sprite atlas of the content, loaded on the manual clock.
    Platform::Ref<Platform::SpriteAtlas> InlineAtlas(const char* id) {
        Platform::AsyncOperationHandle handle = content.LoadAssetAsync<Platform::SpriteAtlas>(id);
        RunUntilComplete(handle.Completion());
        return Platform::RefCast<Platform::SpriteAtlas>(Platform::Ref<Platform::Object>(handle.Result()));
    }

    TempFolder folder;
    std::optional<Platform::PreferenceStore> preferences;
    std::optional<Platform::PreferenceStore::Scope> preferencesScope;
    std::optional<Platform::Application> application;
    std::optional<Platform::Application::Scope> applicationScope;
    Platform::Input input;
    Platform::Input::Scope inputScope{input};
    InputDriver driver{input, [this] { RunFrames(1); }};
    Platform::Addressables content{KORVEL_TEST_ASSETS_DIR, scheduler};
    Platform::CancellationTokenSource lifetime;

    std::shared_ptr<CapturingLogger> logger;
    std::shared_ptr<Korvel::Services::InMemoryDatabase> database;
    std::shared_ptr<Korvel::Services::Engine::EngineAddressableAssetService> assets;
    std::shared_ptr<Korvel::Services::Engine::SavingService> saving;
    std::shared_ptr<RecordingAnalyticsAggregationService> analytics;
    std::shared_ptr<Korvel::Services::SoundService> sound;
    std::shared_ptr<Korvel::Services::ILocalizationService<Platform::Ui::FontAssetPtr>> localization;
    std::shared_ptr<FakeAdService> adverts = std::make_shared<FakeAdService>();
    std::shared_ptr<Korvel::Services::PlayerService> realPlayer;
    std::shared_ptr<EventRaisingPlayerService> player;
    std::shared_ptr<Korvel::Services::AdStreakService> streaks;
    std::shared_ptr<StoreInventory> inventory;
    std::shared_ptr<RecordingParticleService> particles = std::make_shared<RecordingParticleService>();
    std::shared_ptr<SceneRewardTargets> targets = std::make_shared<SceneRewardTargets>();
    std::shared_ptr<Korvel::Views::Engine::QmWindowServices> services;
    Platform::Ref<FakeUIRoot> uiRoot;
    std::shared_ptr<Korvel::Views::ViewControllerDependencies> dependencies;
    std::vector<std::shared_ptr<Korvel::Views::IViewController>> windows;
};

}  // namespace Testing
