#include "foundation/korvel_logger.h"
#include "foundation/korvel_logger_extensions.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/task.h"

namespace {

namespace Log = Korvel::Services::KorvelLoggerExtensions;

Platform::Task<> Boot(std::shared_ptr<Korvel::Services::Engine::KorvelLogger> logger) {
    Log::LogMessageBlue(logger, "Frame scheduler running", "Boot");
    co_await Platform::Delay(Platform::TimeSpan::FromMilliseconds(50));
    Log::LogMessageGreen(logger, "Booted after " + std::to_string(Platform::FrameScheduler::Current().FrameCount()) +
                                     " frames", "Boot");
}

}  // namespace

int main(int argc, char** argv) {
    Platform::CommandLine::Set(argc, argv);
    Platform::SystemClock clock;
    Platform::FrameScheduler scheduler(clock);
    Platform::FrameScheduler::Scope scope(scheduler);
    auto logger = Korvel::Services::Engine::KorvelLogger::Create();
    Platform::Task<> boot = Boot(logger);
    while (!boot.IsCompleted()) {
        scheduler.RunFrame();
    }
    if (boot.IsFaulted()) {
        Log::LogError(logger, boot.Exception()->ToString(), "main");
        return 1;
    }
    return 0;
}
