#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/engine/assets.h"
#include "platform/presenter/presenter.h"

namespace Testing {

// Draws the scene offscreen, writes it as `name`.png into `folder` and checks that the file reads back
// at the screen's size with more than `minColours` colours, so a blank backdrop fails. Texts with an
// inline sprite (a price, a reward) use `inlineAtlases`, as the program's presenter does.
inline void ShootOffscreen(Platform::Scene& scene, int width, int height, const std::filesystem::path& folder,
                           const std::string& name, size_t minColours,
                           const std::vector<Platform::Ref<Platform::SpriteAtlas>>& inlineAtlases = {}) {
    Platform::Presentation::Presenter presenter{{Platform::Presentation::PresenterMode::Offscreen, width, height}};
    for (const auto& atlas : inlineAtlases) {
        presenter.AddInlineSpriteAtlas(atlas);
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
