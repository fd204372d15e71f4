// Files in the data folder that anyone, or a crash halfway through a write, may leave there: the
// real program starts on them, logs each refusal once, moves the file aside and plays on.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

// A depth of 3 gives "[[[]]]": well-formed JSON of twice `depth` bytes in which only the nesting
// is extreme, so a refusal comes from the depth and not from a syntax error.
std::string HostileNesting(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// A file that cannot be opened yields an empty string rather than an error; the checks on the text
// then fail instead.
std::string ReadOutput(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The exit code stays -1 unless the program ended by itself, and `output` mixes its standard
// output and standard error.
struct ProgramRun {
    int exitCode = -1;
    std::string output;

    // `rfind(start, 0)` tries position 0 alone, so this is a prefix test: a line that merely
    // mentions "Error: " further in is not returned.
    std::vector<std::string> Lines(const std::string& start) const {
        std::vector<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(start, 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // Counted in bytes without the newline; empty output gives 0, so an upper bound on it says
    // nothing about whether the program ran.
    std::size_t LongestLine() const {
        std::size_t longest = 0;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) {
            longest = std::max(longest, line.size());
        }
        return longest;
    }
};

// One test parameter. `text` is a function so that the large strings are built when a test runs,
// not when the suite is registered. `name` becomes part of the test's name, so it has to be unique
// and made of letters, digits and underscores.
struct HostileFile {
    const char* name;
    const char* file;
    std::function<std::string()> text;
    // How the refusal line starts, before the file's path.
    const char* refusal;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `HostileFile`; without it a parameter is printed as raw bytes.
void PrintTo(const HostileFile& hostile, std::ostream* out) {
    *out << hostile.name;
}

class HostileFiles : public ::testing::TestWithParam<HostileFile> {
protected:
    // Declared before `data`, whose initializer calls it: members are initialized in the order of
    // declaration.
    Testing::TempFolder folder;
    std::filesystem::path data = folder.Path() / "data";

    // Runs the program to its end through the shell. The output file lies beside the data folder,
    // not in it, and each start replaces it, so a result tells of one run only.
    ProgramRun Start() {
        const std::filesystem::path output = folder.Path() / "output.txt";
        // Without a desktop a due notification goes to the log; a hung start is ended, not waited for.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY timeout -s KILL 150 '" +
                                    std::string(QUELLMARK_PROGRAM) + "' --headless --frames 600 --data '" +
                                    data.string() + "' > '" + output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        ProgramRun run;
        // `std::system` returns a wait status, not the exit code: an exit with 1 arrives as 256 on
        // Linux and is unpacked here. A shell ended by a signal has no exit code and reads as -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.output = ReadOutput(output);
        return run;
    }
};

// Two starts share one data folder: the first has to refuse the file and move it, the second shows
// that the moved file is not met again.
TEST_P(HostileFiles, TheProgramStartsLogsTheRefusalOnceAndSetsTheFileAside) {
    const HostileFile& hostile = GetParam();
    std::filesystem::create_directories(data);
    const std::string text = hostile.text();
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the program starts.
    std::ofstream(data / hostile.file) << text;

    const ProgramRun first = Start();
    // Shows the last 4000 characters. The size test comes first because the unsigned subtraction
    // would wrap on shorter output and `substr` would throw.
    ASSERT_EQ(first.exitCode, 0) << first.output.substr(first.output.size() > 4000 ? first.output.size() - 4000 : 0);
    EXPECT_TRUE(first.output.find("Initialization successful!") != std::string::npos);
    const std::string refusal = std::string("Error: ") + hostile.refusal + " " + (data / hostile.file).string() +
                                " could not be read (";
    const auto refusals = first.Lines(refusal);
    // Has to stop the test on failure, since `refusals[0]` is read below.
    ASSERT_EQ(refusals.size(), 1u) << first.output.substr(0, 4000);
    const std::filesystem::path aside = data / (std::string(hostile.file) + ".unreadable-1");
    EXPECT_NE(refusals[0].find("; moved it to " + aside.string() + ". Starting with"), std::string::npos)
        << refusals[0];
    // The smallest hostile text is over 100,000 bytes without a newline, so a log line that quoted
    // it whole would break this bound.
    EXPECT_LT(first.LongestLine(), 4096u);
    // `file_size` throws on a missing file, so existence is settled first.
    ASSERT_TRUE(std::filesystem::exists(aside));
    EXPECT_EQ(std::filesystem::file_size(aside), text.size()) << "kept as it was, for whoever looks into it";

    const ProgramRun second = Start();
    EXPECT_EQ(second.exitCode, 0);
    // Looks for errors of any kind, not just this file's refusal.
    EXPECT_EQ(second.Lines("Error: "), std::vector<std::string>{}) << "met once, never again";
    EXPECT_FALSE(std::filesystem::exists(data / (std::string(hostile.file) + ".unreadable-2")));
}

// The nesting comes both as the whole document and inside a member of an otherwise ordinary
// object, so a depth check on the outermost value alone would not pass.
INSTANTIATE_TEST_SUITE_P(
    DataFolder, HostileFiles,
    ::testing::Values(
        HostileFile{"ConversionDataNested50000ArraysDeep", "conversion_data.json", [] { return HostileNesting(50'000); },
                    "Conversion data"},
        HostileFile{"ConversionDataNestedInAMember", "conversion_data.json",
                    [] { return "{\"media_source\": \"video_network\", \"campaign\": " + HostileNesting(50'000) + "}"; },
                    "Conversion data"},
        HostileFile{"NotificationsNested200000Deep", "notifications.json", [] { return HostileNesting(200'000); },
                    "Notification state"},
        HostileFile{"NotificationsNestedInTheirList", "notifications.json",
                    [] { return "{\"Scheduled\": " + HostileNesting(200'000) + "}"; }, "Notification state"},
        HostileFile{"RemoteConfigurationNested", "remote_config_data",
                    [] { return "{\"a\": " + HostileNesting(200'000) + "}"; }, "Remote configuration cache"},
        HostileFile{"PreferencesNested", "preferences.json", [] { return HostileNesting(200'000); }, "Preference file"}),
    [](const ::testing::TestParamInfo<HostileFile>& info) { return std::string(info.param.name); });

// A pending notification of a 2,000,000-character title: due at the start, it is shown, and every
// line that tells of it quotes a bounded part of it.
TEST(HostileFileLines, ANotificationWithAHugeTitleMakesNoHugeLogLine) {
    Testing::TempFolder folder;
    const auto data = folder.Path() / "data";
    std::filesystem::create_directories(data);
    const std::string title(2'000'000, 't');
    // The empty lists are spelled `array()` because `{}` would become null. The additional braces
    // around the scheduled entry make it an array holding one object.
    nlohmann::ordered_json state = {
        {"LastId", 1},
        {"Granted", nlohmann::ordered_json::array()},
        {"Channels", nlohmann::ordered_json::array()},
        {"Scheduled",
         {{{"Id", 1},
           {"ChannelId", "main_channel"},
           {"Title", title},
           {"Text", "due"},
           {"SmallIcon", "icon_0"},
           {"LargeIcon", "icon_1"},
           {"FireTimeTicks", 630822816000000000}}}},
    };
    std::ofstream(data / "notifications.json") << state.dump();
    const auto output = folder.Path() / "output.txt";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY timeout -s KILL 150 '" +
                                std::string(QUELLMARK_PROGRAM) + "' --headless --frames 600 --data '" +
                                data.string() + "' > '" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The 0 merely fills the field: the real status was checked above, and only the output is used
    // from here on.
    ProgramRun run{0, ReadOutput(output)};
    EXPECT_LT(run.LongestLine(), 4096u);
    // The shortened title keeps 256 characters and states the full length, then the text follows.
    // Exactly one such line means the notification was shown once.
    EXPECT_EQ(run.Lines("Notification 1: " + std::string(256, 't') + "... (2000000 characters) - due").size(), 1u)
        << run.output.substr(0, 2000);
}

}  // namespace
