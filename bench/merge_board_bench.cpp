// The board rules on a full 7 x 9 board (a merge, a spawn) and the merge service's replay of a
// 10-action queue, beside the baseline of copying the board record.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "board/merge_service.h"
#include "data/in_memory_database.h"
#include "foundation/i_korvel_logger.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/frame_scheduler.h"

namespace {

using Korvel::Models::MergeBoardModel;
using Korvel::Models::MergeItemConfigurationModel;
using Korvel::Models::MergeItemModel;
using Korvel::Services::BoardPosition;
using Korvel::Services::MergeBoardAction;

// Discards all messages, so log output does not weigh on the timings.
class NullLogger final : public Korvel::Shared::IKorvelLogger {
public:
    void Log(Korvel::Shared::LoggingLevel, const Platform::String&, const Platform::String&) override {}
    void LogColor(Korvel::Shared::LoggingLevel, const Platform::String&, const Platform::String&,
                  const Platform::String&) override {}
    void LogObjectJson(Korvel::Shared::LoggingLevel, const std::string&, const Platform::String&) override {}
};

// Server-only results stored straight into the local database, as a backend database does after its
// remote write.
class LocalBackendDatabase final : public Korvel::Services::IBackendDatabase {
public:
    explicit LocalBackendDatabase(std::shared_ptr<Korvel::Shared::IAsynchronousDatabase> database)
        : database_(std::move(database)) {}
    // Returns the local database's own task, so the merge service waits for the local write as it
    // would for a remote one, without any network time.
    Platform::Task<> Upsert(const Korvel::Shared::IModel& model, Platform::CancellationToken ct,
                            Platform::String caller) override {
        return database_->UpsertUnsafe(model, std::move(ct), caller);
    }
    Platform::Task<> UpsertDTO(const Korvel::Shared::IDataTransferObject& dto, Platform::CancellationToken ct,
                               Platform::String caller) override {
        return database_->UpsertDTO(dto, std::move(ct), std::move(caller));
    }

private:
    // The same database the merge service reads from in the replay benchmark, so results written
    // here change the board that the next replay would find.
    std::shared_ptr<Korvel::Shared::IAsynchronousDatabase> database_;
};

// A type shaped like the shipped ones: a chain member with a drop table of four entries.
MergeItemConfigurationModel Type(int chain, int tier) {
    MergeItemConfigurationModel type;
    // Chain 0 at tier 1 becomes BenchMergeChain0+BenchMergeItem1. The drop table and the creator's
    // contents spell such ids out by hand, so this pattern and those strings must change together.
    const std::string prefix = "BenchMergeChain" + std::to_string(chain) + "+BenchMergeItem";
    type.TYPEID = prefix + std::to_string(tier);
    type.MergeTier = tier;
    // Tier 2 points to tier 3 of the same chain. Tier 7 is the last and points to no further tier.
    type.ChildTypeId = tier < 7 ? prefix + std::to_string(tier + 1) : "";
    type.PreConfiguredSpawnIds = Platform::List<Platform::String>::Empty();
    type.mergeItemDropTable.CreateCount = 0;
    // The entries name tier 1 of chains 0 to 3, types that the replay benchmark stores in its
    // database.
    type.mergeItemDropTable.DropInstances =
        Platform::List<Korvel::Models::MergeItemDropInstance>{{"BenchMergeChain0+BenchMergeItem1", 6},
                                                              {"BenchMergeChain1+BenchMergeItem1", 3},
                                                              {"BenchMergeChain2+BenchMergeItem1", 2},
                                                              {"BenchMergeChain3+BenchMergeItem1", 1}};
    return type;
}

// Starts from Type(9, 3) and keeps its TYPEID, so the creator and the plain type of chain 9, tier
// 3 share one id. No board item uses the plain one.
MergeItemConfigurationModel CreatorType() {
    MergeItemConfigurationModel type = Type(9, 3);
    type.IsCreator = true;
    type.CooldownSeconds = 120;
    type.mergeItemDropTable.CreateCount = 8;
    return type;
}

// Row by row: a free A1 pair at (1,1) and (2,1), the creator at (3,1), cob-webbed items elsewhere;
// `freeCells` cells at the end stay empty.
MergeBoardModel FullBoard(int freeCells = 0) {
    MergeBoardModel board;
    board.ID = "MetaMergeBoard";
    board.Configuration.TYPEID = "MetaMergeBoard";
    board.Configuration.Width = 7;
    board.Configuration.Height = 9;
    board.RandomSeed = 12345;
    board.MergeItemHolder = Platform::Array<MergeItemModel>::Empty();
    std::vector<MergeItemModel> items;
    // Follows the cell as (y - 1) * 7 + (x - 1): cell (4, 2) is index 10. It advances in the loop
    // header together with x, so the continue below cannot put it out of step.
    int index = 0;
    for (int y = 1; y <= 9; ++y) {
        for (int x = 1; x <= 7; ++x, ++index) {
            // With freeCells 4, indices 59 to 62 are skipped, which are cells (4,9) to (7,9). With
            // 0 the condition is never met and all 63 cells are filled.
            if (index >= 63 - freeCells) {
                continue;
            }
            // Index 3 gives chain 3, tier 4, and index 8 gives chain 0, tier 3. Tiers stay within
            // 1 to 6, so each of these types has a next tier.
            const MergeItemConfigurationModel type = index < 2    ? Type(0, 1)
                                                     : index == 2 ? CreatorType()
                                                                  : Type(index % 4, 1 + index % 6);
            // The index makes each id unique. The third argument is false for the first three
            // items, the pair and the creator, and true for the rest.
            MergeItemModel item(Platform::String("item-" + std::to_string(index) + "-0000-0000-000000000000"),
                                type, index > 2, 0, "", BoardPosition(x, y));
            // Gives the creator four items to hand out. The first is chain 0, tier 1, the type
            // that the spawn benchmark asks for.
            if (index == 2) {
                item.ContainsItemIds = Platform::List<Platform::String>{
                    "BenchMergeChain0+BenchMergeItem1", "BenchMergeChain1+BenchMergeItem1",
                    "BenchMergeChain0+BenchMergeItem1", "BenchMergeChain2+BenchMergeItem1"};
            }
            items.push_back(std::move(item));
        }
    }
    // Items are stored in index order and free cells fall at the end, so positions 0 and 1 are the
    // pair and 2 is the creator whatever freeCells is. The benchmarks pick them by these
    // positions.
    board.MergeItems = Platform::Array<MergeItemModel>(std::move(items));
    return board;
}

// Shows how much of a rule's cost could be explained by copying the board once; the merge and
// spawn benchmarks keep their own set-up copy out of the timing.
void BoardCopyBaseline(benchmark::State& state) {
    const MergeBoardModel board = FullBoard();
    for (auto _ : state) {
        MergeBoardModel copy = board;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BoardCopyBaseline);

void TryMergeItemsOnFullBoard(benchmark::State& state) {
    const MergeBoardModel board = FullBoard();
    // The tier after the pair's: both items are Type(0, 1), whose ChildTypeId names this type.
    const MergeItemConfigurationModel child = Type(0, 2);
    const MergeItemConfigurationModel experience = Type(8, 1);
    for (auto _ : state) {
        // A merge changes the board it works on, so each iteration needs a new copy with the pair
        // still in place. The timer is paused so that the copy is not counted.
        state.PauseTiming();
        MergeBoardModel working = board;
        state.ResumeTiming();
        MergeItemModel result;
        MergeItemModel bonus;
        benchmark::DoNotOptimize(working.TryMergeItems(working.MergeItems[0].ID, working.MergeItems[1].ID,
                                                       child, experience, result, bonus));
    }
}
BENCHMARK(TryMergeItemsOnFullBoard);

// A full board refuses every spawn, so one cell, the last, is left free: the farthest from the creator.
void TrySpawnItemFromCreatorOnFullBoard(benchmark::State& state) {
    const MergeBoardModel board = FullBoard(1);
    const MergeItemConfigurationModel spawned = Type(0, 1);
    // A fixed time instead of the current one, so anything that depends on the cooldown comes out
    // the same on every run.
    const Platform::DateTime now(2024, 3, 15, 12, 0, 0, Platform::DateTimeKind::Utc);
    for (auto _ : state) {
        state.PauseTiming();
        MergeBoardModel working = board;
        state.ResumeTiming();
        MergeItemModel item;
        // The id and the cell must describe the same item: position 2 is the creator, and
        // FullBoard puts it at (3, 1).
        benchmark::DoNotOptimize(working.TrySpawnItemFromCreator(working.MergeItems[2].ID,
                                                                 BoardPosition(3, 1), spawned, now, item));
    }
}
BENCHMARK(TrySpawnItemFromCreatorOnFullBoard);

// Action parameters are untyped values, so a plain string is wrapped twice: first as the
// platform's string, then as an object value.
Platform::ObjectValue Text(const std::string& text) {
    return Platform::ObjectValue(Platform::String(text));
}

// Ten queued actions replayed through the merge service against the stored board: moves into the
// free cells and back, a merge, and holder moves; the stored board is put back before each replay.
void ValidateMergeActionsTenActions(benchmark::State& state) {
    Platform::ManualClock clock;
    Platform::FrameScheduler scheduler{clock};
    Platform::FrameScheduler::Scope scope{scheduler};
    auto logger = std::make_shared<NullLogger>();
    auto database = std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
    // Stores 70 types, chains 0 to 9 with tiers 1 to 7. That covers each type FullBoard places and
    // the next tier each one names.
    for (int chain = 0; chain < 10; ++chain) {
        for (int tier = 1; tier <= 7; ++tier) {
            database->Upsert(Type(chain, tier), {}, "Bench");
        }
    }
    // Takes the contents of Type(8, 1) but is stored under the id that the board model itself
    // defines for experience items.
    MergeItemConfigurationModel experience = Type(8, 1);
    experience.TYPEID = MergeBoardModel::ExperienceItemTypeId;
    database->Upsert(experience, {}, "Bench");
    // Has to come after the loop: it carries the same TYPEID as the plain Type(9, 3) stored there,
    // and the creator's version must be the one that remains.
    database->Upsert(CreatorType(), {}, "Bench");
    // The service and its backend are given the same database, so a replay reads the board from it
    // and writes back to it without a server.
    auto service = std::make_shared<Korvel::Services::MergeService>(
        std::make_shared<Korvel::Services::ServiceDependencies>(
            "1.0.0", database, std::make_shared<Korvel::Services::InMemoryCache>(logger), logger, nullptr),
        Korvel::Services::NetworkConfig::CreateDefaultWithHost("", "", nullptr),
        std::make_shared<LocalBackendDatabase>(database));

    // The four free cells, (4,9) to (7,9), are the ones the moves below go to.
    MergeBoardModel board = FullBoard(4);
    // Two held items, one for each of the two holder actions at the end of the queue.
    board.MergeItemHolder =
        Platform::Array<MergeItemModel>{MergeItemModel("holder-a", Type(1, 1), false, 0, "", {}),
                                        MergeItemModel("holder-b", Type(1, 2), false, 0, "", {})};
    const std::string first = board.MergeItems[0].ID.Value();
    const std::string second = board.MergeItems[1].ID.Value();
    auto move = [&](const std::string& id, BoardPosition cell) {
        return MergeBoardAction::Create("MoveMergeItem",
                                        {Text("MetaMergeBoard"), Text(id), Platform::ObjectValue(cell)});
    };
    // Order matters, as each move needs its target free at that moment. The first item goes out
    // and back twice, the second once, and then the second stays at (4,9) while the first is at
    // (1,1). They merge from there. Cells (2,1) and (5,9) to (7,9) are empty by then, which leaves
    // room for the two items from the holder. Seven moves, one merge and two holder moves make
    // ten.
    const Platform::Array<MergeBoardAction> actions{
        move(first, {7, 9}),
        move(first, {1, 1}),
        move(second, {6, 9}),
        move(second, {2, 1}),
        move(first, {5, 9}),
        move(first, {1, 1}),
        move(second, {4, 9}),
        MergeBoardAction::Create("MergeItems", {Text("MetaMergeBoard"), Text(first), Text(second)}),
        MergeBoardAction::Create("MoveMergeItemFromHolder", {Text("MetaMergeBoard")}),
        MergeBoardAction::Create("MoveMergeItemFromHolder", {Text("MetaMergeBoard")}),
    };
    for (auto _ : state) {
        state.PauseTiming();
        // A replay uses up the pair and the holder, so the original board is stored again first,
        // with the timer paused.
        database->Upsert(board, {}, "Bench");
        state.ResumeTiming();
        auto task = service->ValidateMergeActions("MetaMergeBoard", actions, {});
        // The service's task needs frames to go forward, and this loop is the one running them.
        // The clock stands still meanwhile, so no simulated time passes.
        while (!task.IsCompleted()) {
            scheduler.RunFrame();
        }
        // Without this check a refused queue would be timed as if it were a full replay.
        // SkipWithError marks the run as failed but does not leave the loop, so the break is
        // needed too.
        if (task.Result().IsError()) {
            state.SkipWithError(task.Result().DeveloperErrorMessage.c_str());
            break;
        }
    }
}
BENCHMARK(ValidateMergeActionsTenActions);

}  // namespace
