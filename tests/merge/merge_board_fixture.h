#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/merge_service.h"
#include "content/engine_addressable_asset_service.h"
#include "content/localization_language_data.h"
#include "content/localization_parser.h"
#include "content/localization_service.h"
#include "content/saving_service.h"
#include "data/in_memory_database.h"
#include "merge/merge_board_controller.h"
#include "meta/menu_prefab_components.h"
#include "platform/engine/addressables.h"
#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/preference_store.h"
#include "platform/presenter/presenter.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "progression/player_configuration.h"
#include "progression/player_models.h"
#include "progression/player_service.h"
#include "services/service_dependencies.h"
#include "support/capturing_logger.h"
#include "support/fake_ad_service.h"
#include "support/fake_analytics.h"
#include "support/fake_meta_footer.h"
#include "support/fake_ui_root.h"
#include "support/input_driver.h"
#include "support/merge_service_doubles.h"
#include "support/offscreen_shot.h"
#include "support/scene_fixture.h"
#include "support/temp_folder.h"
#include "support/view_bundle_doubles.h"
#include "views/sound_service.h"
#include "views/ui_root.h"

namespace Testing {

// The merge window on a 1080 x 1920 screen with the game's real services over one data folder:
// the content, the merge, saving and player services, a database and a preference store. A
// restart tears all of it down and builds it again on the same folder.
class MergeBoardScreen : public SceneFixture {
protected:
    static constexpr int Width = 1080;
    static constexpr int Height = 1920;

    MergeBoardScreen() { Korvel::Views::Engine::RegisterMenuPrefabComponents(); }
    ~MergeBoardScreen() override { Stop(); }

    // Builds the services and shows the window; `ftue` is the "ftuecompleted" preference.
    void Start(int ftue = 1, bool game = true) {
        preferences.emplace(folder.Path());
        preferencesScope.emplace(*preferences);
        application.emplace(Platform::ApplicationSettings{}, *preferences, scheduler);
        applicationScope.emplace(*application);
        preferences->SetInt("ftuecompleted", ftue);
        logger = std::make_shared<CapturingLogger>();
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
        localization = Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>::Create(logger);
        // The built-in texts and the downloadable ones (item names among them), as a start has them.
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
        WriteConfigurations();
        Await(database->Upsert(Korvel::Models::TimeModel(Platform::DateTime::UtcNow(), Platform::DateTime::UtcNow()),
                               {}, "Test"));
        player = std::make_shared<Korvel::Services::PlayerService>(assets, saving, logger, analytics, database,
                                                                  std::make_shared<FakeAdService>());
        Await(player->SynchronizeWithServers(lifetime.Token()));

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
        services = nullptr;
        if (game) {
            services = std::make_shared<Korvel::Views::Engine::MergeBoardGameServices>();
            services->PlayerService = player;
            services->Footer = footer;
        }
        window = std::make_shared<Korvel::Views::Engine::MetaMergeWindowController>(
            dependencies, uiRoot->ScreenParent(), 0.0f, services);
        ASSERT_TRUE(Await(window->Load(lifetime.Token())));
        ASSERT_TRUE(Await(window->Show(lifetime.Token())));
        RunFrames(2);
    }

    // Ends this run: the window is unloaded and every service let go; the folder stays.
    void Stop() {
        if (!window) {
            return;
        }
        lifetime.Cancel();
        window->Unload();
        window = nullptr;
        Platform::Destroy(uiRoot->SceneObjectRef());
        RunFrames(2);
        soundSubscription = nullptr;
        player = nullptr;
        dependencies = nullptr;
        applicationScope.reset();
        application.reset();
        preferencesScope.reset();
        preferences.reset();
        lifetime = Platform::CancellationTokenSource();
    }

    void Restart(int ftue = 1) {
        Stop();
        Start(ftue);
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

    template <typename T>
    T Await(Platform::Task<T> task) {
        EXPECT_TRUE(RunUntilComplete(task, 3000));
        return task.Result();
    }
    void Await(Platform::Task<> task) {
        EXPECT_TRUE(RunUntilComplete(task, 3000));
        task.Result();
    }

    std::shared_ptr<Korvel::Views::Engine::MergeBoardController> Board() const { return window->MergeBoardController(); }

    Korvel::Views::ViewRef<Korvel::Views::Engine::IMergeItemFrame> ItemAt(int x, int y) const {
        for (const auto& frame : Board()->GetAllMergeItems()) {
            if (frame && frame->Model().BoardPosition == Korvel::Services::BoardPosition(x, y)) {
                return frame;
            }
        }
        return {};
    }
    // The first board item whose type is `typeId` (in board order).
    Korvel::Views::ViewRef<Korvel::Views::Engine::IMergeItemFrame> ItemOfType(const std::string& typeId,
                                                                             bool cobWebbed = false) const {
        for (const auto& frame : Board()->GetAllMergeItems()) {
            if (frame && frame->Model().Configuration.TYPEID == typeId && !frame->Model().InStack() &&
                frame->Model().IsCobWebbed == cobWebbed) {
                return frame;
            }
        }
        return {};
    }
    // The screen point at the centre of a cell, read from its tile as drawn.
    Platform::Vector2 CellPoint(int x, int y) const {
        for (const auto& tile : Board()->GetBoardFrame()->MergeBoardTileContainer()->GetAll()) {
            if (tile->BoardPosition() == Korvel::Services::BoardPosition(x, y)) {
                return InputDriver::CenterOf(*tile->RealSceneObject());
            }
        }
        ADD_FAILURE() << "no tile " << x << "," << y;
        return {};
    }
    Platform::Vector2 PointOf(const Korvel::Views::ViewRef<Korvel::Views::Engine::IMergeItemFrame>& frame) const {
        return InputDriver::CenterOf(*frame->RealSceneObject());
    }
    // A free cell, row by row.
    Korvel::Services::BoardPosition FreeCell() const {
        const auto empty = Board()->CurrentMergeBoard.GetAllEmptyPositions();
        EXPECT_FALSE(empty.empty());
        return empty.empty() ? Korvel::Services::BoardPosition() : empty.front();
    }

    int32_t Resource(const char* id) const {
        const auto model = database->GetSingletonOrDefault<Korvel::Models::PlayerModel>("Test");
        for (const auto& resource : model.Resources) {
            if (resource.ID == id) {
                return resource.Negative ? -resource.Amount : resource.Amount;
            }
        }
        return 0;
    }
    void SetResource(const char* id, int32_t amount) {
        const int32_t now = Resource(id);
        Await(player->GiveTakeResource(Platform::String(id), amount - now, {}, false));
        ASSERT_EQ(Resource(id), amount);
    }

    // The board saved on the device, as a later start reads it.
    Korvel::Models::MergeBoardModel SavedBoard() {
        const auto saved = Await(saving->GetSavedData<Korvel::Models::MergeBoardModel>("MetaMergeBoard", {}));
        return saved.HasValue() ? saved.Value() : Korvel::Models::MergeBoardModel();
    }

    // Draws the screen offscreen, writes it under `name` and checks it is more than a backdrop.
    void Shoot(const std::string& name) {
        RunFrames(30);
        // Prices show their resource's icon, as the game's presenter draws them.
        Testing::ShootOffscreen(scene, Width, Height, KORVEL_TEST_OUTPUT_DIR, name, 40, {InlineAtlas("ResourceSpriteAtlas")});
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
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Services::SoundPlayData>> soundSubscription;
    std::vector<Korvel::Services::SoundType> sounds;
    std::shared_ptr<Korvel::Services::ILocalizationService<Platform::Ui::FontAssetPtr>> localization;
    std::shared_ptr<Korvel::Services::PlayerService> player;
    std::shared_ptr<RecordingMetaFooter> footer = std::make_shared<RecordingMetaFooter>();
    std::shared_ptr<Korvel::Views::Engine::MergeBoardGameServices> services;
    Platform::Ref<FakeUIRoot> uiRoot;
    std::shared_ptr<Korvel::Views::ViewControllerDependencies> dependencies;
    std::shared_ptr<Korvel::Views::Engine::MetaMergeWindowController> window;
};

}  // namespace Testing
