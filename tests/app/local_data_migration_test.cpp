/*
 * Runs the environment's local data migration over records saved on a device and checks what is
 * left in the database, the saving service and the preference file. The stored PlayerDataMigration
 * value steers it: with none, the player records are wiped and the tutorial is reset; with an
 * older version, only the value moves to 1.2.3. SaveDevice sets up the records, Migrate runs the
 * task to its end, and SavedOnDisk reads the file through a second store.
 */
#include <gtest/gtest.h>

#include "app/environment_fixture.h"
#include "content/i_saving_service.h"
#include "monetization/analytics_aggregation_service.h"

namespace {

using namespace Korvel::Services;
using Korvel::Models::AccountModel;
using Korvel::Models::AnalyticsModel;
using Korvel::Models::StoreModel;

// A device with an account, the analytics consent and one more player record, saved on the device
// and loaded into the database, the tutorial done.
class LocalDataMigration : public Testing::EnvironmentFixture {
protected:
    std::shared_ptr<Testing::TestEnvironment<QmDevelopmentGameEnvironment>> environment =
        MakeEnvironment<QmDevelopmentGameEnvironment>();

    // Leaves PlayerDataMigration unset, so a following Migrate wipes unless the test stores a
    // marker first. The database and the saving service are filled separately, because the wipe
    // has to reach both.
    void SaveDevice() {
        AccountModel account;
        account.ThirdPartyServicePlayerId = "PLAYER-1";
        AnalyticsModel analytics;
        analytics.PlayerAnalyticsId = "analytics-1";
        StoreModel store;
        store.featureFlag = true;
        const auto saving = environment->SavingService();
        const auto database = environment->Database();
        Await(database->Upsert(account, {}, "test"));
        Await(database->Upsert(analytics, {}, "test"));
        Await(database->Upsert(store, {}, "test"));
        Await(saving->SaveData(account, {}, false));
        Await(saving->SaveData(analytics, {}, false));
        Await(saving->SaveData(store, {}, true));
        preferences->SetInt("ftuecompleted", 1);
        preferences->SetInt("tutorialcompleted", 1);
    }

    // The && keeps Result from being read on a faulted or cancelled task, so a run that failed
    // comes back as a plain false.
    bool Migrate(Platform::CancellationToken ct = {}) {
        auto task = environment->CheckLocalDataMigration(ct);
        RunUntilComplete(task);
        return task.IsCompletedSuccessfully() && task.Result();
    }

    // What a process starting now would find in the device's preference file.
    std::string SavedOnDisk(const std::string& id) const {
        // The fixture's own preferences object would not tell a written value from one merely set,
        // hence the new store over the same folder. The key ends in the record id, as in
        // -StoreModel, and the tests take an empty string as no record.
        Platform::PreferenceStore reread(folder.Path());
        return reread.GetString(application.Identifier() + "-" + id);
    }
};

TEST_F(LocalDataMigration, FreshInstallResetsTheTutorialAndSetsTheMarker) {
    ASSERT_TRUE(Migrate());
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(preferences->GetInt("ftuecompleted", -1), 0);
    EXPECT_EQ(preferences->GetInt("tutorialcompleted", -1), 0);
    EXPECT_EQ(preferences->GetString("PlayerDataMigration"), "1.2.3");
    EXPECT_TRUE(Await(environment->SavingService()->GetAllData({})).empty());
}

TEST_F(LocalDataMigration, WipesPlayerRecordsButKeepsAccountAndConsentOnDisk) {
    SaveDevice();
    ASSERT_TRUE(Migrate());

    const auto database = environment->Database();
    EXPECT_FALSE(database->ContainsModel(Korvel::Shared::ModelTypeOf<StoreModel>(), "StoreModel"));
    EXPECT_EQ(database->GetOrDefault<AccountModel>("AccountModel", "test").ThirdPartyServicePlayerId,
              Platform::String("PLAYER-1"));
    EXPECT_TRUE(SavedOnDisk("StoreModel").empty());
    // Written through at once: a crash right after the wipe keeps the account link and the consent.
    EXPECT_NE(SavedOnDisk("AccountModel").find("PLAYER-1"), std::string::npos);
    EXPECT_NE(SavedOnDisk("AnalyticsModel").find("analytics-1"), std::string::npos);
    EXPECT_EQ(preferences->GetInt("ftuecompleted", -1), 0);
    EXPECT_EQ(preferences->GetInt("tutorialcompleted", -1), 0);
}

// On a first start the analytics service saves the minutes played before the migration runs; the
// wipe must not take them (nor an older install's play time).
TEST_F(LocalDataMigration, TheMinutesPlayedRecordSurvivesTheWipe) {
    AnalyticsAggregationService::MinutesPlayedModel played;
    played.MinutesPlayed = 3;
    played.SecondsPlayedThisMinute = 12;
    Await(environment->SavingService()->SaveData(played, {}, true));
    ASSERT_TRUE(Migrate());
    const auto kept = Await(environment->SavingService()->GetSavedData<AnalyticsAggregationService::MinutesPlayedModel>(
        "MinutesPlayedModel", {}));
    ASSERT_TRUE(kept.HasValue());
    EXPECT_EQ(kept.Value(), played);
    EXPECT_FALSE(SavedOnDisk("MinutesPlayedModel").empty()) << "written through, as the account is";
}

TEST_F(LocalDataMigration, AnOlderMarkerOnlyMovesToThisVersion) {
    SaveDevice();
    // The wipe hangs on the marker being empty, not on its age: 0.9.0 is older than 1.2.3, yet
    // StoreModel stays and ftuecompleted is left at 1.
    preferences->SetString("PlayerDataMigration", "0.9.0");
    ASSERT_TRUE(Migrate());

    EXPECT_TRUE(environment->Database()->ContainsModel(Korvel::Shared::ModelTypeOf<StoreModel>(), "StoreModel"));
    EXPECT_FALSE(SavedOnDisk("StoreModel").empty());
    EXPECT_EQ(preferences->GetInt("ftuecompleted", -1), 1);
    EXPECT_EQ(preferences->GetString("PlayerDataMigration"), "1.2.3");
}

TEST_F(LocalDataMigration, AFailedRunLeavesTheMarkerEmptyAndRunsAgainNextStart) {
    SaveDevice();
    Platform::CancellationTokenSource cancelled;
    cancelled.Cancel();
    EXPECT_FALSE(Migrate(cancelled.Token()));
    // The marker must not be set before the wipe is done. Were it already 1.2.3 here, the second
    // Migrate would take the path without a wipe and StoreModel would stay saved.
    EXPECT_EQ(preferences->GetString("PlayerDataMigration"), "");
    EXPECT_FALSE(SavedOnDisk("StoreModel").empty());

    ASSERT_TRUE(Migrate());
    EXPECT_TRUE(SavedOnDisk("StoreModel").empty());
    EXPECT_EQ(preferences->GetString("PlayerDataMigration"), "1.2.3");
}

}  // namespace
