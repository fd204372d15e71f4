/*
 * Shows the tutorial's overlay and pointer and lifts chosen objects above it. Enable activates the
 * view, then gives each item a canvas on the top layer and records its former state;
 * RestoreCanvases undoes this, from Disable and at the start of the next Enable. The two canvas
 * lists are paired by index and must change together. Gestures place the pointer first and then
 * run the view's animators in a coroutine that swallows cancellation. The prefab fields are filled
 * through the readers registered at the end.
 */
#include "meta/input_blocker_frame.h"

#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "meta/ftue_cancellation.h"
#include "platform/engine/prefab_reader.h"
#include "platform/engine/transform.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/ui/graphic_raycaster.h"

namespace Korvel::Views::Engine {

using Shared::TaskExtension::WithCancel;

std::shared_ptr<Services::Engine::ICanvas> InputBlockerFrame::BlockerCanvas() {
    return GetOrCreateWrapper<std::shared_ptr<Services::Engine::ICanvas>>(
        [this] { return std::make_shared<Services::Engine::EngineCanvasWrapper>(BlockerCanvasField); }, "BlockerCanvas");
}

std::shared_ptr<IImageElement> InputBlockerFrame::GuiderPointerImage() {
    return GetOrCreateWrapper<std::shared_ptr<IImageElement>>(
        [this] { return std::make_shared<Services::Engine::EngineImageWrapper>(GuiderPointerImageField); },
        "GuiderPointerImage");
}

std::shared_ptr<IImageElement> InputBlockerFrame::FaderImage() {
    return GetOrCreateWrapper<std::shared_ptr<IImageElement>>(
        [this] { return std::make_shared<Services::Engine::EngineImageWrapper>(FaderImageField); }, "FaderImage");
}

namespace {

// The animators are held for the run: the frame may go while a gesture plays.
Platform::Task<bool> DragGuideRun(std::shared_ptr<CanvasGroupAnimator> fade, std::shared_ptr<TransformAnimator> drag,
                                  Platform::Vector3 target, Platform::CancellationToken ct) {
    const Platform::String caller("AnimateDragGuide");
    // The steps run strictly one after another: fade in at the start point, move to the target,
    // fade out there. The pointer is left transparent, which AnimateTapGuide has to undo.
    co_await WithCancel(fade->Animate(ct), ct, caller);
    // The target differs from gesture to gesture, so it is supplied with the run.
    co_await WithCancel(drag->WithParameters()->SetTargetValue(target).Animate(ct), ct, caller);
    co_await WithCancel(fade->AnimateInverse(ct), ct, caller);
    co_return true;
}

Platform::Task<bool> TapGuideRun(std::shared_ptr<AnimationSequence> tap, Platform::CancellationToken ct) {
    co_await WithCancel(tap->Animate(ct), ct, Platform::String("AnimateTapGuide"));
    co_return true;
}

Platform::Task<bool> PositionRun(std::shared_ptr<TransformAnimator> move, Platform::Vector3 target,
                                 Platform::CancellationToken ct) {
    co_await WithCancel(move->WithParameters()->SetTargetValue(target).Animate(ct), ct,
                        Platform::String("AnimatePosition"));
    co_return true;
}

}  // namespace

// The animators are locked before the coroutine starts, so it holds its own references and never
// touches this frame again.
Platform::Task<bool> InputBlockerFrame::AnimateDragGuide(Platform::Vector3 target, Platform::CancellationToken ct) {
    return DragGuideRun(FadeAnimation.LockTyped(), DragAnimation.LockTyped(), target, ct);
}

Platform::Task<bool> InputBlockerFrame::AnimatePosition(Platform::Vector3 target, Platform::CancellationToken ct) {
    return PositionRun(PositionAnimation.LockTyped(), target, ct);
}

Platform::Task<bool> InputBlockerFrame::AnimateTapGuide(Platform::CancellationToken ct) {
    // A drag ends faded out and a cancelled one may stop halfway, so the pointer is made fully
    // visible here; the tap sequence would otherwise play unseen.
    FadeAnimation->SetToEndValue();
    // Rewinds a tap that was cut short, so that each one begins from the same pose.
    TapAnimation->SetToStartValue();
    return TapGuideRun(TapAnimation.LockTyped(), ct);
}

// Shows the frames that belong to the step and hides all others; a step without a frame of its own
// hides every character.
void InputBlockerFrame::SetCharacterFrameActive(FtueStepValue ftueStep) {
    for (const auto& frame : CharacterFramesField) {
        if (frame) {
            frame->GetSceneObject().SetActive(frame->FtueStep() == static_cast<int32_t>(ftueStep));
        }
    }
}

// Lists every reference field of the frame; a newly added one has to be visited here as well.
void InputBlockerFrame::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(BlockerCanvasField);
    visitor.Visit(GuiderPointerImageField);
    visitor.Visit(FaderImageField);
    for (auto& frame : CharacterFramesField) {
        visitor.Visit(frame);
    }
    visitor.Visit(DragAnimation);
    visitor.Visit(FadeAnimation);
    visitor.Visit(TapAnimation);
    visitor.Visit(PositionAnimation);
}

InputBlockerFrameController::InputBlockerFrameController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                                         ViewRef<IInputBlockerFrame> staticView)
    : ViewController<IInputBlockerFrame>(std::move(dependencies), Platform::String(ViewId), std::move(staticView)) {}

// The overlay starts hidden and stays so until Enable activates it.
Platform::Task<bool> InputBlockerFrameController::OnInstantiate(Platform::CancellationToken) {
    View->RealSceneObject()->SetActive(false);
    return Platform::FromResult(true);
}

namespace {

// The unused-looking keep parameter is stored in the coroutine frame and holds the controller
// alive, so the plain self pointer stays valid across the waits.
Platform::Task<bool> EnableRun(std::shared_ptr<IViewController> keep, InputBlockerFrameController* self, bool fade,
                               Platform::CancellationToken ct) {
    (void)keep;
    auto view = self->GetView();
    // Whatever an earlier Enable lifted goes back first, so that no object stays above the blocker.
    self->RestoreCanvases();
    // The overlay goes up before the items are waited for, so it is already in place while an item
    // is still inactive.
    view->RealSceneObject()->SetActive(true);
    // The fader is optional: both a missing wrapper and a wrapper around no image are passed over.
    // Otherwise it is set either way, so a fader left on by an earlier step goes off when fade is
    // false.
    if (auto fader = view->FaderImage(); fader && !fader->IsNull()) {
        fader->SceneObject()->SetActive(fade);
    }
    view->SetCharacterFrameActive(self->Content.FtueStep);
    const auto blocker = view->BlockerCanvas();
    // The blocker shares its layer with the lifted canvases, so the sorting order alone decides
    // what lies on top.
    blocker->SetSortingLayerName(Platform::String(InputBlockerFrameController::HighestLayer));
    // The lifted canvases take over the blocker's channels, since a canvas passes on only the
    // extra vertex data it is set to provide.
    const int shaderChannels = blocker->AdditionalShaderChannels();

    // A copy, because SetContent may replace the list while this coroutine is suspended in the
    // loop.
    const auto items = self->Content.NonBlockedItems;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        // Ends when the item becomes active or is destroyed; the reference tests false in the
        // second case.
        while (item && !item->ActiveInHierarchy()) {
            co_await Platform::NextFrame();
            // Items lifted before a cancellation stay recorded, so the next RestoreCanvases still
            // puts them back.
            ct.ThrowIfCancellationRequested();
        }
        // A skipped item leaves no entry in either list but still uses up its index: if the first
        // of two is gone, the second gets order 32763.
        if (!item) {
            continue;
        }
        Platform::Ref<Platform::Ui::Canvas> canvas = item->GetComponent<Platform::Ui::Canvas>();
        if (!canvas) {
            // The all-default record tells RestoreCanvases that the canvas was added here and has
            // to be removed.
            self->CanvasHistory.push_back(CanvasData{});
            // The canvas comes first because a ray-caster needs one on its object. The ray-caster
            // is what lets a nested canvas receive touches of its own.
            canvas = item->AddComponent<Platform::Ui::Canvas>();
            item->AddComponent<Platform::Ui::GraphicRaycaster>();
        } else {
            // The old settings have to be saved before the lines below overwrite them.
            self->CanvasHistory.push_back(CanvasData{canvas->OverrideSorting(), canvas->SortingOrder(),
                                                     Platform::String(canvas->SortingLayerName()),
                                                     canvas->AdditionalShaderChannels});
        }
        // Without the override a nested canvas is sorted with its parent, and the layer and order
        // set next would have no effect.
        canvas->SetOverrideSorting(true);
        canvas->SetSortingLayerName(InputBlockerFrameController::HighestLayer);
        // Orders follow the list: 32762, 32763, 32764 and so on, so later items lie above earlier
        // ones.
        canvas->SetSortingOrder(InputBlockerFrameController::FirstLiftedOrder + static_cast<int32_t>(i));
        canvas->AdditionalShaderChannels = shaderChannels;
        // Completes the pair begun with the history entry. No suspension lies between the two
        // pushes, so RestoreCanvases never sees one without the other.
        self->NonBlockedCanvases.push_back(canvas);
    }
    co_return true;
}

Platform::Task<bool> DisableRun(std::shared_ptr<IViewController> keep, InputBlockerFrameController* self,
                                Platform::Task<bool> hide) {
    (void)keep;
    // The objects are put back before the overlay disappears and before hide is awaited, so a
    // failure in hide cannot leave them lifted.
    self->RestoreCanvases();
    self->GetView()->RealSceneObject()->SetActive(false);
    co_await hide;
    co_return true;
}

// Wraps a gesture so that its task completes normally on cancellation or a Platform exception.
// RunGuide depends on this: it only asks whether the task is completed and never awaits it.
Platform::Task<> GestureRun(std::shared_ptr<IViewController> keep, std::shared_ptr<Shared::IKorvelLogger> logger,
                            Platform::Task<bool> gesture, Platform::String caller, Platform::CancellationToken ct) {
    (void)keep;
    try {
        co_await WithCancel(std::move(gesture), ct, caller);
    } catch (const Platform::Exception& error) {
        // Cancellation is the usual end of a gesture, so it is not logged.
        if (!IsCancellation(error)) {
            Services::KorvelLoggerExtensions::LogException(logger, error, caller);
        }
    }
}

}  // namespace

Platform::Task<bool> InputBlockerFrameController::Enable(bool fade, Platform::CancellationToken ct) {
    return EnableRun(shared_from_this(), this, fade, ct);
}

// OnHide is called while the arguments are evaluated, so hiding has begun before DisableRun
// restores the canvases.
Platform::Task<bool> InputBlockerFrameController::Disable(Platform::CancellationToken ct) {
    return DisableRun(shared_from_this(), this, OnHide(ct));
}

// Safe to call repeatedly: the lists are emptied at the end, so a second call finds nothing to do.
void InputBlockerFrameController::RestoreCanvases() {
    for (size_t i = 0; i < NonBlockedCanvases.size() && i < CanvasHistory.size(); ++i) {
        const auto& canvas = NonBlockedCanvases[i];
        // A destroyed object takes its canvas with it.
        if (!canvas) {
            continue;
        }
        const CanvasData& before = CanvasHistory[i];
        // A default record means Enable added both components, so both are removed; any other
        // record holds settings to write back.
        if (before.IsDefault()) {
            // The ray-caster goes first: it belongs to the canvas added with it.
            Platform::Destroy(canvas->GetSceneObject().GetComponent<Platform::Ui::GraphicRaycaster>());
            Platform::Destroy(canvas);
        } else {
            canvas->SetOverrideSorting(before.overrideSorting);
            canvas->SetSortingLayerName(before.sortingLayerName.IsNull() ? std::string()
                                                                         : before.sortingLayerName.Value());
            canvas->SetSortingOrder(before.sortingOrder);
            canvas->AdditionalShaderChannels = before.additionalCanvasShaderChannels;
        }
    }
    // Cleared together, since entry i of one list describes entry i of the other.
    NonBlockedCanvases.clear();
    CanvasHistory.clear();
}

// Has to run before the gesture starts: the animations take a target or play in place, and the
// starting point comes from here.
void InputBlockerFrameController::PlacePointer(Platform::Vector3 position, float rotation) {
    const auto pointer = View->GuiderPointerImage();
    // DisableDragGuideImage turned the image off at the end of the previous step.
    pointer->SetEnabled(true);
    Platform::Ref<Platform::Ui::Image> image;
    // The wrapper does not expose the transform used here, so the engine image is fetched from it.
    pointer->TryGetEngineElement(image);
    Platform::Transform& transform = image->GetTransform();
    transform.SetPosition(position);
    // Only z is set, which turns the pointer within the screen plane; a rotation of -80 gives (0,
    // 0, -80).
    transform.SetLocalEulerAngles({0, 0, rotation});
}

Platform::Task<> InputBlockerFrameController::DragGuideAnimation(Platform::Vector3 startPosition,
                                                                 Platform::Vector3 targetPosition, float rotation,
                                                                 Platform::CancellationToken ct) {
    PlacePointer(startPosition, rotation);
    return GestureRun(shared_from_this(), Logger(), View->AnimateDragGuide(targetPosition, ct),
                      Platform::String("DragGuideAnimation"), ct);
}

Platform::Task<> InputBlockerFrameController::TapGuideAnimation(Platform::Vector3 startPosition, float rotation,
                                                                Platform::CancellationToken ct) {
    PlacePointer(startPosition, rotation);
    return GestureRun(shared_from_this(), Logger(), View->AnimateTapGuide(ct), Platform::String("TapGuideAnimation"),
                      ct);
}

// Turns off the image alone; the overlay stays up until Disable, and the next gesture turns the
// image on again.
void InputBlockerFrameController::DisableDragGuideImage() { View->GuiderPointerImage()->SetEnabled(false); }

void RegisterInputBlockerPrefabComponents() {
    // Makes later calls return at once, so each component is registered a single time.
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    using Json = nlohmann::ordered_json;
    using Platform::PrefabReadContext;
    // A key absent from the prefab leaves the field as it was, so optional references need no
    // entry.
    auto reference = [](const Json& f, const char* name, auto& field, PrefabReadContext& ctx) {
        if (const auto found = f.find(name); found != f.end()) {
            ctx.Reference(field, *found);
        }
    };
    Platform::PrefabReader::RegisterComponent<FtueCharacterFrame>(
        "FtueCharacterFrame", [](FtueCharacterFrame& c, const Json& f, PrefabReadContext&) {
            Platform::ReadField(f, "FtueStep", c.FtueStepField);
        });
    Platform::PrefabReader::RegisterComponent<InputBlockerFrame>(
        "InputBlockerFrame", [reference](InputBlockerFrame& c, const Json& f, PrefabReadContext& ctx) {
            reference(f, "BlockerCanvas", c.BlockerCanvasField, ctx);
            reference(f, "GuiderPointerImage", c.GuiderPointerImageField, ctx);
            reference(f, "FaderImage", c.FaderImageField, ctx);
            // A missing or non-array value leaves the list empty, and SetCharacterFrameActive then
            // has nothing to switch.
            if (const auto frames = f.find("CharacterFrames"); frames != f.end() && frames->is_array()) {
                // Sized once: the pending references point into the list.
                c.CharacterFramesField.assign(frames->size(), {});
                for (size_t i = 0; i < frames->size(); ++i) {
                    ctx.Reference(c.CharacterFramesField[i], (*frames)[i]);
                }
            }
            reference(f, "DragAnimation", c.DragAnimation, ctx);
            reference(f, "FadeAnimation", c.FadeAnimation, ctx);
            reference(f, "TapAnimation", c.TapAnimation, ctx);
            reference(f, "PositionAnimation", c.PositionAnimation, ctx);
        });
}

}  // namespace Korvel::Views::Engine
