#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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
#include "data/in_memory_database.h"
#include "data/store_models.h"
#include "meta/menu_prefab_components.h"
#include "meta/qm_game_view.h"
#include "meta/qm_meta_game_menu_controller.h"
#include "meta/settings_popup_controller.h"
#include "platform/engine/addressables.h"
#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/preference_store.h"
#include "platform/presenter/presenter.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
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
#include "support/view_bundle_doubles.h"
#include "views/particle_effects.h"
#include "views/sound_service.h"
#include "views/ui_root.h"
#include "windows/car_collection_window.h"
#include "windows/garage_window.h"
#include "windows/qm_store_prefab_components.h"
#include "windows/qm_store_window.h"

namespace Testing {

// The tutorial as the meta menu meets it: records each start.
class RecordingMenuTutorial final : public Korvel::Views::Engine::IQmMetaMenuTutorial {
public:
    int Starts = 0;
    Platform::Task<> FtueFunnel(std::shared_ptr<Korvel::Views::Engine::QmMetaGameMenuController>,
                                std::shared_ptr<Korvel::Views::QmViewControllerDependencies>,
                                Platform::CancellationToken) override {
        ++Starts;
        return Platform::CompletedTask();
    }
};

// The game's meta screen on a portrait screen with the game's real services over one data folder.
class MetaScreen : public SceneFixture {
protected:
    using Menu = Korvel::Views::Engine::QmMetaGameMenuController;

    MetaScreen() {
        Korvel::Views::Engine::RegisterMenuPrefabComponents();
        Korvel::Views::Engine::RegisterMetaPrefabComponents();
        Korvel::Views::Engine::RegisterStoreWindowPrefabComponents();
    }
    ~MetaScreen() override { Stop(); }

    // Builds the services and shows the menu; `ftue` is the "ftuecompleted" preference.
    void Start(int ftue = 1, int width = 1080, int height = 1920) {
        Width = width;
        Height = height;
        preferences.emplace(folder.Path());
        preferencesScope.emplace(*preferences);
        Platform::ApplicationSettings settings;
        settings.ScreenWidth = width;
        settings.ScreenHeight = height;
        application.emplace(settings, *preferences, scheduler);
        applicationScope.emplace(*application);
        preferences->SetInt("ftuecompleted", ftue);
        logger = std::make_shared<CapturingLogger>();
        // The test languages carry no fonts; the program's come with its localisation asset.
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
        soundSubscription = sound->SubscribeToPlaySoundRequestEvent(
            [this](Korvel::Services::SoundPlayData data, Platform::CancellationToken) {
                sounds.push_back(data.SoundType);
                return Platform::FromResult(true);
            });
        particles = std::make_shared<Korvel::Views::Engine::ParticleService>(logger, assets);
        particleSubscription = particles->SubscribeToPlayParticlesRequestEvent(
            [this](Korvel::Views::Engine::ParticleData data, Platform::CancellationToken) {
                flights.push_back(data);
                return Platform::FromResult(true);
            });
        localization = Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>::Create(logger);
        for (const char* code : {"en-US", "fi-FI"}) {
            AddLanguage(code);
        }
        localization->ChangeLanguage("en-US");
        Await(saving->ForceReadDataFromDisk({}));
        WriteConfigurations();
        if (boardItems) {
            PutBoard(*boardItems);
        }
        Await(database->Upsert(Korvel::Models::TimeModel(Platform::DateTime::UtcNow(), Platform::DateTime::UtcNow()),
                               {}, "Test"));
        Korvel::Models::StoreModel store;
        store.featureFlag = true;
        Await(database->Upsert(store, {}, "Test"));
        ads = std::make_shared<FakeAdService>();
        player = std::make_shared<Korvel::Services::PlayerService>(assets, saving, logger, analytics, database, ads);
        Await(player->SynchronizeWithServers(lifetime.Token()));
        quests = std::make_shared<Korvel::Services::MergeQuestService>(assets, saving, logger, analytics, database, merge,
                                                                        player);
        Await(quests->SynchronizeWithServers(lifetime.Token()));
        cars = std::make_shared<Korvel::Services::CarCollectionService>(assets, logger, quests);
        ASSERT_TRUE(Await(cars->SynchronizeWithServers(lifetime.Token())));
        streaks = std::make_shared<Korvel::Services::AdStreakService>(assets, saving, logger, database, ads, player);
        ASSERT_TRUE(Await(streaks->SynchronizeWithServers(lifetime.Token())));

        inventory = std::make_shared<StoreInventory>(database);
        inventory->ReadsStoreRecord = true;
        uiRoot = FakeUIRoot::Create();
        Platform::SceneObject& rootObject = uiRoot->GetSceneObject();
        // As the program's UI root: the 1080 x 1920 layout scaled onto the screen.
        rootObject.AddComponent<Platform::Ui::CanvasScaler>()->MatchMode =
            Platform::Ui::CanvasScaler::ScreenMatchMode::Expand;
        rootObject.AddComponent<Platform::Ui::Canvas>()->FitToScreen(width, height);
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
        bundle = std::make_shared<Korvel::Views::QmViewControllerDependencies>(
            assets, database, logger, analytics, Korvel::Views::ViewRef<Korvel::Views::Engine::IUIRoot>(uiRoot),
            inventory, localization, merge, saving, ads, sound, nullptr, quests,
            player, cars, streaks, particles);
        tutorial = std::make_shared<RecordingMenuTutorial>();
        menu = std::make_shared<Menu>(bundle, uiRoot->ScreenParent(), tutorial);
        ASSERT_TRUE(Await(menu->Load(lifetime.Token())));
        ASSERT_TRUE(Await(menu->Show(lifetime.Token())));
        RunFrames(2);
    }

    void Stop() {
        if (!menu) {
            return;
        }
        lifetime.Cancel();
        menu->Unload();
        menu = nullptr;
        Platform::Destroy(uiRoot->SceneObjectRef());
        RunFrames(2);
        soundSubscription = nullptr;
        particleSubscription = nullptr;
        bundle = nullptr;
        streaks = nullptr;
        cars = nullptr;
        quests = nullptr;
        player = nullptr;
        applicationScope.reset();
        application.reset();
        preferencesScope.reset();
        preferences.reset();
        lifetime = Platform::CancellationTokenSource();
    }

    void AddLanguage(const std::string& code) {
        auto language = Korvel::Services::Engine::LocalizationParser::LoadStaticLocalizations(code);
        localization->AddLanguage(std::make_shared<Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>>(
            language.NativeName, language.NativeName, code, Korvel::Models::LanguageDirection::LTR,
            Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>::FontMap{}, language.Localizations));
    }

    void WriteConfigurations() {
        const auto configuration =
            Await(assets->LoadAsset<Korvel::Models::Engine::PlayerConfiguration>("PlayerConfiguration", {}, true));
        ASSERT_NE(configuration, nullptr);
        Await(database->Upsert(configuration->MergeBoardConfiguration, {}, "Test"));
        for (const auto& chain : configuration->MergeChainConfigurations) {
            for (const auto& record : chain.Flatten()) {
                Await(database->UpsertUnsafe(*record, {}, "Test"));
            }
        }
    }

    // The board saved on the device holds these item types row by row, in place of a new player's.
    void PutBoard(const std::vector<std::string>& items) {
        const auto configuration =
            Await(assets->LoadAsset<Korvel::Models::Engine::PlayerConfiguration>("PlayerConfiguration", {}, true));
        std::map<std::string, Korvel::Models::MergeItemConfigurationModel> types;
        for (const auto& chain : configuration->MergeChainConfigurations) {
            for (const auto& type : chain.MergeChain) {
                types.emplace(type.TYPEID.Value(), type);
            }
        }
        Korvel::Models::MergeBoardConfigurationModel empty = configuration->MergeBoardConfiguration.Clone();
        empty.InitialBoardItems.clear();
        Korvel::Models::MergeBoardModel model(Platform::String("MetaMergeBoard"), empty, 7, {});
        int index = 0;
        for (const std::string& id : items) {
            // Cells count from 1.
            const Korvel::Services::BoardPosition position(index % 7 + 1, index / 7 + 1);
            model.AddMergeItem(model.CreateMergeItem(types.at(id), false, 0, "", position), false);
            ++index;
        }
        Await(database->Upsert(model, {}, "Test"));
        Await(saving->SaveData(model, {}, false));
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

    std::shared_ptr<Korvel::Views::Engine::QmMetaFooterController> Footer() const { return menu->FooterController(); }
    std::shared_ptr<Korvel::Views::Engine::QmMetaHeaderController> Header() const { return menu->HeaderController(); }
    std::string Active() const { return Footer()->ActiveWindowViewTypeName(); }
    // The rectangle of a window's view in the row.
    std::shared_ptr<Korvel::Services::Engine::IRectTransform> WindowRect(const std::string& windowId) const {
        return WindowRectOf<Korvel::Views::Engine::MetaPlaceholderWindowController,
                            Korvel::Views::Engine::QmMetaMergeWindowController,
                            Korvel::Views::Engine::GarageWindowController, Korvel::Views::Engine::QmStoreWindowController,
                            Korvel::Views::Engine::CarCollectionController>(
            menu->WindowController(Platform::String(windowId)));
    }
    template <typename First, typename... Rest>
    static std::shared_ptr<Korvel::Services::Engine::IRectTransform> WindowRectOf(
        const std::shared_ptr<Korvel::Views::IMetaWindowController>& window) {
        if (const auto typed = std::dynamic_pointer_cast<First>(window)) {
            return typed->GetView()->RectTransform();
        }
        if constexpr (sizeof...(Rest) > 0) {
            return WindowRectOf<Rest...>(window);
        } else {
            return nullptr;
        }
    }
    float RowX() const { return menu->GetMenuView()->WindowParent()->LocalPosition().x; }
    Platform::Vector2 ButtonPoint(const std::string& windowId) const {
        return InputDriver::CenterOf(*Footer()->GetFooterButton(Platform::String(windowId))->RealSceneObject());
    }
    void TapFooter(const std::string& windowId) { driver.Tap(ButtonPoint(windowId)); }
    int EventCount(const std::string& name) const {
        int count = 0;
        for (const auto& event : analytics->EventNames()) {
            count += event == name ? 1 : 0;
        }
        return count;
    }
    int SoundCount(Korvel::Services::SoundType type) const {
        int count = 0;
        for (auto sound : sounds) {
            count += sound == type ? 1 : 0;
        }
        return count;
    }
    std::string BarText(const char* id) const {
        return Header()->GetResourceBar(Platform::String(id)).Value()->TextElement()->Text().Value();
    }
    int32_t Resource(const char* id) {
        const auto model = database->GetOrDefault<Korvel::Models::PlayerModel>("PlayerModel", "Test");
        const auto resource = model.GetResource(Platform::String(id));
        return resource.HasValue() ? resource.Value().Amount : 0;
    }

    // Draws the screen offscreen, writes it under `name` and checks it is more than a backdrop.
    void Shoot(const std::string& name) {
        RunFrames(30);
        // Texts with a price or a reward show their resource's picture, as the program draws them.
        Testing::ShootOffscreen(scene, Width, Height, KORVEL_TEST_OUTPUT_DIR, name, 40,
                                {InlineAtlas("ResourceSpriteAtlas"), InlineAtlas("StoreSpriteAtlas")});
    }

    // An inline-sprite atlas of the content, loaded on the manual clock.
    Platform::Ref<Platform::SpriteAtlas> InlineAtlas(const char* id) {
        Platform::AsyncOperationHandle handle = content.LoadAssetAsync<Platform::SpriteAtlas>(id);
        RunUntilComplete(handle.Completion());
        return Platform::RefCast<Platform::SpriteAtlas>(Platform::Ref<Platform::Object>(handle.Result()));
    }

    int Width = 1080;
    int Height = 1920;
    // Set before Start: the board the player left, in place of a new player's.
    std::optional<std::vector<std::string>> boardItems;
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
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Services::SoundPlayData>> soundSubscription;
    std::vector<Korvel::Services::SoundType> sounds;
    std::shared_ptr<Korvel::Views::Engine::ParticleService> particles;
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Views::Engine::ParticleData>> particleSubscription;
    std::vector<Korvel::Views::Engine::ParticleData> flights;
    std::shared_ptr<Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>> localization;
    std::shared_ptr<Korvel::Services::PlayerService> player;
    std::shared_ptr<Korvel::Services::MergeQuestService> quests;
    std::shared_ptr<Korvel::Services::CarCollectionService> cars;
    std::shared_ptr<Korvel::Services::AdStreakService> streaks;
    std::shared_ptr<FakeAdService> ads;
    std::shared_ptr<StoreInventory> inventory;
    Platform::Ref<FakeUIRoot> uiRoot;
    std::shared_ptr<Korvel::Views::QmViewControllerDependencies> bundle;
    std::shared_ptr<RecordingMenuTutorial> tutorial;
    std::shared_ptr<Menu> menu;
};

}  // namespace Testing
