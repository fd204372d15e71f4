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
#include <vector>

#include "board/merge_service.h"
#include "content/engine_addressable_asset_service.h"
#include "content/localization_language_data.h"
#include "content/localization_parser.h"
#include "content/localization_service.h"
#include "content/saving_service.h"
#include "data/in_memory_cache.h"
#include "data/in_memory_database.h"
#include "data/store_models.h"
#include "meta/default_meta_menu.h"
#include "meta/menu_prefab_components.h"
#include "meta/qm_view_controller_dependencies.h"
#include "platform/engine/addressables.h"
#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/preference_store.h"
#include "platform/presenter/presenter.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "progression/ad_streak_service.h"
#include "progression/car_collection_service.h"
#include "progression/merge_quest_service.h"
#include "progression/player_configuration.h"
#include "progression/player_service.h"
#include "services/service_dependencies.h"
#include "support/capturing_logger.h"
#include "support/fake_ad_service.h"
#include "support/fake_analytics.h"
#include "support/fake_ui_root.h"
#include "support/input_driver.h"
#include "support/merge_service_doubles.h"
#include "support/offscreen_shot.h"
#include "support/scene_fixture.h"
#include "support/store_window_doubles.h"
#include "support/temp_folder.h"
#include "views/particle_effects.h"
#include "views/sound_service.h"
#include "views/ui_root.h"

namespace Testing {

// The framework's screens on a 1080 x 1920 screen over the framework's service bundle: a real
// database, merge service and sound service, the committed templates and language files, the
// store inventory double with a small catalog, a scripted advert service. Popups and menus go
// under the UI root's parents as the game places them.
class FrameworkScreen : public SceneFixture {
protected:
    static constexpr int Width = 1080;
    static constexpr int Height = 1920;

    FrameworkScreen() { Korvel::Views::Engine::RegisterMenuPrefabComponents(); }
    ~FrameworkScreen() override { Stop(); }

    void Start() {
        preferences.emplace(folder.Path());
        preferencesScope.emplace(*preferences);
        application.emplace(Platform::ApplicationSettings{}, *preferences, scheduler);
        applicationScope.emplace(*application);
        logger = std::make_shared<CapturingLogger>();
        logger->SilenceContaining("Unable to find font for key");
        database = std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
        assets = std::make_shared<Korvel::Services::Engine::EngineAddressableAssetService>(logger, content);
        saving = std::make_shared<Korvel::Services::Engine::SavingService>(database, logger, "Quellmark", *preferences);
        analytics = std::make_shared<RecordingAnalyticsAggregationService>();
        backendDatabase = std::make_shared<LocalBackendDatabase>(database);
        merge = std::make_shared<Korvel::Services::MergeService>(
            std::make_shared<Korvel::Services::ServiceDependencies>(
                "1.0.0", database, std::make_shared<Korvel::Services::InMemoryCache>(logger), logger, analytics),
            Korvel::Services::NetworkConfig::CreateDefaultWithHost("", "", nullptr), backendDatabase);
        sound = std::make_shared<Korvel::Services::SoundService>(logger);
        localization = Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>::Create(logger);
        AddLanguage("en-US");
        AddLanguage("fi-FI");
        localization->ChangeLanguage("en-US");
        Await(saving->ForceReadDataFromDisk({}));
        WriteContent();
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
        dependencies = std::make_shared<Korvel::Views::ViewControllerDependencies>(
            assets, database, logger, analytics, Korvel::Views::ViewRef<Korvel::Views::Engine::IUIRoot>(uiRoot),
            inventory, localization, merge, saving, adverts, sound, nullptr);
    }

    // The game's bundle over the same services, for the game's own popups.
    std::shared_ptr<Korvel::Views::QmViewControllerDependencies> GameBundle() {
        player = std::make_shared<Korvel::Services::PlayerService>(assets, saving, logger, analytics, database, adverts);
        Await(player->SynchronizeWithServers(lifetime.Token()));
        quests = std::make_shared<Korvel::Services::MergeQuestService>(assets, saving, logger, analytics, database, merge,
                                                                        player);
        Await(quests->SynchronizeWithServers(lifetime.Token()));
        cars = std::make_shared<Korvel::Services::CarCollectionService>(assets, logger, quests);
        streaks = std::make_shared<Korvel::Services::AdStreakService>(assets, saving, logger, database, adverts, player);
        particles = std::make_shared<Korvel::Views::Engine::ParticleService>(logger, assets);
        return std::make_shared<Korvel::Views::QmViewControllerDependencies>(
            assets, database, logger, analytics, Korvel::Views::ViewRef<Korvel::Views::Engine::IUIRoot>(uiRoot),
            inventory, localization, merge, saving, adverts, sound, nullptr, quests, player, cars, streaks, particles);
    }

    void Stop() {
        if (!uiRoot) {
            return;
        }
        lifetime.Cancel();
        for (auto& controller : controllers) {
            controller->Unload();
        }
        controllers.clear();
        Platform::Destroy(uiRoot->SceneObjectRef());
        uiRoot = nullptr;
        RunFrames(2);
        dependencies = nullptr;
        streaks = nullptr;
        cars = nullptr;
        quests = nullptr;
        player = nullptr;
        particles = nullptr;
        applicationScope.reset();
        application.reset();
        preferencesScope.reset();
        preferences.reset();
    }

    void AddLanguage(const std::string& code) {
        auto language = Korvel::Services::Engine::LocalizationParser::LoadStaticLocalizations(code);
        std::ifstream file(std::filesystem::path(KORVEL_TEST_ASSETS_DIR) / "Localization" / ("runtime_" + code + ".json"));
        if (file) {
            std::stringstream text;
            text << file.rdbuf();
            const auto json = nlohmann::ordered_json::parse(text.str());
            Korvel::Models::LocalizationMap runtime;
            Korvel::Services::Engine::LocalizationParser::BuildLocalizationDictionary(runtime, &json.at("Localizations"));
            language.Localizations.insert(runtime.begin(), runtime.end());
        }
        localization->AddLanguage(std::make_shared<Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>>(
            language.NativeName, language.NativeName, code, Korvel::Models::LanguageDirection::LTR,
            Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>::FontMap{}, language.Localizations));
    }

    // The board's configuration, the store's flag, the player's coins and gems and a small catalog.
    void WriteContent() {
        const auto configuration =
            Await(assets->LoadAsset<Korvel::Models::Engine::PlayerConfiguration>("PlayerConfiguration", {}, true));
        ASSERT_NE(configuration, nullptr);
        Await(database->Upsert(configuration->MergeBoardConfiguration, {}, "Test"));
        for (const auto& chain : configuration->MergeChainConfigurations) {
            for (const auto& record : chain.Flatten()) {
                Await(database->UpsertUnsafe(*record, {}, "Test"));
            }
        }
        Await(database->Upsert(Korvel::Models::TimeModel(clock.UtcNow(), clock.UtcNow()), {}, "Test"));
        SetStoreFlag(true);
        SetHolding("SC", 250);
        SetHolding("HC", 20);
        for (const auto& product :
             {Product("TestBundle", "SC", 100, {Currency("HC", 5), Currency("EN", 10)}),
              Product("CoinProduct1", "HC", 10, {Currency("SC", 100)}), Product("CoinProduct2", "HC", 45, {Currency("SC", 500)}),
              Product("CoinProduct3", "HC", 80, {Currency("SC", 1000)}), Product("GemProduct1", "RM", 199, {Currency("HC", 20)}),
              Product("GemProduct2", "RM", 499, {Currency("HC", 60)}), Product("GemProduct3", "RM", 999, {Currency("HC", 130)})}) {
            Await(database->Upsert(product, {}, "Test"));
        }
    }
    static Korvel::Models::ProductModel Product(const std::string& id, const std::string& currency, int32_t price,
                                                Platform::Array<Korvel::Models::ResourceModel> resources) {
        return Korvel::Models::ProductModel(Platform::String(id), Currency(currency, price), {}, std::move(resources), 0,
                                            Platform::String("Products." + id + ".Description"),
                                            Platform::String("Products." + id + ".Name"));
    }
    static Korvel::Models::ResourceModel Currency(const std::string& id, int32_t amount) {
        return Korvel::Models::ResourceModel(Platform::String(id), amount, false);
    }
    void SetHolding(const char* id, int32_t amount) { Await(database->Upsert(Currency(id, amount), {}, "Test")); }
    void SetStoreFlag(bool on) {
        Korvel::Models::StoreModel store;
        store.featureFlag = on;
        Await(database->Upsert(store, {}, "Test"));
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

    bool Logged(const std::string& fragment) const {
        for (const auto& line : logger->Lines()) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    int EventCount(const std::string& name) const {
        int count = 0;
        for (const auto& event : analytics->EventNames()) {
            count += event == name ? 1 : 0;
        }
        return count;
    }

    // Draws the screen offscreen, writes it under `name` and checks it is more than a backdrop.
    void Shoot(const std::string& name, size_t minColours = 30) {
        RunFrames(30);
        Testing::ShootOffscreen(scene, Width, Height, KORVEL_TEST_OUTPUT_DIR, name, minColours,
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
    std::shared_ptr<LocalBackendDatabase> backendDatabase;
    std::shared_ptr<Korvel::Services::MergeService> merge;
    std::shared_ptr<Korvel::Services::SoundService> sound;
    std::shared_ptr<Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>> localization;
    std::shared_ptr<FakeAdService> adverts = std::make_shared<FakeAdService>();
    std::shared_ptr<StoreInventory> inventory;
    std::shared_ptr<Korvel::Services::PlayerService> player;
    std::shared_ptr<Korvel::Services::MergeQuestService> quests;
    std::shared_ptr<Korvel::Services::CarCollectionService> cars;
    std::shared_ptr<Korvel::Services::AdStreakService> streaks;
    std::shared_ptr<Korvel::Views::Engine::ParticleService> particles;
    Platform::Ref<FakeUIRoot> uiRoot;
    std::shared_ptr<Korvel::Views::ViewControllerDependencies> dependencies;
    std::vector<std::shared_ptr<Korvel::Views::IViewController>> controllers;
};

}  // namespace Testing
