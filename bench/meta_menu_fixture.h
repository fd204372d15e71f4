/*
 * Brings the whole meta menu up without a window, so that a benchmark only constructs one object
 * and then steps frames. The constructor fills an in-memory database from the game's
 * configuration, builds the services on it in order of dependence, loads the UI root and shows the
 * menu. Asynchronous steps are driven to their end on the fixture's own scheduler, with no other
 * thread to wait for. After that, time passes only through the fixture's frame stepping, which
 * advances a manual clock before each scheduler frame. The destructor cancels the shared token and
 * unloads the menu while the scheduler and the scene are still alive.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "backend/i_inventory_service.h"
#include "bench_services.h"
#include "monetization/i_ad_service.h"
#include "board/merge_service.h"
#include "content/engine_addressable_asset_service.h"
#include "content/localization_language_data.h"
#include "content/localization_parser.h"
#include "content/localization_service.h"
#include "content/saving_service.h"
#include "data/in_memory_database.h"
#include "data/store_models.h"
#include "foundation/korvel_logger.h"
#include "meta/menu_prefab_components.h"
#include "meta/qm_meta_game_menu_controller.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "platform/engine/addressables.h"
#include "platform/engine/application.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/scene.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/ui/event_system.h"
#include "progression/ad_streak_service.h"
#include "progression/car_collection_service.h"
#include "progression/merge_quest_service.h"
#include "progression/player_configuration.h"
#include "progression/player_service.h"
#include "services/i_backend_database.h"
#include "services/service_dependencies.h"
#include "views/particle_effects.h"
#include "views/sound_service.h"
#include "views/ui_root.h"


namespace BenchServices {

// Turns an asynchronous call into a blocking one by running frames until the task completes. The
// scheduler must be the one that the task's work is queued on, or the loop never ends. No clock
// time is added between these frames, unlike in Frames.
template <typename T>
inline T Run(Platform::FrameScheduler& scheduler, Platform::Task<T> task) {
    while (!task.IsCompleted()) {
        scheduler.RunFrame();
    }
    return task.Result();
}

// The game's meta menu on the merge window with the game's real services over a preference store in
// its own folder under the temporary folder, headless; every frame is 1/60 s on a manual clock.
// The streaks show adverts through `adverts` (none by default).
struct MetaMenu {
    // Members are built in the order they are declared and destroyed in reverse, so each scope
    // ends before the object it refers to. The folder has to stay above the preferences, whose
    // initialiser reads it.
    Platform::ManualClock clock;
    Platform::FrameScheduler scheduler{clock};
    Platform::FrameScheduler::Scope schedulerScope{scheduler};
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    std::filesystem::path folder;
    Platform::PreferenceStore preferences;
    Platform::PreferenceStore::Scope preferencesScope{preferences};
    Platform::Application application{Platform::ApplicationSettings{}, preferences, scheduler};
    Platform::Application::Scope applicationScope{application};
    Platform::Addressables content{scheduler};
    std::shared_ptr<Korvel::Shared::IKorvelLogger> logger = Korvel::Services::Engine::KorvelLogger::Create();
    std::shared_ptr<Korvel::Views::Engine::QmMetaGameMenuController> menu;
    // One token source for the whole fixture: the service synchronisation, the menu's load and
    // show, and the footer presses of the benchmarks use its token, so a single Cancel reaches
    // them all.
    Platform::CancellationTokenSource lifetime;

    // Kept as members so that users of the fixture can reach these services; the others live on
    // only through the objects they are handed to.
    std::shared_ptr<Korvel::Services::Engine::SavingService> saving;
    std::shared_ptr<Korvel::Services::PlayerService> player;
    std::shared_ptr<Korvel::Services::AdStreakService> streaks;

    explicit MetaMenu(bool events, const std::string& folderName = "meta_menu_bench",
                      std::shared_ptr<Korvel::Services::IAdService> adverts = nullptr)
        : folder(std::filesystem::temp_directory_path() / folderName),
          preferences((std::filesystem::remove_all(folder), std::filesystem::create_directories(folder), folder)) {
        // The wiping of the folder in the initialiser above makes each fixture start with empty
        // preferences. The folder name must therefore belong to this fixture alone, and two
        // fixtures alive at the same time need different names.
        Korvel::Views::Engine::RegisterMenuPrefabComponents();
        Korvel::Views::Engine::RegisterMetaPrefabComponents();
        // Written before the saving service is created on the same preferences, so the flag is
        // there from its first read.
        preferences.SetInt("ftuecompleted", 1);
        auto database = std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
        auto assets = std::make_shared<Korvel::Services::Engine::EngineAddressableAssetService>(logger, content);
        saving = std::make_shared<Korvel::Services::Engine::SavingService>(database, logger, "Quellmark", preferences);
        auto analytics = std::make_shared<NoAnalytics>();
        const auto configuration =
            Run(scheduler, assets->LoadAsset<Korvel::Models::Engine::PlayerConfiguration>("PlayerConfiguration", {}, true));
        // The board configuration and the records of every merge chain go into the database before
        // any service synchronises. Each write is finished before the next begins.
        Run(scheduler, database->Upsert(configuration->MergeBoardConfiguration, {}, "Bench"));
        for (const auto& chain : configuration->MergeChainConfigurations) {
            for (const auto& record : chain.Flatten()) {
                Run(scheduler, database->UpsertUnsafe(*record, {}, "Bench"));
            }
        }
        Run(scheduler, database->Upsert(Korvel::Models::TimeModel(Platform::DateTime::UtcNow(), Platform::DateTime::UtcNow()), {}, "Bench"));
        Korvel::Models::StoreModel store;
        store.featureFlag = true;
        Run(scheduler, database->Upsert(store, {}, "Bench"));
        auto merge = std::make_shared<Korvel::Services::MergeService>(
            std::make_shared<Korvel::Services::ServiceDependencies>(
                "1.0.0", database, std::make_shared<Korvel::Services::InMemoryCache>(logger), logger, analytics),
            Korvel::Services::NetworkConfig::CreateDefaultWithHost("", "", nullptr),
            std::make_shared<LocalOnlyBackendDatabase>(database));
        // The order follows the dependencies: quests take the player service, cars take the
        // quests, and the streaks take the player. Each service completes its synchronisation
        // before the next one is built on it.
        player = std::make_shared<Korvel::Services::PlayerService>(assets, saving, logger, analytics, database, adverts);
        Run(scheduler, player->SynchronizeWithServers(lifetime.Token()));
        auto quests = std::make_shared<Korvel::Services::MergeQuestService>(assets, saving, logger, analytics, database, merge, player);
        Run(scheduler, quests->SynchronizeWithServers(lifetime.Token()));
        auto cars = std::make_shared<Korvel::Services::CarCollectionService>(assets, logger, quests);
        Run(scheduler, cars->SynchronizeWithServers(lifetime.Token()));
        streaks = std::make_shared<Korvel::Services::AdStreakService>(assets, saving, logger, database, adverts, player);
        Run(scheduler, streaks->SynchronizeWithServers(lifetime.Token()));
        auto localization = Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>::Create(logger);
        auto english = Korvel::Services::Engine::LocalizationParser::LoadStaticLocalizations("en-US");
        localization->AddLanguage(std::make_shared<Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>>(
            english.NativeName, english.NativeName, "en-US", Korvel::Models::LanguageDirection::LTR,
            Korvel::Models::RuntimeLanguageData<Platform::Ui::FontAssetPtr>::FontMap{}, english.Localizations));
        localization->ChangeLanguage("en-US");
        const auto rootTemplate = Run(scheduler, assets->LoadViewAsset<Platform::SceneObject>("UIRoot", {}));
        Platform::Ref<Platform::SceneObject> root = Platform::SceneObject::Instantiate(*rootTemplate);
        auto uiRoot = Korvel::Views::GetComponentAs<Korvel::Views::Engine::IUIRoot>(*root);
        // With events off the component stays on the root but is disabled. The menu is otherwise
        // built the same way, so the difference between the two runs is the cost of the event
        // system.
        root->GetComponent<Platform::Ui::EventSystem>()->SetEnabled(events);
        // After start-up only the screens and popups are up.
        for (const char* screen : {"LoadingScreen", "SplashScreen", "LoadingSpinner", "PrivacyPolicyPopup", "ReviewPopup",
                                   "UpdateRequiredPopup", "DialogPopup"}) {
            // The child is looked up and tested in one step, so a name that the prefab does not
            // contain is skipped.
            if (Platform::Ref<Platform::Transform> child = root->GetTransform().Find(screen)) {
                child->GetSceneObject().SetActive(false);
            }
        }
        auto bundle = std::make_shared<Korvel::Views::QmViewControllerDependencies>(
            assets, database, logger, analytics, uiRoot, std::make_shared<NoInventory>(), localization, merge, saving,
            nullptr, std::make_shared<Korvel::Services::SoundService>(logger), nullptr, quests, player, cars, streaks,
            std::make_shared<Korvel::Views::Engine::ParticleService>(logger, assets));
        menu = std::make_shared<Korvel::Views::Engine::QmMetaGameMenuController>(bundle, uiRoot->ScreenParent());
        // Load has to finish before Show starts, and both complete before the settling frames
        // below.
        Run(scheduler, menu->Load(lifetime.Token()));
        Run(scheduler, menu->Show(lifetime.Token()));
        // 60 frames of 1/60 s let one second of game time pass, so that what showing the menu
        // started can run on before anything is measured.
        Frames(60);
        // Start-up's changes on disk, so that the frames measured meet none of them.
        preferences.Save();
    }
    ~MetaMenu() {
        // The token is cancelled first, so work still pending learns of it before the menu is
        // unloaded. The two frames then let the scheduler run what both steps queued, while all
        // members still exist.
        lifetime.Cancel();
        menu->Unload();
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the frame runs, so the frame already sees the new time. The
            // division is in floating point and gives about 16.67 ms; in integers it would give
            // 16.
            clock.Advance(Platform::TimeSpan::FromMilliseconds(1000.0 / 60));
            scheduler.RunFrame();
        }
    }
};

}  // namespace BenchServices
