#pragma once

#include <cstdlib>

// A brief run (scripts/run-bench.sh --brief, as CI runs it) shows that every benchmark still builds
// and runs; its figures mean nothing. Benchmarks that fix their own iteration count run them once.
inline bool BriefBenchRun() {
    const char* brief = std::getenv("KORVEL_BENCH_BRIEF");
    return brief != nullptr && *brief != '\0' && *brief != '0';
}

inline int BenchIterations(int iterations) {
    return BriefBenchRun() ? 1 : iterations;
}
