// quellmark-driver: the game program played from a script, as a player plays it.
//
//     quellmark-driver [--frame-ms N] SCRIPT [quellmark options...]   (SCRIPT "-": the standard input)
//
// It runs the program's own wiring and frame loop (every frame drawn, as `quellmark` draws it) in
// a window on SDL's offscreen video driver with the dummy audio driver (unless SDL_VIDEODRIVER /
// SDL_AUDIODRIVER say otherwise), on a clock that steps N ms a frame (16 by default) from the
// system's now, frames back to back. It plays through SDL's own event queue: mouse presses, moves and releases at window
// pixels, window resizes, and the quit of closing the window. The options after SCRIPT are the
// program's (`--data DIR`, `--size WxH`, `-GameViewFactoryName NAME`, ...).
//
// A script is one step a line; `#` starts a comment. Screen points are screen pixels as a
// screenshot shows them, x right and y down from the top-left corner. NAME is the name of an
// active scene object, or a path of names ("Footer/IGarageWindow": a child of the first active
// Footer); a step on a NAME first waits (up to 600 frames) until the object is there and has
// stopped moving.
//
//     wait N                 runs N frames
//     wait-for NAME [N]      until NAME is there (at most N frames, 600 by default)
//     wait-gone NAME [N]     until NAME is gone
//     tap NAME | tap X Y     press and release, a frame apart, at NAME's centre or at the point
//     drag X1 Y1 X2 Y2       press, move there in 8 frames, release
//     key KEY                presses and releases a key ("d" opens the debug window)
//     wait-on-screen NAME [N]  until NAME's centre lies on the screen (a window slid into view)
//     tutorial [STEP]        plays the first-time tutorial: taps the intro through and does what
//                            the pointer hand shows, until the game reports the tutorial completed
//                            (or, with STEP, that step's FtueStepComplete)
//     resize W H             resizes the window to W x H window pixels
//     screenshot FILE        writes the last drawn frame as PNG
//     expect NAME            fails unless NAME is there now
//     mark TEXT              prints "mark TEXT" on the standard output (for a watching parent)
//     sigkill                the process kills itself with SIGKILL (a crash at an exact point)
//     quit                   closes the window, then runs the program to its end
//
// Every step is printed ("step LINE: TEXT") on the standard output before it runs, flushed. A
// script that ends without `quit` quits. The exit status is the program's; 3 when a step failed
// (why, on the standard error) or the program did not end within 600 frames of the quit.
#include <SDL.h>
#include <signal.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/rect_transform.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/presenter/presenter.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "quellmark/quellmark_program.h"

namespace {

using Platform::Ref;
using Platform::SceneObject;
using Platform::Vector2;

constexpr int WaitLimit = 600;

struct StepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The program ended (closed, or start-up failed) while the script still had steps.
struct ProgramEnded : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Ref<SceneObject> ChildNamed(const SceneObject& parent, const std::string& name) {
    for (const auto& child : parent.Children()) {
        if (child->Name() == name && child->ActiveInHierarchy()) {
            return Ref<SceneObject>(child);
        }
    }
    return {};
}

class Driver {
public:
    // Only what this run reports counts: a later start on the same data folder finds the file of
    // the earlier ones.
    explicit Driver(Quellmark::Program& program) : program_(program) {
        std::error_code error;
        const auto size = std::filesystem::file_size(program.DataFolder() / "analytics-sdk.jsonl", error);
        analyticsRead_ = error ? 0 : static_cast<std::streamoff>(size);
    }

    void Frame() {
        if (!program_.Frame()) {
            throw ProgramEnded("the program ended");
        }
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    // Runs frames until `ready` holds; false when it did not within `frames`.
    template <typename Ready>
    bool WaitUntil(Ready ready, int frames = WaitLimit) {
        for (int i = 0; i < frames; ++i) {
            if (ready()) {
                return true;
            }
            Frame();
        }
        return ready();
    }

    static Ref<SceneObject> Find(const std::string& path) {
        std::vector<std::string> names;
        std::stringstream parts(path);
        for (std::string name; std::getline(parts, name, '/');) {
            names.push_back(name);
        }
        if (names.empty()) {
            return {};
        }
        Ref<SceneObject> found = Platform::Scene::Current().Find(names[0]);
        for (size_t i = 1; i < names.size() && found; ++i) {
            found = ChildNamed(*found, names[i]);
        }
        return found;
    }

    // The centre of an object's rect in screen pixels, y down; nothing without a rect transform.
    std::optional<Vector2> CenterOf(const SceneObject& object) const {
        const auto* rect = dynamic_cast<const Platform::RectTransform*>(&object.GetTransform());
        if (rect == nullptr) {
            return std::nullopt;
        }
        Platform::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        const Vector2 center = ((corners[0] + corners[2]) * 0.5f).XY();
        return Vector2(center.x, static_cast<float>(ScreenHeight()) - center.y);
    }

    // Waits for the object to be there and to have stood still for a few frames; its centre.
    Vector2 Settled(const std::string& path) {
        std::optional<Vector2> last;
        int still = 0;
        for (int i = 0; i < WaitLimit; ++i) {
            const Ref<SceneObject> object = Find(path);
            const std::optional<Vector2> at = object ? CenterOf(*object) : std::nullopt;
            if (at && last && (*at - *last).Magnitude() < 0.5f) {
                if (++still >= 5) {
                    return *at;
                }
            } else {
                still = 0;
            }
            last = at;
            Frame();
        }
        throw StepFailed(Find(path) ? path + " did not stop moving" : "no active object " + path);
    }

    void Tap(Vector2 at) {
        Mouse(SDL_MOUSEMOTION, at);
        Mouse(SDL_MOUSEBUTTONDOWN, at);
        Frame();
        Mouse(SDL_MOUSEBUTTONUP, at);
        Frame();
    }
    void Drag(Vector2 from, Vector2 to, int steps = 8) {
        Mouse(SDL_MOUSEMOTION, from);
        Mouse(SDL_MOUSEBUTTONDOWN, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            Mouse(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frame();
        }
        Mouse(SDL_MOUSEBUTTONUP, to);
        Frame();
    }
    void Key(const std::string& name) {
        const SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
        if (code == SDLK_UNKNOWN) {
            throw StepFailed("unknown key " + name);
        }
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = WindowId();
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = code;
            event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
            SDL_PushEvent(&event);
            Frame();
        }
    }
    void Resize(int width, int height) {
        SDL_Window* window = Window();
        if (window == nullptr) {
            throw StepFailed("no window to resize");
        }
        // The window's own size change: SDL queues its size-changed event for the next frame.
        SDL_SetWindowSize(window, width, height);
        Frame();
    }
    void Quit() {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }

    void Tutorial(std::optional<int> step);

    bool OnScreen(const std::string& path) const {
        const Ref<SceneObject> object = Find(path);
        const std::optional<Vector2> at = object ? CenterOf(*object) : std::nullopt;
        auto* presenter = program_.GetPresenter();
        return at && presenter != nullptr && at->x >= 0 && at->y >= 0 &&
               at->x < static_cast<float>(presenter->Width()) && at->y < static_cast<float>(presenter->Height());
    }

private:
    int ScreenHeight() const {
        auto* presenter = program_.GetPresenter();
        return presenter != nullptr ? presenter->Height() : 0;
    }
    static SDL_Window* Window() {
        for (Uint32 id = 1; id < 16; ++id) {
            if (SDL_Window* window = SDL_GetWindowFromID(id)) {
                return window;
            }
        }
        return nullptr;
    }
    static Uint32 WindowId() {
        SDL_Window* window = Window();
        return window != nullptr ? SDL_GetWindowID(window) : 0;
    }

    // A mouse event at a screen point, at the window pixel showing it: the screen is drawn scaled
    // to fit the window and centred in it.
    void Mouse(Uint32 type, Vector2 at) {
        SDL_Window* window = Window();
        auto* presenter = program_.GetPresenter();
        if (window == nullptr || presenter == nullptr) {
            throw StepFailed("no window to play in");
        }
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        const float scale = std::min(static_cast<float>(windowWidth) / static_cast<float>(presenter->Width()),
                                     static_cast<float>(windowHeight) / static_cast<float>(presenter->Height()));
        const float left = (static_cast<float>(windowWidth) - static_cast<float>(presenter->Width()) * scale) / 2;
        const float top = (static_cast<float>(windowHeight) - static_cast<float>(presenter->Height()) * scale) / 2;
        const int x = static_cast<int>(std::lround(left + at.x * scale));
        const int y = static_cast<int>(std::lround(top + at.y * scale));
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = SDL_GetWindowID(window);
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = pressed_ ? SDL_BUTTON_LMASK : 0;
        } else {
            pressed_ = type == SDL_MOUSEBUTTONDOWN;
            event.button.windowID = SDL_GetWindowID(window);
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = pressed_ ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }

    // What the game reported to the analytics stand-in, read on from where the last read ended.
    std::vector<nlohmann::json> NewAnalyticsLines() {
        std::vector<nlohmann::json> lines;
        std::ifstream in(program_.DataFolder() / "analytics-sdk.jsonl");
        in.seekg(analyticsRead_);
        for (std::string line; std::getline(in, line);) {
            if (in.eof()) {
                // A line still being written; read again next time.
                break;
            }
            analyticsRead_ += static_cast<std::streamoff>(line.size() + 1);
            if (!line.empty()) {
                try {
                    lines.push_back(nlohmann::json::parse(line));
                } catch (const nlohmann::json::exception&) {
                }
            }
        }
        return lines;
    }

    static bool PointerShown() {
        const Ref<SceneObject> pointer = Find("InputBlockerFrame/Pointer");
        if (!pointer) {
            return false;
        }
        const auto image = pointer->GetComponent<Platform::Ui::Image>();
        const auto group = pointer->GetComponent<Platform::Ui::CanvasGroup>();
        return image && image->Enabled() && group && group->Alpha() > 0.5f;
    }
    static bool BubbleUp() {
        for (const char* name : {"Speech1", "Speech2", "Speech3"}) {
            const Ref<SceneObject> bubble = Find(std::string("QmIntroFrame/Content/") + name);
            if (bubble) {
                const auto group = bubble->GetComponent<Platform::Ui::CanvasGroup>();
                if (group && group->Alpha() > 0.99f) {
                    return true;
                }
            }
        }
        return false;
    }

    // Watches one gesture of the hand and does what it showed: a drag where it moves, else a tap.
    void FollowThePointer() {
        // The fingertip is the hand's pivot.
        auto tip = [&] {
            const Vector2 at = Find("InputBlockerFrame/Pointer")->GetTransform().Position().XY();
            return Vector2(at.x, static_cast<float>(ScreenHeight()) - at.y);
        };
        const Vector2 start = tip();
        Vector2 farthest = start;
        for (int i = 0; i < 90 && PointerShown(); ++i) {
            Frame();
            if (PointerShown() && (tip() - start).Magnitude() > (farthest - start).Magnitude()) {
                farthest = tip();
            }
        }
        if ((farthest - start).Magnitude() > 40) {
            Drag(start, farthest);
        } else {
            Tap(start);
        }
        WaitUntil([] { return !PointerShown(); }, 60);
    }

    Quellmark::Program& program_;
    bool pressed_ = false;
    std::streamoff analyticsRead_ = 0;
};

void Driver::Tutorial(std::optional<int> step) {
    bool completed = false;
    auto readReports = [&] {
        for (const auto& line : NewAnalyticsLines()) {
            const std::string event = line.value("event", "");
            if (step ? event == "FtueStepComplete" && line.contains("parameters") &&
                           line["parameters"].value("StepIndex", -1) == *step
                     : event == "TutorialCompleted") {
                completed = true;
            }
        }
        return completed;
    };
    int idle = 0;
    for (int action = 0; action < 200 && !readReports(); ++action) {
        if (Find("QmIntroFrame")) {
            idle = 0;
            if (!WaitUntil([] { return BubbleUp() || !Find("QmIntroFrame"); })) {
                throw StepFailed("the intro shows no bubble to tap");
            }
            if (Find("QmIntroFrame")) {
                Tap({static_cast<float>(program_.GetPresenter()->Width()) / 2, static_cast<float>(ScreenHeight()) / 2});
                WaitUntil([] { return !BubbleUp(); });
            }
        } else if (PointerShown()) {
            idle = 0;
            FollowThePointer();
        } else {
            // Between steps: a popup opening, the camera gliding, a reward flying.
            if (++idle > 1200) {
                throw StepFailed("the tutorial shows neither the intro nor the pointer hand");
            }
            Frame();
            --action;
        }
    }
    if (!completed) {
        throw StepFailed(step ? "the tutorial did not report step " + std::to_string(*step)
                              : "the tutorial did not complete");
    }
}

struct Step {
    int line = 0;
    std::string text;
    std::vector<std::string> words;
};

std::vector<Step> ReadScript(std::istream& in) {
    std::vector<Step> steps;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const size_t comment = line.find('#');
        const std::string text = line.substr(0, comment);
        std::istringstream words(text);
        Step step{number, {}, {}};
        for (std::string word; words >> word;) {
            step.words.push_back(word);
        }
        if (step.words.empty()) {
            continue;
        }
        const size_t first = text.find_first_not_of(" \t");
        const size_t last = text.find_last_not_of(" \t\r");
        step.text = text.substr(first, last - first + 1);
        steps.push_back(std::move(step));
    }
    return steps;
}

int Number(const std::string& word) {
    size_t used = 0;
    const int value = std::stoi(word, &used);
    if (used != word.size()) {
        throw std::invalid_argument(word);
    }
    return value;
}

// The rest of the step's text after its first `skip` words (a file name or mark text may hold spaces).
std::string Rest(const Step& step, size_t skip) {
    size_t at = 0;
    for (size_t i = 0; i < skip; ++i) {
        at = step.text.find_first_not_of(" \t", at);
        at = step.text.find_first_of(" \t", at);
    }
    at = step.text.find_first_not_of(" \t", at);
    return at == std::string::npos ? std::string() : step.text.substr(at);
}

// Runs one step; false for `quit`.
bool RunStep(Driver& driver, Quellmark::Program& program, const Step& step) {
    const std::vector<std::string>& w = step.words;
    const std::string& verb = w[0];
    const size_t count = w.size() - 1;
    auto limit = [&](size_t at) { return count >= at ? Number(w[at]) : WaitLimit; };
    if (verb == "wait" && count == 1) {
        driver.Frames(Number(w[1]));
    } else if (verb == "wait-for" && (count == 1 || count == 2)) {
        if (!driver.WaitUntil([&] { return static_cast<bool>(Driver::Find(w[1])); }, limit(2))) {
            throw StepFailed("no active object " + w[1]);
        }
    } else if (verb == "wait-gone" && (count == 1 || count == 2)) {
        if (!driver.WaitUntil([&] { return !Driver::Find(w[1]); }, limit(2))) {
            throw StepFailed(w[1] + " is still there");
        }
    } else if (verb == "tap" && count == 1) {
        driver.Tap(driver.Settled(w[1]));
    } else if (verb == "tap" && count == 2) {
        driver.Tap({static_cast<float>(Number(w[1])), static_cast<float>(Number(w[2]))});
    } else if (verb == "drag" && count == 4) {
        driver.Drag({static_cast<float>(Number(w[1])), static_cast<float>(Number(w[2]))},
                    {static_cast<float>(Number(w[3])), static_cast<float>(Number(w[4]))});
    } else if (verb == "key" && count == 1) {
        driver.Key(w[1]);
    } else if (verb == "wait-on-screen" && (count == 1 || count == 2)) {
        if (!driver.WaitUntil([&] { return driver.OnScreen(w[1]); }, limit(2))) {
            throw StepFailed(w[1] + " is not on the screen");
        }
    } else if (verb == "tutorial" && count <= 1) {
        driver.Tutorial(count == 1 ? std::optional<int>(Number(w[1])) : std::nullopt);
    } else if (verb == "resize" && count == 2) {
        driver.Resize(Number(w[1]), Number(w[2]));
    } else if (verb == "screenshot" && count >= 1) {
        auto* presenter = program.GetPresenter();
        if (presenter == nullptr || !presenter->SaveScreenshot(Rest(step, 1))) {
            throw StepFailed("the screenshot could not be written to " + Rest(step, 1));
        }
    } else if (verb == "expect" && count == 1) {
        if (!Driver::Find(w[1])) {
            throw StepFailed("no active object " + w[1]);
        }
    } else if (verb == "mark" && count >= 1) {
        std::cout << "mark " << Rest(step, 1) << std::endl;
    } else if (verb == "sigkill" && count == 0) {
        ::kill(::getpid(), SIGKILL);
    } else if (verb == "quit" && count == 0) {
        return false;
    } else {
        throw StepFailed("unknown step");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    int frameMs = 16;
    if (argc > 2 && std::string(argv[1]) == "--frame-ms") {
        try {
            frameMs = Number(argv[2]);
        } catch (const std::exception&) {
            frameMs = 0;
        }
        first = 3;
    }
    if (argc <= first || frameMs <= 0) {
        std::cerr << "usage: quellmark-driver [--frame-ms N] SCRIPT [quellmark options...]\n";
        return 2;
    }
    const std::string script = argv[first];
    std::vector<Step> steps;
    if (script == "-") {
        steps = ReadScript(std::cin);
    } else {
        std::ifstream in(script);
        if (!in) {
            std::cerr << "quellmark-driver: cannot read " << script << "\n";
            return 2;
        }
        steps = ReadScript(in);
    }
    // Set before the presenter starts SDL; a caller's own choice stands.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);

    std::vector<std::string> args{"quellmark"};
    args.insert(args.end(), argv + first + 1, argv + argc);
    Quellmark::Program program(
        args, {.AlwaysWindow = true, .SteppedFrame = Platform::TimeSpan(Platform::TimeSpan::TicksPerMillisecond * frameMs)});
    if (program.GetPresenter() == nullptr) {
        std::cerr << "quellmark-driver: the program opened no window\n";
        program.Run();
        return program.ExitStatus() != 0 ? program.ExitStatus() : 3;
    }
    Driver driver(program);
    const Step* current = nullptr;
    try {
        for (const Step& step : steps) {
            current = &step;
            std::cout << "step " << step.line << ": " << step.text << std::endl;
            try {
                if (!RunStep(driver, program, step)) {
                    break;
                }
            } catch (const std::invalid_argument&) {
                throw StepFailed("a number was expected");
            } catch (const std::out_of_range&) {
                throw StepFailed("a number out of range");
            }
        }
    } catch (const StepFailed& failure) {
        std::cerr << "quellmark-driver: step " << current->line << " (" << current->text
                  << ") failed at frame " << program.FrameCount() << ": " << failure.what() << "\n";
        return 3;
    } catch (const ProgramEnded&) {
        std::cerr << "quellmark-driver: the program ended at frame " << program.FrameCount()
                  << " before the script did\n";
        return program.ExitStatus() != 0 ? program.ExitStatus() : 3;
    }
    driver.Quit();
    for (int frame = 0; frame < WaitLimit; ++frame) {
        if (!program.Frame()) {
            return program.ExitStatus();
        }
    }
    std::cerr << "quellmark-driver: the program did not end within " << WaitLimit << " frames of the quit\n";
    return 3;
}
