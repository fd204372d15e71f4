/*
 * Runs the built game program through the shell and judges it from outside, by its exit code, its
 * log and the files it leaves. Each test has a temporary folder of its own, and all starts within
 * a test share the data folder in it, so a later start meets what an earlier one saved. A start
 * blocks until the program has ended and hands back its captured output, after which the saved
 * records can be read from the preference file. The order of starts therefore matters: the first
 * one in a test is a fresh install, and the following ones are not.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

// The game program, started headless over one persistent data folder.
class ProgramBoot : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no account or preference carries over from
    // one test to another.
    Testing::TempFolder folder;

    struct Run {
        int exitCode = -1;
        std::string output;

        // Matches anywhere in the combined output, even in the middle of a line.
        bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }

        // Every line logged at Error level.
        std::vector<std::string> UnexpectedErrorLines() const {
            // Empty output gives an empty list too, so the tests pair this with a check that the
            // run succeeded or logged an expected line.
            std::vector<std::string> lines;
            std::istringstream in(output);
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("Error: ", 0) == 0) {
                    lines.push_back(line);
                }
            }
            return lines;
        }

        // Warnings that name a service the build leaves out. The advert service is still left out.
        std::vector<std::string> MissingServiceWarnings() const {
            std::vector<std::string> lines;
            std::istringstream in(output);
            for (std::string line; std::getline(in, line);) {
                // The space after "IAdService" ends the name, so a warning about a service whose
                // name is merely longer is still reported.
                if (line.rfind("Warning: ", 0) == 0 && line.find("left out of the registration") != std::string::npos &&
                    line.find("IAdService ") == std::string::npos) {
                    lines.push_back(line);
                }
            }
            return lines;
        }
    };

    // `arguments` goes to the shell as it stands, so a caller has to quote the paths in it. The
    // data folder is added here, the same for each start, and both output streams go to one file
    // that the next start overwrites.
    Run Start(const std::string& arguments) {
        const std::filesystem::path output = folder.Path() / "output.txt";
        const std::string command = std::string("'") + QUELLMARK_PROGRAM + "' " + arguments + " --data '" +
                                    (folder.Path() / "data").string() + "' > '" + output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        Run run;
        // Any end other than a normal exit of the shell reads as -1, which matches none of the
        // codes the tests expect.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.output = ReadFile(output);
        return run;
    }

    // A missing file reads as an empty string. `SavedRecord` then fails in the JSON parser, which
    // throws on empty input.
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A record the device saved, as JSON.
    nlohmann::ordered_json SavedRecord(const std::string& id) const {
        const auto preferences =
            nlohmann::ordered_json::parse(ReadFile(folder.Path() / "data" / "preferences.json"));
        // A record is JSON text stored as a string inside the preference JSON, hence the second
        // parse. For "AccountModel" the key is "com.korvel.quellmark-AccountModel"; `at` throws
        // when it is absent, which fails the test instead of comparing against null.
        return nlohmann::ordered_json::parse(preferences.at("com.korvel.quellmark-" + id).get<std::string>());
    }

    // The backend's id of the account this device last logged in to, from its saved account record.
    std::string SavedPlayerId() const {
        return SavedRecord("AccountModel").at("ThirdPartyServicePlayerId").get<std::string>();
    }
};

// The first start has to create and save a player, and the second has to find that player instead
// of creating another.
TEST_F(ProgramBoot, HeadlessStartLogsInAndTheNextStartFindsTheSameAccount) {
    const Run first = Start("--headless --frames 600");
    EXPECT_TRUE(first.Has("Initialization successful!")) << first.output;
    EXPECT_TRUE(first.Has("Sending networked request to CreateNewPlayerData")) << "a fresh device makes its player on the backend";
    // A headless instance builds no view; its initial menu is checked in the content instead.
    EXPECT_TRUE(first.Has("Initial menu QmMetaGameMenuController is ready")) << first.output;
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.UnexpectedErrorLines(), std::vector<std::string>{}) << first.output;
    EXPECT_EQ(first.MissingServiceWarnings(), std::vector<std::string>{}) << first.output;
    // Kept in a local before the second start, which works on the same preference file.
    const std::string player = SavedPlayerId();
    // Without this, two empty ids would pass the comparison after the second start.
    EXPECT_FALSE(player.empty());
    // A fresh install without campaign data is an organic one.
    const auto source = SavedRecord("AnalyticsModel").at("AcquisitionSourceModel");
    EXPECT_EQ(source.at("AcquisitionPlatform"), "Organic") << source.dump();
    EXPECT_EQ(source.at("InstallVersion"), "0.1.0") << source.dump();

    const Run second = Start("--headless --frames 600");
    EXPECT_TRUE(second.Has("Initialization successful!")) << second.output;
    // The first run was seen to log this request, so its absence here means that no second player
    // was asked for.
    EXPECT_FALSE(second.Has("CreateNewPlayerData")) << "the device's player exists already";
    EXPECT_FALSE(second.Has("Skipping saved entry")) << "every record the first run saved reads back";
    EXPECT_EQ(SavedPlayerId(), player);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.UnexpectedErrorLines(), std::vector<std::string>{}) << second.output;
    EXPECT_EQ(SavedRecord("AnalyticsModel").at("AcquisitionSourceModel").at("AcquisitionPlatform"), "Organic")
        << "a later start keeps the install's source";
}

TEST_F(ProgramBoot, ConversionDataInTheDataFolderAttributesTheInstall) {
    // Nothing has created the data folder before the first start, and an output stream does not
    // create directories.
    std::filesystem::create_directories(folder.Path() / "data");
    // The file is in place before the only start, so a fresh install meets it. The temporary
    // stream closes at the end of the statement, which completes the file.
    std::ofstream(folder.Path() / "data" / "conversion_data.json")
        << R"({"media_source":"video_network","campaign":"spring","adset":"s1","adgroup":"g1"})";
    const Run run = Start("--headless --frames 600");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.UnexpectedErrorLines(), std::vector<std::string>{}) << run.output;
    const auto source = SavedRecord("AnalyticsModel").at("AcquisitionSourceModel");
    // The keys change names on the way into the record: `media_source` becomes
    // `AcquisitionPlatform`, `campaign` `CampaignId`, `adset` `AdSetId` and `adgroup` `AdId`. Four
    // different values show that none are swapped.
    EXPECT_EQ(source.at("AcquisitionPlatform"), "video_network");
    EXPECT_EQ(source.at("CampaignId"), "spring");
    EXPECT_EQ(source.at("AdSetId"), "s1");
    EXPECT_EQ(source.at("AdId"), "g1");
    // The analytics SDK keeps its own lines beside the game's data.
    EXPECT_NE(ReadFile(folder.Path() / "data" / "analytics-sdk.jsonl").find("\"CampaignId\""), std::string::npos);
}

TEST_F(ProgramBoot, WithAViewALaterStartReachesTheInitialMenu) {
    // The first start saves the privacy consent; a start with a view then shows no policy.
    ASSERT_EQ(Start("--headless --frames 600").exitCode, 0);
    // Placed beside the data folder, so the picture does not mix with the files the game reads.
    const std::filesystem::path shot = folder.Path() / "menu.png";
    const Run drawn = Start("--frames 900 --size 270x480 --screenshot '" + shot.string() + "'");
    // Confirms that the run really had a view; the headless starts could pass the initialization
    // check as well.
    EXPECT_TRUE(drawn.Has("Run Headlessly: False")) << drawn.output;
    EXPECT_TRUE(drawn.Has("Initialization successful!")) << drawn.output;
    EXPECT_TRUE(drawn.Has("Show IQmMetaGameMenu")) << drawn.output;
    EXPECT_TRUE(drawn.Has("Show IQmMetaMergeWindow")) << "the board is the window on screen";
    EXPECT_EQ(drawn.UnexpectedErrorLines(), std::vector<std::string>{}) << drawn.output;
    EXPECT_EQ(drawn.exitCode, 0);
    // Only the file's presence is checked, not what the picture shows.
    EXPECT_TRUE(std::filesystem::exists(shot));
}

// A screenshot that was asked for and could not be written is a failed run, headless or drawn.
TEST_F(ProgramBoot, AScreenshotThatCannotBeWrittenEndsWithAFailingStatus) {
    for (const char* mode : {"--headless --frames 60", "--frames 60"}) {
        // "no-such-folder" is never created, so the path cannot be opened for writing.
        const Run run = Start(std::string(mode) + " --size 270x480 --screenshot '" +
                              (folder.Path() / "no-such-folder" / "shot.png").string() + "'");
        // Exactly 1, so a crash or a signal does not pass for the reported failure.
        EXPECT_EQ(run.exitCode, 1) << mode << "\n" << run.output;
        EXPECT_TRUE(run.Has("The screenshot could not be written to")) << mode << "\n" << run.output;
    }
    // The counterpart with a folder that exists: the drawn run ends with 0, which ties the failing
    // status above to the path and not to the other arguments.
    const Run written =
        Start("--frames 60 --size 270x480 --screenshot '" + (folder.Path() / "shot.png").string() + "'");
    EXPECT_EQ(written.exitCode, 0) << written.output;
}

TEST_F(ProgramBoot, CommandLineChoosesTheFactories) {
    // The three starts here share one data folder, so the later two run on what this one saved.
    const Run production = Start("--headless --frames 600 -GameEnvironmentFactoryName ProductionGameEnvironmentFactory");
    EXPECT_TRUE(production.Has("Current game environment factory: ProductionGameEnvironmentFactory"))
        << production.output;
    EXPECT_TRUE(production.Has("Initialization successful!")) << production.output;

    // The framework's own screens stay one argument away.
    const Run framework = Start("--headless --frames 600 -GameViewFactoryName EngineGameViewFactory");
    // "Initial menu " stands directly before the name, so the default "Initial menu
    // QmMetaGameMenuController is ready" does not match.
    EXPECT_TRUE(framework.Has("Initial menu MetaGameMenuController is ready")) << framework.output;

    const Run unknown = Start("--headless --frames 600 -GameViewFactoryName NoSuchViewFactory");
    // An unknown name ends the program instead of falling back to the default factory, and the log
    // names the entry that was looked up.
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.Has("ViewFactories/NoSuchViewFactory")) << unknown.output;
}

}  // namespace
