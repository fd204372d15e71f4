/*
 * Fills the garage's views from prefab JSON by registering one reader per component type with
 * PrefabReader. Every registration goes through Add, which reads the shared view identity first
 * and then runs the component's own lambda. Those lambdas fetch object links through Reference and
 * References, which need the read context, and plain values through ReadField, which does not. The
 * JSON keys are fixed by the prefab data and do not follow one naming pattern, so a renamed member
 * must keep its old key.
 */
#include "windows/garage_prefab_components.h"

#include "platform/engine/prefab_reader.h"
#include "views/animation_prefab_components.h"
#include "views/prefab_read_helpers.h"
#include "windows/garage_window.h"

namespace Korvel::Views::Engine {

namespace {

using PrefabRead::Reference;
using PrefabRead::References;

using Json = nlohmann::ordered_json;
using Platform::PrefabReadContext;
using Platform::PrefabReader;
using Platform::ReadField;

// Reads the identity that the registered components share as views. An absent Id leaves IdField as
// it was, so a default set by the component survives.
void ReadId(View<>& view, const Json& f) {
    ReadField(f, "OverrideId", view.OverrideId);
    // The type test comes before get, which throws for a value that is not a string: an Id of null
    // or 7 is passed over instead of failing the whole read.
    if (const auto found = f.find("Id"); found != f.end() && found->is_string()) {
        view.IdField = found->get<std::string>();
    }
}

// T has to be spelled out at each call, because it cannot be deduced from a lambda through
// std::function. It must also convert to View<>&, or the ReadId call does not compile.
template <typename T>
void Add(const std::string& name, std::function<void(T&, const Json&, PrefabReadContext&)> reader) {
    // The reader is moved into the registered closure, which owns it from then on, so nothing
    // refers back to the finished Add call.
    PrefabReader::RegisterComponent<T>(name, [reader = std::move(reader)](T& c, const Json& f, PrefabReadContext& ctx) {
        ReadId(c, f);
        reader(c, f, ctx);
    });
}

}  // namespace

// Runs its body once per process, guarded by the static flag. The animation components are
// registered along with the garage's own, so a caller needs just this one call.
void RegisterGaragePrefabComponents() {
    static bool registered = false;
    if (registered) {
        return;
    }
    // Set before the work, so a call that came back here during the registrations below would
    // return at once.
    registered = true;
    // The quest buttons' badge is the views' notifier.
    RegisterAnimationPrefabComponents();
    // The order of CarModelFrames carries meaning: the window walks that list from the back when
    // it looks for the last restored car.
    Add<GarageWorldController>("GarageWorldController", [](GarageWorldController& c, const Json& f, PrefabReadContext& ctx) {
        References(f, "CarModelFrames", c.CarModelFramesField, ctx);
        Reference(f, "CarRepairParticleSystem", c.CarRepairParticleSystem, ctx);
        Reference(f, "GarageCamera", c.GarageCamera, ctx);
        Reference(f, "GarageCameraOrbitRoot", c.GarageCameraOrbitRoot, ctx);
        ReadField(f, "GarageCameraTargetOffsetFromOrbitRoot", c.GarageCameraTargetOffsetFromOrbitRoot);
        References(f, "GarageCameraPositions", c.GarageCameraPositions, ctx);
        ReadField(f, "ShouldManualOrbit", c.ShouldManualOrbit);
        ReadField(f, "OrbitDragWeight", c.OrbitDragWeight);
        ReadField(f, "OrbitDragSmoothing", c.OrbitDragSmoothing);
        ReadField(f, "OrbitCameraSideFovIncrease", c.OrbitCameraSideFovIncrease);
        ReadField(f, "ShouldAutoOrbit", c.ShouldAutoOrbit);
        ReadField(f, "AutoOrbitDelay", c.AutoOrbitDelay);
        ReadField(f, "AutoOrbitSpeed", c.AutoOrbitSpeed);
        ReadField(f, "AutoOrbitRangeMin", c.AutoOrbitRangeMin);
        ReadField(f, "AutoOrbitRangeMax", c.AutoOrbitRangeMax);
        ReadField(f, "QuestCameraTransitionDuration", c.QuestCameraTransitionDuration);
        ReadField(f, "QuestCameraReturnTransitionSmoothing", c.QuestCameraReturnTransitionSmoothing);
    });
    // QuestId holds a quest's id for a car in progress, or the car's own id for its finished
    // model. The window matches both against QuestIdField.
    Add<CarModelFrame>("CarModelFrame", [](CarModelFrame& c, const Json& f, PrefabReadContext&) {
        if (const auto found = f.find("QuestId"); found != f.end() && found->is_string()) {
            c.QuestIdField = found->get<std::string>();
        }
    });
    Add<CarProgressBarFrame>("CarProgressBarFrame", [](CarProgressBarFrame& c, const Json& f, PrefabReadContext& ctx) {
        Reference(f, "ProgressBar", c.ProgressBarField, ctx);
        Reference(f, "Text", c.TextField, ctx);
        Reference(f, "CanvasGroup", c.CanvasGroupField, ctx);
        Reference(f, "CanvasGroupAnimator", c.CanvasGroupAnimatorField, ctx);
        Reference(f, "CurrentQuestButton", c.CurrentQuestButtonField, ctx);
    });
    // Five keys here end in "Field" like their members, whereas the progress bar above drops that
    // suffix from its keys.
    Add<CarCompletedOverlayFrame>("CarCompletedOverlayFrame",
                                  [](CarCompletedOverlayFrame& c, const Json& f, PrefabReadContext& ctx) {
                                      Reference(f, "CarModelNameField", c.CarModelNameField, ctx);
                                      Reference(f, "CarBrandSpriteField", c.CarBrandSpriteField, ctx);
                                      Reference(f, "HeaderMoveAnimationField", c.HeaderMoveAnimationField, ctx);
                                      Reference(f, "OverlayAnimationField", c.OverlayAnimationField, ctx);
                                      Reference(f, "ConfirmButtonsField", c.ConfirmButtonsField, ctx);
                                      Reference(f, "HeaderObject", c.HeaderObject, ctx);
                                      Reference(f, "OverlayObject", c.OverlayObject, ctx);
                                  });
    // SetupQuestFrame calls the button without a test but checks the notifier first, so a prefab
    // has to supply Button and may leave out NotifierImage.
    Add<GarageMergeQuestButtonFrame>("GarageMergeQuestButtonFrame",
                                     [](GarageMergeQuestButtonFrame& c, const Json& f, PrefabReadContext& ctx) {
                                         Reference(f, "Button", c.ButtonField, ctx);
                                         Reference(f, "NotifierImage", c.NotifierImageField, ctx);
                                     });
    // QuestButtonTemplate is what the window copies under QuestButtonParent for each quest that
    // lacks a button. HideQuestListAnimation may be absent: the window then counts that step as
    // done.
    Add<GarageWindow>("GarageWindow", [](GarageWindow& c, const Json& f, PrefabReadContext& ctx) {
        Reference(f, "QuestButtonParent", c.QuestButtonParentField, ctx);
        Reference(f, "QuestButtonTemplate", c.QuestButtonTemplateField, ctx);
        References(f, "GarageMergeQuestButtonFrames", c.GarageMergeQuestButtonFramesField, ctx);
        Reference(f, "GarageCameraRectMask", c.GarageCameraRectMaskField, ctx);
        Reference(f, "GarageCameraRenderTexture", c.GarageCameraRenderTextureField, ctx);
        Reference(f, "CarRestoredOverlay", c.CarRestoredOverlayField, ctx);
        Reference(f, "HideQuestListAnimation", c.HideQuestListAnimationField, ctx);
        Reference(f, "ScreenFlashAnimation", c.ScreenFlashAnimationField, ctx);
        Reference(f, "CarProgressBarFrame", c.CarProgressBarFrameField, ctx);
    });
    Add<GarageQuestItemFrame>("GarageQuestItemFrame", [](GarageQuestItemFrame& c, const Json& f, PrefabReadContext& ctx) {
        Reference(f, "ItemImage", c.ItemImageField, ctx);
        Reference(f, "CheckmarkImage", c.CheckmarkImageField, ctx);
    });
    // The member ItemImageField is read from "ItemImageField" here but from "ItemImage" in the
    // quest item frame above. The keys are not interchangeable.
    Add<QuestRewardFrame>("QuestRewardFrame", [](QuestRewardFrame& c, const Json& f, PrefabReadContext& ctx) {
        Reference(f, "ItemImageField", c.ItemImageField, ctx);
        Reference(f, "AmountTextField", c.AmountTextField, ctx);
    });
    // Confirm and decline are lists, so a prefab can offer several buttons for either answer,
    // while the complete button is a single reference.
    Add<MergeQuestInfoPopup>("MergeQuestInfoPopup", [](MergeQuestInfoPopup& c, const Json& f, PrefabReadContext& ctx) {
        Reference(f, "ShowAnimation", c.ShowAnimationField, ctx);
        Reference(f, "HideAnimation", c.HideAnimationField, ctx);
        References(f, "ConfirmButtons", c.ConfirmButtonsField, ctx);
        References(f, "DeclineButtons", c.DeclineButtonsField, ctx);
        Reference(f, "CompleteButtonField", c.CompleteButtonField, ctx);
        Reference(f, "PopupContentField", c.PopupContentField, ctx);
        Reference(f, "TitleText", c.TitleText, ctx);
        Reference(f, "ItemParentField", c.ItemParentField, ctx);
        Reference(f, "RewardsParentField", c.RewardsParentField, ctx);
        Reference(f, "QuestItemTemplateField", c.QuestItemTemplateField, ctx);
        Reference(f, "QuestRewardTemplateField", c.QuestRewardTemplateField, ctx);
        Reference(f, "ReasonTextField", c.ReasonTextField, ctx);
    });
}

}  // namespace Korvel::Views::Engine
