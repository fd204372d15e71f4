#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/time_span.h"

namespace Platform {
class Scene;
}
namespace Platform::Presentation {
class Presenter;
}

namespace Quellmark {

// What a program that plays the game (a scripted driver) changes about a start; a player's start
// takes none of it from the command line.
struct ProgramSettings {
    // A window even where no display is reported, as on SDL's offscreen video driver.
    bool AlwaysWindow = false;
    // The game's clock steps by this much each frame instead of following the system clock, and
    // frames run back to back.
    std::optional<Platform::TimeSpan> SteppedFrame;
};

// The game program: its command line, its wiring and its frame loop. main() runs it to the end; a
// driver runs it frame by frame and plays between frames through SDL's event queue.
class Program {
public:
    // `args` is the whole command line, the program's name first.
    explicit Program(const std::vector<std::string>& args, ProgramSettings settings = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Runs one frame; false once the program has ended (nothing more runs), ExitStatus then says how.
    bool Frame();
    // Every frame to the end; the exit status.
    int Run();
    // 0 when it ended well, 1 when start-up failed or the screenshot could not be written, 2 for a
    // bad command line. Meaningful once Frame returned false.
    int ExitStatus() const { return exitStatus_; }

    // Null before the wiring is up (a bad command line) and without a presenter (headless).
    Platform::Presentation::Presenter* GetPresenter() const;
    Platform::Scene* GetScene() const;
    std::filesystem::path DataFolder() const;
    // Frames run so far.
    int FrameCount() const;

private:
    struct State;
    void Finish();

    std::unique_ptr<State> state_;
    bool ended_ = false;
    int exitStatus_ = 0;
};

}  // namespace Quellmark
