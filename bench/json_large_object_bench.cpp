// One object of 80,000 members (a large attribution payload, a preference file after years of play):
// reading it must cost time linear in its members. Beside nlohmann-json's parse of the same text:
// the sorted document (linear-logarithmic) and the ordered one, whose member lookup made every read
// quadratic.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/preference_store.h"
#include "platform/runtime/dictionary.h"
#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_token.h"

namespace {

// Sets the size of both the JSON object and the preference folder; the benchmark names spell out
// 80000 and would have to change with it.
constexpr int Members = 80'000;

// The text is built on the first call and kept until the program ends, so all benchmarks parse the
// very same string and later calls cost next to nothing.
const std::string& ObjectText() {
    static const std::string text = [] {
        std::string out = "{";
        for (int i = 0; i < Members; ++i) {
            // Gives "member-0": 0 and then , "member-1": 1, so the comma goes before every member
            // but the first. The parentheses are needed because + binds tighter than the
            // conditional. All names are distinct, so no member replaces another.
            out += (i == 0 ? "\"member-" : ", \"member-") + std::to_string(i) + "\": " + std::to_string(i);
        }
        return out + "}";
    }();
    return text;
}

// Stops at the token tree; the two benchmarks after it read the same text into values.
void ParseJson80000Members(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Platform::ParseJson(ObjectText()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ObjectText().size()));
}
BENCHMARK(ParseJson80000Members)->Unit(benchmark::kMillisecond);

void ReadUntyped80000Members(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Platform::ReadJsonObject(ObjectText()));
    }
}
BENCHMARK(ReadUntyped80000Members)->Unit(benchmark::kMillisecond);

// Adds the conversion of each value to a 64-bit integer and its insertion into a typed dictionary.
void ReadDictionary80000Members(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Platform::ReadJson<Platform::Dictionary<Platform::String, int64_t>>(ObjectText()));
    }
}
BENCHMARK(ReadDictionary80000Members)->Unit(benchmark::kMillisecond);

void NlohmannParse80000Members(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(ObjectText()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ObjectText().size()));
}
BENCHMARK(NlohmannParse80000Members)->Unit(benchmark::kMillisecond);

void NlohmannOrderedParse80000Members(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(ObjectText()));
    }
}
// Held to a single iteration because each new name is compared with all those before it: about
// 80,000 x 79,999 / 2, or 3.2 billion comparisons per parse.
BENCHMARK(NlohmannOrderedParse80000Members)->Unit(benchmark::kMillisecond)->Iterations(1);

// A preference folder holding 80,000 keys, made once per run.
class PreferenceFolder {
public:
    // mkdtemp replaces the six X characters in the buffer it is given, so the pattern must be a
    // writable string ending in them. The store is a local: it is saved and then destroyed before
    // any benchmark opens the folder.
    PreferenceFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvel-bench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        Platform::PreferenceStore store(path_);
        for (int i = 0; i < Members; ++i) {
            store.SetString("com.korvel.quellmark-Record" + std::to_string(i), "{\"Value\": " + std::to_string(i) + "}");
        }
        store.Save();
    }
    // The error_code overload reports failure without throwing, which matters in a destructor; a
    // folder that cannot be removed is left behind.
    ~PreferenceFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Created on first use, so a run that filters out the preference benchmarks writes no files. The
// static's destructor removes the folder at normal program exit.
const PreferenceFolder& Folder() {
    static const PreferenceFolder folder;
    return folder;
}

void PreferenceStoreOpen80000Keys(benchmark::State& state) {
    for (auto _ : state) {
        // A new store in each iteration, so opening is what gets timed. The lookup of a key known
        // to exist makes the loaded contents matter.
        Platform::PreferenceStore store(Folder().Path());
        benchmark::DoNotOptimize(store.HasKey("com.korvel.quellmark-Record1"));
    }
}
BENCHMARK(PreferenceStoreOpen80000Keys)->Unit(benchmark::kMillisecond);

void PreferenceStoreSave80000Keys(benchmark::State& state) {
    // Opened once outside the loop, so loading the 80,000 keys is not part of the figure.
    Platform::PreferenceStore store(Folder().Path());
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.Save());
    }
}
BENCHMARK(PreferenceStoreSave80000Keys)->Unit(benchmark::kMillisecond);

}  // namespace
