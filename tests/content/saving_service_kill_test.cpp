// A player's phone may kill the game at any moment, saving or not. Here a child process saves in a
// loop and is killed with SIGKILL at a random moment, again and again: each time the saved data
// must read back whole, as one complete earlier or later state.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "content/saving_service.h"
#include "data/in_memory_database.h"
#include "data/model_contracts.h"
#include "support/capturing_logger.h"
#include "support/temp_folder.h"

namespace Korvel::Models {

// One record of a save round. The parent compares Generation across the records read back, while
// Payload gives each record some bulk to write.
struct GenerationModel final : Shared::IPlayerDataModel, Shared::ModelValue<GenerationModel> {
    Platform::String ID;
    int32_t Generation = 0;
    Platform::String Payload;
    Platform::String Id() const override { return ID; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerDataModel>> Flatten() const override {
        return Platform::Enumerable<Shared::Boxed<Shared::IPlayerDataModel>>::From(
            std::vector<Shared::Boxed<Shared::IPlayerDataModel>>{*this});
    }
    bool operator==(const GenerationModel&) const = default;
};

}  // namespace Korvel::Models

KORVEL_MODEL(Korvel::Models::GenerationModel, "Korvel.Models.GenerationModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerDataModel>()
        .Field("ID", &Self::ID)
        .Field("Generation", &Self::Generation)
        .Field("Payload", &Self::Payload);
}

namespace {

using Korvel::Models::GenerationModel;
using Korvel::Services::Engine::SavingService;
using Platform::PreferenceStore;

constexpr const char* KilledProject = "com.korvel.quellmark";
// Shared by the writing child and the reading parent. A saved state counts as whole only with
// exactly this many records.
constexpr int Records = 8;
constexpr int Kills = 50;

std::shared_ptr<Korvel::Services::InMemoryDatabase> NewDatabase(
    std::shared_ptr<Testing::CapturingLogger> logger) {
    return std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
}

// The generation every saved record holds; -1 when they differ or some are missing.
int SavedGeneration(const std::filesystem::path& folder, std::string& problem) {
    // Capturing starts before the store is built, so that lines logged while it loads its file are
    // seen.
    Testing::CapturingEngineLog engineLog;
    auto logger = std::make_shared<Testing::CapturingLogger>();
    PreferenceStore store(folder);
    if (!engineLog.Lines().empty()) {
        problem = engineLog.Lines()[0].Line;
        return -1;
    }
    SavingService saving(NewDatabase(logger), logger, KilledProject, store);
    const Platform::Task<std::vector<Korvel::Shared::ModelBox>> read = saving.GetAllData({});
    const std::vector<Korvel::Shared::ModelBox> records = read.Result();
    // No records is a valid state for a child killed before its first flush took effect. Once a
    // later generation has been seen, the caller's comparison with lastGeneration turns this 0
    // into a failure, so lost data is still noticed.
    if (records.empty()) {
        return 0;
    }
    if (records.size() != Records || !logger->Lines().empty()) {
        problem = std::to_string(records.size()) + " records";
        return -1;
    }
    const int generation = records[0].Unbox<GenerationModel>().Generation;
    for (const auto& record : records) {
        if (record.Unbox<GenerationModel>().Generation != generation) {
            problem = "records of two generations";
            return -1;
        }
    }
    return generation;
}

// The child: from the generation on disk onwards, saves every record of the next generation and
// flushes once, for ever.
[[noreturn]] void SaveForever(const std::filesystem::path& folder, int generation) {
    auto logger = std::make_shared<Testing::CapturingLogger>();
    PreferenceStore store(folder);
    SavingService saving(NewDatabase(logger), logger, KilledProject, store);
    for (;;) {
        // Raised before saving, so a child started with generation 5 on disk first writes 6 and
        // never repeats 5.
        ++generation;
        for (int i = 0; i < Records; ++i) {
            GenerationModel record;
            record.ID = "Record" + std::to_string(i);
            record.Generation = generation;
            // Lengths run from 512 characters for record 0 to 1191 for record 7. The letter moves
            // on with each generation, so consecutive rounds differ in their text: generation 1 is
            // all 'b', generation 26 is 'a' again.
            record.Payload = std::string(512 + 97 * i, static_cast<char>('a' + generation % 26));
            (void)saving.SaveData(record, {}, i == Records - 1);
        }
    }
}

TEST(SavingServiceKill, AProcessKilledWhileSavingLeavesACompleteEarlierOrLaterState) {
    Testing::TempFolder folder;
    // A fixed seed gives the same sequence of delays on each run with the same standard library,
    // though where a kill lands in the child's work still depends on scheduling.
    std::mt19937 random(20261227);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20'000);
    int lastGeneration = 0;
    int whole = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Does not return, so the child never reaches the checks below or the destructor that
            // belongs to the parent's folder.
            SaveForever(folder.Path(), lastGeneration);
        }
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting reaps the child and makes sure it has ended before the parent opens the same
        // folder.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own";

        std::string problem;
        const int generation = SavedGeneration(folder.Path(), problem);
        // An equal generation is fine: the child died before finishing a newer flush. The -1 for
        // damaged data is below any value lastGeneration can hold, so it fails here.
        EXPECT_GE(generation, lastGeneration) << "kill " << kill << ": " << problem;
        if (generation >= lastGeneration) {
            ++whole;
            // The next child carries on from this state, so one folder lives through the whole
            // series of kills.
            lastGeneration = generation;
        }
    }
    EXPECT_EQ(whole, Kills);
    RecordProperty("generations", lastGeneration);
}

}  // namespace
