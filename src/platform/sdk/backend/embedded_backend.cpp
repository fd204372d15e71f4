/*
 * Prepares the data folder, the seed and the settings, then creates and seeds the emulator before
 * installing its client and cloud functions for the whole process. An exception before the
 * installation therefore leaves the process-wide backend as it was.
 */
#include "platform/sdk/backend/embedded_backend.h"

#include "platform/sdk/backend/backend_sdk.h"

namespace Platform::Sdk::Backend {

std::shared_ptr<BackendEmulator> StartEmbeddedBackend(const EmbeddedBackendOptions& options) {
    // Comes first because SQLite creates a missing database file, but not a missing folder.
    std::filesystem::create_directories(options.DataFolder);
    const SeedData seed = ReadSeedData(options.SeedFolder);

    EmulatorSettings settings;
    settings.DatabaseFile = options.DataFolder / "backend.sqlite";
    settings.TitleId = options.TitleId;
    settings.SessionLifetime = options.SessionLifetime;
    auto& backendSettings = BackendSettings::Static();
    const std::string key = DeveloperSecretKeyFromEnvironment();
    settings.HostCredential = key.empty() ? NewSessionTicket() : key;

    auto emulator = BackendEmulator::Create(settings, options.FrameClock);
    emulator->Seed(seed);

    BackendSdk sdk;
    sdk.Client = emulator->CreateClient();
    sdk.CloudScript = emulator->CreateCloudScript();
    BackendSdk::InstallProcessWide(std::move(sdk));
    backendSettings.TitleId = options.TitleId;
    return emulator;
}

}  // namespace Platform::Sdk::Backend
