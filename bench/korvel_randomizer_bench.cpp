// The cost of a seeded draw, which rebuilds the generator every time (a 54-step fill and four
// passes over 55 entries), and of a new board item's identifier (a draw plus SHA-1).
#include <benchmark/benchmark.h>

#include "foundation/guid_utility.h"
#include "foundation/korvel_randomizer.h"

namespace {

void BM_SeededBoundedDraw(benchmark::State& state) {
    int32_t seed = 42;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Korvel::Shared::KorvelRandomizer::GetNext(seed, 0, 64));
    }
}
BENCHMARK(BM_SeededBoundedDraw);

void BM_CreateSeededAsString(benchmark::State& state) {
    int32_t seed = 42;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Korvel::Shared::GuidUtility::CreateSeededAsString(seed));
    }
}
BENCHMARK(BM_CreateSeededAsString);

}  // namespace
