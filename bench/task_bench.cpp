// The cost of frame-polled waiting: one frame with 1,000 pending WithCancel waits, against a loop of
// 1,000 calls through std::function; and an await of a completed Task<int>, against a plain call.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "foundation/task_extension.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/frame_scheduler.h"

using namespace Platform;
namespace TE = Korvel::Shared::TaskExtension;

namespace {

// The number of waits and the number of plain calls, kept equal so that the two timings compare
// one to one.
constexpr int Waits = 1000;

// Nothing completes the task behind the waits and nothing cancels the token, so all 1,000 waits
// stay pending and each iteration runs the same frame. The waits are declared last and so are
// destroyed before the token source, the scope and the scheduler.
void BM_FrameWith1000PendingWithCancel(benchmark::State& state) {
    ManualClock clock;
    FrameScheduler scheduler(clock);
    FrameScheduler::Scope scope(scheduler);
    TaskCompletionSource<int> never;
    CancellationTokenSource cts;
    std::vector<Task<int>> waits;
    waits.reserve(Waits);
    for (int i = 0; i < Waits; ++i) {
        waits.push_back(TE::WithCancel(never.GetTask(), cts.Token()));
    }
    for (auto _ : state) {
        scheduler.RunFrame();
    }
    benchmark::DoNotOptimize(waits.data());
}
BENCHMARK(BM_FrameWith1000PendingWithCancel);

void BM_Baseline1000StdFunctionCalls(benchmark::State& state) {
    int counter = 0;
    // The vector holds 1,000 copies of one lambda, all adding to the same counter.
    std::vector<std::function<void()>> calls(Waits, [&counter] { benchmark::DoNotOptimize(++counter); });
    for (auto _ : state) {
        for (auto& call : calls) {
            call();
        }
    }
}
BENCHMARK(BM_Baseline1000StdFunctionCalls);

Task<int> AwaitCompleted(Task<int> task) { co_return co_await task; }

void BM_AwaitCompletedTask(benchmark::State& state) {
    Task<int> done = FromResult(42);
    for (auto _ : state) {
        // No frame is run here, so Result() counts on the coroutine having finished within the
        // call.
        Task<int> awaited = AwaitCompleted(done);
        benchmark::DoNotOptimize(awaited.Result());
    }
}
BENCHMARK(BM_AwaitCompletedTask);

// Inlined, 41 + 1 could be worked out at compile time, leaving no call to measure.
__attribute__((noinline)) int PlainCall(int value) { return value + 1; }

void BM_BaselinePlainCall(benchmark::State& state) {
    int value = 41;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainCall(value));
    }
}
BENCHMARK(BM_BaselinePlainCall);

}  // namespace
