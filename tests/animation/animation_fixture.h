#pragma once

#include <memory>
#include <string>

#include "animation/animation_data_kinds.h"
#include "content/component_wrappers.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/tween_settings.h"
#include "platform/ui/canvas.h"
#include "support/capturing_logger.h"
#include "support/scene_fixture.h"

namespace Testing {

// A running scene on the manual clock (16 ms frames), the global time scale at 1 and the engine
// log captured, with helpers for a canvas group and a linear 0→1 curve.
class AnimationFixture : public SceneFixture {
protected:
    CapturingEngineLog engineLog;

    AnimationFixture() {
        Platform::TweenSettings::SetGlobalTimeScale(1);
        // Two frames, so the frame delta a run reads in the calling frame is a real one.
        RunFrames(2);
    }
    ~AnimationFixture() override { Platform::TweenSettings::SetGlobalTimeScale(1); }

    static std::shared_ptr<Platform::AnimationCurve> LinearCurve() {
        return std::make_shared<Platform::AnimationCurve>(Platform::AnimationCurve::Linear(0, 0, 1, 1));
    }

    struct Group {
        Platform::Ref<Platform::SceneObject> Object;
        Platform::Ref<Platform::Ui::CanvasGroup> Component;
        std::shared_ptr<Korvel::Services::Engine::ICanvasGroup> Wrapper;
    };
    static Group MakeGroup(const std::string& name = "Panel") {
        Group group;
        group.Object = Platform::SceneObject::CreateWithRect(name);
        group.Component = group.Object->AddComponent<Platform::Ui::CanvasGroup>();
        group.Wrapper = std::make_shared<Korvel::Services::Engine::EngineCanvasGroupWrapper>(group.Component);
        return group;
    }

    // An alpha data from `start` to `target` over `duration` seconds on a linear curve.
    static std::shared_ptr<Korvel::Views::Engine::CanvasAlphaAnimationData> AlphaData(float start,
                                                                                      float target,
                                                                                      float duration) {
        auto data = std::make_shared<Korvel::Views::Engine::CanvasAlphaAnimationData>();
        data->StartValue = start;
        data->TargetValue = target;
        data->Duration = duration;
        data->AnimationCurve = LinearCurve();
        return data;
    }

    // Frames run until the task completes, or -1 when it has not after `maxFrames`.
    template <typename T>
    int FramesUntilComplete(const Platform::Task<T>& task, int maxFrames = 1000) {
        for (int frames = 0; frames <= maxFrames; ++frames) {
            if (task.IsCompleted()) {
                return frames;
            }
            RunFrames(1);
        }
        return -1;
    }
};

}  // namespace Testing
