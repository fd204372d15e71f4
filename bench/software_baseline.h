#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string>

#include "platform/engine/built_in_resources.h"

namespace Bench {

// What a baseline draws with: SDL's software renderer on a surface of the screen's size and one atlas
// texture, as the presenter draws offscreen, without the framework in between.
class SoftwareBaseline {
public:
    SoftwareBaseline(int width, int height, const std::string& atlasFile) {
        if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        }
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target_);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        const std::string atlas = (Platform::AssetRoot() / "Sprites" / atlasFile).string();
        texture = IMG_LoadTexture(renderer, atlas.c_str());
    }
    ~SoftwareBaseline() {
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SoftwareBaseline(const SoftwareBaseline&) = delete;
    SoftwareBaseline& operator=(const SoftwareBaseline&) = delete;

    void Clear() const {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }

    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;

private:
    SDL_Surface* target_ = nullptr;
};

}  // namespace Bench
