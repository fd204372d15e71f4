// One frame of the merge board on screen with 63 items, beside the baselines of the same run:
//   logic: a scene update, a ray-cast at a cell and the resync of a board where one item changed,
//          against a loop of 63 rect tests;
//   drawing: one offscreen frame of the board, against as many SDL_RenderCopy calls as it draws.
// The "WithEffects" twins run every item's looping sparkle and a merge burst on every seventh item,
// more effects than a board in play ever shows at once, on a clock stepped 16 ms a frame.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "software_baseline.h"
#include "bench_services.h"
#include "board/merge_service.h"
#include "content/component_wrappers.h"
#include "content/engine_addressable_asset_service.h"
#include "content/localization_service.h"
#include "data/in_memory_cache.h"
#include "data/in_memory_database.h"
#include "foundation/korvel_logger.h"
#include "merge/merge_board_controller.h"
#include "meta/menu_prefab_components.h"
#include "platform/engine/addressables.h"
#include "platform/engine/application.h"
#include "platform/engine/built_in_resources.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/scene.h"
#include "platform/presenter/presenter.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/pointer_event_data.h"
#include "progression/player_configuration.h"
#include "services/network_config.h"
#include "services/service_dependencies.h"
#include "views/sound_service.h"
#include "views/ui_root.h"
#include "views/view_controller_dependencies.h"

namespace {

namespace Ui = Platform::Ui;
namespace Presentation = Platform::Presentation;
using Korvel::Models::MergeBoardModel;
using Korvel::Models::MergeItemConfigurationModel;
using Korvel::Views::Engine::MergeBoardController;
using Korvel::Views::Engine::MergeBoardFrame;

// The size in pixels of the canvas, the offscreen presenter and the software baseline alike. They
// share the two constants so that drawn frames and baseline copies cover the same area and their
// times can be compared.
constexpr int Width = 1080;
constexpr int Height = 1920;

// Blocks until the asset is there by running scheduler frames by hand, so the scheduler passed in
// must be the one the Addressables object was built on. The clock is not advanced meanwhile, so
// loading takes no game time. The cast at the end gives an empty pointer when the loaded object is
// not a T, so T has to match the asset stored under the key.
template <typename T>
std::shared_ptr<T> Load(Platform::Addressables& content, Platform::FrameScheduler& scheduler, const std::string& key) {
    Platform::AsyncOperationHandle handle = content.LoadAssetAsync<T>(key);
    while (!handle.IsDone()) {
        scheduler.RunFrame();
    }
    return std::dynamic_pointer_cast<T>(handle.Result());
}

// The merge window's board with 63 items laid out, the way the controller lays it out.
struct Board {
    // The order of the members matters: each is built from those above it, and destruction runs
    // backwards. The scopes therefore end before the objects they refer to, and the controller is
    // released before the UI root, the canvas, the content and the scheduler.
    Platform::ManualClock clock;
    Platform::FrameScheduler scheduler{clock};
    Platform::FrameScheduler::Scope schedulerScope{scheduler};
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "merge_board_view_bench";
    // The comma expression creates the folder first and then passes its path on, so the directory
    // exists when the store is constructed. The folder member must stay declared above this one.
    Platform::PreferenceStore preferences{(std::filesystem::create_directories(folder), folder)};
    Platform::PreferenceStore::Scope preferencesScope{preferences};
    Platform::Application application{Platform::ApplicationSettings{}, preferences, scheduler};
    Platform::Application::Scope applicationScope{application};
    Platform::Addressables content{scheduler};
    std::shared_ptr<Korvel::Shared::IKorvelLogger> logger = Korvel::Services::Engine::KorvelLogger::Create();
    std::shared_ptr<Korvel::Services::InMemoryDatabase> database =
        std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
    Platform::Ref<Platform::SceneObject> canvas;
    Platform::Ref<Platform::SceneObject> uiRoot;
    std::shared_ptr<MergeBoardController> controller;
    // The two states that the logic benchmark switches between. They hold the same items except
    // for one flag on the first item.
    MergeBoardModel board;
    MergeBoardModel moved;

    Board() {
        Korvel::Views::Engine::RegisterMenuPrefabComponents();
        const auto configuration = Load<Korvel::Models::Engine::PlayerConfiguration>(content, scheduler, "PlayerConfiguration");
        // Flattens the chains into one list of item types, in chain order. The first entry becomes
        // the filler below, so the configuration must hold at least one chain with an item in it.
        std::vector<MergeItemConfigurationModel> types;
        for (const auto& chain : configuration->MergeChainConfigurations) {
            for (const auto& item : chain.MergeChain) {
                types.push_back(item);
            }
        }
        board = MergeBoardModel("MetaMergeBoard", configuration->MergeBoardConfiguration, 7, types);
        // A new board leaves rows free; a board in play fills them: 63 items, one per cell.
        const MergeItemConfigurationModel filler = types.front();
        // The fillers are gathered in a separate vector and the board's list is replaced only
        // after the loop. The empty cells are asked for once, before any filler is on the board,
        // so every cell returned gets one filler.
        std::vector<Korvel::Models::MergeItemModel> items = board.MergeItems.Vector();
        for (const Korvel::Services::BoardPosition& cell : board.GetAllEmptyPositions()) {
            items.push_back(board.CreateMergeItem(filler, false, 0, Platform::String(""), cell));
        }
        board.MergeItems = Platform::Array<Korvel::Models::MergeItemModel>(items);
        const auto window = Load<Platform::SceneObject>(content, scheduler, "IMetaMergeWindow");
        canvas = Platform::SceneObject::CreateWithRect("Canvas");
        // The canvas carries its own raycaster and event system because the UI root, which is
        // switched off below, cannot serve the ray-cast of the logic benchmark.
        canvas->AddComponent<Ui::Canvas>()->FitToScreen(Width, Height);
        canvas->AddComponent<Ui::GraphicRaycaster>();
        canvas->AddComponent<Ui::EventSystem>();
        Platform::Ref<Platform::SceneObject> copy = Platform::SceneObject::Instantiate(*window, canvas->TransformRef());
        Platform::Ref<MergeBoardFrame> frame = copy->GetComponentInChildren<MergeBoardFrame>(true);
        // Both factories are put on the instantiated copy of the window, not on the loaded
        // template, and before the controller is built around the frame.
        frame->MergeItemFactoryField =
            Load<Korvel::Views::Engine::MergeItemViewAssetFactory>(content, scheduler, "MergeItemViewAssetFactory");
        frame->MergeTileFactoryField =
            Load<Korvel::Views::Engine::MergeTileViewAssetFactory>(content, scheduler, "MergeTileViewAssetFactory");
        // The bundle the board's controller is built with; the UI root stays off so that only the board draws.
        auto assets = std::make_shared<Korvel::Services::Engine::EngineAddressableAssetService>(logger, content);
        auto analytics = std::make_shared<BenchServices::NoAnalytics>();
        auto merge = std::make_shared<Korvel::Services::MergeService>(
            std::make_shared<Korvel::Services::ServiceDependencies>(
                "1.0.0", database, std::make_shared<Korvel::Services::InMemoryCache>(logger), logger, analytics),
            Korvel::Services::NetworkConfig::CreateDefaultWithHost("", "", nullptr),
            std::make_shared<BenchServices::LocalOnlyBackendDatabase>(database));
        uiRoot = Platform::SceneObject::Instantiate(*Load<Platform::SceneObject>(content, scheduler, "UIRoot"));
        uiRoot->SetActive(false);
        auto dependencies = std::make_shared<Korvel::Views::ViewControllerDependencies>(
            assets, database, logger, analytics, Korvel::Views::GetComponentAs<Korvel::Views::Engine::IUIRoot>(*uiRoot),
            std::make_shared<BenchServices::NoInventory>(),
            Korvel::Services::KorvelLocalizationService<Platform::Ui::FontAssetPtr>::Create(logger), merge, nullptr,
            nullptr, std::make_shared<Korvel::Services::SoundService>(logger), nullptr);
        controller = std::make_shared<MergeBoardController>(dependencies, Platform::String("MetaMergeBoard"),
                                                            Korvel::Views::ViewRef<Korvel::Views::Engine::IMergeBoardFrame>(frame));
        // The board is brought up by hand in three steps: the model is set as current, the tiles
        // are created from its configuration and kept in BoardViewData, and only then are the
        // items laid out on them.
        controller->CurrentMergeBoard = board;
        controller->BoardViewData = controller->CreateMergeBoardTiles(board.Configuration);
        controller->InitializeBoard(board, {});
        // One item changed (its cob web gone), as a save after an action elsewhere brings it.
        moved = board;
        // The flag is toggled in a copy of the item list, and a new array is then assigned to
        // moved. The items of board stay as they were, so a resync from one state to the other
        // finds exactly one difference.
        std::vector<Korvel::Models::MergeItemModel> changed = moved.MergeItems.Vector();
        changed.front().IsCobWebbed = !changed.front().IsCobWebbed;
        moved.MergeItems = Platform::Array<Korvel::Models::MergeItemModel>(changed);
        // Runs the first frame after set-up here, outside every timed loop.
        scheduler.RunFrame();
    }

    void StartEffects() {
        // Turns the looping effect on for all items. Once is enough for a whole run; only the
        // bursts are started again, by StepEffects.
        for (const auto& frame : controller->GetAllMergeItems()) {
            frame->AnimateCreatorItem(true);
        }
        Burst();
    }
    void Burst() {
        int index = 0;
        for (const auto& frame : controller->GetAllMergeItems()) {
            // The index is tested before it is increased, so the first item always bursts. With 63
            // items these are numbers 0, 7, 14 and so on up to 56, nine bursts a round.
            if (index++ % 7 == 0) {
                frame->AnimateOnMergeCreation({});
            }
        }
    }
    // One frame of the game's clock with the effects going: a new round of bursts every 30 frames.
    void StepEffects(int& frames) {
        clock.Advance(Platform::TimeSpan::FromMilliseconds(16));
        // The counter belongs to the caller and starts at 0. It is increased before the test, so
        // the first new round comes on the 30th call, 30 * 16 = 480 ms of game time after the
        // round that StartEffects began.
        if (++frames % 30 == 0) {
            Burst();
        }
    }
};

// The board is built before the loop, so only the scene update, the ray-cast and the resync are
// timed, plus the stepping of the clock and the bursts when effects are on.
void BoardFrameLogic(benchmark::State& state, bool withEffects) {
    Board b;
    if (withEffects) {
        b.StartEffects();
    }
    Ui::EventSystem& events = *b.canvas->GetComponent<Ui::EventSystem>();
    Ui::PointerEventData pointer;
    // The same point that the rect test baseline uses, so both look up one position among 63
    // cells.
    pointer.Position = Platform::Vector2(540, 900);
    std::vector<Ui::RaycastResult> hits;
    bool flip = false;
    int frames = 0;
    for (auto _ : state) {
        // Only this step advances the clock. Without effects game time stands still and RunFrame
        // measures a board at rest.
        if (withEffects) {
            b.StepEffects(frames);
        }
        b.scheduler.RunFrame();
        // Empties the list but keeps its storage, so later iterations do not pay for growing the
        // vector again.
        hits.clear();
        events.RaycastAll(pointer, hits);
        // The controller starts out showing board, so the first pass must bring moved. Switching
        // every time keeps one changed item in each resync; passing the same state twice would
        // time a resync with nothing to do.
        b.controller->ResyncMergeItems(flip ? b.board : b.moved, {});
        flip = !flip;
        benchmark::DoNotOptimize(hits.size());
    }
}

void BM_BoardFrameLogic(benchmark::State& state) { BoardFrameLogic(state, false); }
BENCHMARK(BM_BoardFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_BoardFrameLogicWithEffects(benchmark::State& state) { BoardFrameLogic(state, true); }
BENCHMARK(BM_BoardFrameLogicWithEffects)->Unit(benchmark::kMicrosecond);

void BM_BaselineRectTests(benchmark::State& state) {
    std::vector<Platform::Rect> rects;
    for (int i = 0; i < 63; ++i) {
        // Lays out 7 columns by 9 rows of 150 unit cells from (15, 285). The point (540, 900)
        // falls in column 3 and row 4, which is i = 31, covering x from 465 to 615 and y from 885
        // to 1035, so inside ends at 1.
        rects.emplace_back(15.0f + 150.0f * (i % 7), 285.0f + 150.0f * (i / 7), 150.0f, 150.0f);
    }
    const Platform::Vector2 point(540, 900);
    for (auto _ : state) {
        int inside = 0;
        for (const Platform::Rect& rect : rects) {
            inside += rect.Contains(point) ? 1 : 0;
        }
        benchmark::DoNotOptimize(inside);
    }
}
BENCHMARK(BM_BaselineRectTests)->Unit(benchmark::kMicrosecond);

void BM_BoardDrawnFrame(benchmark::State& state) {
    Board b;
    Presentation::Presenter presenter{{Presentation::PresenterMode::Offscreen, Width, Height}};
    // An untimed first draw, so that work done once, such as loading textures, stays out of the
    // results. The scheduler is not run in the loop, so every timed draw shows the same unchanged
    // scene.
    presenter.Draw(b.scene);
    for (auto _ : state) {
        presenter.Draw(b.scene);
        // SDL may queue draw commands in batches. The flush makes it carry them out within the
        // iteration that issued them, so their cost is counted there.
        SDL_RenderFlush(presenter.Renderer());
    }
}
BENCHMARK(BM_BoardDrawnFrame)->Unit(benchmark::kMillisecond);

// The drawing only: the frame's logic runs outside the timing.
void BM_BoardDrawnFrameWithEffects(benchmark::State& state) {
    Board b;
    b.StartEffects();
    Presentation::Presenter presenter{{Presentation::PresenterMode::Offscreen, Width, Height}};
    // Set before the first draw, so the untimed frame already goes through the particle path. The
    // plain benchmark above sets no source.
    presenter.SetParticleSource(Presentation::Presenter::UiParticleSource());
    presenter.Draw(b.scene);
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.StepEffects(frames);
        b.scheduler.RunFrame();
        state.ResumeTiming();
        presenter.Draw(b.scene);
        SDL_RenderFlush(presenter.Renderer());
    }
}
BENCHMARK(BM_BoardDrawnFrameWithEffects)->Unit(benchmark::kMillisecond);

// What the board draws: a backdrop, the plate, 63 tiles, 63 pictures, the holder and the info box.
void BM_BaselineRenderCopies(benchmark::State& state) {
    const Bench::SoftwareBaseline baseline(Width, Height, "MergeItemSpriteAtlas.png");
    SDL_Renderer* renderer = baseline.renderer;
    SDL_Texture* texture = baseline.texture;
    // A 128 pixel square is drawn into a 150 pixel cell, so each copy is scaled by about 1.17 and
    // not a plain block copy.
    const SDL_Rect source{4, 4, 128, 128};
    for (auto _ : state) {
        baseline.Clear();
        // Makes 2 * 63 + 6 = 132 copies. The row wraps after 9, so i = 63 lands on the first cell
        // again and the second 63 cover the first, as pictures cover tiles; the last six fall on
        // the top row, columns 0 to 5.
        for (int i = 0; i < 2 * 63 + 6; ++i) {
            const SDL_FRect cell{15.0f + 150.0f * (i % 7), 285.0f + 150.0f * (i / 7 % 9), 150.0f, 150.0f};
            SDL_RenderCopyF(renderer, texture, &source, &cell);
        }
        SDL_RenderFlush(renderer);
    }
}
BENCHMARK(BM_BaselineRenderCopies)->Unit(benchmark::kMillisecond);

}  // namespace
