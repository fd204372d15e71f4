#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/runtime/clock.h"
#include "platform/runtime/time_span.h"
#include "platform/sdk/backend/backend_emulator.h"

// The game's default backend: the emulator in the game's own process over one SQLite file in the
// persistent data folder, installed as the SDK's process-wide backend, so the game runs offline with
// nothing else to start.
namespace Platform::Sdk::Backend {

struct EmbeddedBackendOptions {
    // The persistent data folder; the database is "backend.sqlite" inside it (created when missing).
    std::filesystem::path DataFolder;
    // The seed files ("title_data.json", "catalog.json", "currencies.json"), usually
    // <asset root>/backend; title data, catalog and currencies are replaced by them at every start,
    // players and their data are kept.
    std::filesystem::path SeedFolder;
    std::string TitleId = "Quellmark";
    TimeSpan SessionLifetime = TimeSpan::FromHours(24);
    // The frame clock the emulator's time and injected delays use; the ambient clock when null.
    Clock* FrameClock = nullptr;
};

// Opens the emulator and installs it with BackendSdk::InstallProcessWide (client and cloud functions)
// and the title id in BackendSettings. The game never gets the server interface: only the backend
// side holds it, through the emulator (its cloud functions and its own tools). Its credential is the
// developer secret key of the environment when one is set, else made anew for every start; it is
// never written anywhere, nor put into the game's SDK settings. Throws when the database cannot
// be opened or the seed cannot be read. The caller keeps the emulator alive as long as the game runs.
//
//   auto backend = StartEmbeddedBackend({.DataFolder = application.PersistentDataPath(),
//                                        .SeedFolder = assetRoot / "backend"});
std::shared_ptr<BackendEmulator> StartEmbeddedBackend(const EmbeddedBackendOptions& options);

}  // namespace Platform::Sdk::Backend
