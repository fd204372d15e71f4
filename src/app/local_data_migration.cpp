/*
 * Clears the local player data once, while no value is stored under the migration key, and carries
 * over the account, the analytics model and the minutes played. The order matters: what is to
 * survive is read first, then the saving store and the matching database entries are deleted, and
 * only then are the survivors written back. The key is set at the very end.
 */
#include "app/korvel_game_environment.h"
#include "data/model_extensions.h"
#include "foundation/task_extension.h"
#include "monetization/analytics_aggregation_service.h"
#include "platform/engine/application.h"
#include "platform/engine/preference_store.h"

namespace Korvel::Services {

using Shared::TaskExtension::WithCancel;

namespace {

constexpr const char* MigrationKey = "PlayerDataMigration";
constexpr const char* Caller = "CheckLocalDataMigration";

}  // namespace

Platform::Task<bool> KorvelGameEnvironment::CheckLocalDataMigration(Platform::CancellationToken ct) {
    Platform::PreferenceStore& preferences = Platform::PreferenceStore::Current();
    if (preferences.GetString(MigrationKey).empty()) {
        const auto database = Database();
        const auto saving = SavingService();
        // Read before anything is deleted; from here on these copies hold what will be written
        // back.
        const auto account =
            co_await WithCancel(database->GetOrDefault<Models::AccountModel>("AccountModel", ct, Caller), ct,
                                Platform::String(Caller));
        const auto analytics =
            co_await WithCancel(database->GetOrDefault<Models::AnalyticsModel>("AnalyticsModel", ct, Caller),
                                ct, Platform::String(Caller));
        // The install's play time is no player data of an older version: the analytics service
        // of this very start may have saved it already, and the retention figures count on it.
        using MinutesPlayedModel = AnalyticsAggregationService::MinutesPlayedModel;
        const Shared::Option<MinutesPlayedModel> minutesPlayed =
            co_await saving->GetSavedData<MinutesPlayedModel>("MinutesPlayedModel", ct);
        // This list must be taken before DeleteAllData, because it also tells the database below
        // which entries to delete.
        const std::vector<Shared::ModelBox> saved =
            co_await WithCancel(saving->GetAllData(ct), ct, Platform::String(Caller));
        preferences.SetInt("ftuecompleted", 0);
        preferences.SetInt("tutorialcompleted", 0);
        co_await WithCancel(saving->DeleteAllData(ct), ct);
        // Forces the emptied store to disk before the database is touched.
        co_await WithCancel(saving->ForceWriteDataToDisk(ct), ct);
        const auto references = Models::ModelExtensions::ToDeletedModels(saved);
        // The account and analytics entries may be in this list too, so the delete has to finish
        // before the upserts below, or it would remove what they had just restored.
        co_await WithCancel(
            database->DeleteUnsafe(Platform::Enumerable<Shared::DeletedModel>::From(references), ct, Caller),
            ct, Platform::String(Caller));
        // Stays false when nothing was carried over; the second disk write is then skipped, as the
        // emptied store was already written.
        bool resaved = false;
        // A model equal to a default-constructed one counts as not found and is not written back.
        if (account != Models::AccountModel{}) {
            co_await WithCancel(database->Upsert(account, ct, Caller), ct);
            co_await WithCancel(saving->SaveData(account, ct, false), ct);
            resaved = true;
        }
        if (analytics != Models::AnalyticsModel{}) {
            co_await WithCancel(database->Upsert(analytics, ct, Caller), ct);
            co_await WithCancel(saving->SaveData(analytics, ct, false), ct);
            resaved = true;
        }
        // The play time goes back to the saving store only, unlike the two models above, which
        // also go to the database.
        if (minutesPlayed.HasValue()) {
            co_await WithCancel(saving->SaveData(minutesPlayed.Value(), ct, false), ct);
            resaved = true;
        }
        // The device store was just wiped: without this write a crash now would lose the account
        // link and the privacy consent.
        if (resaved) {
            co_await WithCancel(saving->ForceWriteDataToDisk(ct), ct);
        }
    }
    // Runs on every call, so the stored version follows the running one. The test above only asks
    // whether a value exists, so a changed version does not repeat the migration. An exception on
    // the way here leaves the key untouched.
    preferences.SetString(
        MigrationKey, Platform::Application::HasCurrent() ? Platform::Application::Current().Version() : "");
    co_return true;
}

}  // namespace Korvel::Services
