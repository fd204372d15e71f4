/*
 * Checks how the saving service turns models into text entries of a preference store, keeps a list
 * of their keys, and reads them back into an in-memory database. Each test builds a store on a
 * temporary folder and a service over it. Saves change the store in memory, and a flush carries
 * them to the file, so tests of a restart open a second store on the same folder and see just what
 * was flushed. Several services may also share one store object, in which case unflushed entries
 * are visible to the later ones. Errors are counted through the logger that the fixture hands to
 * the services and databases.
 */
#include "content/saving_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "data/in_memory_database.h"
#include "data/model_contracts.h"
#include "support/capturing_logger.h"
#include "support/file_size_limit.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace Korvel::Models {

// A record whose id is chosen by the test. The id becomes the last part of the storage key, so two
// saves with one id write to the same entry.
struct SavedValueModel final : Shared::IPlayerDataModel, Shared::ModelValue<SavedValueModel> {
    Platform::String ID;
    int32_t Value = 0;
    SavedValueModel() = default;
    SavedValueModel(Platform::String id, int32_t value) : ID(std::move(id)), Value(value) {}
    Platform::String Id() const override { return ID; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerDataModel>> Flatten() const override {
        return Platform::Enumerable<Shared::Boxed<Shared::IPlayerDataModel>>::From(
            std::vector<Shared::Boxed<Shared::IPlayerDataModel>>{*this});
    }
    bool operator==(const SavedValueModel&) const = default;
};

// The id is a constant, so there is a single entry for this type however often it is saved.
struct SavedSingletonModel final : Shared::ISingletonModel, Shared::ModelValue<SavedSingletonModel> {
    int32_t Count = 0;
    Platform::String Id() const override { return "SavedSingletonModel"; }
    bool operator==(const SavedSingletonModel&) const = default;
};

}  // namespace Korvel::Models

// The two names given here form the "$type" text that the tests expect in stored entries, and the
// field names become the JSON property names. Changing any of them breaks the literal strings
// below.
KORVEL_MODEL(Korvel::Models::SavedValueModel, "Korvel.Models.SavedValueModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerDataModel>().Field("ID", &Self::ID).Field("Value", &Self::Value);
}
KORVEL_MODEL(Korvel::Models::SavedSingletonModel, "Korvel.Models.SavedSingletonModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::ISingletonModel>().Field("Count", &Self::Count);
}

namespace {

using Korvel::Models::SavedSingletonModel;
using Korvel::Models::SavedValueModel;
using Korvel::Services::Engine::SavingService;
using Platform::PreferenceStore;

// Prefix of the stored keys. A record's key is the prefix, a dash and the id; the key list sits
// under the prefix followed directly by "SaveDataKeys", with no dash.
constexpr const char* Project = "com.korvel.quellmark";

class SavingServiceTest : public Testing::FrameFixture {
protected:
    Testing::TempFolder folder;
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    Platform::CancellationToken none = Platform::CancellationToken::None();

    // Returns a new, empty database, so a value found in it after a read was put there by the
    // service under test and is not left over from an earlier save.
    std::shared_ptr<Korvel::Services::InMemoryDatabase> NewDatabase() {
        return std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
    }
    // Runs frames until the task is complete and only then takes its result. A faulted task throws
    // from Result and fails the test at the call.
    template <typename T>
    T Await(const Platform::Task<T>& task) {
        RunUntilComplete(task);
        return task.Result();
    }
    // Takes the result even though there is no value, because otherwise a fault would pass
    // unnoticed.
    void Await(const Platform::Task<>& task) {
        RunUntilComplete(task);
        task.Result();
    }
};

TEST_F(SavingServiceTest, KeysAndValuesInTheirExternalForms) {
    PreferenceStore store(folder.Path());
    SavingService saving(NewDatabase(), logger, Project, store);
    Await(saving.SaveData(SavedValueModel("PlayerModel", 7), none));
    // The same id again: the entry must hold 8, and its key must still be listed once, ahead of
    // the singleton saved after it.
    Await(saving.SaveData(SavedValueModel("PlayerModel", 8), none));
    Await(saving.SaveData(SavedSingletonModel{}, none));

    EXPECT_EQ(store.GetString("com.korvel.quellmark-PlayerModel"),
              "{\n  \"$type\": \"Korvel.Models.SavedValueModel, Korvel.Models\",\n  \"ID\": "
              "\"PlayerModel\",\n  \"Value\": 8\n}");
    EXPECT_EQ(store.GetString("com.korvel.quellmarkSaveDataKeys"),
              "[\"com.korvel.quellmark-PlayerModel\",\"com.korvel.quellmark-SavedSingletonModel\"]")
        << "full keys, in first-saved order, once each";
    EXPECT_EQ(store.SaveCount(), 0) << "nothing reaches the disk without a forced write";
    Await(saving.ForceWriteDataToDisk(none));
    EXPECT_EQ(store.SaveCount(), 1);

    auto read = Await(saving.GetSavedData<SavedValueModel>("PlayerModel", none));
    EXPECT_TRUE(read.HasValue());
    EXPECT_EQ(read.Value().Value, 8);
    EXPECT_FALSE(Await(saving.GetSavedData<SavedValueModel>("Missing", none)).HasValue());
    // The entry exists but holds JSON null, which has to read as no value, just like the missing
    // key above.
    store.SetString("com.korvel.quellmark-Nothing", "null");
    EXPECT_FALSE(Await(saving.GetSavedData<SavedValueModel>("Nothing", none)).HasValue());
}

TEST_F(SavingServiceTest, RoundTripAcrossARestart) {
    {
        PreferenceStore store(folder.Path());
        SavingService saving(NewDatabase(), logger, Project, store);
        Await(saving.SaveData(SavedValueModel("A", 1), none));
        Await(saving.SaveData(SavedValueModel("B", 2), none));
        // Only this last save forces a write, yet it must carry A and B to disk as well, since a
        // flush writes the whole store.
        Await(saving.SaveData(SavedValueModel("C", 3), none, true));
    }
    PreferenceStore store(folder.Path());
    auto database = NewDatabase();
    SavingService saving(database, logger, Project, store);
    auto records = Await(saving.ForceReadDataFromDisk(none));
    EXPECT_EQ(records.size(), 3U);
    for (const auto& [id, value] : std::vector<std::pair<const char*, int>>{{"A", 1}, {"B", 2}, {"C", 3}}) {
        // The read has to fill the database too, besides returning the records.
        const SavedValueModel stored = database->GetOrDefault<SavedValueModel>(id, "test");
        EXPECT_EQ(stored.Value, value) << id;
    }
    EXPECT_EQ(saving.CurrentKeys().size(), 3U);
}

TEST_F(SavingServiceTest, ANewSaveBeforeAnyReadKeepsTheKeysOfAnEarlierRun) {
    {
        PreferenceStore store(folder.Path());
        SavingService saving(NewDatabase(), logger, Project, store);
        Await(saving.SaveData(SavedValueModel("Old", 1), none, true));
    }
    PreferenceStore store(folder.Path());
    SavingService saving(NewDatabase(), logger, Project, store);
    // The service has not read anything yet, so it must pick up the stored key list before adding
    // to it. Writing a list with just the new key would orphan the old record.
    Await(saving.SaveData(SavedValueModel("New", 2), none, true));
    EXPECT_EQ(store.GetString("com.korvel.quellmarkSaveDataKeys"),
              "[\"com.korvel.quellmark-Old\",\"com.korvel.quellmark-New\"]");
    // Opened from the file again, which shows that both records reached the disk and not just the
    // first store's memory.
    PreferenceStore reopened(folder.Path());
    SavingService later(NewDatabase(), logger, Project, reopened);
    EXPECT_EQ(Await(later.GetAllData(none)).size(), 2U);
}

TEST_F(SavingServiceTest, UnreadableEntriesAreSkippedWithTheirKeyAndTheRestLoad) {
    PreferenceStore store(folder.Path());
    SavingService saving(NewDatabase(), logger, Project, store);
    Await(saving.SaveData(SavedValueModel("Good", 1), none));
    // Each text fails for a different reason: cut-off JSON, an unknown type, a type that is not a
    // saved model, an empty id, an absent id, and a plain object type with an ID. The order
    // matters, since the logged errors are matched to these by index.
    const std::pair<const char*, const char*> bad[] = {
        {"Malformed", "{\"$type\": \"Korvel.Models.SavedValueModel, Korvel.Models\", \"ID\": "},
        {"Unregistered", "{\"$type\": \"System.Diagnostics.Process, System\", \"StartInfo\": {}}"},
        {"WrongKind", "{\"$type\": \"System.Guid, mscorlib\"}"},
        {"EmptyId", "{\"$type\": \"Korvel.Models.SavedValueModel, Korvel.Models\", \"ID\": \"\"}"},
        {"NullId", "{\"$type\": \"Korvel.Models.SavedValueModel, Korvel.Models\", \"Value\": 3}"},
        {"SelfNamed", "{\"$type\": \"System.Object, mscorlib\", \"ID\": \"x\"}"},
    };
    std::vector<std::string> keys = {"com.korvel.quellmark-Good"};
    for (const auto& [id, text] : bad) {
        store.SetString(std::string(Project) + "-" + id, text);
        keys.push_back(std::string(Project) + "-" + id);
    }
    // A listed key with no entry behind it. It is skipped without an error, which is why the error
    // count below equals the number of bad texts alone.
    keys.push_back(std::string(Project) + "-DeletedBehindItsBack");
    nlohmann::ordered_json list(keys);
    store.SetString("com.korvel.quellmarkSaveDataKeys", list.dump());

    auto database = NewDatabase();
    SavingService reader(database, logger, Project, store);
    auto records = Await(reader.ForceReadDataFromDisk(none));
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(database->GetOrDefault<SavedValueModel>("Good", "test").Value, 1);
    const auto errors = logger->Lines(Korvel::Shared::LoggingLevel::Error);
    ASSERT_EQ(errors.size(), std::size(bad));
    for (size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_NE(errors[i].find(std::string(Project) + "-" + bad[i].first), std::string::npos) << errors[i];
    }
    // With six bad texts this is 8: those six, the good record and the key with no entry. A read
    // must not drop keys it could not load.
    EXPECT_EQ(reader.CurrentKeys().size(), std::size(bad) + 2) << "unreadable keys stay in the list";
}

TEST_F(SavingServiceTest, DeleteAndDeleteAll) {
    PreferenceStore store(folder.Path());
    SavingService saving(NewDatabase(), logger, Project, store);
    Await(saving.SaveData(SavedValueModel("A", 1), none));
    Await(saving.SaveData(SavedValueModel("B", 2), none));
    Await(saving.DeleteSavedData("Unknown", none));
    EXPECT_EQ(store.SaveCount(), 1) << "deleting an unknown id still flushes by default";
    EXPECT_EQ(saving.CurrentKeys().size(), 2U);
    // The false turns off the default flush, so the count of 1 from the previous delete still
    // holds at the end of the test.
    Await(saving.DeleteSavedData("A", none, false));
    EXPECT_FALSE(store.HasKey("com.korvel.quellmark-A"));
    EXPECT_EQ(store.GetString("com.korvel.quellmarkSaveDataKeys"), "[\"com.korvel.quellmark-B\"]");
    Await(saving.DeleteAllData(none));
    EXPECT_FALSE(store.HasKey("com.korvel.quellmark-B"));
    EXPECT_FALSE(store.HasKey("com.korvel.quellmarkSaveDataKeys"));
    EXPECT_TRUE(saving.CurrentKeys().empty());
    EXPECT_EQ(store.SaveCount(), 1) << "DeleteAllData does not flush";
}

TEST_F(SavingServiceTest, SeedAndRemoveThenReadEverythingWithOneFlush) {
    PreferenceStore store(folder.Path());
    // Nothing is flushed here. The second service sees these records because it works on the same
    // store object.
    SavingService first(NewDatabase(), logger, Project, store);
    Await(first.SaveData(SavedValueModel("Keep", 1), none));
    Await(first.SaveData(SavedValueModel("Drop", 2), none));

    auto database = NewDatabase();
    SavingService saving(database, logger, Project, store);
    std::vector<Korvel::Shared::ModelBox> added{SavedValueModel("Added", 3), SavedSingletonModel{}};
    // Adds two records and removes one in the same call as the read. Of Keep and Drop only Keep
    // remains, and with the two added ones that makes three records.
    auto records = Await(saving.ForceReadDataFromDisk(none, added, {Platform::String("Drop")}));
    EXPECT_EQ(records.size(), 3U);
    EXPECT_EQ(store.SaveCount(), 1);
    EXPECT_EQ(database->GetOrDefault<SavedValueModel>("Added", "test").Value, 3);
    // A record absent from the database comes back as a default model, whose Value is 0 and not
    // the saved 2.
    EXPECT_EQ(database->GetOrDefault<SavedValueModel>("Drop", "test").Value, 0);

    // A store on a folder of its own, with nothing saved: reading gives an empty result and no
    // singleton, not an error.
    PreferenceStore emptyStore(folder.Path() / "other");
    SavingService nothing(NewDatabase(), logger, Project, emptyStore);
    EXPECT_TRUE(Await(nothing.ForceReadDataFromDisk(none)).empty());
    EXPECT_FALSE(Await(nothing.GetSingletonSavedData<SavedSingletonModel>(none)).HasValue());
}

TEST_F(SavingServiceTest, DeleteAllBeforeAnyReadStillDeletesTheStoredRecords) {
    {
        PreferenceStore store(folder.Path());
        SavingService saving(NewDatabase(), logger, Project, store);
        Await(saving.SaveData(SavedValueModel("Old", 1), none, true));
    }
    PreferenceStore store(folder.Path());
    SavingService saving(NewDatabase(), logger, Project, store);
    // The first call on this service, so the stored key list has to be loaded as part of the
    // deletion. Starting from an empty list would leave the old record behind.
    Await(saving.DeleteAllData(none));
    EXPECT_FALSE(store.HasKey("com.korvel.quellmark-Old"));
    EXPECT_FALSE(store.HasKey("com.korvel.quellmarkSaveDataKeys"));
}

TEST_F(SavingServiceTest, ADamagedKeyListIsRebuiltFromTheStoredKeysAndSavingGoesOn) {
    // Cut-off JSON, valid JSON that is not a list, a list whose items are not strings, and a bare
    // number. Each must lead to the same recovery.
    const char* damaged[] = {"[\"com.korvel.quellmark-A\", ", "{\"not\": \"a list\"}", "[1, 2]", "7"};
    for (const char* list : damaged) {
        // A new folder for each damaged text, so that records saved in one round do not change the
        // recovered count in the next.
        Testing::TempFolder data;
        PreferenceStore store(data.Path());
        {
            SavingService earlier(NewDatabase(), logger, Project, store);
            Await(earlier.SaveData(SavedValueModel("A", 1), none));
            Await(earlier.SaveData(SavedValueModel("B", 2), none));
        }
        // Lacks the project prefix, so a rebuild from the store's keys must leave it out.
        store.SetString("unrelated", "kept out of the list");
        store.SetString("com.korvel.quellmarkSaveDataKeys", list);
        // Drops earlier lines, so the single error expected below can only come from this round.
        logger->Clear();

        SavingService saving(NewDatabase(), logger, Project, store);
        Await(saving.SaveData(SavedValueModel("C", 3), none, true));
        EXPECT_EQ(store.GetString("com.korvel.quellmarkSaveDataKeys"),
                  "[\"com.korvel.quellmark-A\",\"com.korvel.quellmark-B\",\"com.korvel.quellmark-C\"]")
            << list;
        const auto errors = logger->Lines(Korvel::Shared::LoggingLevel::Error);
        ASSERT_EQ(errors.size(), 1U) << list;
        // Two keys, A and B: the list is rebuilt before C is added to it.
        EXPECT_NE(errors[0].find("recovered 2 keys"), std::string::npos) << errors[0];

        // Damages the list once more to take the other path, where a read and not a save meets it
        // first. C is stored by now, so three records come back.
        store.SetString("com.korvel.quellmarkSaveDataKeys", list);
        auto database = NewDatabase();
        SavingService reader(database, logger, Project, store);
        EXPECT_EQ(Await(reader.ForceReadDataFromDisk(none)).size(), 3U) << list;
        EXPECT_EQ(database->GetOrDefault<SavedValueModel>("B", "test").Value, 2) << list;
    }
}

TEST_F(SavingServiceTest, ARecordWithAnEmptyIdIsRefusedAndNeverReachesTheStore) {
    PreferenceStore store(folder.Path());
    SavingService saving(NewDatabase(), logger, Project, store);
    // Covers both an empty string and a default-constructed one, as neither can give a usable key.
    for (const Platform::String& id : {Platform::String(""), Platform::String()}) {
        auto save = saving.SaveData(SavedValueModel(id, 1), none, true);
        // Checked without running any frames: the refusal must already be in the task that
        // SaveData returns.
        ASSERT_TRUE(save.IsFaulted());
        EXPECT_THROW(save.Result(), Platform::AggregateException);
        EXPECT_EQ(save.Exception()->InnerExceptions().at(0)->TypeName(), "System.ArgumentException");
    }
    EXPECT_TRUE(store.Keys().empty());
    // The forced write was requested in both calls, but a refused save must not flush either.
    EXPECT_EQ(store.SaveCount(), 0);
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error).size(), 2U);
}

TEST_F(SavingServiceTest, AnIdThatIsNotUtf8IsRefusedAtItsSaveAndLaterSavesWork) {
    PreferenceStore store(folder.Path());
    SavingService saving(NewDatabase(), logger, Project, store);
    // The byte 0xFF never occurs in valid UTF-8, so this id cannot be written as JSON text.
    auto refused = saving.SaveData(SavedValueModel("bad\xFF", 1), none);
    ASSERT_TRUE(refused.IsFaulted());
    EXPECT_NE(refused.Exception()->InnerExceptions().at(0)->Message().find("com.korvel.quellmark-bad"),
              std::string::npos)
        << "the error names the key";
    // A refused id must leave no trace in the key list. If it stayed there, writing the list for
    // this save would fail as well.
    Await(saving.SaveData(SavedValueModel("good", 2), none, true));
    EXPECT_EQ(store.SaveCount(), 1);
    PreferenceStore reopened(folder.Path());
    SavingService reader(NewDatabase(), logger, Project, reopened);
    EXPECT_EQ(Await(reader.GetAllData(none)).size(), 1U);
}

TEST_F(SavingServiceTest, AFlushThatFailsFaultsWithAnIOErrorAndKeepsThePreviousFile) {
    PreferenceStore store(folder.Path());
    SavingService saving(NewDatabase(), logger, Project, store);
    Await(saving.SaveData(SavedValueModel("A", 1), none, true));
    const auto file = folder.Path() / PreferenceStore::DefaultFileName;
    // Size of the file holding record A alone. It serves both as the limit for the failing writes
    // and as the check that the file is unchanged.
    const auto before = std::filesystem::file_size(file);

    Testing::CapturingEngineLog engineLog;
    // Three calls that end in a flush: a save with a forced write, an explicit write, and a delete
    // with its default flush. Each is run under the limit in turn.
    const std::function<Platform::Task<>()> flushes[] = {
        [&] { return saving.SaveData(SavedValueModel("B", 2), none, true); },
        [&] { return saving.ForceWriteDataToDisk(none); },
        [&] { return saving.DeleteSavedData("A", none); },
    };
    for (const auto& flush : flushes) {
        logger->Clear();
        Platform::Task<> task;
        {
            // Held only for the flush itself; the inner scope ends before the checks.
            Testing::FileSizeLimit full(static_cast<rlim_t>(before));
            // Makes the content larger than the limit in each round, even when the flush follows a
            // delete that shrinks the rest.
            store.SetString("padding", std::string(4096, 'p'));
            task = flush();
        }
        ASSERT_TRUE(task.IsFaulted());
        EXPECT_EQ(task.Exception()->InnerExceptions().at(0)->TypeName(), "System.IO.IOException");
        EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error).size(), 1U);
        EXPECT_EQ(std::filesystem::file_size(file), before) << "the previous file stays whole";
    }
    PreferenceStore reopened(folder.Path());
    SavingService reader(NewDatabase(), logger, Project, reopened);
    // The file still holds just A, although in memory B was added and A deleted by the calls whose
    // flushes failed.
    EXPECT_EQ(Await(reader.GetAllData(none)).size(), 1U);
    // With the limit gone the same service and store write normally, and the padding set during
    // the failed rounds is still there to be saved.
    Await(saving.ForceWriteDataToDisk(none));
    EXPECT_EQ(PreferenceStore(folder.Path()).GetString("padding"), std::string(4096, 'p'))
        << "saving goes on";
}

}  // namespace
