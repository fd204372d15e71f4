/*
 * Fills a level-up popup with the new level's number and one picture frame per reward item.
 * PopulateContent loads the sprite factory, enables the close button, and then copies the view's
 * reward template under its rewards parent. It works on the View held by the base controller,
 * which the two getters at the end read as well.
 */
#include "meta/level_up_popup_controller.h"

#include "foundation/korvel_logger_extensions.h"

namespace Korvel::Views::Engine {

namespace {
namespace Log = Services::KorvelLoggerExtensions;
using Shared::TaskExtension::WithCancel;
}  // namespace

LevelUpPopupController::LevelUpPopupController(std::shared_ptr<QmViewControllerDependencies> dependencies,
                                               Platform::String id)
    : ContentPopupController(std::move(dependencies), std::move(id)) {}

LevelUpPopupController::LevelUpPopupController(std::shared_ptr<QmViewControllerDependencies> dependencies,
                                               Platform::String id, ViewRef<ILevelUpPopup> view)
    : ContentPopupController(std::move(dependencies), std::move(id), std::move(view)) {}

Platform::Task<bool> LevelUpPopupController::OnShow(Platform::CancellationToken ct) {
    // weak_from_this().lock() gives null instead of throwing when no shared pointer owns the
    // controller; otherwise it keeps the controller alive across the await.
    auto keep = weak_from_this().lock();
    co_await WithCancel(ContentPopupController::OnShow(ct), ct, Platform::String("OnShow"));
    co_return true;
}

Platform::Task<std::shared_ptr<MergeItemViewAssetFactory>> LevelUpPopupController::LoadConfigurations(
    Platform::CancellationToken ct) {
    return AssetService()->LoadScriptable<MergeItemViewAssetFactory>(Platform::String(ItemViewFactoryKey), ct);
}

Platform::Task<bool> LevelUpPopupController::PopulateContent(LevelUpContent content, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    std::shared_ptr<MergeItemViewAssetFactory> factory =
        co_await WithCancel(LoadConfigurations(ct), ct, Platform::String("PopulateContent"));
    // Without pictures the popup still has to close: its button never keeps the template's state.
    View->CompleteButton()->SetInteractable(true);
    if (!factory) {
        Log::LogError(Logger(), "MergeItemViewAssetFactory missing from the addressable content", "PopulateContent");
        co_return false;
    }
    // Stored after the factory check, so a failed load leaves the previous content in place.
    LastLevelUpContent = content;
    const Models::LevelUpData& data = content.LevelUpData;
    View->LevelNumberText()->SetText(Platform::Format("{0}", data.NewLevel));
    // A null reward list is accepted: the level number is shown without reward frames.
    if (!data.RewardMergeItemIds.IsNull()) {
        for (const Platform::String& id : data.RewardMergeItemIds) {
            // Declared inside the loop so that a failed lookup leaves an empty sprite, not the
            // previous item's picture. The error is logged and the frame is still made.
            Platform::Ref<Platform::Sprite> sprite;
            if (!factory->GetSpriteOfItem(id, sprite)) {
                Log::LogError(Logger(),
                              Platform::Format("Could not find level-up reward merge item {0} sprite, level {1}", id,
                                               data.NewLevel),
                              "PopulateContent");
            }
            // Equal ids are not merged: two entries with the same id give two frames, each with a
            // blank amount.
            ViewRef<ILevelUpRewardFrame> frame = View->QuestRewardTemplate()->CreateCopy(View->RewardsParent());
            frame->RealSceneObject()->SetActive(true);
            frame->ItemImage()->SetSprite(sprite);
            frame->AmountText()->SetText("");
        }
    }
    co_return true;
}

Platform::Ref<Platform::SceneObject> LevelUpPopupController::GetConfirmButton() const {
    return View->CompleteButton()->RealSceneObject();
}

Platform::Ref<Platform::SceneObject> LevelUpPopupController::GetContentFrame() const {
    return View->PopupContent();
}

}  // namespace Korvel::Views::Engine
