#pragma once

#include <SDL.h>

#include <vector>

namespace Platform {
class Scene;
}
namespace Platform::Ui {
class RawImage;
}

namespace Platform::Presentation {

// Appends the view of the enabled perspective camera that renders into the raw image's texture
// (the lowest depth first) as triangles in SDL's rows, three vertices each, painted far to near and
// flat-shaded by one light; answers how many. No camera, no triangles.
int CameraViewOf(const Scene& scene, const Ui::RawImage& image, int screenHeight, std::vector<SDL_Vertex>& vertices);

}  // namespace Platform::Presentation
