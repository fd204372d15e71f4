// One drawn garage frame (the 3D car and the window over it, the camera turned by a drag so the
// view is drawn anew) beside the presenter bench's baseline frame of the same size in the same run:
// a software renderer of 1080 x 1920 cleared and given 600 unscaled SDL_RenderCopy calls.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "software_baseline.h"
#include "meta/menu_prefab_components.h"
#include "platform/engine/built_in_resources.h"
#include "platform/engine/camera.h"
#include "platform/engine/mesh.h"
#include "platform/engine/prefab_reader.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/presenter/presenter.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "views/ui_root.h"
#include "windows/garage_world_controller.h"

namespace {

// Used for the presenter, the canvas and the baseline renderer alike, so both benchmarks fill the
// same number of pixels.
constexpr int Width = 1080;
constexpr int Height = 1920;

// Member order matters: the scheduler is built on the clock, the scene on the scheduler, and each
// scope on the object it makes current. Members are destroyed in reverse, so world is released and
// the scopes end before what they depend on goes away.
struct GarageScene {
    Platform::ManualClock clock;
    Platform::FrameScheduler scheduler{clock};
    Platform::FrameScheduler::Scope schedulerScope{scheduler};
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    Platform::Presentation::Presenter presenter{{Platform::Presentation::PresenterMode::Offscreen, Width, Height}};
    Platform::Ref<Korvel::Views::Engine::GarageWorldController> world;

    // Component types are registered before any prefab is read or instantiated. The closing
    // RunFrame lets the first frame's work happen here, outside the timed loop.
    GarageScene() {
        Korvel::Views::Engine::RegisterMenuPrefabComponents();
        auto garage = Platform::PrefabReader::Parse(ReadAsset("Prefabs/Garage1.json"));
        auto window = Platform::PrefabReader::Parse(ReadAsset("Prefabs/IGarageWindow.json"));
        auto canvasObject = Platform::SceneObject::CreateWithRect("Canvas");
        canvasObject->AddComponent<Platform::Ui::Canvas>()->FitToScreen(Width, Height);
        Platform::SceneObject::Instantiate(*window, canvasObject->TransformRef());
        auto instance = Platform::SceneObject::Instantiate(*garage);
        // Looks on the root of the garage instance and uses the result at once, so the prefab's
        // root must carry this component.
        world = instance->GetComponent<Korvel::Views::Engine::GarageWorldController>();
        world->SetActive(true);
        world->ActivateRightCarModelFrame("TutorialMergeQuest5");
        scheduler.RunFrame();
    }
    static std::string ReadAsset(const std::string& path);
};

// A file that cannot be opened raises nothing here: the stream copies no characters and the text
// comes back empty, so a missing asset first shows when the text is parsed.
std::string GarageScene::ReadAsset(const std::string& path) {
    std::ifstream in(Platform::AssetRoot() / path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void GarageFrame(benchmark::State& state) {
    GarageScene garage;
    int triangles = 0;
    for (auto _ : state) {
        // The order is input, clock, frame, draw: the frame has to see the drag before the
        // presenter draws. The two points lie 20 apart in x, and repeating the drag each time
        // keeps the view changing.
        garage.world->SetDragInput({{520, 900}, {500, 900}, 0, 20});
        // The clock is manual, so every frame advances by 16 ms of scene time however long drawing
        // really takes.
        garage.clock.Advance(Platform::TimeSpan::FromMilliseconds(16));
        garage.scheduler.RunFrame();
        garage.presenter.Draw(garage.scene);
        // SDL queues render commands; flushing makes the software renderer do the drawing inside
        // the timed region instead of later.
        SDL_RenderFlush(garage.presenter.Renderer());
        // Overwritten each time, so the counter reports the last frame and not a sum.
        triangles = garage.presenter.DrawnSceneTriangleCount();
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(GarageFrame)->Unit(benchmark::kMillisecond);

// The presenter bench's baseline, as it draws it there.
void BaselineRenderCopies(benchmark::State& state) {
    const Bench::SoftwareBaseline baseline(Width, Height, "UiSpriteAtlas.png");
    SDL_Renderer* renderer = baseline.renderer;
    SDL_Texture* texture = baseline.texture;
    // The same 96 x 60 as the target cell below, which keeps the copies unscaled.
    const SDL_Rect source{4, 4, 96, 60};
    constexpr int Copies = 600;
    for (auto _ : state) {
        baseline.Clear();
        for (int i = 0; i < Copies; ++i) {
            // 1080 / 108 gives 10 columns, and rows wrap after 26. Copy 257 goes to column 7, row
            // 25, so to x 762, y 1806, and ends at y 1866, inside the 1920 height. Copy 260 starts
            // over at the top left, so 600 copies cover each cell at least twice.
            const int columns = Width / 108;
            const SDL_FRect cell{static_cast<float>(i % columns * 108 + 6), static_cast<float>(i / columns % 26 * 72 + 6),
                                 96, 60};
            SDL_RenderCopyF(renderer, texture, &source, &cell);
        }
        SDL_RenderFlush(renderer);
    }
}
BENCHMARK(BaselineRenderCopies)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, of which a program can have one, so this file cannot be linked with another that
// does the same.
BENCHMARK_MAIN();
