/*
 * Gives tests a complete game environment without a backend: a temporary device, the configuration
 * assets a start-up needs, and environments whose outer services are doubles. EnvironmentFixture
 * builds the device and makes the dependencies; MakeEnvironment wraps an environment type in
 * TestEnvironment and builds its container from the prepared assets. The container calls the
 * Create overrides, which return the environment's own public members, so a test can steer and
 * read the very objects the game uses. The logger is shared by the environments that one test
 * makes through MakeEnvironment.
 */
#pragma once

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_environments.h"
#include "content/localization_asset.h"
#include "platform/engine/application.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/preference_store.h"
#include "progression/car_collection_configurations.h"
#include "progression/merge_quest_configurations.h"
#include "progression/mission_models.h"
#include "progression/player_configuration.h"
#include "support/capturing_logger.h"
#include "support/fake_account_service.h"
#include "support/fake_acquisition_data_service.h"
#include "support/fake_analytics.h"
#include "support/fake_asset_service.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace Testing {

// The game's start-up needs its configuration assets: a one-chain player configuration and empty
// quest, mission and car content.
inline std::shared_ptr<FakeAssetService> WithGameContent(std::shared_ptr<FakeAssetService> service) {
    using namespace Korvel::Models::Engine;
    auto configuration = std::make_shared<PlayerConfiguration>();
    // The player's settings as the game ships them; a board of one small chain.
    std::ifstream file(std::filesystem::path(KORVEL_TEST_ASSETS_DIR) / "Configuration" / "PlayerConfiguration.json");
    std::stringstream text;
    text << file.rdbuf();
    // Takes only the Configuration part of the shipped asset; board and chains are set by hand
    // below. The file has to parse as a PlayerConfiguration, since the result of the cast is used
    // at once.
    configuration->Configuration =
        std::dynamic_pointer_cast<PlayerConfiguration>(Platform::ScriptableObject::FromJson(text.str(), "PlayerConfiguration"))
            ->Configuration;
    configuration->MergeBoardConfiguration.TYPEID = "MetaMergeBoard";
    // The board has 7 columns and 9 rows, and its single chain holds one item.
    configuration->MergeBoardConfiguration.Width = 7;
    configuration->MergeBoardConfiguration.Height = 9;
    Korvel::Models::MergeChainConfigurationModel chain;
    chain.TypeId = "CoinChain";
    Korvel::Models::MergeItemConfigurationModel item;
    item.TYPEID = "CoinChain+Coin1";
    chain.MergeChain = Platform::Array<Korvel::Models::MergeItemConfigurationModel>({item});
    configuration->MergeChainConfigurations = Platform::Array<Korvel::Models::MergeChainConfigurationModel>({chain});
    service->Assets["PlayerConfiguration"] = configuration;
    auto missions = std::make_shared<MissionConfigurations>();
    // The list is set to an empty one explicitly, so the start-up finds the asset with no entries
    // in it. Quests and cars below get the same.
    missions->AllMissions = Platform::List<Korvel::Models::MissionConfiguration>::Empty();
    service->Assets[MissionConfigurations::AssetId] = missions;
    auto quests = std::make_shared<MergeQuestConfigurations>();
    quests->AllMergeQuests = Platform::List<Korvel::Models::MergeQuestConfiguration>::Empty();
    service->Assets[MergeQuestConfigurations::AssetId] = quests;
    auto cars = std::make_shared<AllCarCollectionsConfiguration>();
    cars->CarCollectionConfigurations = Platform::List<Korvel::Models::CarCollectionConfiguration>::Empty();
    service->Assets[AllCarCollectionsConfiguration::AssetId] = cars;
    // Hands back the service it was given, filled, so that a fixture can call this in a member
    // initializer.
    return service;
}

// One loading-step report as the tables of the start-up read it.
struct ReportedStep {
    std::string Category;
    std::string Name;
    // The defaulted comparison below compares this exactly, without a tolerance, so an expected
    // table needs the very same float value.
    float Progress = 0;
    int32_t Index = 0;
    bool Successful = false;

    bool operator==(const ReportedStep&) const = default;
};

// Lets a failed comparison print the steps field by field; without it the test library would show
// only raw bytes.
inline std::ostream& operator<<(std::ostream& out, const ReportedStep& step) {
    return out << "{" << step.Category << ", " << step.Name << ", " << step.Progress << ", " << step.Index
               << ", " << step.Successful << "}";
}

// Keeps the order of the recorded events. Each event must carry all five parameters with exactly
// these types: std::get throws if, say, the index was recorded as a float instead of an int32_t.
inline std::vector<ReportedStep> LoadingSteps(const RecordingAnalyticsAggregationService& analytics) {
    std::vector<ReportedStep> steps;
    for (const auto& parameters : analytics.EventsNamed("GameLoadingStep")) {
        ReportedStep step;
        step.Category = std::get<std::string>(*parameters.Find("StepCategory"));
        step.Name = std::get<std::string>(*parameters.Find("StepName"));
        step.Progress = std::get<float>(*parameters.Find("LoadingProgress"));
        step.Index = std::get<int32_t>(*parameters.Find("CurrentIndex"));
        step.Successful = std::get<bool>(*parameters.Find("WasSuccessful"));
        steps.push_back(step);
    }
    return steps;
}

// An environment of kind TBase whose account service, logger and analytics are doubles, so start-up
// can run without the backend.
template <typename TBase>
class TestEnvironment : public TBase {
public:
    // The base is constructed before the members below, so the doubles do not exist while its
    // constructor runs. The overrides are therefore for the container built later, by
    // InitializeDependencies.
    TestEnvironment(std::shared_ptr<Korvel::Services::GameEnvironmentDependencies> dependencies,
                    std::shared_ptr<CapturingLogger> logger)
        : TBase(std::move(dependencies)), TestLogger(std::move(logger)) {}

    std::shared_ptr<CapturingLogger> TestLogger;
    // Made with the environment and not by the container, so a test can set results on it before
    // the start-up asks for them.
    std::shared_ptr<FakeAccountService> Accounts = std::make_shared<FakeAccountService>();
    std::shared_ptr<RecordingAnalyticsAggregationService> RecordedAnalytics =
        std::make_shared<RecordingAnalyticsAggregationService>();
    std::shared_ptr<FakeAcquisitionDataService> Acquisition = std::make_shared<FakeAcquisitionDataService>();

protected:
    std::shared_ptr<Korvel::Services::IAcquisitionDataService> CreateAcquisitionDataService(
        Korvel::Services::IDependencyService&) override {
        return Acquisition;
    }
    std::shared_ptr<Korvel::Services::IAccountService> CreateAccountService(
        Korvel::Services::IDependencyService& service) override {
        // Resolving here makes the container build the database before the account service. The
        // double then works on the same database as the environment's other services, but has none
        // until this has run.
        Accounts->Database = service.Resolve<Korvel::Shared::ISynchronousDatabase>();
        return Accounts;
    }
    std::shared_ptr<Korvel::Shared::IKorvelLogger> CreateLoggerService(
        Korvel::Services::IDependencyService&) override {
        return TestLogger;
    }
    std::shared_ptr<Korvel::Services::IAnalyticsAggregationService> CreateAnalyticsAggregationService(
        Korvel::Services::IDependencyService&) override {
        // Takes the place of the aggregation service itself, so no analytics back-end is built
        // behind it.
        return RecordedAnalytics;
    }
};

// A device of its own (data folder, preferences, application) on a manual clock, and an
// environment configuration like the game's.
class EnvironmentFixture : public FrameFixture {
protected:
    // The order of these members matters. Each uses earlier ones: the preferences need the folder,
    // and the application needs the preferences. Destruction runs backwards, so each scope ends
    // before the object it points to.
    CapturingEngineLog engineLog;
    TempFolder folder;
    std::unique_ptr<Platform::PreferenceStore> preferences =
        std::make_unique<Platform::PreferenceStore>(folder.Path());
    std::unique_ptr<Platform::PreferenceStore::Scope> preferencesScope =
        std::make_unique<Platform::PreferenceStore::Scope>(*preferences);
    Platform::Application application{Settings(folder.Path()), *preferences, scheduler};
    Platform::Application::Scope applicationScope{application};
    std::shared_ptr<CapturingLogger> logger = std::make_shared<CapturingLogger>();
    std::shared_ptr<FakeAssetService> assets = WithGameContent(std::make_shared<FakeAssetService>());

    // Static, because it is called from a member initializer while the fixture is still being
    // built.
    static Platform::ApplicationSettings Settings(const std::filesystem::path& folder) {
        Platform::ApplicationSettings settings;
        settings.PersistentDataPath = folder;
        settings.Version = "1.2.3";
        return settings;
    }

    // A file that cannot be opened gives an empty string and no error, so a wrong path shows up
    // later, in whatever parses the text.
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Returns new objects on each call, so two environments in one test share no dependencies. It
    // is static because MakeEnvironment uses it as a default argument.
    static std::shared_ptr<Korvel::Services::GameEnvironmentDependencies> MakeDependencies() {
        auto dependencies = std::make_shared<Korvel::Services::GameEnvironmentDependencies>();
        // The version callback answers the same 1.2.3 as the application settings above.
        auto networking = std::make_shared<Korvel::Services::Engine::PlayFabNetworkingConfiguration>(
            [] { return std::string("1.2.3"); }, [] { return std::string(); });
        networking->TitleId = "QUELLMARK";
        dependencies->NetworkingConfiguration = networking;
        dependencies->LocalizationAsset = Korvel::Views::Engine::LocalizationAsset::FromJson(ReadFile(
            std::filesystem::path(KORVEL_TEST_ASSETS_DIR) / "Localization" / "LocalizationAsset.json"));
        // Built from the asset's initial data, so the asset has to be loaded first.
        dependencies->LocalizationData = std::make_shared<Korvel::Models::Engine::RichTextLocalizationData>(
            "en-US", dependencies->LocalizationAsset->GetInitialRuntimeData());
        dependencies->StartingStore.featureFlag = true;
        dependencies->Progress = std::make_shared<Korvel::Shared::KorvelProgress>([](float) {});
        return dependencies;
    }

    template <typename TEnvironment>
    std::shared_ptr<TestEnvironment<TEnvironment>> MakeEnvironment(
        std::shared_ptr<Korvel::Services::GameEnvironmentDependencies> dependencies = MakeDependencies()) {
        auto environment = std::make_shared<TestEnvironment<TEnvironment>>(std::move(dependencies), logger);
        // Builds the container, so the caller can resolve services from the returned environment
        // straight away.
        environment->InitializeDependencies(assets);
        return environment;
    }

    // Frames until the task completes; the value it answered.
    template <typename T>
    T Await(const Platform::Task<T>& task) {
        // Frames have to run while waiting: the tasks go on only as the scheduler advances, so a
        // plain wait would not end.
        RunUntilComplete(task);
        if (task.IsFaulted()) {
            // Records the fault with its full text before Result is asked, so the report names the
            // cause.
            ADD_FAILURE() << task.Exception()->ToString();
        }
        return task.Result();
    }

    std::vector<std::string> ErrorLines() const { return logger->Lines(Korvel::Shared::LoggingLevel::Error); }

    // A failed case shows what the environment logged.
    void TearDown() override {
        if (HasFailure()) {
            for (const std::string& line : logger->Lines()) {
                std::cerr << line << "\n";
            }
        }
    }
};

}  // namespace Testing
