#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

// The program itself, played by the scripted driver as a child process: the sanitized build's own
// wiring, presenter and frame loop, driven through SDL's event queue.
class ProgramPlay : public ::testing::Test {
protected:
    Testing::TempFolder folder;

    struct Run {
        int exitCode = -1;
        std::string output;

        bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
        // What the sanitizers report; any of it is a fault of the program.
        std::vector<std::string> SanitizerLines() const {
            std::vector<std::string> lines;
            std::istringstream in(output);
            for (std::string line; std::getline(in, line);) {
                if (line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos) {
                    lines.push_back(line);
                }
            }
            return lines;
        }
        std::string Tail() const { return output.size() > 6000 ? output.substr(output.size() - 6000) : output; }
    };

    std::filesystem::path Data() const { return folder.Path() / "data"; }

    // Frames of 33 ms, as on a phone at 30 frames a second: the tutorial's animations take half
    // the frames they take at 60.
    Run Play(const std::string& script, const std::string& arguments = "") {
        const std::filesystem::path scriptFile = folder.Path() / "script.txt";
        std::ofstream(scriptFile) << script;
        const std::filesystem::path output = folder.Path() / "output.txt";
        // The leak check of the program, less what system libraries keep (as the test preset has it).
        const std::string command = std::string("LSAN_OPTIONS=suppressions='") + KORVEL_LEAK_SUPPRESSIONS + "' '" +
                                    QUELLMARK_DRIVER + "' --frame-ms 33 '" + scriptFile.string() + "' --data '" + Data().string() +
                                    "' " + arguments + " > '" + output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        Run run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        run.output = text.str();
        return run;
    }

    std::vector<std::string> Reported(const std::string& event) const {
        std::vector<std::string> lines;
        std::ifstream in(Data() / "analytics-sdk.jsonl");
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"" + event + "\"") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    static std::filesystem::path Shot(const std::string& name) {
        const std::filesystem::path directory = KORVEL_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(directory);
        return directory / (name + ".png");
    }
};

// A new player's first hour as the program runs it: the privacy consent, the intro, the whole
// tutorial, then the garage, the store, the album, the board and the garage again, and a quit.
TEST_F(ProgramPlay, TheSanitizedProgramPlaysThroughTheTutorialIntoEveryWindowAndQuitsCleanly) {
    const std::filesystem::path garage = Shot("program_garage");
    const Run run = Play("tap AcceptButton\n"
                         "tutorial\n"
                         "mark tutorial done\n"
                         "tap Footer/IGarageWindow\n"
                         "wait-on-screen GarageWindow(Clone)\n"
                         "wait 60\n"
                         "screenshot " + garage.string() + "\n"
                         "tap Footer/IQmStoreWindow\n"
                         "wait-on-screen QmStoreWindow(Clone)\n"
                         "tap Footer/ICarCollectionWindow\n"
                         "wait-on-screen CarCollectionWindow(Clone)\n"
                         "tap Footer/IQmMetaMergeWindow\n"
                         "wait-on-screen QmMetaMergeWindow(Clone)\n"
                         "tap Footer/IGarageWindow\n"
                         "wait-on-screen GarageWindow(Clone)\n"
                         "wait 30\n"
                         "quit\n",
                         "--size 540x960");
    EXPECT_EQ(run.exitCode, 0) << run.Tail();
    EXPECT_EQ(run.SanitizerLines(), std::vector<std::string>{}) << run.Tail();
    EXPECT_TRUE(run.Has("mark tutorial done")) << run.Tail();
    EXPECT_TRUE(run.Has("step 17: quit")) << "every step ran\n" << run.Tail();
    EXPECT_EQ(Reported("TutorialCompleted").size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(garage));
}

// What the driver tells a caller: a failed step by its line and a non-zero status, a program that
// ended before its script did.
TEST_F(ProgramPlay, AStepThatCannotBeDoneEndsTheRunWithItsLine) {
    const Run missing = Play("wait 5\nwait-for NoSuchObject 20\nquit\n");
    EXPECT_EQ(missing.exitCode, 3) << missing.Tail();
    EXPECT_TRUE(missing.Has("step 2 (wait-for NoSuchObject 20) failed")) << missing.Tail();
    EXPECT_EQ(missing.SanitizerLines(), std::vector<std::string>{}) << missing.Tail();

    const Run unknown = Play("jump 3\n");
    EXPECT_EQ(unknown.exitCode, 3) << unknown.Tail();
    EXPECT_TRUE(unknown.Has("step 1 (jump 3) failed")) << unknown.Tail();

    const Run ended = Play("wait 100\n", "--frames 20");
    EXPECT_EQ(ended.exitCode, 3) << ended.Tail();
    EXPECT_TRUE(ended.Has("the program ended at frame 20")) << ended.Tail();
}

}  // namespace
