#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

namespace {

// The game program itself, run headless for a fixed number of frames.
TEST(ProgramScreenshot, HeadlessRunWritesThePngOfItsLastFrameAtTheScreenSize) {
    Testing::TempFolder folder;
    const std::filesystem::path shot = folder.Path() / "out.png";
    const std::string command = std::string("'") + QUELLMARK_PROGRAM + "' --headless --frames 60 --size 540x960" +
                                " --screenshot '" + shot.string() + "' --data '" +
                                (folder.Path() / "data").string() + "' > '" +
                                (folder.Path() / "output.txt").string() + "' 2>&1";
    // The exit status tells how start-up went, which the whole-game runs check; the last frame is
    // drawn either way.
    (void)std::system(command.c_str());

    SDL_Surface* loaded = IMG_Load(shot.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(image->w, 540);
    EXPECT_EQ(image->h, 960);
    SDL_FreeSurface(image);
}

}  // namespace
