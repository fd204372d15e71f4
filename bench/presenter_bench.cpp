// One offscreen frame at 1080 x 1920 of 500 images (simple and sliced sprites of the game's atlas)
// and 100 unchanged texts, beside a baseline in the same run: a software renderer of the same size
// making the same number of SDL_RenderCopy calls of one texture. Beside them a system screen as a
// first start shows it: the privacy popup over the loading screen, its spinner turning.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "software_baseline.h"
#include "meta/menu_prefab_components.h"
#include "platform/engine/addressables.h"
#include "platform/engine/built_in_resources.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene.h"
#include "platform/presenter/presenter.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "views/ui_root.h"

namespace {

using Platform::Ref;
using Platform::SceneObject;
using Platform::Vector2;
namespace Ui = Platform::Ui;
namespace Presentation = Platform::Presentation;

constexpr int Width = 1080;
constexpr int Height = 1920;
constexpr int Images = 500;
constexpr int Texts = 100;

const char* const SpriteNames[] = {"UiSpriteAtlas+Panel", "UiSpriteAtlas+ButtonGreen",
                                   "UiSpriteAtlas+IconStar", "UiSpriteAtlas+Circle",
                                   "UiSpriteAtlas+IconCheck"};

// Where the i-th thing sits: 96 x 60 in a grid of 108 x 72 cells, wrapping down the screen.
SDL_FRect CellOf(int i) {
    const int columns = Width / 108;
    return {static_cast<float>(i % columns * 108 + 6), static_cast<float>(i / columns % 26 * 72 + 6), 96, 60};
}

struct Frame {
    Platform::ManualClock clock;
    Platform::FrameScheduler scheduler{clock};
    Platform::FrameScheduler::Scope schedulerScope{scheduler};
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    Platform::Addressables content{scheduler};
    std::shared_ptr<Platform::SpriteAtlas> atlas;
    Presentation::Presenter presenter{{Presentation::PresenterMode::Offscreen, Width, Height}};

    Frame() {
        Platform::AsyncOperationHandle handle =
            content.LoadAssetAsync<Platform::SpriteAtlas>("UiSpriteAtlas");
        while (!handle.IsDone()) {
            scheduler.RunFrame();
        }
        atlas = std::dynamic_pointer_cast<Platform::SpriteAtlas>(handle.Result());
        Ref<SceneObject> canvas = SceneObject::CreateWithRect("Canvas");
        canvas->AddComponent<Ui::Canvas>()->FitToScreen(Width, Height);
        for (int i = 0; i < Images + Texts; ++i) {
            const SDL_FRect cell = CellOf(i);
            Ref<SceneObject> object =
                SceneObject::CreateWithRect("Item" + std::to_string(i), canvas->TransformRef());
            auto& rect = static_cast<Platform::RectTransform&>(object->GetTransform());
            rect.SetSizeDelta({cell.w, cell.h});
            rect.SetPosition({cell.x + cell.w / 2, Height - cell.y - cell.h / 2, 0});
            if (i < Images) {
                Ref<Ui::Image> image = object->AddComponent<Ui::Image>();
                image->SpriteRef = atlas->GetSprite(SpriteNames[i % 5]);
                image->Type = i % 5 < 2 ? Ui::ImageType::Sliced : Ui::ImageType::Simple;
            } else {
                Ref<Ui::RichText> text = object->AddComponent<Ui::RichText>();
                text->FontSize = 24;
                text->SetText("Label " + std::to_string(i) + " <b>x2</b>");
            }
        }
        scheduler.RunFrame();
    }
};

void BM_PresenterFrame(benchmark::State& state) {
    Frame frame;
    frame.presenter.Draw(frame.scene);  // the first frame loads the atlas and renders the texts
    for (auto _ : state) {
        frame.presenter.Draw(frame.scene);
        SDL_RenderFlush(frame.presenter.Renderer());
    }
    state.counters["texts_cached"] = frame.presenter.CachedTextCount();
    state.counters["images_kept"] = frame.presenter.CachedImageCount();
}
BENCHMARK(BM_PresenterFrame)->Unit(benchmark::kMillisecond);

// The UI root as the game loads it, with the loading screen and the privacy popup shown.
struct SystemScreens {
    Platform::ManualClock clock;
    Platform::FrameScheduler scheduler{clock};
    Platform::FrameScheduler::Scope schedulerScope{scheduler};
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    Platform::Addressables content{scheduler};
    std::shared_ptr<SceneObject> rootTemplate;
    Ref<SceneObject> root;
    Ref<Platform::Transform> spinner;
    Presentation::Presenter presenter{{Presentation::PresenterMode::Offscreen, Width, Height}};

    SystemScreens() {
        Korvel::Views::Engine::RegisterMenuPrefabComponents();
        Platform::AsyncOperationHandle handle = content.LoadAssetAsync<SceneObject>("UIRoot");
        while (!handle.IsDone()) {
            scheduler.RunFrame();
        }
        rootTemplate = std::dynamic_pointer_cast<SceneObject>(handle.Result());
        root = SceneObject::Instantiate(*rootTemplate);
        const std::pair<const char*, const char*> texts[] = {
            {"LoadingScreen/Title", "Loading"},
            {"LoadingScreen/Bar/Percent", "40%"},
            {"LoadingScreen/Version", "1.0.0"},
            {"LoadingScreen/UserId", "2F9A41C07D3E"},
            {"PrivacyPolicyPopup/Panel/Header", "Privacy Policy"},
            {"PrivacyPolicyPopup/Panel/Content",
             "We care about your privacy. Please read and accept our privacy policy to keep playing. Last "
             "updated: 1 March 2024."},
            {"PrivacyPolicyPopup/Panel/OpenPolicyButton/Label", "Read the policy"},
            {"PrivacyPolicyPopup/Panel/AcceptButton/Label", "Accept"},
        };
        for (const auto& [path, text] : texts) {
            root->TransformRef()->Find(path)->GetSceneObject().GetComponent<Ui::RichText>()->SetText(text);
        }
        for (const char* screen : {"LoadingScreen", "PrivacyPolicyPopup"}) {
            root->TransformRef()->Find(screen)->GetSceneObject().SetActive(true);
        }
        spinner = root->TransformRef()->Find("LoadingScreen/Spinner");
        scheduler.RunFrame();
    }

    // A frame as the game runs it: time passes, the spinner turns, the frame runs and is drawn.
    void Frame() {
        clock.Advance(Platform::TimeSpan::FromMilliseconds(1000.0 / 60));
        spinner->SetLocalEulerAngles(spinner->LocalEulerAngles() + Platform::Vector3(0, 0, -6));
        scheduler.RunFrame();
        presenter.Draw(scene);
        SDL_RenderFlush(presenter.Renderer());
    }
};

void BM_PrivacyPopupOverLoadingScreen(benchmark::State& state) {
    SystemScreens screens;
    screens.Frame();  // the first frame loads the atlas and renders the texts
    for (auto _ : state) {
        screens.Frame();
    }
}
BENCHMARK(BM_PrivacyPopupOverLoadingScreen)->Unit(benchmark::kMillisecond);

void BM_BaselineRenderCopies(benchmark::State& state) {
    const Bench::SoftwareBaseline baseline(Width, Height, "UiSpriteAtlas.png");
    SDL_Renderer* renderer = baseline.renderer;
    SDL_Texture* texture = baseline.texture;
    // Unscaled, the cheapest copy there is.
    const SDL_Rect source{4, 4, 96, 60};
    for (auto _ : state) {
        baseline.Clear();
        for (int i = 0; i < Images + Texts; ++i) {
            const SDL_FRect cell = CellOf(i);
            SDL_RenderCopyF(renderer, texture, &source, &cell);
        }
        SDL_RenderFlush(renderer);
    }
}
BENCHMARK(BM_BaselineRenderCopies)->Unit(benchmark::kMillisecond);

}  // namespace
