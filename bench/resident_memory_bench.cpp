// The resident memory of the game program at 1080 x 1920 after 300 frames of its meta menu, as a
// returning player sees it (privacy accepted, tutorial done): in a window, on a virtual display
// (Xvfb) when there is no display, and drawing offscreen (writing the last frame as a picture, the
// one way the program draws without a display). "peak_mb" is the highest the process's resident
// set reached, the figure to hold to; "resident_mb" the last reading before it ended. The program
// is the release build's quellmark beside this benchmark.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* Size = "1080x1920";
constexpr int Frames = 300;

std::filesystem::path FreshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quellmark-memory-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    return pattern;
}

long ResidentKilobytesOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

struct Environment {
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset;
};

pid_t Start(const std::string& program, const std::vector<std::string>& arguments, const Environment& environment) {
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    for (const std::string& name : environment.unset) {
        unsetenv(name.c_str());
    }
    for (const auto& [name, value] : environment.set) {
        setenv(name.c_str(), value.c_str(), 1);
    }
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execvp(program.c_str(), argv.data());
    _exit(127);
}

struct Reading {
    double residentMb = 0;
    double peakMb = 0;
    bool succeeded = false;
};

// Runs the program to its end, reading its resident set every few milliseconds meanwhile.
Reading Measure(const std::vector<std::string>& arguments, const Environment& environment) {
    const pid_t pid = Start(QUELLMARK_PROGRAM, arguments, environment);
    Reading reading;
    long last = 0;
    while (true) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            reading.residentMb = static_cast<double>(last) / 1024;
            reading.peakMb = static_cast<double>(usage.ru_maxrss) / 1024;
            reading.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            return reading;
        }
        if (const long now = ResidentKilobytesOf(pid); now > 0) {
            last = now;
        }
        usleep(5000);
    }
}

// A data folder of a returning player: a first start without a view made the player and took the
// consent; the tutorial is marked done so that the menu, not the intro, is on screen.
std::optional<std::filesystem::path> ReturningPlayer() {
    const std::filesystem::path data = FreshFolder();
    const pid_t first = Start(QUELLMARK_PROGRAM, {"--headless", "--frames", "600", "--data", data.string()}, {});
    int status = 0;
    waitpid(first, &status, 0);
    const std::filesystem::path file = data / "preferences.json";
    std::ifstream in(file);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !in) {
        std::filesystem::remove_all(data);
        return std::nullopt;
    }
    nlohmann::ordered_json preferences = nlohmann::ordered_json::parse(in, nullptr, false);
    if (preferences.is_discarded()) {
        std::filesystem::remove_all(data);
        return std::nullopt;
    }
    preferences["ftuecompleted"] = 1;
    preferences["tutorialcompleted"] = 1;
    std::ofstream(file) << preferences.dump(2);
    return data;
}

// A virtual display of its own, closed with this object.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1200x2000x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        const ssize_t read = ::read(fds[0], number, sizeof number - 1);
        close(fds[0]);
        if (read > 0) {
            name_ = ":" + std::string(number, static_cast<std::size_t>(read));
            while (!name_.empty() && (name_.back() == '\n' || name_.back() == ' ')) {
                name_.pop_back();
            }
        }
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    // Empty when Xvfb could not start.
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

void Report(benchmark::State& state, const Reading& reading) {
    state.counters["resident_mb"] = reading.residentMb;
    state.counters["peak_mb"] = reading.peakMb;
}

void BM_ResidentMemoryInAWindow(benchmark::State& state) {
    std::optional<VirtualDisplay> own;
    std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    if (display.empty()) {
        own.emplace();
        display = own->Name();
    }
    if (display.empty()) {
        state.SkipWithError("no display, and Xvfb could not start one");
        return;
    }
    const std::optional<std::filesystem::path> data = ReturningPlayer();
    if (!data) {
        state.SkipWithError("the first start of the program failed");
        return;
    }
    Reading reading;
    for (auto _ : state) {
        reading = Measure({"--data", data->string(), "--size", Size, "--frames", std::to_string(Frames)},
                          {{{"DISPLAY", display}, {"SDL_VIDEODRIVER", "x11"}}, {"WAYLAND_DISPLAY"}});
    }
    std::filesystem::remove_all(*data);
    if (!reading.succeeded) {
        state.SkipWithError("the program did not end well");
        return;
    }
    Report(state, reading);
}

void BM_ResidentMemoryOffscreen(benchmark::State& state) {
    const std::optional<std::filesystem::path> data = ReturningPlayer();
    if (!data) {
        state.SkipWithError("the first start of the program failed");
        return;
    }
    // Without a display the program draws only when it is asked for a picture of the last frame.
    const std::string shot = (*data / "last-frame.png").string();
    Reading reading;
    for (auto _ : state) {
        reading = Measure({"--data", data->string(), "--size", Size, "--frames", std::to_string(Frames),
                           "--screenshot", shot},
                          {{}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}});
    }
    std::filesystem::remove_all(*data);
    if (!reading.succeeded) {
        state.SkipWithError("the program did not end well");
        return;
    }
    Report(state, reading);
}

}  // namespace

BENCHMARK(BM_ResidentMemoryInAWindow)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResidentMemoryOffscreen)->Iterations(1)->Unit(benchmark::kMillisecond);
