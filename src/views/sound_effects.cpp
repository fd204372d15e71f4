/*
 * Turns the sound service's play requests into short-lived copies of template sounds. Create
 * subscribes the controller; a request then looks up a template by type in SoundParentFrame,
 * copies it under ViewParent, plays the copy and lists it in InstantiatedSoundSources. Requests
 * count that list to enforce the cap, and the clean-up loop started for a copy takes it out again.
 * Dispose ends the subscription and the loops together.
 */
#include "views/sound_effects.h"

#include <algorithm>

#include "content/engine_transform_wrappers.h"
#include "foundation/korvel_logger_extensions.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/frame_scheduler.h"

namespace Korvel::Views::Engine {

namespace Log = Services::KorvelLoggerExtensions;

// The pitch is assigned, not multiplied into the old value, so repeated calls with 1.5 stay at
// 1.5. The task is complete as soon as playback starts, which is why the controller has to poll
// for the end of the sound.
Platform::Task<> SoundFrame::PlaySound(float pitchModifier, Platform::CancellationToken) {
    AudioSourceField->Pitch = pitchModifier;
    AudioSourceField->Play();
    return Platform::CompletedTask();
}

void SoundFrame::Delete() {
    Platform::Destroy(SceneObjectRef());
}

std::shared_ptr<Services::Engine::ITransform> SoundParentFrame::SoundParent() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::ITransform>>(
        [this]() -> std::shared_ptr<Services::Engine::ITransform> {
            return std::make_shared<Services::Engine::EngineTransformWrapper>(SoundParentField);
        },
        "SoundParent");
}

// Empty slots in the list are passed over. On a miss the out parameter is cleared, so a caller
// that reuses its reference cannot go on with an earlier template.
bool SoundParentFrame::GetSoundFrame(Services::SoundType soundType, ViewRef<ISoundFrame>& soundFrame) {
    for (const auto& frame : SoundFramesField) {
        if (frame && frame->SoundTypeField == soundType) {
            soundFrame = ViewRef<ISoundFrame>(frame);
            return true;
        }
    }
    soundFrame = nullptr;
    Log::LogError(Logger, "Sound source not found " + Services::SoundTypeName(soundType).Value(),
                  "GetSoundFrame");
    return false;
}

SoundController::SoundController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                 ViewRef<ISoundParentFrame> view)
    : ViewController(std::move(dependencies), "SoundController", std::move(view)) {}

std::shared_ptr<SoundController> SoundController::Create(
    std::shared_ptr<ViewControllerDependencies> dependencies, ViewRef<ISoundParentFrame> view,
    std::shared_ptr<Services::Engine::ITransform> viewParent) {
    // Binding the listener needs a shared_ptr to the controller, so subscribing cannot happen in
    // the constructor.
    std::shared_ptr<SoundController> controller(new SoundController(dependencies, std::move(view)));
    // Set before subscribing, because a request without a parent is refused.
    controller->ViewParent = std::move(viewParent);
    controller->subscription_ =
        dependencies->SoundService->SubscribeToPlaySoundRequestEvent(
            Korvel::Views::Listener<Services::SoundPlayData>::Bind(controller, &SoundController::OnPlaySoundRequestEvent));
    return controller;
}

Platform::Task<bool> SoundController::OnInstantiate(Platform::CancellationToken ct) {
    auto self = shared_from_this();
    co_await Shared::TaskExtension::WithCancel(ViewController::OnInstantiate(ct), ct, "OnInstantiate");
    co_return true;
}

SoundController::~SoundController() {
    Dispose();
}

// May run twice, once by hand and once from the destructor: the second run finds subscription_
// empty.
void SoundController::Dispose() {
    lifetime_.Cancel();
    if (subscription_) {
        subscription_->Dispose();
        subscription_.reset();
    }
}

// The refusals all come before the copy is made, so returning false leaves nothing to clean up.
Platform::Task<bool> SoundController::OnPlaySoundRequestEvent(Services::SoundPlayData soundPlayData,
                                                              Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const auto Logger = this->Logger();
    const Services::SoundType type = soundPlayData.SoundType;
    ViewRef<ISoundFrame> soundFrame;
    if (!View->GetSoundFrame(type, soundFrame)) {
        Log::LogError(Logger,
                      "Sound frame not found with sound type of " + Services::SoundTypeName(type).Value(),
                      "OnPlaySoundRequestEvent");
        co_return false;
    }
    if (!ViewParent) {
        Log::LogError(Logger, "View parent is not set for sound parent", "OnPlaySoundRequestEvent");
        co_return false;
    }
    // Must come before the count, which dereferences the entries it visits.
    std::erase_if(InstantiatedSoundSources, [](const ViewRef<ISoundFrame>& copy) { return copy.IsNull(); });
    const auto live =
        std::count_if(InstantiatedSoundSources.begin(), InstantiatedSoundSources.end(),
                      [type](const ViewRef<ISoundFrame>& copy) { return copy->SoundType() == type; });
    // The cap is per type: with nine live Merge copies a tenth still plays, with ten the next is
    // refused, and ButtonClick is unaffected by either.
    if (live >= MaxCopiesPerType) {
        Log::LogError(Logger,
                      "Too many sounds existing of type " + Services::SoundTypeName(type).Value() +
                          ", canceling new sound play",
                      "OnPlaySoundRequestEvent");
        co_return false;
    }
    ViewRef<ISoundFrame> copy = soundFrame->CreateCopy(ViewParent);
    try {
        co_await copy->PlaySound(soundPlayData.PitchModifier, ct);
    } catch (...) {
        // A copy that could not be played is no use to anyone; it must not linger under the parent.
        copy->Delete();
        throw;
    }
    // Listed only after playback has started, so a copy that failed to play takes up no place
    // under the cap.
    InstantiatedSoundSources.push_back(copy);
    // Not awaited, so the request finishes now while the loop watches the copy on its own.
    DeleteObjectAfterSoundIsFinished(copy);
    co_return true;
}

Platform::Task<> SoundController::DeleteObjectAfterSoundIsFinished(ViewRef<ISoundFrame> soundFrame) {
    std::weak_ptr<SoundController> weak = std::dynamic_pointer_cast<SoundController>(shared_from_this());
    // The loop keeps its own token, so it can test for cancellation without reaching into the
    // controller.
    const Platform::CancellationToken lifetime = lifetime_.Token();
    try {
        while (!lifetime.IsCancellationRequested()) {
            // Held only for the check: a wait must not keep a released controller listening.
            {
                const auto self = weak.lock();
                if (!self) {
                    co_return;
                }
                const bool gone = soundFrame.IsNull();
                // The null test comes first because the others dereference the frame. A copy
                // without an audio source counts as finished. Checks fall about 0, 1, 2 and 3
                // seconds after the start, so a 2.5 second clip is removed at the fourth.
                if (gone || !soundFrame->AudioSource() || !soundFrame->AudioSource()->IsPlaying()) {
                    // Unlisted before deletion, while the reference still names the object it is
                    // compared by.
                    std::erase(self->InstantiatedSoundSources, soundFrame);
                    if (!gone) {
                        soundFrame->Delete();
                    }
                    co_return;
                }
            }
            co_await Platform::Delay(Platform::TimeSpan::FromSeconds(1), lifetime);
        }
    } catch (const Platform::OperationCanceledException&) {
    } catch (const Platform::Exception& error) {
        if (const auto self = weak.lock()) {
            Log::LogException(self->Logger(), error, "DeleteObjectAfterSoundIsFinished");
        }
    }
}

}  // namespace Korvel::Views::Engine
