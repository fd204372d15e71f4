// One frame of the UI event system (standalone input module and graphic ray-caster) over a canvas
// of 2,000 graphics with one finger moving, beside a bare loop testing the same point against the
// same 2,000 rectangles.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/standalone_input_module.h"

namespace {

using Platform::Ref;
using Platform::SceneObject;
using Platform::Vector2;

constexpr int Columns = 40;
constexpr int Rows = 50;  // 2,000 graphics: 40 x 25 cells, each with an item on it
// The cells fill 40 x 27 = 1,080 across, the full screen width, and 25 x 38 = 950 down.
constexpr float CellWidth = 27;
constexpr float CellHeight = 38;

// The finger's path: a slow diagonal sweep that crosses cells now and then.
Vector2 FingerAt(int64_t frame) {
    // The path repeats every 1,000 frames: frame 500 gives t = 0.5 and the point (540, 960), and
    // frame 1000 is back at (10, 10). The finger passes the first and last rows' centres, y 504
    // and 1416, at frames 260 and 740, so for part of each sweep it is off the board.
    const float t = static_cast<float>(frame % 1000) / 1000.0f;
    return {10 + t * 1060, 10 + t * 1900};
}

// The order of the members matters: each scope and the scheduler take a reference to a member
// declared above them, and destruction runs the other way, so a scope ends before the object it
// refers to.
struct Board {
    Platform::ManualClock clock;
    Platform::FrameScheduler scheduler{clock};
    Platform::FrameScheduler::Scope schedulerScope{scheduler};
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    Platform::Input input;
    Platform::Input::Scope inputScope{input};
    Ref<Platform::Ui::EventSystem> eventSystem;
    Ref<Platform::Ui::StandaloneInputModule> module;
    std::vector<Platform::Rect> rects;

    Board() {
        Ref<SceneObject> events = SceneObject::Create("EventSystem");
        eventSystem = events->AddComponent<Platform::Ui::EventSystem>();
        module = events->AddComponent<Platform::Ui::StandaloneInputModule>();
        Ref<SceneObject> canvasObject = SceneObject::CreateWithRect("Canvas");
        canvasObject->AddComponent<Platform::Ui::Canvas>()->FitToScreen(1080, 1920);
        canvasObject->AddComponent<Platform::Ui::GraphicRaycaster>();
        Ref<SceneObject> board = SceneObject::CreateWithRect("Board", canvasObject->TransformRef());
        auto& boardRect = static_cast<Platform::RectTransform&>(board->GetTransform());
        boardRect.SetSizeDelta({Columns * CellWidth, Rows / 2 * CellHeight});
        boardRect.SetPosition({540, 960, 0});
        for (int row = 0; row < Rows / 2; ++row) {
            for (int column = 0; column < Columns; ++column) {
                Ref<SceneObject> cell = SceneObject::CreateWithRect("Cell", board->TransformRef());
                auto& rect = static_cast<Platform::RectTransform&>(cell->GetTransform());
                rect.SetSizeDelta({CellWidth, CellHeight});
                // Cells are laid out around the screen's centre (540, 960). Column 0 has its
                // centre at 540 - 540 + 13.5 = 13.5 and column 39 at 1066.5; row 0 is at 960 - 475
                // + 19 = 504 and row 24 at 1416.
                rect.SetPosition({540 - Columns * CellWidth / 2 + (column + 0.5f) * CellWidth,
                                  960 - Rows / 2 * CellHeight / 2 + (row + 0.5f) * CellHeight, 0});
                cell->AddComponent<Platform::Ui::Image>();
                Ref<SceneObject> item = SceneObject::CreateWithRect("Item", cell->TransformRef());
                static_cast<Platform::RectTransform&>(item->GetTransform())
                    .SetSizeDelta({CellWidth - 4, CellHeight - 4});
                item->AddComponent<Platform::Ui::Image>();
            }
        }
        // Taken once, with the board at rest, for the bare loop and the graphics counter; later
        // moves of an item do not show in it.
        for (const auto& image : canvasObject->GetComponentsInChildren<Platform::Ui::Image>()) {
            rects.push_back(image->ScreenRect());
        }
        input.MousePresent = false;
        // The finger goes down once and is never lifted, so the frames after this one are all
        // moves of a held touch. Frame 0 is spent here, untimed, which is why the benchmarks count
        // from 1.
        input.PressTouch(0, FingerAt(0));
        Frame(0);
    }

    void Frame(int64_t frame) {
        // The touch moves before the module reads the input, and the input's frame ends only after
        // that, so each call handles exactly one step of the path.
        input.MoveTouch(0, FingerAt(frame));
        eventSystem->UpdateModules();
        module->Process();
        input.EndFrame();
    }
};

void EventSystemFrameOneTouchMoving(benchmark::State& state) {
    Board board;
    int64_t frame = 1;
    for (auto _ : state) {
        board.Frame(frame++);
    }
    state.counters["graphics"] = static_cast<double>(board.rects.size());
}
BENCHMARK(EventSystemFrameOneTouchMoving);

// The same, when something on the board moves every frame, so the ray-caster rebuilds its cache.
void EventSystemFrameWhileTheBoardChanges(benchmark::State& state) {
    Board board;
    Ref<SceneObject> moving = board.scene.Find("Item");
    auto& rect = static_cast<Platform::RectTransform&>(moving->GetTransform());
    int64_t frame = 1;
    for (auto _ : state) {
        // The offset alternates between 1 on odd frames and 0 on even ones, so each frame sets a
        // position other than the last frame's.
        rect.SetAnchoredPosition({static_cast<float>(frame % 2), 0});
        board.Frame(frame++);
    }
}
BENCHMARK(EventSystemFrameWhileTheBoardChanges);

// The same, when an item changes cells every frame: a change of the hierarchy, after which the
// ray-caster walks the whole canvas again.
void EventSystemFrameWhileTheBoardIsRebuilt(benchmark::State& state) {
    Board board;
    Ref<SceneObject> item = board.scene.Find("Item");
    // The item's own cell and the board's child at index 1. They are two different cells as long
    // as the item found is not in that second cell; otherwise the parent would never change.
    Ref<Platform::Transform> cells[2] = {item->GetTransform().Parent(),
                                         item->GetTransform().Parent()->Parent()->GetChild(1)};
    int64_t frame = 1;
    for (auto _ : state) {
        // Frame 1 picks the other cell and frame 2 the item's own, so the first timed frame
        // already changes the hierarchy.
        item->GetTransform().SetParent(cells[frame % 2], false);
        board.Frame(frame++);
    }
}
BENCHMARK(EventSystemFrameWhileTheBoardIsRebuilt);

void BaselinePointInRects(benchmark::State& state) {
    Board board;
    int64_t frame = 1;
    for (auto _ : state) {
        const Vector2 point = FingerAt(frame++);
        int hits = 0;
        for (const Platform::Rect& r : board.rects) {
            // Edges count as inside, so a point on the edge between two cells hits both: at frame
            // 500, x = 540 is where columns 19 and 20 meet.
            hits += point.x >= r.x && point.y >= r.y && point.x <= r.x + r.width && point.y <= r.y + r.height;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BaselinePointInRects);

}  // namespace
