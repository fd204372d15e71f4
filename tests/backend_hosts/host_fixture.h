#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/sdk/backend/backend_emulator.h"
#include "platform/sdk/backend/remote_backend.h"
#include "support/backend_host_process.h"
#include "support/frame_fixture.h"
#include "support/test_backend_store.h"

namespace Testing {

// Backend hosts started as programs over a schema of their own on the test run's PostgreSQL
// server, reached as the game reaches them: through the SDK's HTTP transport.
class HostFixture : public FrameFixture {
protected:
    static constexpr const char* Title = "Quellmark";

    HostFixture() : database(NewTestPostgresDatabase()) {
        if (database.empty()) {
            ADD_FAILURE() << "these tests need the test run's PostgreSQL server (KORVEL_TEST_POSTGRES)";
        }
    }

    std::shared_ptr<Platform::Sdk::Backend::RemoteBackend> Connect(const BackendHostProcess& host,
                                                                   std::size_t workers = 4) {
        Platform::Sdk::Backend::RemoteBackendOptions options;
        options.BaseAddress = host.BaseAddress();
        options.Http.MaxWorkers = workers;
        return Platform::Sdk::Backend::RemoteBackend::Create(options);
    }

    // Runs frames until the task is done, the answers arriving over real sockets.
    template <typename T>
    T Await(const Platform::Task<T>& task, std::chrono::milliseconds limit = std::chrono::milliseconds(30000)) {
        const bool done = WaitUntil(
            [&] {
                RunFrames(1);
                return task.IsCompleted();
            },
            limit);
        EXPECT_TRUE(done) << "no answer in time";
        return task.Result();
    }

    // The database as the backend sees it, for checks behind the hosts' backs.
    std::shared_ptr<Platform::Sdk::Backend::BackendEmulator> Inspect() {
        Platform::Sdk::Backend::EmulatorSettings settings;
        settings.DatabaseUrl = database;
        return Platform::Sdk::Backend::BackendEmulator::Create(settings, &realClock);
    }

    Platform::Sdk::Backend::LoginWithCustomIDRequest LoginAs(const std::string& customId) const {
        return {Title, customId, true, std::nullopt};
    }

    std::string database;
    Platform::CancellationToken ct;
    Platform::SystemClock realClock;
};

}  // namespace Testing
