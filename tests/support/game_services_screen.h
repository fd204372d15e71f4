#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/engine_addressable_asset_service.h"
#include "content/localization_language_data.h"
#include "content/localization_parser.h"
#include "content/localization_service.h"
#include "content/saving_service.h"
#include "data/in_memory_cache.h"
#include "data/in_memory_database.h"
#include "board/merge_service.h"
#include "platform/engine/addressables.h"
#include "platform/engine/application.h"
#include "platform/engine/input.h"
#include "platform/engine/preference_store.h"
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
#include "support/fake_analytics.h"
#include "support/fake_ui_root.h"
#include "support/input_driver.h"
#include "support/merge_service_doubles.h"
#include "support/scene_fixture.h"
#include "support/temp_folder.h"
#include "views/sound_service.h"

namespace Testing {

// The game's services as a screen's test starts them over one data folder on the manual clock:
// the preference store and the application over the folder, the committed content, a capturing
// logger, a database, the saving service, recording analytics, and on request the merge and sound
// services, the language files, the configurations a start writes, the game's synchronised
// services and a UI root on the screen. Each screen's fixture adds its templates, doubles and
// screen, and lets go of its services when its run ends; CloseDevice then lets go of the
// preference store and the application, and the folder stays for a later start.
class GameServicesScreen : public SceneFixture {
protected:
    // The preference store and the application over the folder; "ftuecompleted" when given.
    void OpenDevice(std::optional<int> ftue, Platform::ApplicationSettings settings = {}) {
        preferences.emplace(folder.Path());
        preferencesScope.emplace(*preferences);
        // Links are only recorded: a test never starts the desktop's browser.
        if (!settings.OpenUrl) {
            settings.OpenUrl = [](const std::string&) {};
        }
        application.emplace(settings, *preferences, scheduler);
        applicationScope.emplace(*application);
        if (ftue) {
            preferences->SetInt("ftuecompleted", *ftue);
        }
    }
    void CloseDevice() {
        applicationScope.reset();
        application.reset();
        preferencesScope.reset();
        preferences.reset();
    }

    // A fresh logger, database, content service, saving service and analytics. The test languages
    // carry no fonts: `silenceFonts` keeps the presenter's fallback out of the log.
    void MakeBaseServices(bool silenceFonts) {
        logger = std::make_shared<CapturingLogger>();
        if (silenceFonts) {
            logger->SilenceContaining("Unable to find font for key");
        }
        database = std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
        assets = std::make_shared<Korvel::Services::Engine::EngineAddressableAssetService>(logger, content);
        saving = std::make_shared<Korvel::Services::Engine::SavingService>(database, logger, "Quellmark", *preferences);
        analytics = std::make_shared<RecordingAnalyticsAggregationService>();
    }

    // The merge service over the database, with no backend.
    void MakeMergeService() {
        backendDatabase = std::make_shared<LocalBackendDatabase>(database);
        merge = std::make_shared<Korvel::Services::MergeService>(
            std::make_shared<Korvel::Services::ServiceDependencies>(
                "1.0.0", database, std::make_shared<Korvel::Services::InMemoryCache>(logger), logger, analytics),
            Korvel::Services::NetworkConfig::CreateDefaultWithHost("", "", nullptr), backendDatabase);
    }

    // The sound service; with `record`, each requested sound lands in `sounds`.
    void MakeSoundService(bool record) {
        sound = std::make_shared<Korvel::Services::SoundService>(logger);
        if (record) {
            soundSubscription = sound->SubscribeToPlaySoundRequestEvent(
                [this](Korvel::Services::SoundPlayData data, Platform::CancellationToken) {
                    sounds.push_back(data.SoundType);
                    return Platform::FromResult(true);
                });
        }
    }

    // The localisation service with these languages' built-in texts; `downloadable` adds each
    // language's downloadable texts (item names among them), as a start has them.
    void MakeLocalization(std::initializer_list<const char*> codes, bool downloadable) {
        localization = Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>::Create(logger);
        for (const char* code : codes) {
            AddLanguage(code, downloadable);
        }
    }
    void AddLanguage(const std::string& code, bool downloadable) {
        auto language = Korvel::Services::Engine::LocalizationParser::LoadStaticLocalizations(code);
        std::ifstream file(std::filesystem::path(KORVEL_TEST_ASSETS_DIR) / "Localization" / ("runtime_" + code + ".json"));
        if (downloadable && file) {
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

    // The board's and the merge chains' configurations, as a start writes them from the shipped
    // player configuration; `loaded` receives it for a fixture that reads more of it.
    void WriteConfigurations(std::shared_ptr<Korvel::Models::Engine::PlayerConfiguration>* loaded = nullptr) {
        const auto configuration =
            Await(assets->LoadAsset<Korvel::Models::Engine::PlayerConfiguration>("PlayerConfiguration", {}, true));
        ASSERT_NE(configuration, nullptr);
        Await(database->Upsert(configuration->MergeBoardConfiguration, {}, "Test"));
        for (const auto& chain : configuration->MergeChainConfigurations) {
            for (const auto& record : chain.Flatten()) {
                Await(database->UpsertUnsafe(*record, {}, "Test"));
            }
        }
        if (loaded != nullptr) {
            *loaded = configuration;
        }
    }
    // The configuration's item types by type id.
    static std::map<std::string, Korvel::Models::MergeItemConfigurationModel> ItemTypes(
        const Korvel::Models::Engine::PlayerConfiguration& configuration) {
        std::map<std::string, Korvel::Models::MergeItemConfigurationModel> types;
        for (const auto& chain : configuration.MergeChainConfigurations) {
            for (const auto& type : chain.MergeChain) {
                types.emplace(type.TYPEID.Value(), type);
            }
        }
        return types;
    }
    // A board holding these item types row by row in place of a new player's; `webbed` ones cob-webbed.
    static Korvel::Models::MergeBoardModel BoardOf(
        const Korvel::Models::MergeBoardConfigurationModel& configuration,
        const std::map<std::string, Korvel::Models::MergeItemConfigurationModel>& types,
        const std::vector<std::string>& items, const std::set<std::string>& webbed = {}) {
        Korvel::Models::MergeBoardConfigurationModel empty = configuration.Clone();
        empty.InitialBoardItems.clear();
        Korvel::Models::MergeBoardModel model(Platform::String("MetaMergeBoard"), empty, 7, {});
        int index = 0;
        for (const std::string& id : items) {
            // Cells count from 1.
            const Korvel::Services::BoardPosition position(index % 7 + 1, index / 7 + 1);
            model.AddMergeItem(model.CreateMergeItem(types.at(id), webbed.contains(id), 0, "", position), false);
            ++index;
        }
        return model;
    }

    void WriteTime(Platform::DateTime now) {
        Await(database->Upsert(Korvel::Models::TimeModel(now, now), {}, "Test"));
    }

    // The game's services, made and synchronised as a start does.
    std::shared_ptr<Korvel::Services::PlayerService> SynchronizedPlayer(
        std::shared_ptr<Korvel::Services::IAdService> adverts) {
        auto made = std::make_shared<Korvel::Services::PlayerService>(assets, saving, logger, analytics, database,
                                                                      std::move(adverts));
        EXPECT_TRUE(Await(made->SynchronizeWithServers(lifetime.Token())));
        return made;
    }
    std::shared_ptr<Korvel::Services::MergeQuestService> SynchronizedQuests(
        std::shared_ptr<Korvel::Services::IPlayerService> player) {
        auto made = std::make_shared<Korvel::Services::MergeQuestService>(assets, saving, logger, analytics, database,
                                                                          merge, std::move(player));
        EXPECT_TRUE(Await(made->SynchronizeWithServers(lifetime.Token())));
        return made;
    }
    std::shared_ptr<Korvel::Services::CarCollectionService> SynchronizedCars(
        std::shared_ptr<Korvel::Services::IMergeQuestService> quests) {
        auto made = std::make_shared<Korvel::Services::CarCollectionService>(assets, logger, std::move(quests));
        EXPECT_TRUE(Await(made->SynchronizeWithServers(lifetime.Token())));
        return made;
    }
    std::shared_ptr<Korvel::Services::AdStreakService> SynchronizedStreaks(
        std::shared_ptr<Korvel::Services::IAdService> adverts, std::shared_ptr<Korvel::Services::IPlayerService> player) {
        auto made = std::make_shared<Korvel::Services::AdStreakService>(assets, saving, logger, database,
                                                                        std::move(adverts), std::move(player));
        EXPECT_TRUE(Await(made->SynchronizeWithServers(lifetime.Token())));
        return made;
    }

    // The UI root filling a width x height screen, its parents stretched over it; `scaled` lays the
    // 1080 x 1920 layout onto the screen as the program's UI root does.
    void MakeUiRoot(int width, int height, bool scaled = false) {
        uiRoot = FakeUIRoot::Create();
        Platform::SceneObject& rootObject = uiRoot->GetSceneObject();
        if (scaled) {
            rootObject.AddComponent<Platform::Ui::CanvasScaler>()->MatchMode =
                Platform::Ui::CanvasScaler::ScreenMatchMode::Expand;
        }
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

    // Whether a logged line holds the text.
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
    std::shared_ptr<Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>> localization;
    Platform::Ref<FakeUIRoot> uiRoot;
};

}  // namespace Testing
