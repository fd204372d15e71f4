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
