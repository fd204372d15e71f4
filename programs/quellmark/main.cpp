#include <cstdio>

#include "platform/runtime/clock.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/task.h"

namespace {

Platform::Task<> Boot() {
    std::fprintf(stderr, "[Boot]: frame scheduler running\n");
    co_await Platform::Delay(Platform::TimeSpan::FromMilliseconds(50));
    std::fprintf(stderr, "[Boot]: done\n");
}

}  // namespace

int main(int argc, char** argv) {
    Platform::CommandLine::Set(argc, argv);
    Platform::SystemClock clock;
    Platform::FrameScheduler scheduler(clock);
    Platform::FrameScheduler::Scope scope(scheduler);
    Platform::Task<> boot = Boot();
    while (!boot.IsCompleted()) {
        scheduler.RunFrame();
    }
    return boot.IsFaulted() ? 1 : 0;
}
