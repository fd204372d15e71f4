/*
 * Exercises the coroutine Task: eager start, results, faults, cancellation, completion sources,
 * delays and teardown. The small coroutines below suspend on frames or on other tasks, and the
 * fixture's RunFrames moves time forward so that a test can look at a task between frames. Tasks
 * driven by a TaskCompletionSource need no frame at all: setting the result resumes their
 * awaiters. The last tests cover stack depth and what happens to waiters whose producer goes away.
 */
#include "platform/runtime/task.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/cancellation.h"
#include "support/frame_fixture.h"

using namespace Platform;

namespace {

class TaskTest : public Testing::FrameFixture {};

Task<int> AddOneAfterFrames(int value, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
    }
    co_return value + 1;
}

Task<int> Chain(Task<int> previous) { co_return co_await previous + 1; }

Task<> Throws() {
    throw InvalidOperationException("boom");
    // Unreachable, but co_return is what makes this function a coroutine. Without it the exception
    // would leave the call itself instead of being stored in the task.
    co_return;
}

Task<> ThrowsCancel() {
    throw OperationCanceledException();
    co_return;
}

}  // namespace

TEST_F(TaskTest, StartsEagerlyAndCompletesOnALaterFrame) {
    // The body runs to its first await at once. With three awaits, two frames leave one pending
    // and the third lets it return 4 + 1.
    Task<int> task = AddOneAfterFrames(4, 3);
    EXPECT_FALSE(task.IsCompleted());
    RunFrames(2);
    EXPECT_FALSE(task.IsCompleted());
    RunFrames(1);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), 5);
}

TEST_F(TaskTest, FaultHoldsExactlyTheThrownError) {
    Task<> task = Throws();
    ASSERT_TRUE(task.IsFaulted());
    ASSERT_EQ(task.Exception()->InnerExceptions().size(), 1u);
    EXPECT_TRUE(Is<InvalidOperationException>(task.Exception()->InnerExceptions()[0]));
    // Reading the result wraps the error in an AggregateException, whereas co_await rethrows the
    // inner error itself, as the next test shows.
    EXPECT_THROW(task.Result(), AggregateException);
}

TEST_F(TaskTest, AwaitingAFaultRaisesTheFirstInnerError) {
    // The lambda captures nothing. Its closure dies at the end of this statement, so a captured
    // value would dangle in a coroutine that resumed later.
    auto awaiter = []() -> Task<std::string> {
        try {
            co_await Throws();
        } catch (const InvalidOperationException& e) {
            co_return e.Message();
        }
        co_return "none";
    }();
    EXPECT_EQ(awaiter.Result(), "boom");
}

TEST_F(TaskTest, ThrownCancellationEndsCancelled) {
    Task<> task = ThrowsCancel();
    EXPECT_TRUE(task.IsCanceled());
    // A cancelled task carries no exception object, although reading its result still throws.
    EXPECT_EQ(task.Exception(), nullptr);
    try {
        task.Result();
        FAIL();
    } catch (const AggregateException& e) {
        ASSERT_EQ(e.InnerExceptions().size(), 1u);
        // The body threw OperationCanceledException, but the aggregate holds a
        // TaskCanceledException.
        EXPECT_TRUE(Is<TaskCanceledException>(e.InnerExceptions()[0]));
    }
}

TEST_F(TaskTest, CompletionSourceResumesEveryAwaiter) {
    TaskCompletionSource<int> source;
    Task<int> first = Chain(source.GetTask());
    Task<int> second = Chain(source.GetTask());
    EXPECT_FALSE(first.IsCompleted());
    source.SetResult(1);
    EXPECT_EQ(first.Result(), 2);
    EXPECT_EQ(second.Result(), 2);
    // A result can be set once; a later attempt returns false.
    EXPECT_FALSE(source.TrySetResult(3));
}

// Permanent tasks are shared by every caller of a hot path and awaited, copied and dropped freely.
TEST_F(TaskTest, PermanentTasksAreFinishedAndOutliveEveryCopy) {
    // Kept for the whole run, as their users keep them.
    static const Task<int> answer = PermanentFromResult(7);
    static const Task<> done = PermanentCompletedTask();
    {
        std::vector<Task<int>> copies(100, answer);
        Task<int> awaited = Chain(copies.back());
        // Drops all hundred copies, including the one Chain was given, before the result is read.
        copies.clear();
        EXPECT_EQ(awaited.Result(), 8);
    }
    ASSERT_TRUE(answer.IsCompletedSuccessfully());
    EXPECT_EQ(answer.Result(), 7);
    EXPECT_EQ(Task<int>(answer), answer) << "a copy is the same task";
    // The task is a parameter, not a capture, so the coroutine frame holds its own copy.
    auto awaitDone = [](Task<> task) -> Task<int> {
        co_await task;
        co_return 1;
    };
    EXPECT_EQ(awaitDone(done).Result(), 1);
    EXPECT_TRUE(done.IsCompletedSuccessfully());
    EXPECT_FALSE(done.IsFaulted());
}

TEST_F(TaskTest, AwaitsManyCompletedTasksWithoutGrowingTheStack) {
    auto loop = []() -> Task<int> {
        int sum = 0;
        // Each await finds a finished task. Were every one to resume through a nested call, this
        // many rounds would exhaust the stack.
        for (int i = 0; i < 100'000; ++i) {
            sum += co_await FromResult(1);
        }
        co_return sum;
    }();
    EXPECT_EQ(loop.Result(), 100'000);
}

TEST_F(TaskTest, LongChainOfSynchronousCompletionsKeepsTheStackFlat) {
    TaskCompletionSource<int> source;
    Task<int> last = source.GetTask();
    for (int i = 0; i < 100'000; ++i) {
        // Every link waits on the one before, so the single SetResult below sets off 100'000
        // completions in a row, each adding one to the initial 0.
        last = Chain(last);
    }
    source.SetResult(0);
    EXPECT_EQ(last.Result(), 100'000);
}

TEST_F(TaskTest, AbandonedWaitersAreTornDownWithoutLeaking) {
    Task<int> waiting;
    {
        TaskCompletionSource<int> source;
        // The source dies at the end of this scope, and the waiter then stays incomplete rather
        // than faulted or cancelled.
        waiting = Chain(source.GetTask());
    }
    EXPECT_FALSE(waiting.IsCompleted());
    Task<int> framed = AddOneAfterFrames(1, 1000);  // destroyed with the scheduler
    RunFrames(1);
}

TEST_F(TaskTest, DelayFinishesOnTheFirstFrameAfterItsTime) {
    // Frames end at 100, 200 and 300 ms, so the 250 ms delay finishes on the third.
    frameTime = TimeSpan::FromMilliseconds(100);
    Task<> delay = Delay(TimeSpan::FromMilliseconds(250));
    RunFrames(2);
    EXPECT_FALSE(delay.IsCompleted());
    RunFrames(1);
    EXPECT_TRUE(delay.IsCompletedSuccessfully());
}

TEST_F(TaskTest, DelayEndsCancelledAfterItsTokenIs) {
    CancellationTokenSource source;
    Task<> delay = Delay(TimeSpan::FromSeconds(10), source.Token());
    RunFrames(1);
    source.Cancel();
    // Cancelling does not finish the delay on the spot; it ends on the next frame, long before its
    // ten seconds.
    EXPECT_FALSE(delay.IsCompleted());
    RunFrames(1);
    EXPECT_TRUE(delay.IsCanceled());
}

namespace {

Task<int> AwaitWhileRegistered(Task<int> task, CancellationToken ct, std::shared_ptr<int> calls) {
    // The registration is a local of the coroutine, so it lasts as long as the frame does.
    auto registration = ct.Register([calls] { ++*calls; });
    co_return co_await task;
}

Task<int> HoldTheOnlySource(std::shared_ptr<TaskCompletionSource<int>> source, Task<int> awaited) {
    // Once the pointer is reset, this copy in the frame is what keeps the producer alive.
    TaskCompletionSource<int> held = *source;
    source.reset();
    co_return co_await awaited;
}

}  // namespace

TEST_F(TaskTest, AbandonmentCascadesAndReleasesWhatTheFramesHeld) {
    // The inner waiter's producer lives only in the outer waiter's frame: dropping the outer producer
    // tears down both frames, and with them the registration on the token.
    CancellationTokenSource cancellation;
    auto calls = std::make_shared<int>(0);
    auto innerSource = std::make_shared<TaskCompletionSource<int>>();
    Task<int> inner = AwaitWhileRegistered(innerSource->GetTask(), cancellation.Token(), calls);
    Task<int> outer;
    {
        TaskCompletionSource<int> outerSource;
        // The move matters: a source still held by the test would keep the inner task's producer
        // alive and the teardown would stop at the outer frame.
        outer = HoldTheOnlySource(std::move(innerSource), outerSource.GetTask());
    }
    EXPECT_FALSE(inner.IsCompleted());
    EXPECT_FALSE(outer.IsCompleted());
    cancellation.Cancel();
    // A registration that had survived would have raised this to 1.
    EXPECT_EQ(*calls, 0);
}
