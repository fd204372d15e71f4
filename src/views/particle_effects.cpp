/*
 * Turns requests for one-shot particle effects into short-lived scene copies that are removed
 * after they have played. A request enters through the service, which only passes it to its
 * listeners; a controller that subscribed on creation looks up the template for the type, copies
 * it under its view parent and lets the copy configure and play itself. A watch started for each
 * played copy then polls until the effect has stopped, takes the copy off the controller's list
 * and deletes it. That list is shared between the request handler, which counts it against the
 * cap, and the watches, which shrink it.
 */
#include "views/particle_effects.h"

#include <algorithm>

#include "content/engine_transform_wrappers.h"
#include "foundation/korvel_logger_extensions.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/frame_scheduler.h"

namespace Korvel::Views::Engine {

namespace Log = Services::KorvelLoggerExtensions;

std::string ParticleTypeName(ParticleType type) {
    switch (type) {
        case ParticleType::None:
            return "None";
        case ParticleType::FlyingResourceEnergy:
            return "FlyingResourceEnergy";
        case ParticleType::FlyingResourceCash:
            return "FlyingResourceCash";
        case ParticleType::FlyingResourceGems:
            return "FlyingResourceGems";
        case ParticleType::FlyingResourceExperience:
            return "FlyingResourceExperience";
        case ParticleType::FlyingMergeItem:
            return "FlyingMergeItem";
        case ParticleType::FlyingMergeItemSpent:
            return "FlyingMergeItemSpent";
    }
    // Reached by a number outside the enum, which scene content can hold: 42 gives "42". With no
    // default case in the switch, a compiler can still warn when a new member has no name here.
    return std::to_string(static_cast<int32_t>(type));
}

// The first argument is ignored, so the result depends on the id alone. No id maps to
// FlyingResourceExperience.
ParticleType ParticleTypeMethods::GetFromResourceId(ParticleType, const Platform::String& resourceId) {
    if (resourceId == "QmGems") {
        return ParticleType::FlyingResourceGems;
    }
    if (resourceId == "QmCash") {
        return ParticleType::FlyingResourceCash;
    }
    if (resourceId == "QmEnergy") {
        return ParticleType::FlyingResourceEnergy;
    }
    return ParticleType::None;
}

ParticleService::ParticleService(std::shared_ptr<Shared::IKorvelLogger> logger,
                                 std::shared_ptr<Services::Engine::IAssetService> assetService)
    : Logger(std::move(logger)), AssetService(std::move(assetService)) {}

std::shared_ptr<Korvel::Views::ListenerSubscription<ParticleData>>
ParticleService::SubscribeToPlayParticlesRequestEvent(Korvel::Views::Listener<ParticleData> listener) {
    return PlayParticlesRequestListeners.Add(std::move(listener));
}

Platform::Task<bool> ParticleService::PlayParticles(ParticleType particleType, int amount,
                                                    std::shared_ptr<Services::Engine::IRectTransform> source,
                                                    std::shared_ptr<Services::Engine::IRectTransform> target,
                                                    Platform::CancellationToken ct) {
    return PlayParticles(
        ParticleData(particleType, amount, std::move(source), std::move(target), true, {}, {}),
        std::move(ct));
}

Platform::Task<bool> ParticleService::PlayParticles(ParticleData particleData,
                                                    Platform::CancellationToken ct) {
    // The listeners' own results are dropped, so the true below also comes back when a controller
    // refuses the request, for example at its cap.
    PlayParticlesRequestListeners.Invoke(std::move(particleData), std::move(ct));
    return Platform::FromResult(true);
}

Platform::Task<> ParticleFrame::PlayParticles(ParticleData data, Platform::CancellationToken) {
    Platform::UiParticleImage& effect = *ParticleEffectField;
    // Not a coroutine, so this throws straight out of the call and not through the returned task.
    // The controller makes the call inside its try block, which covers both ways.
    if (!data.Source || !data.Target) {
        throw Platform::NullReferenceException("A particle request needs a source and a target.");
    }
    // An amount of 40 becomes 25, -3 becomes 0 and 7 stays 7.
    const int burst = std::clamp(data.Amount, 0, ParticleData::MaxBurst);
    // Only the first burst is replaced; further bursts set up in the template stay as they are.
    if (effect.Bursts.empty()) {
        effect.Bursts.push_back(Platform::ParticleBurst{0, burst});
    } else {
        effect.Bursts.front() = Platform::ParticleBurst{0, burst};
    }
    effect.AttractorEnabled = data.AttractorTarget;
    // The target's centre is read once, before the effect starts, so a target that moves later is
    // not followed.
    if (effect.AttractorTarget) {
        effect.AttractorTarget->SetPosition(data.Target->GetWorldRectCenter());
    }
    if (data.Sprite.HasValue()) {
        effect.ParticleSprite = data.Sprite.Value();
    }
    // The source's centre is the default position, and it stands when there is no offset or the
    // source has no engine transform.
    Platform::Transform& transform = effect.GetTransform();
    transform.SetPosition(data.Source->GetWorldRectCenter());
    Platform::Ref<Platform::RectTransform> sourceRect;
    if (data.Offset.HasValue() && data.Source->TryGetEngineTransform(sourceRect)) {
        const Platform::Rect rect = sourceRect->GetRect();
        const Platform::Vector2 offset = data.Offset.Value();
        // The offset is applied in the source's local space and then converted to world space, so
        // it follows the source's scale and rotation. With rect.x -50, width 100 and offset.x 10,
        // the local x is -50 + 50 + 10 = 10.
        transform.SetPosition(sourceRect->TransformPoint(
            Platform::Vector3(rect.x + rect.width / 2 + offset.x, rect.y + rect.height / 2 + offset.y, 0)));
    }
    effect.Play();
    return Platform::CompletedTask();
}

void ParticleFrame::Delete() {
    // Destroys the whole scene object, not just this component.
    Platform::Destroy(SceneObjectRef());
}

std::shared_ptr<Services::Engine::IRectTransform> ParticleParentFrame::ParticleParent() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::IRectTransform>>(
        [this]() -> std::shared_ptr<Services::Engine::IRectTransform> {
            return std::make_shared<Services::Engine::EngineRectTransformWrapper>(
                Platform::Ref<Platform::Transform>(ParticleParentField));
        },
        "ParticleParent");
}

bool ParticleParentFrame::GetParticleFrame(ParticleType particleType,
                                           ViewRef<IParticleFrame>& particleFrame) {
    // Empty slots are skipped and the first match wins, so a second frame of the same type is
    // never returned. The result is the template itself, which callers copy before playing.
    for (const auto& frame : ParticleFramesField) {
        if (frame && frame->ParticleTypeField == particleType) {
            particleFrame = ViewRef<IParticleFrame>(frame);
            return true;
        }
    }
    particleFrame = nullptr;
    Log::LogError(Logger, "Particle frame not found " + ParticleTypeName(particleType), "GetParticleFrame");
    return false;
}

ParticleController::ParticleController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                       ViewRef<IParticleParentFrame> view)
    : ViewController(std::move(dependencies), "ParticleController", std::move(view)) {}

std::shared_ptr<ParticleController> ParticleController::Create(
    std::shared_ptr<ViewControllerDependencies> dependencies,
    std::shared_ptr<IParticleService> particleService, ViewRef<IParticleParentFrame> view,
    std::shared_ptr<Services::Engine::ITransform> viewParent) {
    std::shared_ptr<ParticleController> controller(
        new ParticleController(std::move(dependencies), std::move(view)));
    // Set before subscribing, because the request handler refuses requests while the parent is
    // missing. The subscription in turn needs the finished shared pointer, so it can't be made in
    // the constructor.
    controller->ViewParent = std::move(viewParent);
    controller->subscription_ =
        particleService->SubscribeToPlayParticlesRequestEvent(Korvel::Views::Listener<ParticleData>::Bind(
            controller, &ParticleController::OnPlayParticleRequestEvent));
    return controller;
}

Platform::Task<bool> ParticleController::OnInstantiate(Platform::CancellationToken ct) {
    // Keeps the controller alive across the wait below.
    auto self = shared_from_this();
    co_await Shared::TaskExtension::WithCancel(ViewController::OnInstantiate(ct), ct, "OnInstantiate");
    co_return true;
}

ParticleController::~ParticleController() {
    Dispose();
}

// Can be called more than once: the subscription is dropped after the first call, and the
// destructor calls this again. Cancelling the lifetime ends the watches' waits, and they return
// without deleting their copies.
void ParticleController::Dispose() {
    lifetime_.Cancel();
    if (subscription_) {
        subscription_->Dispose();
        subscription_.reset();
    }
}

Platform::Task<bool> ParticleController::OnPlayParticleRequestEvent(ParticleData particleData,
                                                                    Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const auto Logger = this->Logger();
    const ParticleType type = particleData.ParticleType;
    ViewRef<IParticleFrame> particleFrame;
    if (!View->GetParticleFrame(type, particleFrame)) {
        Log::LogError(Logger, "Particle frame not found with particle type of " + ParticleTypeName(type),
                      "OnPlayParticleRequestEvent");
        co_return false;
    }
    if (!ViewParent) {
        Log::LogError(Logger, "View parent is not set for particle parent", "OnPlayParticleRequestEvent");
        co_return false;
    }
    // Must come before the count, which dereferences each entry: a copy destroyed elsewhere would
    // still be listed as a null reference.
    std::erase_if(InstantiatedParticleSources,
                  [](const ViewRef<IParticleFrame>& copy) { return copy.IsNull(); });
    const auto live =
        std::count_if(InstantiatedParticleSources.begin(), InstantiatedParticleSources.end(),
                      [type](const ViewRef<IParticleFrame>& copy) { return copy->ParticleType() == type; });
    // With 9 live copies of the type a tenth is made; with 10 the request is refused, not queued.
    // Other types don't count.
    if (live >= MaxCopiesPerType) {
        Log::LogError(Logger,
                      "Too many particles existing of type " + ParticleTypeName(type) +
                          ", canceling playing new particles",
                      "OnPlayParticleRequestEvent");
        co_return false;
    }
    ViewRef<IParticleFrame> copy = particleFrame->CreateCopy(ViewParent);
    try {
        co_await copy->PlayParticles(std::move(particleData), ct);
    } catch (...) {
        // Half-configured copies would sit under the parent unplayed and unlisted for ever.
        copy->Delete();
        throw;
    }
    // Listed before the watch starts, because the watch checks at once and may already remove the
    // entry. The watch is not awaited, so the request completes while the effect is still playing.
    InstantiatedParticleSources.push_back(copy);
    DeleteObjectAfterParticleIsFinished(copy);
    co_return true;
}

Platform::Task<> ParticleController::DeleteObjectAfterParticleIsFinished(
    ViewRef<IParticleFrame> particleFrame) {
    std::weak_ptr<ParticleController> weak =
        std::dynamic_pointer_cast<ParticleController>(shared_from_this());
    // A copy of the token, so the loop can test it without touching a controller that may be gone.
    const Platform::CancellationToken lifetime = lifetime_.Token();
    try {
        while (!lifetime.IsCancellationRequested()) {
            // Held only for the check: a wait must not keep a released controller listening.
            {
                const auto self = weak.lock();
                if (!self) {
                    co_return;
                }
                // Tested first so that a copy already destroyed elsewhere is neither queried nor
                // deleted again, only taken off the list.
                const bool gone = particleFrame.IsNull();
                if (gone || !particleFrame->ParticleEffect() ||
                    !particleFrame->ParticleEffect()->IsPlaying()) {
                    std::erase(self->InstantiatedParticleSources, particleFrame);
                    if (!gone) {
                        particleFrame->Delete();
                    }
                    co_return;
                }
            }
            // Polling makes deletion late by up to about a second: an effect that stops after 2.3
            // seconds goes at the check near 3, and counts against the cap until then.
            co_await Platform::Delay(Platform::TimeSpan::FromSeconds(1), lifetime);
        }
    } catch (const Platform::OperationCanceledException&) {
    } catch (const Platform::Exception& error) {
        // Nobody awaits this task, so an error is logged here or lost. The logger belongs to the
        // controller, so nothing is logged once that is gone. Cancellation is the normal end and
        // stays silent.
        if (const auto self = weak.lock()) {
            Log::LogException(self->Logger(), error, "DeleteObjectAfterParticleIsFinished");
        }
    }
}

}  // namespace Korvel::Views::Engine
