/*
 * Replaces an animation with a frame count followed by a single write of the final value.
 * WithParameters creates a parameter object, SetTargetValue stores the target in it, and Animate
 * starts a run that reports back to the shared Targets list. The data object must be owned by a
 * shared_ptr, because WithParameters calls shared_from_this.
 */
#pragma once

#include <memory>
#include <vector>

#include "animation/animation_interfaces.h"
#include "platform/runtime/frame_scheduler.h"

namespace Testing {

// An animation data that records each run's target and, after a number of frames, writes it
// through `apply` and completes with `result`. A cancelled token ends the run cancelled.
template <typename TInterface, typename TValue>
class FakeAnimationData final : public Korvel::Views::Engine::IBaseAnimationData<TInterface, TValue>,
                                public std::enable_shared_from_this<FakeAnimationData<TInterface, TValue>> {
public:
    using Apply = std::function<void(TInterface&, TValue)>;

    FakeAnimationData(Apply apply, int frames = 3, bool result = true)
        : apply_(std::move(apply)), frames_(frames), result_(result) {}

    class Parameters final : public Korvel::Views::Engine::IAnimationParameters<TInterface, TValue> {
    public:
        explicit Parameters(std::shared_ptr<FakeAnimationData> data) : data_(std::move(data)) {}
        Platform::Task<bool> Animate(std::shared_ptr<TInterface> component,
                                     Platform::CancellationToken ct) override {
            return Run(data_, target_, std::move(component), std::move(ct));
        }
        Korvel::Views::Engine::IAnimationParameters<TInterface, TValue>& SetTargetValue(
            TValue value) override {
            target_ = value;
            return *this;
        }

    private:
        // Being static and taking its arguments by value, the coroutine owns what it uses, so the
        // Parameters object may be destroyed while a run is waiting.
        static Platform::Task<bool> Run(std::shared_ptr<FakeAnimationData> data, TValue target,
                                        std::shared_ptr<TInterface> component,
                                        Platform::CancellationToken ct) {
            // Recorded before the first frame, so a cancelled run leaves its target here although
            // apply_ was not called.
            data->Targets.push_back(target);
            for (int i = 0; i < data->frames_; ++i) {
                co_await Platform::NextFrame();
                // Checked after each wait, so a cancel during the last frame still prevents the
                // write. With zero frames the token is not checked.
                ct.ThrowIfCancellationRequested();
            }
            data->apply_(*component, target);
            co_return data->result_;
        }
        std::shared_ptr<FakeAnimationData> data_;
        // A run without SetTargetValue uses the value-initialised target, 0 for a float.
        TValue target_{};
    };

    std::shared_ptr<Korvel::Views::Engine::IAnimationParameters<TInterface, TValue>> WithParameters()
        override {
        return std::make_shared<Parameters>(this->shared_from_this());
    }

    std::vector<TValue> Targets;

private:
    Apply apply_;
    int frames_;
    bool result_;
};

}  // namespace Testing
