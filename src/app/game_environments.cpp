/*
 * Builds the dependency lists and runs the start-up synchronisation of the development and QM
 * environments. A CreateDependencyList override takes its parent's list and appends to it, so the
 * inherited registrations come first. The two QM environments sit on different parents and
 * therefore share their additions through static functions that receive the list or the
 * environment as an argument. The registered lambdas build a service from the resolver handed to
 * them. Synchronisation awaits one step after another, and an exception from a step ends the
 * sequence.
 */
#include "app/game_environments.h"

#include "backend/backend_database.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "monetization/firebase_analytics_service.h"
#include "monetization/i_ad_service.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "progression/ad_streak_service.h"
#include "progression/car_collection_service.h"
#include "progression/merge_quest_service.h"
#include "progression/mission_service.h"
#include "progression/player_configuration.h"
#include "progression/player_service.h"
#include "views/particle_effects.h"

namespace Korvel::Services {

namespace Log = KorvelLoggerExtensions;
using Shared::TaskExtension::WithCancel;

namespace {

constexpr const char* CustomCaller = "CustomSynchronizeServices";

// One game service's start-up step: its result is not used, only its completion.
template <typename TService>
Platform::Task<> SynchronizeServiceStep(KorvelGameEnvironment& environment, const char* name,
                                        Platform::CancellationToken ct) {
    // The coroutine holds the environment only by reference, so this shared pointer keeps it alive
    // across the suspension below. For an environment that no shared_ptr owns, lock() gives null
    // and the caller has to keep it alive.
    const auto keep = environment.weak_from_this().lock();
    const auto service = environment.TryResolve<TService>();
    // Without a registered service the step ends here, before any log line, and the sequence goes
    // on with the next one.
    if (!service) {
        co_return;
    }
    const Platform::DateTime start = Log::LogStartLoad(environment.Logger(), name);
    // With the result dropped, only an exception or a cancellation stops the start-up here. Either
    // one also skips the load-time line below, leaving a start entry without its partner.
    co_await WithCancel(service->SynchronizeWithServers(ct), ct, Platform::String(name));
    Log::LogLoadTime(environment.Logger(), start, name);
}

// Writes the board first and then one batch per chain, each awaited before the next begins. If a
// batch throws, the earlier writes have already completed.
Platform::Task<> WriteMergeConfigurations(KorvelGameEnvironment& environment,
                                          Platform::CancellationToken ct) {
    const auto keep = environment.weak_from_this().lock();
    const auto assets = environment.Resolve<Engine::IAssetService>();
    const auto configuration = co_await WithCancel(
        assets->LoadAsset<Models::Engine::PlayerConfiguration>("PlayerConfiguration", ct, true), ct,
        Platform::String(CustomCaller));
    // The returned task carries no result, so a missing asset has to surface as an exception. In
    // the QM sequence that ends start-up before the mission step.
    if (!configuration) {
        throw Platform::InvalidOperationException("The PlayerConfiguration asset could not be loaded");
    }
    const auto database = environment.Database();
    co_await database->Upsert(configuration->MergeBoardConfiguration, ct, CustomCaller);
    for (const auto& chain : configuration->MergeChainConfigurations) {
        // Each chain gets a fresh vector, which is why it can be moved away below. Two chains that
        // flatten to 3 and 0 records cause three database calls: the board, a batch of 3 and an
        // empty batch.
        std::vector<Shared::ModelBox> records;
        for (const auto& record : chain.Flatten()) {
            records.emplace_back(record);
        }
        co_await database->UpsertUnsafe(Platform::Enumerable<Shared::ModelBox>::From(std::move(records)), ct,
                                        CustomCaller);
    }
}

}  // namespace

DependencyList DevelopmentGameEnvironment::CreateDependencyList(
    std::shared_ptr<Engine::IAssetService> assetService) {
    DependencyList list = KorvelGameEnvironment::CreateDependencyList(std::move(assetService));
    // The lambda captures a raw pointer to this environment, so the registration may run only
    // while the environment lives.
    DependencyExtensions::Register<BackendDatabase>(
        list, [this](IDependencyService& s) { return CreateBackendDatabase(s); }, false);
    return list;
}

std::shared_ptr<BackendDatabase> DevelopmentGameEnvironment::CreateBackendDatabase(
    IDependencyService& service) {
    return std::make_shared<BackendDatabase>(service.Resolve<Shared::IKorvelLogger>(),
                                             service.Resolve<Shared::ISynchronousDatabase>(),
                                             service.Resolve<Shared::ICache>());
}

// Yields true whenever the write completes; a failure arrives as an exception, not as false.
Platform::Task<bool> DevelopmentGameEnvironment::CustomSynchronizeServices(Platform::CancellationToken ct) {
    const auto keep = weak_from_this().lock();
    co_await SynchronizeMergeConfigurations(ct);
    co_return true;
}

// Not a coroutine itself: it passes the task on, and the helper takes the shared pointer that
// keeps this environment alive.
Platform::Task<> DevelopmentGameEnvironment::SynchronizeMergeConfigurations(Platform::CancellationToken ct) {
    return WriteMergeConfigurations(*this, std::move(ct));
}

// MergeQuestService resolves IPlayerService, which is registered after it, so the lambdas must not
// run until the list is complete. The constructor dependencies run from car collection to merge
// quests to player; making the player service resolve either of the others would close a cycle.
// IAdService, IMergeService and ISavingService are needed here but must be registered elsewhere.
void QmEnvironmentSteps::AppendGameServices(DependencyList& list) {
    using DependencyExtensions::Register;
    Register<IMissionService>(
        list,
        [](IDependencyService& s) -> std::shared_ptr<IMissionService> {
            // C++ leaves the evaluation order of these arguments open, so nothing may depend on
            // which Resolve call runs first.
            return std::make_shared<MissionService>(
                s.Resolve<Engine::IAssetService>(), s.Resolve<ISavingService>(), s.Resolve<Shared::IKorvelLogger>(),
                s.Resolve<IAnalyticsAggregationService>(), s.Resolve<Shared::ISynchronousDatabase>(),
                s.Resolve<IMergeService>());
        },
        false);
    Register<IMergeQuestService>(
        list,
        [](IDependencyService& s) -> std::shared_ptr<IMergeQuestService> {
            return std::make_shared<MergeQuestService>(
                s.Resolve<Engine::IAssetService>(), s.Resolve<ISavingService>(), s.Resolve<Shared::IKorvelLogger>(),
                s.Resolve<IAnalyticsAggregationService>(), s.Resolve<Shared::ISynchronousDatabase>(),
                s.Resolve<IMergeService>(), s.Resolve<IPlayerService>());
        },
        false);
    Register<IPlayerService>(
        list,
        [](IDependencyService& s) -> std::shared_ptr<IPlayerService> {
            return std::make_shared<PlayerService>(
                s.Resolve<Engine::IAssetService>(), s.Resolve<ISavingService>(),
                s.Resolve<Shared::IKorvelLogger>(), s.Resolve<IAnalyticsAggregationService>(),
                s.Resolve<Shared::ISynchronousDatabase>(), s.Resolve<IAdService>());
        },
        false);
    Register<ICarCollectionService>(
        list,
        [](IDependencyService& s) -> std::shared_ptr<ICarCollectionService> {
            return std::make_shared<CarCollectionService>(s.Resolve<Engine::IAssetService>(),
                                                          s.Resolve<Shared::IKorvelLogger>(),
                                                          s.Resolve<IMergeQuestService>());
        },
        false);
    Register<IAdStreakService>(
        list,
        [](IDependencyService& s) -> std::shared_ptr<IAdStreakService> {
            return std::make_shared<AdStreakService>(
                s.Resolve<Engine::IAssetService>(), s.Resolve<ISavingService>(),
                s.Resolve<Shared::IKorvelLogger>(), s.Resolve<Shared::ISynchronousDatabase>(),
                s.Resolve<IAdService>(), s.Resolve<IPlayerService>());
        },
        false);
    Register<Views::Engine::IParticleService>(
        list,
        [](IDependencyService& s) -> std::shared_ptr<Views::Engine::IParticleService> {
            return std::make_shared<Views::Engine::ParticleService>(s.Resolve<Shared::IKorvelLogger>(),
                                                                    s.Resolve<Engine::IAssetService>());
        },
        false);
}

std::vector<std::shared_ptr<IAnalyticsService>> QmEnvironmentSteps::CreateAnalyticsServices(
    IDependencyService& service) {
    return {std::make_shared<Engine::FirebaseAnalyticsService>(service.Resolve<Shared::IKorvelLogger>())};
}

// The order follows the dependencies: the player is synchronised before merge quests and ad
// streaks, which are built on it, and merge quests before the car collection. The merge
// configurations are in the database before the mission and merge quest steps begin. Keep this
// order when adding a service.
Platform::Task<bool> QmEnvironmentSteps::CustomSynchronizeServices(KorvelGameEnvironment& environment,
                                                                   Platform::CancellationToken ct) {
    const auto keep = environment.weak_from_this().lock();
    // Runs ahead of the service steps, so they start only once the migration check has completed.
    co_await WithCancel(environment.CheckLocalDataMigration(ct), ct, Platform::String(CustomCaller));
    co_await SynchronizeServiceStep<IPlayerService>(environment, "SynchronizePlayerService", ct);
    co_await WriteMergeConfigurations(environment, ct);
    co_await SynchronizeServiceStep<IMissionService>(environment, "SynchronizeMissionService", ct);
    co_await SynchronizeServiceStep<IMergeQuestService>(environment, "SynchronizeMergeQuestService", ct);
    co_await SynchronizeServiceStep<ICarCollectionService>(environment, "SynchronizeCarCollectionService", ct);
    co_await SynchronizeServiceStep<IAdStreakService>(environment, "SynchronizeAdStreakService", ct);
    co_return true;
}

DependencyList QmDevelopmentGameEnvironment::CreateDependencyList(
    std::shared_ptr<Engine::IAssetService> assetService) {
    // The parent's list already holds the backend database registration; the game's services
    // follow it.
    DependencyList list = DevelopmentGameEnvironment::CreateDependencyList(std::move(assetService));
    QmEnvironmentSteps::AppendGameServices(list);
    return list;
}

// Replaces the parent's step instead of extending it. The shared sequence already writes the merge
// configurations, so calling the parent as well would write them twice.
Platform::Task<bool> QmDevelopmentGameEnvironment::CustomSynchronizeServices(Platform::CancellationToken ct) {
    return QmEnvironmentSteps::CustomSynchronizeServices(*this, std::move(ct));
}

DependencyList QmProductionGameEnvironment::CreateDependencyList(
    std::shared_ptr<Engine::IAssetService> assetService) {
    // ProductionGameEnvironment has no override of its own, so this is the list of
    // KorvelGameEnvironment, without the development environment's backend database registration.
    DependencyList list = ProductionGameEnvironment::CreateDependencyList(std::move(assetService));
    QmEnvironmentSteps::AppendGameServices(list);
    return list;
}

Platform::Task<bool> QmProductionGameEnvironment::CustomSynchronizeServices(Platform::CancellationToken ct) {
    return QmEnvironmentSteps::CustomSynchronizeServices(*this, std::move(ct));
}

}  // namespace Korvel::Services
