/*
 * Runs the application's link opening against a real child process, a shell script named xdg-open
 * that is placed first on the PATH. The script records its arguments in a file and then waits for
 * a release file, so a test can observe the opener while it runs and decide when it ends.
 * Environment variables determine whether a desktop appears to be present, and each is put back
 * when its guard goes out of scope. The tests cover argument passing, refused links, reaping of
 * the child and a settings callback that replaces the desktop.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/engine/application.h"
#include "platform/engine/preference_store.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace {

// Sets an environment variable (or clears it) for one test and puts the old value back.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string at once, because the pointer from getenv may no
        // longer be valid after setenv. An empty optional records that the variable was not set,
        // which differs from set but empty.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~EnvironmentValue() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    // A copy would restore the variable a second time, at a moment nobody expects.
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

// The game's application on a desktop whose opener is a script of the test's: it writes each
// argument it got on a line of its own, then stays until the test lets it go.
class ApplicationLinks : public Testing::FrameFixture {
protected:
    ApplicationLinks() {
        std::ofstream script(folder.Path() / "xdg-open");
        // The arguments go to a temporary file that is then renamed in the same folder, so the
        // final name appears only once the content is complete. A test that sees the file can read
        // it straight away.
        script << "#!/bin/sh\n"
               << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (folder.Path() / "arguments.tmp").string()
               << "\"\n"
               << "mv \"" << (folder.Path() / "arguments.tmp").string() << "\" \"" << Arguments().string() << "\"\n"
               << "while [ ! -e \"" << Release().string() << "\" ]; do sleep 0.02; done\n";
        // Closing flushes the script before it is run; Linux also refuses to execute a file that
        // is still open for writing.
        script.close();
        std::filesystem::permissions(folder.Path() / "xdg-open", std::filesystem::perms::owner_all);
    }
    std::filesystem::path Arguments() const { return folder.Path() / "arguments"; }
    std::filesystem::path Release() const { return folder.Path() / "release"; }
    // A file that does not exist gives an empty text, not an error.
    std::string ArgumentsText() const {
        std::ifstream in(Arguments());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Frames run while a real child process does its part; bounded, as the child may never come.
    template <typename Done>
    bool FramesUntil(Done done) {
        // Gives up after 500 rounds of at least 10 ms, about five seconds. The condition is
        // evaluated once more at the end, so success in the last round still counts.
        for (int i = 0; i < 500 && !done(); ++i) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    Testing::TempFolder folder;
    Testing::TempFolder data;
    Platform::PreferenceStore preferences{data.Path()};
    Platform::Application application{{}, preferences, scheduler};
    // The folder comes first so that the script is found before an installed opener, while the
    // system directories still supply mv and sleep to it. Declared after folder, whose path it
    // uses, and as the last member it restores PATH before the folder is removed.
    EnvironmentValue path{"PATH", folder.Path().string() + ":/usr/bin:/bin"};
};

TEST_F(ApplicationLinks, AWebLinkGoesToTheDesktopsOpenerAsItsOneArgumentWithoutWaitingForIt) {
    EnvironmentValue display("DISPLAY", ":0");
    EnvironmentValue wayland("WAYLAND_DISPLAY", std::nullopt);
    // A shell would run the commands in it; the opener must get the text as it stands.
    const std::string link = "https://example.com/a;b?q=$(touch${IFS}pwned)&r=`id`|x&s='quoted'";
    application.OpenURL(link);
    EXPECT_EQ(application.OpenedUrls(), std::vector<std::string>{link});
    ASSERT_TRUE(FramesUntil([&] { return std::filesystem::exists(Arguments()); }));
    // The script prints one line per argument, so a link split in two or an extra option would
    // show up as another line.
    EXPECT_EQ(ArgumentsText(), link + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "pwned"));

    // The frames went on while the opener still ran.
    RunFrames(5);
    EXPECT_EQ(application.DesktopOpener().RunningCount(), 1u);
    // Creating the empty release file ends the script's waiting loop.
    std::ofstream(Release()).close();
    ASSERT_TRUE(FramesUntil([&] { return application.DesktopOpener().RunningCount() == 0; }));
    // Cleared first so that the value checked below can only come from this waitpid call.
    errno = 0;
    // With -1 it asks about any child. A finished but unreaped one would return its process id and
    // a running one 0; only with no child left does it fail with ECHILD.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "the opener was reaped";
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(ApplicationLinks, OnlyWebLinksAreOpenedAndWithoutADesktopTheLinkIsLogged) {
    // The release file exists from the start, so each opener ends as soon as it has written its
    // arguments.
    std::ofstream(Release()).close();
    struct Case {
        const char* link;
        bool desktop;
        bool opens;
        Testing::EngineLogLine line;
    };
    // The scheme is matched regardless of case, but an address without a host, with a space or
    // with a line break is refused. A valid link without a desktop is logged as information, a
    // refused one as a warning that leaves out the link itself.
    const Case cases[] = {
        {"http://example.com", true, true, {}},
        {"HTTPS://example.com/Policy", true, true, {}},
        {"https://example.com/privacy", false, false,
         {Platform::LogChannel::Info, "No desktop to open the link https://example.com/privacy with"}},
        {"file:///etc/passwd", true, false,
         {Platform::LogChannel::Warning, "Not opening a link that is not an http or https address"}},
        {"javascript:alert(1)", true, false,
         {Platform::LogChannel::Warning, "Not opening a link that is not an http or https address"}},
        {"--help", true, false, {Platform::LogChannel::Warning, "Not opening a link that is not an http or https address"}},
        {"https://example.com/a b", true, false,
         {Platform::LogChannel::Warning, "Not opening a link that is not an http or https address"}},
        {"https://example.com/\nsecond line", true, false,
         {Platform::LogChannel::Warning, "Not opening a link that is not an http or https address"}},
        {"https://", true, false, {Platform::LogChannel::Warning, "Not opening a link that is not an http or https address"}},
    };
    for (const Case& c : cases) {
        // Removes the previous case's output; otherwise the wait below would succeed at once on an
        // old file.
        std::filesystem::remove(Arguments());
        EnvironmentValue display("DISPLAY", c.desktop ? std::optional<std::string>(":0") : std::nullopt);
        EnvironmentValue wayland("WAYLAND_DISPLAY", std::nullopt);
        Testing::CapturingEngineLog log;
        application.OpenURL(c.link);
        if (c.opens) {
            ASSERT_TRUE(FramesUntil([&] { return std::filesystem::exists(Arguments()); })) << c.link;
            EXPECT_EQ(ArgumentsText(), std::string(c.link) + "\n");
            EXPECT_TRUE(log.Lines().empty()) << c.link;
            // Waits for this opener to end so that it cannot count as running in the next case.
            ASSERT_TRUE(FramesUntil([&] { return application.DesktopOpener().RunningCount() == 0; })) << c.link;
        } else {
            EXPECT_EQ(application.DesktopOpener().RunningCount(), 0u) << c.link;
            EXPECT_EQ(log.Lines(), std::vector<Testing::EngineLogLine>{c.line}) << c.link;
        }
    }
    // Refused links and those without a desktop count too, so all nine are expected although only
    // two were opened.
    EXPECT_EQ(application.OpenedUrls().size(), std::size(cases)) << "every link asked for is recorded";
}

TEST_F(ApplicationLinks, ASettingsOpenerTakesTheLinkInsteadOfTheDesktop) {
    // With a display present the link would otherwise go to the script, so the absent arguments
    // file shows that the callback took its place.
    EnvironmentValue display("DISPLAY", ":0");
    std::vector<std::string> opened;
    Platform::ApplicationSettings settings;
    settings.OpenUrl = [&](const std::string& url) { opened.push_back(url); };
    Platform::Application recording{settings, preferences, scheduler};
    recording.OpenURL("https://example.com/chat");
    RunFrames(5);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/chat"});
    EXPECT_FALSE(std::filesystem::exists(Arguments()));
}

}  // namespace
