// JSON with type names over a merge board of 60 items, beside nlohmann-json's own dump and parse of
// the same document.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_writer.h"

namespace BenchRecords {

// Plain records with defaulted comparison; the registrations further down are what make them
// readable and writable as JSON.
struct BoardPosition {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const BoardPosition&) const = default;
};

struct MergeItem {
    Platform::String Id;
    Platform::String ItemType;
    int32_t Level = 0;
    BoardPosition Position;
    Platform::DateTime CreatedAt;
    bool IsLocked = false;
    double Progress = 0;
    bool operator==(const MergeItem&) const = default;
};

struct MergeBoard {
    Platform::String Id;
    int32_t Width = 0;
    int32_t Height = 0;
    Platform::List<MergeItem> Items;
    bool operator==(const MergeBoard&) const = default;
};

}  // namespace BenchRecords

KORVEL_TYPE(BenchRecords::BoardPosition, "Korvel.Services.BoardPosition", "Korvel.Models") {
    type.Field("X", &Self::X).Field("Y", &Self::Y);
}

// The reader and writer work from this list, so a field missing here would be left out of the
// typed benchmarks and also of the nlohmann ones, whose text comes from the same writer.
KORVEL_TYPE(BenchRecords::MergeItem, "Korvel.Models.MergeItemModel", "Korvel.Models") {
    type.Field("Id", &Self::Id)
        .Field("ItemType", &Self::ItemType)
        .Field("Level", &Self::Level)
        .Field("Position", &Self::Position)
        .Field("CreatedAt", &Self::CreatedAt)
        .Field("IsLocked", &Self::IsLocked)
        .Field("Progress", &Self::Progress);
}

KORVEL_TYPE(BenchRecords::MergeBoard, "Korvel.Models.MergeBoardModel", "Korvel.Models") {
    type.Field("Id", &Self::Id).Field("Width", &Self::Width).Field("Height", &Self::Height).Field("Items", &Self::Items);
}

namespace {

using namespace BenchRecords;

// Everything but the item ids is fixed by the index. The ids are new on each call but have the
// same length, so documents from separate calls differ in content and not in size.
MergeBoard Board() {
    MergeBoard board;
    board.Id = "MainBoard";
    board.Width = 7;
    board.Height = 9;
    const char* chains[] = {"Wood", "Stone", "Flower", "Coin", "Chest"};
    for (int i = 0; i < 60; ++i) {
        MergeItem item;
        item.Id = Platform::Guid::NewGuid().ToString();
        item.ItemType = chains[i % 5];
        item.Level = 1 + i % 8;
        // Fills rows of 7 from the top, zero-based: item 59 lands in column 3, row 8. The 9 rows
        // have 63 cells, so three stay free.
        item.Position = {i % 7, i / 7};
        // The remainders keep each part valid: days run from 1 to 28 and hours from 0 to 23. Item
        // 30 gets day 3 at 06:30:30.
        item.CreatedAt = Platform::DateTime(2024, 1, 1 + i % 28, i % 24, i % 60, i % 60, i, Platform::DateTimeKind::Utc);
        item.IsLocked = i % 3 == 0;
        // Sevenths have no short decimal form, so most items make the writer and parser handle a
        // full-length double; each seventh item gives a whole number.
        item.Progress = i / 7.0;
        board.Items.push_back(item);
    }
    return board;
}

// The board is built before the loop, so generating ids and dates is not timed.
void WriteTyped(benchmark::State& state) {
    const MergeBoard board = Board();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Platform::WriteJson(board));
    }
}
BENCHMARK(WriteTyped);

// Starts from the typed writer's own output, so both sides write the same content. ordered_json
// keeps the members in written order, where the default json type would sort them. The 2 asks dump
// for indented text.
void NlohmannDump(benchmark::State& state) {
    const auto document = nlohmann::ordered_json::parse(Platform::WriteJson(Board()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(document.dump(2));
    }
}
BENCHMARK(NlohmannDump);

void ReadTyped(benchmark::State& state) {
    const std::string text = Platform::WriteJson(Board());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Platform::ReadJson<MergeBoard>(text));
    }
    // Bytes over all iterations let the library report throughput, a figure that can be set beside
    // NlohmannParse directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadTyped);

void NlohmannParse(benchmark::State& state) {
    const std::string text = Platform::WriteJson(Board());
    for (auto _ : state) {
        // Builds a generic document tree, whereas ReadTyped fills the structs, so the two do
        // different work on text of the same shape.
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(NlohmannParse);

void WritePlain(benchmark::State& state) {
    const MergeBoard board = Board();
    for (auto _ : state) {
        // Turns off both type names and indentation; the gap to WriteTyped shows what those two
        // cost together, not each alone.
        benchmark::DoNotOptimize(Platform::WriteJson(board, {.TypeNames = false, .Indented = false}));
    }
}
BENCHMARK(WritePlain);

}  // namespace
