// The database's hot path (an upsert delivering to one subscriber, a read by id) beside a bare hash
// map doing the same copies of the same record.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/in_memory_database.h"
#include "data/store_models.h"
#include "foundation/korvel_logger.h"

namespace {

using Korvel::Models::ResourceModel;

// Small enough that the loops wrap round many times: after the first 64 iterations an insert
// replaces a record already stored, so the stores stop growing and the steady cost is what gets
// measured.
constexpr int RecordCount = 64;

// The contents depend on the index alone, so every benchmark here works on equal records and their
// figures can be compared.
std::vector<ResourceModel> Records() {
    std::vector<ResourceModel> records;
    for (int i = 0; i < RecordCount; ++i) {
        records.emplace_back("Resource" + std::to_string(i), i, 0, Platform::DateTime());
    }
    return records;
}

// Drops every message, so no output is timed. Whatever a caller spends on building the message
// strings still counts.
class NullLogger final : public Korvel::Shared::IKorvelLogger {
public:
    void Log(Korvel::Shared::LoggingLevel, const Platform::String&, const Platform::String&) override {}
    void LogColor(Korvel::Shared::LoggingLevel, const Platform::String&, const Platform::String&,
                  const Platform::String&) override {}
    void LogObjectJson(Korvel::Shared::LoggingLevel, const std::string&, const Platform::String&) override {}
};

// Differs from the next benchmark in the subscription alone, so the gap between the two figures is
// the price of delivering to one listener.
void DatabaseUpsertWithOneSubscriber(benchmark::State& state) {
    auto database = std::make_shared<Korvel::Services::InMemoryDatabase>(std::make_shared<NullLogger>());
    int64_t seen = 0;
    // The handle is kept in a local for the whole loop. It is declared after seen, so it is
    // destroyed first, while the counter its callback refers to still exists. The filter accepts
    // every record, so each upsert counts as a match.
    auto subscription = database->Subscribe<ResourceModel>(
        [&seen](const ResourceModel& model, Platform::CancellationToken) { seen += model.Amount; },
        [](const auto&) { return true; }, {});
    const std::vector<ResourceModel> records = Records();
    std::size_t next = 0;
    for (auto _ : state) {
        database->Upsert(records[next], {}, "Bench");
        // Steps 0, 1, ... 63 and back to 0. The same step stands in every loop here, so its small
        // cost is the same on both sides of a comparison.
        next = (next + 1) % records.size();
    }
    // Marks the sum as used, so the compiler cannot drop the additions that lead to it.
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(DatabaseUpsertWithOneSubscriber);

void DatabaseUpsertWithoutSubscriber(benchmark::State& state) {
    auto database = std::make_shared<Korvel::Services::InMemoryDatabase>(std::make_shared<NullLogger>());
    const std::vector<ResourceModel> records = Records();
    std::size_t next = 0;
    for (auto _ : state) {
        database->Upsert(records[next], {}, "Bench");
        next = (next + 1) % records.size();
    }
}
BENCHMARK(DatabaseUpsertWithoutSubscriber);

// Pays for a hash of the id and a copy of the record, without the database's own work.
void BareMapInsert(benchmark::State& state) {
    std::unordered_map<std::string, ResourceModel> map;
    const std::vector<ResourceModel> records = Records();
    std::size_t next = 0;
    for (auto _ : state) {
        const ResourceModel& record = records[next];
        // insert_or_assign overwrites an existing entry, as an upsert does; plain insert would
        // leave the old record and skip the copy from the second pass on.
        map.insert_or_assign(record.ID.Value(), record);
        next = (next + 1) % records.size();
    }
    benchmark::DoNotOptimize(map);
}
BENCHMARK(BareMapInsert);

// The subscriber case also hands the change to one listener: the same map insert, then one call
// through std::function with the stored record. BareMapInsert stays the baseline of record.
void BareMapInsertAndOneCall(benchmark::State& state) {
    std::unordered_map<std::string, ResourceModel> map;
    int64_t seen = 0;
    // Held as std::function, not as a bare lambda, so the call goes through type erasure and is
    // harder to inline away.
    const std::function<void(const ResourceModel&)> listener = [&seen](const ResourceModel& model) {
        seen += model.Amount;
    };
    const std::vector<ResourceModel> records = Records();
    std::size_t next = 0;
    for (auto _ : state) {
        const ResourceModel& record = records[next];
        // insert_or_assign returns an iterator and a flag; first->second is the record inside the
        // map, so the listener sees the stored copy and not the source.
        listener(map.insert_or_assign(record.ID.Value(), record).first->second);
        next = (next + 1) % records.size();
    }
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(BareMapInsertAndOneCall);

// The records are stored before the timed loop, so each read finds its id and the cost of a miss
// is not part of the figure.
void DatabaseGetById(benchmark::State& state) {
    auto database = std::make_shared<Korvel::Services::InMemoryDatabase>(std::make_shared<NullLogger>());
    const std::vector<ResourceModel> records = Records();
    for (const ResourceModel& record : records) {
        database->Upsert(record, {}, "Bench");
    }
    std::size_t next = 0;
    int64_t total = 0;
    for (auto _ : state) {
        total += database->Get<ResourceModel>(records[next].ID, "Bench").Amount;
        next = (next + 1) % records.size();
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(DatabaseGetById);

void BareMapFind(benchmark::State& state) {
    std::unordered_map<std::string, ResourceModel> map;
    const std::vector<ResourceModel> records = Records();
    for (const ResourceModel& record : records) {
        map.insert_or_assign(record.ID.Value(), record);
    }
    std::size_t next = 0;
    int64_t total = 0;
    for (auto _ : state) {
        // Copies the record on purpose: binding a reference would leave out a cost this baseline
        // is meant to include. The iterator is dereferenced without a check because every id
        // looked up was inserted above.
        const ResourceModel copy = map.find(records[next].ID.Value())->second;
        total += copy.Amount;
        next = (next + 1) % records.size();
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BareMapFind);

}  // namespace
