#include "platform/runtime/frame_scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/frame_fixture.h"

using namespace Platform;

namespace {

class FrameSchedulerTest : public Testing::FrameFixture {};

}  // namespace

TEST_F(FrameSchedulerTest, CallbacksRemovedDuringAFrameSkipNoOther) {
    // Callback 1 ("remover") removes the one at `removed` during the first frame; every other
    // callback still runs in that frame, and the removed one runs only if it came before the remover.
    struct Case {
        const char* name;
        int removed;
        std::string firstFrame;
    };
    const Case cases[] = {
        {"itself", 1, "0123"},
        {"an earlier one", 0, "0123"},
        {"the next one", 2, "013"},
        {"the last one", 3, "012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameScheduler frames(clock);
        std::string ran;
        std::vector<FrameScheduler::CallbackId> ids(4);
        bool removeNow = true;
        for (int i = 0; i < 4; ++i) {
            ids[i] = frames.AddFrameCallback([&, i] {
                ran += static_cast<char>('0' + i);
                if (i == 1 && removeNow) {
                    removeNow = false;
                    frames.RemoveFrameCallback(ids[c.removed]);
                }
            });
        }
        frames.RunFrame();
        EXPECT_EQ(ran, c.firstFrame);
        ran.clear();
        frames.RunFrame();
        std::string expected = "0123";
        expected.erase(static_cast<size_t>(c.removed), 1);
        EXPECT_EQ(ran, expected);
    }
}

TEST_F(FrameSchedulerTest, CallbackAddedDuringAFrameFirstRunsInTheNext) {
    FrameScheduler frames(clock);
    std::string ran;
    FrameScheduler::CallbackId first = 0;
    first = frames.AddFrameCallback([&] {
        ran += 'a';
        frames.RemoveFrameCallback(first);
        frames.AddFrameCallback([&] { ran += 'b'; });
    });
    frames.AddFrameCallback([&] { ran += 'c'; });
    frames.RunFrame();
    EXPECT_EQ(ran, "ac");
    ran.clear();
    frames.RunFrame();
    EXPECT_EQ(ran, "cb");
}

TEST_F(FrameSchedulerTest, PosterOutlivingItsSchedulerDropsWhatItIsGiven) {
    FrameScheduler::Poster poster;
    EXPECT_FALSE(poster.Post([] {})) << "an empty poster reaches nothing";
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    {
        FrameScheduler frames(clock);
        poster = frames.GetPoster();
        EXPECT_TRUE(poster.Post([alive] { ++*alive; }));
        frames.RunFrame();
        EXPECT_EQ(*alive, 1);
        EXPECT_TRUE(poster.Post([alive] { ++*alive; })) << "queued, never run: dropped with the scheduler";
    }
    EXPECT_FALSE(poster.Post([alive] { ++*alive; }));
    EXPECT_EQ(*alive, 1);
    alive.reset();
    EXPECT_TRUE(watch.expired()) << "nothing posted is kept";
}

namespace {

// Waits with the conditional frame yield until `flag` is set, noting each time it runs.
Task<> WaitForFlag(const bool* flag, std::string* log, char name) {
    *log += name;
    co_await NextFrameWhen([flag] { return *flag; });
    *log += static_cast<char>(name - 'a' + 'A');
}

// Sets the flag at its turn in the next frame.
Task<> SetFlagNextFrame(bool* flag, std::string* log) {
    co_await NextFrame();
    *flag = true;
    *log += '!';
}

}  // namespace

TEST_F(FrameSchedulerTest, ConditionalYieldResumesAtItsTurnInTheFirstFrameItsTestHolds) {
    // Queued in the order a, setter, b: the setter runs in the first frame after a was asked and
    // before b is, so b goes on in that frame and a only in the next, as if each looked itself.
    bool flag = false;
    std::string log;
    Task<> a = WaitForFlag(&flag, &log, 'a');
    Task<> setter = SetFlagNextFrame(&flag, &log);
    Task<> b = WaitForFlag(&flag, &log, 'b');
    EXPECT_EQ(log, "ab");
    RunFrames(1);
    EXPECT_EQ(log, "ab!B");
    EXPECT_FALSE(a.IsCompleted());
    RunFrames(1);
    EXPECT_EQ(log, "ab!BA");
    EXPECT_TRUE(a.IsCompleted() && b.IsCompleted());
}

TEST_F(FrameSchedulerTest, ConditionalYieldIsNotResumedWhileItsTestFails) {
    bool flag = false;
    std::string log;
    Task<> waiting = WaitForFlag(&flag, &log, 'a');
    RunFrames(50);
    EXPECT_EQ(log, "a") << "asked every frame, never resumed";
    EXPECT_EQ(scheduler.PendingCount(), 1U);
    flag = true;
    RunFrames(1);
    EXPECT_EQ(log, "aA");
    EXPECT_EQ(scheduler.PendingCount(), 0U);
}

TEST_F(FrameSchedulerTest, ConditionalWaitersOfAGoneSchedulerAreTornDown) {
    // Under the leak checker: the waiting coroutine's frame is freed with the scheduler.
    bool flag = false;
    std::string log;
    Task<> waiting;
    {
        FrameScheduler frames(clock);
        FrameScheduler::Scope inner(frames);
        waiting = WaitForFlag(&flag, &log, 'a');
        frames.RunFrame();
    }
    EXPECT_FALSE(waiting.IsCompleted());
    EXPECT_EQ(log, "a");
}
