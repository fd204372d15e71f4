#pragma once

#include <memory>

#include "app/korvel_game_environment.h"

namespace Korvel::Services {

class BackendDatabase;

// The framework's development environment: the shared registrations and the backend database;
// its own start-up step writes the player configuration's board and chains into the database.
class DevelopmentGameEnvironment : public KorvelGameEnvironment {
public:
    using KorvelGameEnvironment::KorvelGameEnvironment;

    DependencyList CreateDependencyList(std::shared_ptr<Engine::IAssetService> assetService) override;
    Platform::Task<bool> CustomSynchronizeServices(Platform::CancellationToken ct) override;

protected:
    std::shared_ptr<BackendDatabase> CreateBackendDatabase(IDependencyService& service);
    // The player configuration's board and chain records, the chain before its items.
    Platform::Task<> SynchronizeMergeConfigurations(Platform::CancellationToken ct);
};

class EditorGameEnvironment final : public DevelopmentGameEnvironment {
public:
    using DevelopmentGameEnvironment::DevelopmentGameEnvironment;
};

// The framework's production environment: the shared registrations only.
class ProductionGameEnvironment : public KorvelGameEnvironment {
public:
    using KorvelGameEnvironment::KorvelGameEnvironment;
};

// The game's own registrations and start-up steps, shared by its development and production
// environments.
class QmEnvironmentSteps {
public:
    static void AppendGameServices(DependencyList& list);
    // The game reports to the analytics back-end alone.
    static std::vector<std::shared_ptr<IAnalyticsService>> CreateAnalyticsServices(IDependencyService& service);
    static Platform::Task<bool> CustomSynchronizeServices(KorvelGameEnvironment& environment,
                                                          Platform::CancellationToken ct);
};

class QmDevelopmentGameEnvironment : public DevelopmentGameEnvironment {
public:
    using DevelopmentGameEnvironment::DevelopmentGameEnvironment;

    DependencyList CreateDependencyList(std::shared_ptr<Engine::IAssetService> assetService) override;
    Platform::Task<bool> CustomSynchronizeServices(Platform::CancellationToken ct) override;

protected:
    std::vector<std::shared_ptr<IAnalyticsService>> CreateAnalyticsServices(IDependencyService& service) override {
        return QmEnvironmentSteps::CreateAnalyticsServices(service);
    }
};

class QmProductionGameEnvironment : public ProductionGameEnvironment {
public:
    using ProductionGameEnvironment::ProductionGameEnvironment;

    DependencyList CreateDependencyList(std::shared_ptr<Engine::IAssetService> assetService) override;
    Platform::Task<bool> CustomSynchronizeServices(Platform::CancellationToken ct) override;

protected:
    std::vector<std::shared_ptr<IAnalyticsService>> CreateAnalyticsServices(IDependencyService& service) override {
        return QmEnvironmentSteps::CreateAnalyticsServices(service);
    }
};

}  // namespace Korvel::Services
