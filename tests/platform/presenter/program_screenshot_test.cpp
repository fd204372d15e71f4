#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/temp_folder.h"

namespace {

struct Shot {
    int width = 0;
    int height = 0;
    size_t colours = 0;
};

// Runs the game program for a fixed number of frames and reads back the PNG of its last frame.
Shot RunAndLoadScreenshot(const std::string& arguments) {
    Testing::TempFolder folder;
    const std::filesystem::path shot = folder.Path() / "out.png";
    // The offscreen video driver: the run draws the same frames with or without a display.
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen '") + QUELLMARK_PROGRAM + "' " + arguments +
                                " --screenshot '" + shot.string() + "' --data '" +
                                (folder.Path() / "data").string() + "' > '" +
                                (folder.Path() / "output.txt").string() + "' 2>&1";
    // The exit status tells how start-up went, which the whole-game runs check; the last frame is
    // drawn either way.
    (void)std::system(command.c_str());

    Shot result;
    SDL_Surface* loaded = IMG_Load(shot.string().c_str());
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (loaded == nullptr) {
        return result;
    }
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    result.width = image->w;
    result.height = image->h;
    std::set<uint32_t> colours;
    for (int y = 0; y < image->h; y += 4) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(image->pixels) + y * image->pitch);
        for (int x = 0; x < image->w; x += 4) {
            colours.insert(row[x]);
        }
    }
    result.colours = colours.size();
    SDL_FreeSurface(image);
    return result;
}

TEST(ProgramScreenshot, HeadlessRunWritesThePngOfItsLastFrameAtTheScreenSize) {
    const Shot shot = RunAndLoadScreenshot("--headless --frames 60 --size 540x960");
    EXPECT_EQ(shot.width, 540);
    EXPECT_EQ(shot.height, 960);
}

// A fresh install shows its loading screen with the privacy policy: texts, sprites and a bar.
TEST(ProgramScreenshot, TheFirstStartShowsItsScreens) {
    const Shot shot = RunAndLoadScreenshot("--frames 60");
    EXPECT_EQ(shot.width, 1080);
    EXPECT_EQ(shot.height, 1920);
    EXPECT_GT(shot.colours, 20u) << "the frame is blank or nearly so";
}

// The error line about the path quotes bytes that are not UTF-8; the crash reporter and the
// analytics that hear the line must not end the program for it.
TEST(ProgramScreenshot, AScreenshotPathThatIsNotUtf8EndsWithAnErrorLineNotAnAbort) {
    Testing::TempFolder folder;
    const std::filesystem::path output = folder.Path() / "output.txt";
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen '") + QUELLMARK_PROGRAM +
                                "' --frames 200 --screenshot '/nonexistent/bad\xff.png' --data '" +
                                (folder.Path() / "data").string() + "' > '" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_NE(WEXITSTATUS(status), 134);
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("The screenshot could not be written to /nonexistent/bad"), std::string::npos)
        << text.str().substr(0, 2000);
    EXPECT_EQ(text.str().find("terminate called"), std::string::npos) << text.str().substr(0, 2000);
}

}  // namespace
