// Start-up of the game program: from process start to "Initialization successful!" in a headless
// run on a fresh data folder, beside the process started with --frames 0 (it exits before its first
// frame). The program is the release build's quellmark beside this benchmark.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "brief.h"

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path FreshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quellmark-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    return pattern;
}

// Seconds from the start of the process to the first output line holding `marker` (to its exit when
// `marker` is empty); negative when the line never came.
double TimeTo(const std::string& arguments, const std::string& marker) {
    const std::filesystem::path data = FreshFolder();
    const std::string command = std::string("'") + QUELLMARK_PROGRAM + "' " + arguments + " --data '" +
                                data.string() + "' 2>&1";
    const Clock::time_point start = Clock::now();
    FILE* output = popen(command.c_str(), "r");
    double seconds = -1;
    char line[4096];
    while (output != nullptr && std::fgets(line, sizeof line, output) != nullptr) {
        if (!marker.empty() && seconds < 0 && std::string(line).find(marker) != std::string::npos) {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    if (output != nullptr) {
        pclose(output);
    }
    if (marker.empty()) {
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    std::filesystem::remove_all(data);
    return seconds;
}

void BM_ProcessBaseline(benchmark::State& state) {
    for (auto _ : state) {
        state.SetIterationTime(TimeTo("--headless --frames 0", ""));
    }
}

void BM_StartUpToInitialized(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = TimeTo("--headless --frames 600", "Initialization successful!");
        if (seconds < 0) {
            state.SkipWithError("the program never logged \"Initialization successful!\"");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

}  // namespace

BENCHMARK(BM_ProcessBaseline)->UseManualTime()->Iterations(BenchIterations(10))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToInitialized)->UseManualTime()->Iterations(BenchIterations(10))->Unit(benchmark::kMillisecond);
