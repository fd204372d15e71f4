// One drawn garage frame (the 3D car and the window over it) beside the same number of triangles
// handed to SDL_RenderGeometry in one call, both offscreen at 1080 x 1920.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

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

constexpr int Width = 1080;
constexpr int Height = 1920;

struct GarageScene {
    Platform::ManualClock clock;
    Platform::FrameScheduler scheduler{clock};
    Platform::FrameScheduler::Scope schedulerScope{scheduler};
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    Platform::Presentation::Presenter presenter{{Platform::Presentation::PresenterMode::Offscreen, Width, Height}};
    Platform::Ref<Korvel::Views::Engine::GarageWorldController> world;

    GarageScene() {
        Korvel::Views::Engine::RegisterMenuPrefabComponents();
        auto garage = Platform::PrefabReader::Parse(ReadAsset("Prefabs/Garage1.json"));
        auto window = Platform::PrefabReader::Parse(ReadAsset("Prefabs/IGarageWindow.json"));
        auto canvasObject = Platform::SceneObject::CreateWithRect("Canvas");
        canvasObject->AddComponent<Platform::Ui::Canvas>()->FitToScreen(Width, Height);
        Platform::SceneObject::Instantiate(*window, canvasObject->TransformRef());
        auto instance = Platform::SceneObject::Instantiate(*garage);
        world = instance->GetComponent<Korvel::Views::Engine::GarageWorldController>();
        world->SetActive(true);
        world->ActivateRightCarModelFrame("TutorialMergeQuest5");
        scheduler.RunFrame();
    }
    static std::string ReadAsset(const std::string& path);
};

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
        garage.world->SetDragInput({{520, 900}, {500, 900}, 0, 20});
        garage.clock.Advance(Platform::TimeSpan::FromMilliseconds(16));
        garage.scheduler.RunFrame();
        garage.presenter.Draw(garage.scene);
        triangles = garage.presenter.DrawnSceneTriangleCount();
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(GarageFrame)->Unit(benchmark::kMillisecond);

// The baseline: as many flat triangles of that size, in one SDL_RenderGeometry call.
void OneGeometryCall(benchmark::State& state) {
    GarageScene garage;
    garage.presenter.Draw(garage.scene);
    const int triangles = garage.presenter.DrawnSceneTriangleCount();
    std::vector<SDL_Vertex> vertices;
    for (int i = 0; i < triangles; ++i) {
        const float x = static_cast<float>((i * 37) % (Width - 200));
        const float y = 400 + static_cast<float>((i * 53) % 1000);
        const SDL_Color color{static_cast<Uint8>(i % 255), 120, 90, 255};
        vertices.push_back({{x, y}, color, {0, 0}});
        vertices.push_back({{x + 120, y + 10}, color, {0, 0}});
        vertices.push_back({{x + 40, y + 110}, color, {0, 0}});
    }
    SDL_Renderer* renderer = garage.presenter.Renderer();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
        SDL_RenderFlush(renderer);
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(OneGeometryCall)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
