#include "platform/sdk/backend/embedded_backend.h"

#include "platform/sdk/backend/backend_sdk.h"

namespace Platform::Sdk::Backend {

std::shared_ptr<BackendEmulator> StartEmbeddedBackend(const EmbeddedBackendOptions& options) {
    std::filesystem::create_directories(options.DataFolder);
    const SeedData seed = ReadSeedData(options.SeedFolder);

    EmulatorSettings settings;
    settings.DatabaseFile = options.DataFolder / "backend.sqlite";
    settings.TitleId = options.TitleId;
    settings.SessionLifetime = options.SessionLifetime;
    auto& backendSettings = BackendSettings::Static();
    if (!backendSettings.HasDeveloperSecretKey()) {
        backendSettings.SetDeveloperSecretKey(DeveloperSecretKeyFromEnvironment());
    }
    settings.HostCredential =
        backendSettings.HasDeveloperSecretKey() ? backendSettings.DeveloperSecretKey() : NewSessionTicket();

    auto emulator = BackendEmulator::Create(settings, options.FrameClock);
    emulator->Seed(seed);

    BackendSdk sdk;
    sdk.Client = emulator->CreateClient();
    sdk.CloudScript = emulator->CreateCloudScript();
    if (options.WithServerInterface) {
        sdk.Server = emulator->CreateServer(settings.HostCredential);
    }
    BackendSdk::InstallProcessWide(std::move(sdk));
    backendSettings.TitleId = options.TitleId;
    return emulator;
}

}  // namespace Platform::Sdk::Backend
