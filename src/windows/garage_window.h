/*
 * Declares the garage screen in three layers: a view interface, the component that implements it
 * from references held in fields, and a controller typed on the interface. The controller takes
 * its services as one shared bundle and has listeners for quest events, button presses and camera
 * drags. Those listeners are asynchronous tasks, so its state can change between two awaits. The
 * header, the footer and the garage scene may be absent at a given moment, as the controller does
 * not count on owning them.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "content/engine_transform_wrappers.h"
#include "platform/ui/graphic.h"
#include "progression/i_car_collection_service.h"
#include "progression/i_merge_quest_service.h"
#include "views/dynamic_view_container.h"
#include "views/engine_animator.h"
#include "views/i_qm_meta_footer_controller.h"
#include "views/i_qm_meta_header_controller.h"
#include "views/meta_window_controller.h"
#include "views/particle_effects.h"
#include "windows/garage_frames.h"
#include "windows/garage_world_controller.h"
#include "windows/merge_quest_info_popup.h"

namespace Korvel::Views::Engine {

// The game's services the garage needs beyond the view bundle.
struct GarageGameServices {
    std::shared_ptr<Services::IMergeQuestService> MergeQuestService;
    std::shared_ptr<Services::ICarCollectionService> CarCollectionService;
    std::shared_ptr<IParticleService> ParticleService;
    // The pictures of merge item types; null when they cannot be had. Without one the window reads
    // the content's "MergeItemViewAssetFactory".
    std::function<Platform::Task<std::shared_ptr<IMergeItemPictures>>(Platform::CancellationToken)> LoadItemPictures;
};

// The controller reaches the view through this interface, given as the template argument of
// MetaWindowController, and so does not depend on GarageWindow. IWindow is a virtual base so that
// a class which also gets it through another virtual path holds one IWindow and not two.
class IGarageWindow : public virtual IWindow {
public:
    virtual std::shared_ptr<Services::Engine::ITransform> QuestButtonParent() = 0;
    virtual ViewRef<IGarageMergeQuestButtonFrame> QuestButtonTemplate() = 0;
    virtual std::shared_ptr<IViewContainer<IGarageMergeQuestButtonFrame>> GarageMergeQuestButtonFrames() = 0;
    virtual Platform::Ref<Platform::RectTransform> GarageCameraRectMask() = 0;
    virtual Platform::Ref<Platform::Ui::RawImage> GarageCameraRenderTexture() = 0;
    virtual ViewRef<ICarCompletedOverlayFrame> CarRestoredOverlay() = 0;
    virtual ViewRef<IEngineAnimator> HideQuestListAnimation() = 0;
    virtual ViewRef<IEngineAnimator> ScreenFlashAnimation() = 0;
    virtual ViewRef<ICarProgressBarFrame> CarProgressBarFrame() = 0;
};

// Each accessor defined inline here hands out the field of the same name plus `Field`. The mask
// and the raw image go out as plain engine references, while frames and animators are wrapped in a
// ViewRef of their interface type, which hides the concrete component from the controller. A new
// element needs a field, an accessor in the interface and an override here.
class GarageWindow final : public Platform::ComponentOf<GarageWindow, Window<GarageWindow>>, public virtual IGarageWindow {
public:
    // The suffix is needed because C++ does not let a data member and a member function of one
    // class share a name.
    Platform::Ref<Platform::RectTransform> QuestButtonParentField;
    Platform::Ref<GarageMergeQuestButtonFrame> QuestButtonTemplateField;
    std::vector<Platform::Ref<GarageMergeQuestButtonFrame>> GarageMergeQuestButtonFramesField;
    Platform::Ref<Platform::RectTransform> GarageCameraRectMaskField;
    Platform::Ref<Platform::Ui::RawImage> GarageCameraRenderTextureField;
    Platform::Ref<CarCompletedOverlayFrame> CarRestoredOverlayField;
    // This animator and the sequence below have different types, yet both are handed out as
    // IEngineAnimator, so either can be exchanged for another kind without a change to the
    // interface.
    Platform::Ref<RectTransformAnimator> HideQuestListAnimationField;
    Platform::Ref<AnimationSequence> ScreenFlashAnimationField;
    // The type is written in full because the accessor CarProgressBarFrame() hides the class of
    // that name inside this scope.
    Platform::Ref<Korvel::Views::Engine::CarProgressBarFrame> CarProgressBarFrameField;

    std::shared_ptr<Services::Engine::ITransform> QuestButtonParent() override;
    ViewRef<IGarageMergeQuestButtonFrame> QuestButtonTemplate() override {
        return ViewRef<IGarageMergeQuestButtonFrame>(QuestButtonTemplateField);
    }
    std::shared_ptr<IViewContainer<IGarageMergeQuestButtonFrame>> GarageMergeQuestButtonFrames() override;
    Platform::Ref<Platform::RectTransform> GarageCameraRectMask() override { return GarageCameraRectMaskField; }
    Platform::Ref<Platform::Ui::RawImage> GarageCameraRenderTexture() override { return GarageCameraRenderTextureField; }
    ViewRef<ICarCompletedOverlayFrame> CarRestoredOverlay() override {
        return ViewRef<ICarCompletedOverlayFrame>(CarRestoredOverlayField);
    }
    ViewRef<IEngineAnimator> HideQuestListAnimation() override {
        return ViewRef<IEngineAnimator>(HideQuestListAnimationField);
    }
    ViewRef<IEngineAnimator> ScreenFlashAnimation() override { return ViewRef<IEngineAnimator>(ScreenFlashAnimationField); }
    ViewRef<ICarProgressBarFrame> CarProgressBarFrame() override {
        return ViewRef<ICarProgressBarFrame>(CarProgressBarFrameField);
    }

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;
};

// The garage window, one window-parent width right of the merge window: the 3D garage with its
// car, the car's progress bar and one button per active quest.
class GarageWindowController : public MetaWindowController<IGarageWindow> {
public:
    static constexpr const char* ViewId = "IGarageWindow";
    static constexpr const char* ReviewQuestId = "MergeQuest12";

    GarageWindowController(std::shared_ptr<ViewControllerDependencies> dependencies,
                           std::shared_ptr<GarageGameServices> game,
                           std::shared_ptr<Services::Engine::ITransform> viewParent, float positionOffset);

    // Held weakly: the caller keeps them alive.
    void SetMetaHeaderController(const std::shared_ptr<IQmMetaHeaderController>& header) { header_ = header; }
    // A footer that was never set and one whose owner has let it go look the same: locking the
    // weak pointer gives null, so each use has to test the result.
    void SetMetaFooterController(const std::shared_ptr<IQmMetaFooterController>& footer) { footer_ = footer; }

    // Reads through the bundle without a test, so the controller must be built with a bundle that
    // is not null.
    std::shared_ptr<Services::IMergeQuestService> MergeQuestService() const { return game_->MergeQuestService; }
    // Throws before the window is loaded.
    std::shared_ptr<Engine::MergeQuestInfoPopupController> MergeQuestInfoPopupController() const;
    // Null until the garage scene was made, and again once it is gone.
    Platform::Ref<Engine::GarageWorldController> GarageWorldController() const { return garageWorld_; }
    // A reference to the member and not a copy: it lives as long as the controller, and a caller
    // that holds it across an await can find the list changed under its iterators.
    const std::vector<ViewRef<IGarageMergeQuestButtonFrame>>& QuestButtonFrames() const { return questButtonFrames_; }

    // Listeners.
    Platform::Task<bool> OnMergeQuestCompleted(Models::MergeQuestCompleteData data, Platform::CancellationToken ct);
    // The data comes by value because a coroutine copies such parameters into its frame. A
    // reference would still point at the caller's object after a suspension, when that object may
    // be gone.
    Platform::Task<bool> OnMergeQuestStatusEvent(Models::MergeQuestStatusData status, Platform::CancellationToken ct);
    Platform::Task<bool> OnQuestButtonPressed(Platform::String questId, Platform::CancellationToken ct);
    Platform::Task<bool> OnCurrentQuestButtonPressed(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnCompleteRestoreButtonClicked(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnCameraOrbitDrag(Models::Engine::DragData drag, Platform::CancellationToken ct);

    // Tutorial getters.
    Platform::Ref<Platform::SceneObject> GetQuestPopupButton(const Platform::String& questId) const;
    Platform::Ref<Platform::SceneObject> GetQuestConfirmButton() const;
    Platform::Ref<Platform::SceneObject> GetQuestPopupFrame() const;
    Platform::Ref<Platform::SceneObject> GetViewSceneObject() const;

    // An Option rather than a bare model, so that having no active quest is a result of its own
    // and not an empty model that a caller could take for a quest.
    Platform::Task<Shared::Option<Models::MergeQuestModel>> GetActiveQuest(Platform::CancellationToken ct);
    Platform::Task<bool> InstantiateQuestFrames(Platform::CancellationToken ct);
    Platform::Task<bool> UpdateCarProgressBar(Platform::CancellationToken ct);
    Platform::Task<bool> HideUI(Platform::CancellationToken ct, Platform::Task<bool> additional);
    Platform::Task<bool> ShowUI(Platform::CancellationToken ct, Platform::Task<bool> additional);

protected:
    ViewControllerList CreateSubViewControllers() override;
    Platform::Task<bool> OnShow(Platform::CancellationToken ct) override;
    Platform::Task<bool> OnHide(Platform::CancellationToken ct) override;
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;
    void OnUnload() override;

private:
    Platform::Task<bool> InstantiateGarage(Platform::CancellationToken ct);
    // The car's finished model, where the garage has one.
    void ShowRestoredCar(const Platform::String& carId);
    // After the last quest of all: the last car whose quests are all done, finished.
    Platform::Task<> ShowLastRestoredCar(Platform::CancellationToken ct);
    // Returns no task, so it is done before the caller goes on and the reference to `quest` holds
    // for the whole call. Anything kept for later, such as a listener, needs its own copy of the
    // id.
    void SetupQuestFrame(ViewRef<IGarageMergeQuestButtonFrame> frame, const Models::MergeQuestModel& quest,
                         bool isCompletable, Platform::CancellationToken ct);
    Platform::Task<bool> RunQuestCompleted(Models::MergeQuestCompleteData data, Platform::CancellationToken ct);
    Platform::Task<bool> PlayParticles(ParticleType type, int amount,
                                       std::shared_ptr<Services::Engine::IRectTransform> target,
                                       Platform::Ref<Platform::Sprite> sprite, Platform::Vector2 offset,
                                       Platform::CancellationToken ct);

    std::shared_ptr<GarageGameServices> game_;
    // The menu that owns the header and footer also owns this window: held weakly, so no cycle.
    std::weak_ptr<IQmMetaHeaderController> header_;
    std::weak_ptr<IQmMetaFooterController> footer_;
    std::vector<ViewRef<IGarageMergeQuestButtonFrame>> questButtonFrames_;
    std::shared_ptr<Shared::ISubscription> CameraOrbitSubscription;
    Platform::Ref<Engine::GarageWorldController> garageWorld_;
    // Held apart from the camera's subscription, so that the quest ones can be dropped and made
    // anew while dragging stays connected.
    std::vector<std::shared_ptr<Shared::ISubscription>> questSubscriptions_;
    // Completions whose sequence has run, so that a repeated event never repairs twice.
    std::vector<std::string> handledCompletions_;
};

}  // namespace Korvel::Views::Engine
