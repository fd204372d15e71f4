#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/inline_sprite_atlases.h"
#include "platform/engine/addressables.h"
#include "platform/engine/assets.h"
#include "platform/engine/scene.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/presenter/presenter.h"

namespace Testing {

// Draws the scene offscreen, writes it as `name`.png into `folder` and checks that the file reads back
// at the screen's size with more than `minColours` colours, so a blank backdrop fails. Texts with an
// inline sprite (a price, a reward) draw it from the atlases the program hands its presenter, and
// from no others: a picture here is one the program draws.
inline void ShootOffscreen(Platform::Scene& scene, int width, int height, const std::filesystem::path& folder,
                           const std::string& name, size_t minColours) {
    Platform::Presentation::Presenter presenter{{Platform::Presentation::PresenterMode::Offscreen, width, height}};
    // Loaded apart from the scene's content and frames, so that a shot changes nothing of the game.
    Platform::ManualClock clock;
    Platform::FrameScheduler scheduler(clock);
    Platform::Addressables content(scheduler);
    std::vector<Platform::AsyncOperationHandle> atlases;
    for (const std::string& id : Korvel::Services::InlineSpriteAtlases()) {
        atlases.push_back(content.LoadAssetAsync<Platform::SpriteAtlas>(id));
    }
    for (int frame = 0; frame < 10; ++frame) {
        scheduler.RunFrame();
    }
    for (auto& handle : atlases) {
        ASSERT_TRUE(handle.IsDone() && handle.Status() == Platform::AsyncOperationStatus::Succeeded)
            << "an inline sprite atlas did not load: " << handle.Error();
        presenter.AddInlineSpriteAtlas(
            Platform::RefCast<Platform::SpriteAtlas>(Platform::Ref<Platform::Object>(handle.Result())));
    }
    // The UI particles on top, as the program draws them.
    presenter.SetParticleSource(Platform::Presentation::Presenter::UiParticleSource());
    presenter.Draw(scene);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (name + ".png");
    ASSERT_TRUE(presenter.SaveScreenshot(file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, width);
    EXPECT_EQ(loaded->h, height);
    SDL_FreeSurface(loaded);
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < height; y += 8) {
        for (int x = 0; x < width; x += 8) {
            const Platform::Color c = presenter.ReadPixel(x, y);
            colours.insert({static_cast<int>(c.r * 15), static_cast<int>(c.g * 15), static_cast<int>(c.b * 15)});
        }
    }
    EXPECT_GT(colours.size(), minColours) << name << " is blank";
}

}  // namespace Testing
