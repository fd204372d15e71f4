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
#include "progression/car_collection_service.h"
#include "progression/merge_quest_service.h"
#include "progression/player_configuration.h"
#include "progression/player_service.h"
#include "services/service_dependencies.h"
#include "support/capturing_logger.h"
#include "support/fake_ad_service.h"
#include "support/fake_analytics.h"
#include "support/fake_ui_root.h"
#include "support/garage_doubles.h"
#include "support/input_driver.h"
#include "support/merge_service_doubles.h"
#include "support/scene_fixture.h"
#include "support/temp_folder.h"
#include "support/view_bundle_doubles.h"
#include "views/particle_effects.h"
#include "views/sound_service.h"
#include "views/ui_root.h"
#include "windows/garage_window.h"

namespace Testing {

// The garage window on a 1080 x 1920 screen with the game's real merge, quest, car and player
// services over the shipped content, a board the test lays out, and doubles of the header, footer
// and board controller (until the meta shell and the board bring theirs).
class GarageScreen : public SceneFixture {
protected:
    static constexpr int Width = 1080;
    static constexpr int Height = 1920;
    using Garage = Korvel::Views::Engine::GarageWindowController;

    GarageScreen() { Korvel::Views::Engine::RegisterMenuPrefabComponents(); }
    ~GarageScreen() override { Stop(); }

    struct Sound {
        Korvel::Services::SoundType Type;
    };

    void Start(bool show = true) {
        preferences.emplace(folder.Path());
        preferencesScope.emplace(*preferences);
        application.emplace(Platform::ApplicationSettings{}, *preferences, scheduler);
        applicationScope.emplace(*application);
        preferences->SetInt("ftuecompleted", 1);
        logger = std::make_shared<CapturingLogger>();
        // The test's language carries no fonts; the presenter draws with its own.
        logger->SilenceContaining("Unable to find font for key");
        database = std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
        assets = std::make_shared<Korvel::Services::Engine::EngineAddressableAssetService>(logger, content);
        saving = std::make_shared<Korvel::Services::Engine::SavingService>(database, logger, "Quellmark", *preferences);
        analytics = std::make_shared<RecordingAnalyticsAggregationService>();
        merge = std::make_shared<Korvel::Services::MergeService>(
            std::make_shared<Korvel::Services::ServiceDependencies>(
                "1.0.0", database, std::make_shared<Korvel::Services::InMemoryCache>(logger), logger, analytics),
            Korvel::Services::NetworkConfig::CreateDefaultWithHost("", "", nullptr),
            std::make_shared<LocalBackendDatabase>(database));
        sound = std::make_shared<Korvel::Services::SoundService>(logger);
        soundSubscription = sound->SubscribeToPlaySoundRequestEvent(
            [this](Korvel::Services::SoundPlayData data, Platform::CancellationToken) {
                Effects.push_back("sound " + std::to_string(static_cast<int>(data.SoundType)));
                return Platform::FromResult(true);
            });
        particles = std::make_shared<Korvel::Views::Engine::ParticleService>(logger, assets);
        particleSubscription = particles->SubscribeToPlayParticlesRequestEvent(
            [this](Korvel::Views::Engine::ParticleData data, Platform::CancellationToken) {
                Particles.push_back(data);
                Effects.push_back("particles " + std::to_string(static_cast<int>(data.ParticleType)) + " x" +
                                  std::to_string(data.Amount));
                return Platform::FromResult(true);
            });
        localization = Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>::Create(logger);
        auto english = Korvel::Services::Engine::LocalizationParser::LoadStaticLocalizations("en-US");
        {
            std::ifstream file(std::filesystem::path(KORVEL_TEST_ASSETS_DIR) / "Localization" / "runtime_en-US.json");
            std::stringstream text;
            text << file.rdbuf();
            const auto json = nlohmann::ordered_json::parse(text.str());
            Korvel::Models::LocalizationMap runtime;
            Korvel::Services::Engine::LocalizationParser::BuildLocalizationDictionary(runtime, &json.at("Localizations"));
            english.Localizations.insert(runtime.begin(), runtime.end());
        }
        localization->AddLanguage(std::make_shared<Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>>(
            "English (US)", english.NativeName, "en-US", Korvel::Models::LanguageDirection::LTR,
            Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>::FontMap{}, english.Localizations));
        Await(saving->ForceReadDataFromDisk({}));
        const auto configuration =
            Await(assets->LoadAsset<Korvel::Models::Engine::PlayerConfiguration>("PlayerConfiguration", {}, true));
        ASSERT_NE(configuration, nullptr);
        boardConfiguration = configuration->MergeBoardConfiguration;
        Await(database->Upsert(configuration->MergeBoardConfiguration, {}, "Test"));
        for (const auto& chain : configuration->MergeChainConfigurations) {
            for (const auto& type : chain.MergeChain) {
                types.emplace(type.TYPEID.Value(), type);
            }
            for (const auto& record : chain.Flatten()) {
                Await(database->UpsertUnsafe(*record, {}, "Test"));
            }
        }
        Await(database->Upsert(Korvel::Models::TimeModel(Platform::DateTime::UtcNow(), Platform::DateTime::UtcNow()),
                               {}, "Test"));
        PutBoard({});
        player = std::make_shared<Korvel::Services::PlayerService>(assets, saving, logger, analytics, database,
                                                                  std::make_shared<FakeAdService>());
        Await(player->SynchronizeWithServers(lifetime.Token()));
        if (allQuestsCompleted) {
            Platform::List<Platform::String> done = Platform::List<Platform::String>::Empty();
            const auto shipped = Await(assets->LoadAsset<Korvel::Models::Engine::MergeQuestConfigurations>(
                "MergeQuestConfigurations", {}, true));
            for (const auto& quest : shipped->AllMergeQuests) {
                done.push_back(quest.Id);
            }
            Await(saving->SaveData(Korvel::Models::MergeQuestProgressModel(
                                       Platform::List<Korvel::Models::MergeQuestModel>::Empty(), done),
                                   {}, false));
        }
        quests = std::make_shared<Korvel::Services::MergeQuestService>(assets, saving, logger, analytics, database,
                                                                       merge, player);
        ASSERT_TRUE(Await(quests->SynchronizeWithServers(lifetime.Token())));
        cars = std::make_shared<Korvel::Services::CarCollectionService>(assets, logger, quests);
        ASSERT_TRUE(Await(cars->SynchronizeWithServers(lifetime.Token())));
        std::vector<Korvel::Models::MergeItemConfigurationModel> all;
        for (const auto& [id, type] : types) {
            all.push_back(type);
        }
        board = std::make_unique<BoardStandIn>(database, *quests, all);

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
            std::make_shared<UnusedInventoryService>(), localization, merge, saving, nullptr, sound, nullptr);
        pictures = std::make_shared<AtlasItemPictures>();
        pictures->Picture = Await(assets->LoadSprite("UiSpriteAtlas+IconStar", {}));
        game = std::make_shared<Korvel::Views::Engine::GarageGameServices>();
        game->MergeQuestService = quests;
        game->CarCollectionService = cars;
        game->ParticleService = particles;
        if (atlasPictures) {
            game->LoadItemPictures = [this](Platform::CancellationToken) {
                return Platform::FromResult(std::shared_ptr<Korvel::Views::Engine::IMergeItemPictures>(pictures));
            };
        }
        window = std::make_shared<Garage>(dependencies, game, uiRoot->ScreenParent(), 0.0f);
        window->SetMetaHeaderController(header);
        window->SetMetaFooterController(footer);
        Platform::Task<bool> load = window->Load(lifetime.Token());
        ASSERT_TRUE(RunUntilComplete(load, 3000));
        ASSERT_FALSE(load.IsFaulted()) << ::testing::PrintToString(logger->Lines());
        ASSERT_TRUE(load.Result());
        if (show) {
            ASSERT_TRUE(Await(window->Show(lifetime.Token())));
        }
        RunFrames(2);
    }

    void Stop() {
        if (!window) {
            return;
        }
        lifetime.Cancel();
        RunFrames(1);
        window->Unload();
        window = nullptr;
        board = nullptr;
        Platform::Destroy(uiRoot->SceneObjectRef());
        RunFrames(2);
        soundSubscription = nullptr;
        particleSubscription = nullptr;
        quests = nullptr;
        cars = nullptr;
        player = nullptr;
        dependencies = nullptr;
        applicationScope.reset();
        application.reset();
        preferencesScope.reset();
        preferences.reset();
        lifetime = Platform::CancellationTokenSource();
    }

    // A board holding these item types row by row; `webbed` ones cob-webbed.
    void PutBoard(const std::vector<std::string>& items, const std::set<std::string>& webbed = {}) {
        Korvel::Models::MergeBoardConfigurationModel empty = boardConfiguration.Clone();
        empty.InitialBoardItems.clear();
        Korvel::Models::MergeBoardModel model(Platform::String("MetaMergeBoard"), empty, 7, {});
        int index = 0;
        for (const std::string& id : items) {
            // Cells count from 1.
            const Korvel::Services::BoardPosition position(index % 7 + 1, index / 7 + 1);
            model.AddMergeItem(model.CreateMergeItem(types.at(id), webbed.contains(id), 0, "", position), false);
            ++index;
        }
        Await(database->Upsert(model, {}, "Test"));
        if (quests) {
            Await(quests->MergeQuestStatusChanged({}));
        }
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

    Korvel::Views::ViewRef<Korvel::Views::Engine::IGarageWindow> View() const { return window->GetView(); }
    Platform::Ref<Korvel::Views::Engine::GarageWorldController> World() const { return window->GetGarageWorldController(); }
    Platform::Transform& Camera() const { return World()->GarageCamera->GetTransform(); }
    std::vector<std::string> ButtonIds() const {
        std::vector<std::string> ids;
        for (const auto& frame : window->QuestButtonFrames()) {
            ids.push_back(frame->Id().Value());
        }
        return ids;
    }
    Platform::Vector2 PointOf(const Platform::SceneObject& object) const { return InputDriver::CenterOf(object); }
    Platform::Ref<Platform::SceneObject> Popup() const {
        Platform::Ref<Platform::Transform> popups;
        if (!uiRoot->PopupsParent()->TryGetEngineTransform(popups) || popups->ChildCount() == 0) {
            return {};
        }
        return popups->GetChild(popups->ChildCount() - 1)->SceneObjectRef();
    }
    std::string CurrentPercent() const { return View()->CarProgressBarFrame()->Text()->Text().Value(); }

    // Draws the screen offscreen and writes it under `name` in the build's screenshots folder.
    void Shoot(const std::string& name) {
        Platform::Presentation::Presenter presenter{{Platform::Presentation::PresenterMode::Offscreen, Width, Height}};
        presenter.Draw(scene);
        const std::filesystem::path outputFolder = KORVEL_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(outputFolder);
        ASSERT_TRUE(presenter.SaveScreenshot(outputFolder / (name + ".png")));
        EXPECT_GT(presenter.DrawnSceneTriangleCount(), 40) << name << ": the garage is drawn";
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
    std::shared_ptr<Korvel::Services::MergeService> merge;
    std::shared_ptr<Korvel::Services::SoundService> sound;
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Services::SoundPlayData>> soundSubscription;
    std::shared_ptr<Korvel::Views::Engine::ParticleService> particles;
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Views::Engine::ParticleData>> particleSubscription;
    std::shared_ptr<Korvel::Services::ILocalizationService<Platform::Ui::FontAssetPtr>> localization;
    std::shared_ptr<Korvel::Services::PlayerService> player;
    std::shared_ptr<Korvel::Services::MergeQuestService> quests;
    std::shared_ptr<Korvel::Services::CarCollectionService> cars;
    std::unique_ptr<BoardStandIn> board;
    Korvel::Models::MergeBoardConfigurationModel boardConfiguration;
    std::map<std::string, Korvel::Models::MergeItemConfigurationModel> types;
    // The pictures come from the board's item templates unless a test asks for the stand-in's.
    bool atlasPictures = false;
    // A player who has completed every quest.
    bool allQuestsCompleted = false;
    std::shared_ptr<AtlasItemPictures> pictures;
    std::shared_ptr<RecordingGarageHeader> header = std::make_shared<RecordingGarageHeader>();
    std::shared_ptr<RecordingGarageFooter> footer = std::make_shared<RecordingGarageFooter>();
    std::shared_ptr<Korvel::Views::Engine::GarageGameServices> game;
    Platform::Ref<FakeUIRoot> uiRoot;
    std::shared_ptr<Korvel::Views::ViewControllerDependencies> dependencies;
    std::shared_ptr<Garage> window;
    std::vector<std::string> Effects;
    std::vector<Korvel::Views::Engine::ParticleData> Particles;
};

}  // namespace Testing
