#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/presenter/depth_rasterizer.h"
#include "platform/runtime/rect.h"

namespace Platform {
class Scene;
}
namespace Platform::Ui {
class RawImage;
}

namespace Platform::Presentation {

// The views of the scene's perspective cameras, each drawn with per-pixel depth into a texture of
// its raw image's size on screen, flat-shaded by one light.
class CameraViews {
public:
    struct View {
        SDL_Texture* texture = nullptr;
        // Where on the screen (SDL's rows) the texture goes, unscaled.
        SDL_Rect target{0, 0, 0, 0};
        int triangles = 0;
        // Its pixels differ from the ones it had when last drawn.
        bool changed = false;
        // Every pixel is opaque: nothing under it shows.
        bool covered = false;
    };

    explicit CameraViews(SDL_Renderer* renderer);
    ~CameraViews();
    CameraViews(const CameraViews&) = delete;
    CameraViews& operator=(const CameraViews&) = delete;

    // The view of the enabled perspective camera that renders into the raw image's texture (the
    // lowest depth first) across the image's `screen` rect, drawn inside `visible` (both y up),
    // `background` (ARGB, transparent by default) where it shows nothing; nothing without such a
    // camera or where no triangle is drawn. The texture stays until EndFrame finds the image
    // undrawn.
    std::optional<View> Draw(const Scene& scene, const Ui::RawImage& image, const Rect& screen, const Rect& visible,
                             int screenWidth, int screenHeight, std::uint32_t background = 0);
    // Frees the textures of the images not drawn since the last call.
    void EndFrame();

private:
    struct Target;

    SDL_Renderer* renderer_;
    std::map<const Ui::RawImage*, Target> targets_;
    DepthRasterizer rasterizer_;
};

}  // namespace Platform::Presentation
