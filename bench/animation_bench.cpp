// One frame with 1,000 running alpha animations, beside the baseline frames in which a frame
// callback writes the same 1,000 values as plain lerps, and as lerps along each value's own curve.
// All frames run the same scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "animation/animation_data_kinds.h"
#include "content/component_wrappers.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/tween_settings.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/ui/canvas.h"

namespace {

constexpr int Count = 1000;
constexpr float Duration = 2.0F;

struct World {
    Platform::ManualClock clock;
    Platform::FrameScheduler scheduler{clock};
    Platform::FrameScheduler::Scope scope{scheduler};
    Platform::Scene scene{scheduler};
    Platform::Scene::Scope sceneScope{scene};
    Platform::EngineLog::SinkScope quiet{[](Platform::LogChannel, const std::string&) {}};
    std::vector<Platform::Ref<Platform::Ui::CanvasGroup>> groups;
    std::vector<std::shared_ptr<Korvel::Services::Engine::ICanvasGroup>> wrappers;

    World() {
        Platform::TweenSettings::SetGlobalTimeScale(1);
        for (int i = 0; i < Count; ++i) {
            auto object = Platform::SceneObject::CreateWithRect("Group");
            groups.push_back(object->AddComponent<Platform::Ui::CanvasGroup>());
            wrappers.push_back(
                std::make_shared<Korvel::Services::Engine::EngineCanvasGroupWrapper>(groups.back()));
        }
        Frame();
    }
    void Frame() {
        clock.Advance(Platform::TimeSpan(Platform::TimeSpan::TicksPerMillisecond * 16));
        scheduler.RunFrame();
    }
};

void BM_RunningAnimationsFrame(benchmark::State& state) {
    World world;
    std::vector<std::shared_ptr<Korvel::Views::Engine::CanvasAlphaAnimationData>> data;
    std::vector<Platform::Task<bool>> runs;
    for (int i = 0; i < Count; ++i) {
        auto alpha = std::make_shared<Korvel::Views::Engine::CanvasAlphaAnimationData>();
        alpha->Duration = Duration;
        alpha->TargetValue = 1;
        alpha->Looping = true;
        alpha->AnimationCurve =
            std::make_shared<Platform::AnimationCurve>(Platform::AnimationCurve::Linear(0, 0, 1, 1));
        runs.push_back(alpha->Animate(world.wrappers[static_cast<size_t>(i)], {}));
        data.push_back(std::move(alpha));
    }
    for (auto _ : state) {
        world.Frame();
    }
    for (auto& alpha : data) {
        alpha->CancelAllAnimations();
    }
    world.Frame();
    state.counters["animations"] = Count;
}
BENCHMARK(BM_RunningAnimationsFrame)->Unit(benchmark::kMicrosecond);

// The baselines' frames: a frame callback writes each value at the shared elapsed time, as
// `valueAt(index, t)` gives it.
template <typename ValueAt>
void RunLerpFrames(benchmark::State& state, World& world, ValueAt valueAt) {
    float elapsed = 0;
    const auto id = world.scheduler.AddFrameCallback([&] {
        elapsed += 0.016F;
        if (elapsed >= Duration) {
            elapsed = 0;
        }
        const float t = elapsed / Duration;
        for (std::size_t i = 0; i < world.groups.size(); ++i) {
            world.groups[i]->SetAlpha(valueAt(i, t));
        }
    });
    for (auto _ : state) {
        world.Frame();
    }
    world.scheduler.RemoveFrameCallback(id);
    state.counters["lerps"] = Count;
}

void BM_PlainLerpsFrame(benchmark::State& state) {
    World world;
    RunLerpFrames(state, world, [](std::size_t, float t) { return 0 + (1 - 0) * t; });
}
BENCHMARK(BM_PlainLerpsFrame)->Unit(benchmark::kMicrosecond);

// The baseline with the one piece of work every run must do beyond a lerp: evaluating its own
// data's curve, the same linear curve each running animation above has, one curve per value.
void BM_CurveLerpsFrame(benchmark::State& state) {
    World world;
    std::vector<std::shared_ptr<Platform::AnimationCurve>> curves;
    for (int i = 0; i < Count; ++i) {
        curves.push_back(std::make_shared<Platform::AnimationCurve>(Platform::AnimationCurve::Linear(0, 0, 1, 1)));
    }
    RunLerpFrames(state, world, [&curves](std::size_t i, float t) { return (1 - 0) * curves[i]->Evaluate(t) + 0; });
}
BENCHMARK(BM_CurveLerpsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
