#include "foundation/task_extension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/task_extension_joins.h"
#include "support/frame_fixture.h"

using namespace Platform;
namespace TE = Korvel::Shared::TaskExtension;

namespace {

class TaskExtensionTest : public Testing::FrameFixture {};

// A task whose outcome the test sets from outside, frame by frame.
template <typename T>
struct Controlled {
    TaskCompletionSource<T> source;
    Task<T> task = source.GetTask();
};

template <typename T>
Task<T> FaultWith(ExceptionPtr error) {
    return Task<T>::FromException(std::move(error));
}

ExceptionPtr Boom(const char* text = "boom") { return std::make_shared<InvalidOperationException>(text); }

// Runs the awaiter of a wrapper and records how it ended.
template <typename T>
struct Outcome {
    Task<> observer;
    ExceptionPtr error;
    std::optional<T> value;
};

template <typename T>
Task<> Observe(Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        outcome->value = co_await task;
    } catch (...) {
        outcome->error = CaptureCurrentException();
    }
}

template <typename T>
std::shared_ptr<Outcome<T>> Watch(Task<T> task) {
    auto outcome = std::make_shared<Outcome<T>>();
    outcome->observer = Observe(task, outcome);
    return outcome;
}

}  // namespace

TEST_F(TaskExtensionTest, WithCancelSeesCompletionOneFrameStepLater) {
    Controlled<int> work;
    Task<int> wrapped = TE::WithCancel(work.task, CancellationToken::None(), "Test");
    RunFrames(2);
    work.source.SetResult(5);  // finishes "in frame 3"
    EXPECT_FALSE(wrapped.IsCompleted());
    RunFrames(1);
    ASSERT_TRUE(wrapped.IsCompletedSuccessfully());
    EXPECT_EQ(wrapped.Result(), 5);
}

TEST_F(TaskExtensionTest, WithCancelCancellationInTheSameStepWins) {
    Controlled<int> work;
    CancellationTokenSource cts;
    Task<int> wrapped = TE::WithCancel(work.task, cts.Token());
    RunFrames(2);
    work.source.SetResult(5);
    cts.Cancel();
    RunFrames(1);
    EXPECT_TRUE(wrapped.IsCanceled());
}

namespace {

// Waits through WithCancel and notes its name when the wait ends, in upper case when cancelled.
Task<> NoteWhenDone(Task<int> task, CancellationToken ct, std::string* log, char name) {
    try {
        co_await TE::WithCancel(task, ct);
        *log += name;
    } catch (const OperationCanceledException&) {
        *log += static_cast<char>(name - 'a' + 'A');
    }
}

}  // namespace

TEST_F(TaskExtensionTest, PendingWaitsEndAtTheirTurnInTheFrameOfTheChange) {
    // Queued in the order a, b, the changer, c, d: in the third frame the changer finishes the task
    // and cancels the token at its turn, so c and d, asked after it, end in that frame, and a and b,
    // asked before it, in the next. Until then every wait is only asked, and keeps its place.
    Controlled<int> work;
    Controlled<int> never;
    CancellationTokenSource cts;
    std::string log;
    std::vector<Task<>> waits;
    waits.push_back(NoteWhenDone(work.task, CancellationToken::None(), &log, 'a'));
    waits.push_back(NoteWhenDone(never.task, cts.Token(), &log, 'b'));
    Task<> changer = [](Controlled<int>* finished, CancellationTokenSource source, std::string* note) -> Task<> {
        for (int frame = 0; frame < 3; ++frame) {
            co_await NextFrame();
        }
        finished->source.SetResult(1);
        source.Cancel();
        *note += '!';
    }(&work, cts, &log);
    waits.push_back(NoteWhenDone(work.task, CancellationToken::None(), &log, 'c'));
    waits.push_back(NoteWhenDone(never.task, cts.Token(), &log, 'd'));
    RunFrames(2);
    EXPECT_EQ(log, "");
    EXPECT_EQ(scheduler.PendingCount(), 5U);
    RunFrames(1);
    EXPECT_EQ(log, "!cD");
    RunFrames(1);
    EXPECT_EQ(log, "!cDaB");
    EXPECT_EQ(scheduler.PendingCount(), 0U);
}

TEST_F(TaskExtensionTest, WithCancelOnAnAlreadyCancelledTokenThrowsAtTheCall) {
    CancellationTokenSource cts;
    cts.Cancel();
    EXPECT_TRUE(TE::WithCancel(FromResult(1), cts.Token()).IsCanceled());
    EXPECT_TRUE(TE::WithCancel(CompletedTask(), cts.Token()).IsCanceled());
}

TEST_F(TaskExtensionTest, WithCancelOnCompletedWorkCostsNoFrame) {
    EXPECT_EQ(TE::WithCancel(FromResult(7), CancellationToken::None()).Result(), 7);
    EXPECT_TRUE(TE::WithCancel(CompletedTask(), CancellationToken::None()).IsCompletedSuccessfully());
}

TEST_F(TaskExtensionTest, WithCancelOnACancelledTask) {
    // Without a result a cancelled task counts as success; with one it is an aggregate of one
    // task-cancelled error.
    EXPECT_TRUE(TE::WithCancel(Task<>::FromCanceled(), CancellationToken::None()).IsCompletedSuccessfully());
    auto outcome = Watch(TE::WithCancel(Task<int>::FromCanceled(), CancellationToken::None()));
    auto aggregate = As<AggregateException>(outcome->error);
    ASSERT_NE(aggregate, nullptr);
    ASSERT_EQ(aggregate->InnerExceptions().size(), 1u);
    EXPECT_TRUE(Is<TaskCanceledException>(aggregate->InnerExceptions()[0]));
}

TEST_F(TaskExtensionTest, WithCancelFlatteningRules) {
    auto nested = std::make_shared<AggregateException>(std::vector<ExceptionPtr>{Boom("a"), Boom("b")});
    // With a result: one flat aggregate of the innermost errors.
    auto typed = Watch(TE::WithCancel(FaultWith<int>(nested), CancellationToken::None()));
    auto flat = As<AggregateException>(typed->error);
    ASSERT_NE(flat, nullptr);
    ASSERT_EQ(flat->InnerExceptions().size(), 2u);
    EXPECT_EQ(flat->InnerExceptions()[0]->Message(), "a");
    EXPECT_EQ(flat->InnerExceptions()[1]->Message(), "b");
    // Without a result: the task's own aggregate, nesting included.
    auto plain = Watch([](Task<> t) -> Task<int> {
        co_await TE::WithCancel(t, CancellationToken::None());
        co_return 0;
    }(FaultWith<void>(nested)));
    auto unchanged = As<AggregateException>(plain->error);
    ASSERT_NE(unchanged, nullptr);
    ASSERT_EQ(unchanged->InnerExceptions().size(), 1u);
    EXPECT_TRUE(Is<AggregateException>(unchanged->InnerExceptions()[0]));
}

TEST_F(TaskExtensionTest, AbandonedWorkRunsOnAndItsFaultIsReportedNowhere) {
    bool finished = false;
    auto work = [](bool* flag) -> Task<int> {
        for (int i = 0; i < 5; ++i) {
            co_await NextFrame();
        }
        *flag = true;
        throw InvalidOperationException("late fault");
    }(&finished);
    CancellationTokenSource cts;
    Task<int> wrapped = TE::WithCancel(work, cts.Token());
    RunFrames(1);
    cts.Cancel();
    RunFrames(1);
    EXPECT_TRUE(wrapped.IsCanceled());
    RunFrames(10);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(work.IsFaulted());
    EXPECT_TRUE(wrapped.IsCanceled());
}

TEST_F(TaskExtensionTest, WaitUntil) {
    CancellationTokenSource cts;
    cts.Cancel();
    EXPECT_TRUE(TE::WaitUntil([] { return true; }, cts.Token()).IsCompletedSuccessfully());
    Task<> waiting = TE::WaitUntil([] { return false; }, cts.Token());
    EXPECT_FALSE(waiting.IsCompleted());
    RunFrames(1);
    EXPECT_TRUE(waiting.IsCanceled());

    int calls = 0;
    Task<bool> timed = TE::WaitUntil([&calls] { return ++calls > 100; }, CancellationToken::None(), TimeSpan());
    EXPECT_EQ(calls, 1);
    RunFrames(1);
    ASSERT_TRUE(timed.IsCompleted());
    EXPECT_FALSE(timed.Result());
}

TEST_F(TaskExtensionTest, ToTaskStepsOncePerFrame) {
    int steps = 0;
    Task<> routine = TE::ToTask([&steps] { return ++steps <= 3; }, CancellationToken::None());
    EXPECT_EQ(steps, 1);
    RunFrames(2);
    EXPECT_FALSE(routine.IsCompleted());
    RunFrames(1);
    EXPECT_TRUE(routine.IsCompletedSuccessfully());
    EXPECT_EQ(steps, 4);
}

TEST_F(TaskExtensionTest, AndAwaitsBothInOrder) {
    EXPECT_TRUE(TE::And(FromResult(true), FromResult(true)).Result());
    EXPECT_FALSE(TE::And(FromResult(true), FromResult(false)).Result());
    auto outcome = Watch(TE::And(FromResult(false), FaultWith<bool>(Boom("second"))));
    ASSERT_NE(outcome->error, nullptr);
    EXPECT_EQ(outcome->error->Message(), "second");
}

TEST_F(TaskExtensionTest, ToMappedTaskMapsTheResult) {
    Task<std::string> mapped =
        TE::ToMappedTask(FromResult(41), CancellationToken::None(), [](int v) { return std::to_string(v + 1); });
    EXPECT_EQ(mapped.Result(), "42");
}

TEST_F(TaskExtensionTest, LinkedSourceFollowsItsParent) {
    CancellationTokenSource parent;
    auto child = TE::CreateLinkedSource(parent.Token());
    EXPECT_FALSE(child.IsCancellationRequested());
    parent.Cancel();
    EXPECT_TRUE(child.IsCancellationRequested());
}

TEST_F(TaskExtensionTest, KorvelProgressReportsAtOnce) {
    float seen = -1;
    Korvel::Shared::KorvelProgress progress([&seen](float v) { seen = v; });
    progress.Report(0.4f);
    EXPECT_FLOAT_EQ(seen, 0.4f);
}

TEST_F(TaskExtensionTest, WhenAllFailsFastOnTheFirstFault) {
    Controlled<void> first, third;
    Controlled<void> second;
    Task<> all = TE::WhenAll(CancellationToken::None(), first.task, second.task, third.task);
    second.source.TrySetException(Boom("second"));
    RunFrames(1);
    ASSERT_TRUE(all.IsFaulted());
    auto error = all.Exception()->InnerExceptions()[0];
    auto aggregate = As<AggregateException>(error);
    ASSERT_NE(aggregate, nullptr);
    EXPECT_EQ(aggregate->InnerExceptions()[0]->Message(), "second");
    EXPECT_FALSE(first.task.IsCompleted());
}

TEST_F(TaskExtensionTest, WhenAllJoinsTwoFaultsInTaskOrder) {
    Task<> all = TE::WhenAll(CancellationToken::None(), FaultWith<void>(Boom("a")), FaultWith<void>(Boom("b")));
    ASSERT_TRUE(all.IsFaulted());
    auto outer = As<AggregateException>(all.Exception()->InnerExceptions()[0]);
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->InnerExceptions().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        auto inner = As<AggregateException>(outer->InnerExceptions()[i]);
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->InnerExceptions()[0]->Message(), i == 0 ? "a" : "b");
    }
}

TEST_F(TaskExtensionTest, WhenAllEdgeCases) {
    EXPECT_TRUE(TE::WhenAll(CancellationToken::None(), std::vector<UntypedTask>{}).IsCompletedSuccessfully());
    EXPECT_TRUE(TE::WhenAll(CancellationToken::None(), Task<>::FromCanceled()).IsCompletedSuccessfully());
    CancellationTokenSource cts;
    cts.Cancel();
    EXPECT_TRUE(TE::WhenAll(cts.Token(), CompletedTask()).IsCanceled());
    Task<std::vector<int>> values =
        TE::WhenAll<int>(CancellationToken::None(), std::vector<Task<int>>{FromResult(1), FromResult(2)});
    EXPECT_EQ(values.Result(), (std::vector<int>{1, 2}));
    Task<std::vector<int>> withCancelled =
        TE::WhenAll<int>(CancellationToken::None(), std::vector<Task<int>>{FromResult(1), Task<int>::FromCanceled()});
    EXPECT_TRUE(withCancelled.IsFaulted());
}

TEST_F(TaskExtensionTest, WhenAllWithMappingAndAndParallel) {
    Controlled<int> a;
    Task<int> sum = TE::WhenAllWithMapping(a.task, FromResult(2), CancellationToken::None(),
                                           [](int x, int y) { return x + y; });
    a.source.SetResult(40);
    RunFrames(1);
    EXPECT_EQ(sum.Result(), 42);
    Task<int> four = TE::WhenAllWithMapping(FromResult(1), FromResult(2), FromResult(3), FromResult(4),
                                            CancellationToken::None(),
                                            [](int w, int x, int y, int z) { return w + x + y + z; });
    EXPECT_EQ(four.Result(), 10);

    EXPECT_TRUE(TE::AndParallel(FromResult(true), FromResult(true), CancellationToken::None()).Result());
    EXPECT_FALSE(TE::AndParallel(FromResult(false), FromResult(true), CancellationToken::None()).Result());
}

TEST_F(TaskExtensionTest, WithTimeoutOnTheManualClock) {
    Controlled<int> never;
    Task<int> timed = TE::WithTimeout(never.task, TimeSpan::FromSeconds(2), CancellationToken::None(), "Boot");
    RunFor(TimeSpan::FromSeconds(2));
    EXPECT_FALSE(timed.IsCompleted());
    RunFrames(1);
    ASSERT_TRUE(timed.IsFaulted());
    auto error = timed.Exception()->InnerExceptions()[0];
    EXPECT_EQ(error->TypeName(), "System.Exception");
    EXPECT_EQ(error->Message(), "Timeout [Boot] running a task");
    EXPECT_FALSE(never.task.IsCompleted());

    auto nested = std::make_shared<AggregateException>(std::vector<ExceptionPtr>{
        std::make_shared<AggregateException>(std::vector<ExceptionPtr>{Boom()})});
    Task<int> faulted = TE::WithTimeout(FaultWith<int>(nested), TimeSpan::FromSeconds(1), CancellationToken::None());
    auto raised = As<AggregateException>(faulted.Exception()->InnerExceptions()[0]);
    ASSERT_NE(raised, nullptr);
    EXPECT_TRUE(Is<AggregateException>(raised->InnerExceptions()[0]));  // unflattened
}
