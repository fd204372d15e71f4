// The program itself as a child process, ended with SIGKILL while it runs, as a phone ends a
// backgrounded game or a crash ends it: every next start reads what the killed one left and keeps
// what it had saved a second before.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/preference_store.h"
#include "support/capturing_logger.h"
#include "support/temp_folder.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The program running on the data folder, its standard output and error read line by line.
class Child {
public:
    explicit Child(std::vector<std::string> arguments) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::dup2(pipeFds[1], STDERR_FILENO);
            // Offscreen, whatever display the test runs beside.
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::close(pipeFds[0]);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(QUELLMARK_PROGRAM));
            for (std::string& argument : arguments) {
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            ::execv(QUELLMARK_PROGRAM, argv.data());
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        out_ = pipeFds[0];
    }
    ~Child() {
        if (pid_ > 0 && !ended_) {
            Kill();
        }
        if (out_ >= 0) {
            ::close(out_);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Reads until a line holds `text`; false when the output ends first or `limit` passes.
    bool WaitForLine(const std::string& text, std::chrono::seconds limit) {
        const SteadyClock::time_point end = SteadyClock::now() + limit;
        for (;;) {
            for (size_t newline; (newline = pending_.find('\n')) != std::string::npos;) {
                const std::string line = pending_.substr(0, newline);
                pending_.erase(0, newline + 1);
                output_ += line + "\n";
                if (line.find(text) != std::string::npos) {
                    return true;
                }
            }
            if (!ReadSome(end)) {
                return false;
            }
        }
    }
    // SIGKILL; true when that is what ended it.
    bool Kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ended_ = true;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    // Its exit status once it ends by itself within `limit`; -1 otherwise.
    int Wait(std::chrono::seconds limit) {
        const SteadyClock::time_point end = SteadyClock::now() + limit;
        while (ReadSome(end)) {
        }
        output_ += pending_;
        pending_.clear();
        int status = 0;
        while (SteadyClock::now() < end) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::usleep(20'000);
        }
        return -1;
    }
    std::string Tail() const { return output_.size() > 6000 ? output_.substr(output_.size() - 6000) : output_; }

private:
    bool ReadSome(SteadyClock::time_point end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd poller{out_, POLLIN, 0};
        if (::poll(&poller, 1, static_cast<int>(std::min<long long>(left, 500))) <= 0) {
            return SteadyClock::now() < end;
        }
        char buffer[4096];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        pending_.append(buffer, static_cast<size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    std::string pending_;
    std::string output_;
};

class ProgramKill : public ::testing::Test {
protected:
    std::filesystem::path Data() const { return folder.Path() / "data"; }

    // What the next start finds: the problems opening the preference file as the program opens it
    // (an unreadable file is set aside and reported), and the seconds of play it holds.
    struct OnDisk {
        std::vector<std::string> problems;
        int secondsPlayed = -1;
    };
    OnDisk Read() const {
        OnDisk disk;
        Testing::CapturingEngineLog engineLog;
        Platform::PreferenceStore store(Data());
        for (const auto& line : engineLog.Lines()) {
            disk.problems.push_back(line.Line);
        }
        for (const auto& entry : std::filesystem::directory_iterator(Data())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".unreadable") != std::string::npos) {
                disk.problems.push_back("set aside: " + name);
            }
        }
        const std::string text = store.GetString("com.korvel.quellmark-MinutesPlayedModel");
        if (!text.empty()) {
            const auto record = nlohmann::json::parse(text);
            disk.secondsPlayed = record["MinutesPlayed"].get<int>() * 60 + record["SecondsPlayedThisMinute"].get<int>();
        }
        return disk;
    }

    // The seconds played in the preference file as it is now, read without taking the store's
    // part (a running game owns the folder); -1 while there are none.
    int SecondsPlayedInTheFile() const {
        std::ifstream in(Data() / "preferences.json");
        const auto preferences = nlohmann::json::parse(in, nullptr, false);
        if (!preferences.is_object() || !preferences.contains("com.korvel.quellmark-MinutesPlayedModel")) {
            return -1;
        }
        const auto record =
            nlohmann::json::parse(preferences["com.korvel.quellmark-MinutesPlayedModel"].get<std::string>(), nullptr, false);
        if (!record.is_object()) {
            return -1;
        }
        return record.value("MinutesPlayed", 0) * 60 + record.value("SecondsPlayedThisMinute", 0);
    }

    // The game with its view, drawing offscreen, on the system clock.
    std::vector<std::string> PlayArguments() const {
        return {"--data", Data().string(), "--size", "270x480", "--frames", "1000000", "--screenshot",
                (folder.Path() / "never.png").string()};
    }

    Testing::TempFolder folder;
};

// A player past the tutorial leaves the game on its menu; it is killed at random moments a few
// seconds into the play, three times. Each time the preference file reads whole, and the seconds
// played it holds are those of every earlier run up to a second or two before the kill.
TEST_F(ProgramKill, EveryStartAfterAKillReadsItsFilesAndKeepsWhatWasSavedASecondBefore) {
    std::filesystem::create_directories(Data());
    {
        Platform::PreferenceStore seed(Data());
        seed.SetInt("ftuecompleted", 1);
        seed.SetString("PlayerDataMigration", "0.1.0");
        ASSERT_TRUE(seed.Save());
    }
    // A first start without a view makes the account, so later starts ask for no consent.
    {
        Child first({"--headless", "--data", Data().string()});
        ASSERT_EQ(first.Wait(std::chrono::seconds(120)), 0) << first.Tail();
    }
    int played = std::max(0, Read().secondsPlayed);

    std::mt19937 random(20261229);
    std::uniform_int_distribution<int> playMs(4000, 6000);
    for (int kill = 0; kill < 3; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const int ms = playMs(random);
        int seenBeforeKill = played;
        {
            Child game(PlayArguments());
            ASSERT_TRUE(game.WaitForLine("Starting to track minutes played", std::chrono::seconds(120))) << game.Tail();
            // The running game puts its counted seconds in the file by itself, with no quit or
            // forced write; the kill comes at a random moment after that.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (seenBeforeKill <= played && std::chrono::steady_clock::now() < until) {
                ::usleep(100 * 1000);
                seenBeforeKill = std::max(seenBeforeKill, SecondsPlayedInTheFile());
            }
            ASSERT_GT(seenBeforeKill, played) << "the game wrote what it counted while running\n" << game.Tail();
            ::usleep(static_cast<useconds_t>(ms % 1000) * 1000);
            ASSERT_TRUE(game.Kill());
        }
        const OnDisk disk = Read();
        EXPECT_EQ(disk.problems, std::vector<std::string>{});
        // What was on the disk before the kill is kept: the kill loses at most the last second.
        EXPECT_GE(disk.secondsPlayed, seenBeforeKill) << "after " << ms << " ms of play";
        EXPECT_LE(disk.secondsPlayed, seenBeforeKill + 2);
        played = disk.secondsPlayed;
    }

    Child last({"--headless", "--data", Data().string()});
    EXPECT_EQ(last.Wait(std::chrono::seconds(120)), 0) << "the files of the killed runs start the game\n" << last.Tail();
    EXPECT_EQ(Read().problems, std::vector<std::string>{});
}

}  // namespace
