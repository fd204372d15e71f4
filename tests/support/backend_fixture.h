#pragma once

#include <memory>
#include <string>

#include "backend/backend_database.h"
#include "data/in_memory_cache.h"
#include "data/in_memory_database.h"
#include "platform/sdk/backend/backend_emulator.h"
#include "services/service_dependencies.h"
#include "support/capturing_logger.h"
#include "support/fake_analytics.h"
#include "support/frame_fixture.h"

namespace Testing {

// Frames on a manual clock and the in-process backend emulator installed as the SDK: an in-memory
// database seeded with a small catalog (coins, gems, energy), the SDK's static player reset before
// and after, and a server interface holding the host's credential (as the backend host does).
class BackendFixture : public FrameFixture {
protected:
    static constexpr const char* TitleId = "TestTitle";
    static constexpr const char* HostCredential = "backend-fixture-host";

    BackendFixture();
    ~BackendFixture() override;

    static Platform::Sdk::Backend::SeedData DefaultSeed();
    // Logs the SDK's static player in through the emulator; fails the test on an error.
    Platform::Sdk::Backend::LoginResult LoginDirectly(const std::string& customId);
    // Writes a store entry straight into the emulator, as the server would.
    void WriteEntry(int store, const std::string& key, const std::string& value);

    template <typename T>
    T Completed(const Platform::Task<T>& task) {
        RunUntilComplete(task);
        return task.Result();
    }

    std::shared_ptr<CapturingLogger> logger = std::make_shared<CapturingLogger>();
    std::shared_ptr<Platform::Sdk::Backend::BackendEmulator> emulator;
    Platform::Sdk::Backend::BackendSdk sdk;
    Platform::CancellationToken ct;

private:
    std::unique_ptr<Platform::Sdk::Backend::BackendSdk::Scope> sdkScope_;
};

// The emulator with what the networked services are built from in a client environment: a local
// database, the cache, the backend database over them and recording analytics, at game version 1.0.0.
class BackendServicesFixture : public BackendFixture {
protected:
    BackendServicesFixture();

    // The records of one of the logged-in player's stores on the emulator.
    Platform::Sdk::Backend::OrderedMap<Platform::Sdk::Backend::UserDataRecord> Store(int store);

    std::shared_ptr<Korvel::Services::InMemoryDatabase> local;
    std::shared_ptr<Korvel::Shared::ICache> cache;
    std::shared_ptr<Korvel::Services::BackendDatabase> backendDatabase;
    std::shared_ptr<RecordingAnalyticsAggregationService> analytics;
    std::shared_ptr<Korvel::Services::ServiceDependencies> dependencies;
};

}  // namespace Testing
