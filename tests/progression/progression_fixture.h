#pragma once

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "content/saving_service.h"
#include "data/account_models.h"
#include "data/in_memory_database.h"
#include "platform/engine/preference_store.h"
#include "progression/ad_streak_service.h"
#include "progression/player_configuration.h"
#include "progression/player_service.h"
#include "support/capturing_logger.h"
#include "support/fake_ad_service.h"
#include "support/fake_analytics.h"
#include "support/fake_asset_service.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace Testing {

inline Platform::DateTime Utc(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    return Platform::DateTime(year, month, day, hour, minute, second, Platform::DateTimeKind::Utc);
}
inline Platform::TimeSpan Seconds(int64_t seconds) {
    return Platform::TimeSpan::FromTicks(seconds * Platform::TimeSpan::TicksPerSecond);
}
inline Platform::TimeSpan Minutes(int64_t minutes) {
    return Seconds(minutes * 60);
}

// A player configuration small enough to reason about: 30 energy over an hour (a 2-minute unit),
// three levels after the first, three streaks of [10, 20, 30] with a 600 s window and a 3600 s cooldown.
inline Korvel::Models::PlayerConfigurationModel TestConfiguration() {
    using namespace Korvel::Models;
    PlayerConfigurationModel configuration;
    configuration.StartLevel = 1;
    configuration.StartExperience = 0;
    configuration.StartGems = 10;
    configuration.StartCash = 100;
    configuration.EnergyRefillHCCost = 5;
    configuration.SkipCreatorCooldownHCCost = 3;
    configuration.DailyRewardConfiguration = {"DailyRewardChestMergeChain+DailyRewardChestMergeItem1", 6.0F};
    configuration.ResourceRechargeConfigurations =
        Platform::Array<ResourceRechargeConfiguration>({{"QmEnergy", 30, 3600}});
    configuration.Levels = Platform::Array<PlayerLevelConfiguration>({
        {1, 0, "start", Platform::List<Platform::String>::Empty()},
        {2, 100, "", Platform::List<Platform::String>({"A+A1"})},
        {3, 100, "", Platform::List<Platform::String>({"B+B1", "C+C1"})},
        {4, 200, "", Platform::List<Platform::String>::Empty()},
    });
    const Platform::Array<AdStreakConfigurationStep> steps({{10}, {20}, {30}});
    configuration.AdStreakConfigurations = Platform::Array<AdStreakConfiguration>({
        {"QmEnergyAdStreak", "QmEnergy", 600, 3600, false, steps},
        {"QmCashAdStreak", "QmCash", 600, 3600, true, steps},
        {"QmGemAdStreak", "QmGems", 600, 3600, false, steps},
    });
    return configuration;
}

// One game's progression services over an in-memory database, a saving service on a preference
// store in a temporary folder, scripted adverts and recorded analytics. A restart keeps the store
// and builds everything else anew, reading what was saved.
class ProgressionFixture : public FrameFixture {
protected:
    static constexpr const char* Project = "com.korvel.quellmark";

    TempFolder folder;
    std::optional<Platform::PreferenceStore> store;
    std::optional<Platform::PreferenceStore::Scope> storeScope;
    std::shared_ptr<CapturingLogger> logger = std::make_shared<CapturingLogger>();
    std::shared_ptr<FakeAssetService> assets = std::make_shared<FakeAssetService>();
    std::shared_ptr<FakeAdService> ads = std::make_shared<FakeAdService>();
    std::shared_ptr<RecordingAnalyticsAggregationService> analytics =
        std::make_shared<RecordingAnalyticsAggregationService>();
    std::shared_ptr<Korvel::Services::InMemoryDatabase> database;
    std::shared_ptr<Korvel::Services::Engine::SavingService> saving;
    std::shared_ptr<Korvel::Services::PlayerService> player;
    std::shared_ptr<Korvel::Services::AdStreakService> streaks;
    std::optional<Platform::CancellationTokenSource> game;
    std::shared_ptr<Korvel::Models::Engine::PlayerConfiguration> configurationAsset =
        std::make_shared<Korvel::Models::Engine::PlayerConfiguration>();
    Platform::CancellationToken none = Platform::CancellationToken::None();

    void SetUp() override {
        clock.SetUtcNow(Utc(2024, 3, 10, 4));
        configurationAsset->Configuration = TestConfiguration();
        assets->Assets["PlayerConfiguration"] = configurationAsset;
        OpenStore();
        Build();
    }
    void TearDown() override {
        if (game) {
            game->Cancel();
        }
        RunFrames(1);
    }

    void OpenStore() {
        storeScope.reset();
        store.emplace(folder.Path());
        storeScope.emplace(*store);
    }

    // New database and services; the trusted clock follows the manual clock.
    void Build() {
        if (game) {
            game->Cancel();
            RunFrames(1);
        }
        game.emplace();
        database = std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
        Await(database->Upsert(Korvel::Models::TimeModel(clock.UtcNow(), clock.UtcNow()), none, "test"));
        saving = std::make_shared<Korvel::Services::Engine::SavingService>(database, logger, Project, *store);
        player = std::make_shared<Korvel::Services::PlayerService>(assets, saving, logger, analytics,
                                                                   database, ads);
        streaks = std::make_shared<Korvel::Services::AdStreakService>(assets, saving, logger, database, ads,
                                                                      player);
    }

    // Writes the store to disk, reopens it from the folder as a new process would, loads what was
    // saved into a new database and synchronises new services.
    void Restart() {
        Await(saving->ForceWriteDataToDisk(none));
        game->Cancel();
        RunFrames(1);
        OpenStore();
        Build();
        Await(saving->ForceReadDataFromDisk(none));
        Synchronize();
    }

    void Synchronize() {
        EXPECT_TRUE(Await(player->SynchronizeWithServers(game->Token())));
        EXPECT_TRUE(Await(streaks->SynchronizeWithServers(game->Token())));
    }

    void SetTutorialCompleted(bool completed) { store->SetInt("ftuecompleted", completed ? 1 : 0); }

    Korvel::Models::PlayerModel Player() {
        return database->GetOrDefault<Korvel::Models::PlayerModel>("PlayerModel", "test");
    }
    int32_t Amount(const char* id) {
        const auto resource = Player().GetResource(id);
        return resource.HasValue() ? resource.Value().SignedAmount() : -1;
    }
    void WritePlayer(const Korvel::Models::PlayerModel& model) {
        Await(database->Upsert(model, none, "test"));
    }

    // The integer last set for the player property, or -1.
    int LastProperty(const std::string& name) const {
        for (auto it = analytics->properties.rbegin(); it != analytics->properties.rend(); ++it) {
            if (it->first == name) {
                const auto* value = std::get_if<int32_t>(&it->second);
                return value == nullptr ? -1 : *value;
            }
        }
        return -1;
    }

    template <typename T>
    T Await(const Platform::Task<T>& task) {
        RunUntilComplete(task);
        return task.Result();
    }
    void Await(const Platform::Task<>& task) {
        RunUntilComplete(task);
        task.Result();
    }
    // Jumps the clock forward by `span` and runs one frame.
    void Jump(Platform::TimeSpan span) {
        clock.Advance(span - frameTime);
        RunFrames(1);
    }
};

// Records each event of a listener collection, with whether the record was already written.
template <typename T>
struct EventRecorder {
    std::vector<T> Events;
    Korvel::Views::Listener<T> Listener() {
        return Korvel::Views::Listener<T>([this](T value, Platform::CancellationToken) {
            Events.push_back(std::move(value));
            return Platform::FromResult(true);
        });
    }
};

}  // namespace Testing
