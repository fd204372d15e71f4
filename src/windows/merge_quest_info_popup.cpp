/*
 * Fills the garage's quest popup and starts the repair from it. PopulateContent loads the item
 * pictures, reads the board and finds which required items are present; from that it sets the
 * checkmarks, the look of the complete button and the text naming what is missing.
 * OnCompleteButtonClick then asks the quest service to complete the quest last shown and keeps the
 * outcome in lastCompletionSucceeded_. Items passed to ReserveConsumedItems are left out of the
 * match while the board still lists them.
 */
#include "windows/merge_quest_info_popup.h"

#include <algorithm>

#include "board/i_merge_service.h"
#include "content/engine_transform_wrappers.h"
#include "content/localizations_base.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "platform/runtime/format.h"
#include "progression/i_merge_quest_service.h"

namespace Korvel::Views::Engine {

using Services::KorvelLoggerExtensions::LogError;
using Shared::TaskExtension::WithCancel;

namespace {
constexpr const char* MetaMergeBoardId = "MetaMergeBoard";

// The player's name of an item type: its text under "MergeItems.Items.{chain}.{item}".
std::string ItemName(RichTextLocalizationService& localization, const Platform::String& typeId) {
    std::string key = typeId.Value();
    // Text keys separate chain and item with a dot where the id has a plus sign: "Tools+Wrench2"
    // is looked up as "MergeItems.Items.Tools.Wrench2".
    std::replace(key.begin(), key.end(), '+', '.');
    return localization.GetLocalizedTextOrDefault(Platform::String("MergeItems.Items." + key)).Value();
}
}

MergeQuestInfoPopupController::MergeQuestInfoPopupController(
    std::shared_ptr<ViewControllerDependencies> dependencies, std::shared_ptr<Services::IMergeQuestService> mergeQuestService,
    PictureLoader loadPictures, Platform::String viewId)
    : ContentPopupController(std::move(dependencies), std::move(viewId)),
      mergeQuestService_(std::move(mergeQuestService)),
      loadPictures_(std::move(loadPictures)) {}

MergeQuestInfoPopupController::MergeQuestInfoPopupController(
    std::shared_ptr<ViewControllerDependencies> dependencies, std::shared_ptr<Services::IMergeQuestService> mergeQuestService,
    PictureLoader loadPictures, Platform::String viewId, ViewRef<IMergeQuestInfoPopup> view)
    : ContentPopupController(std::move(dependencies), std::move(viewId), std::move(view)),
      mergeQuestService_(std::move(mergeQuestService)),
      loadPictures_(std::move(loadPictures)) {}

// Gives one flag per required entry in the same order, which PopulateContent relies on to pair
// flags and ids. Taking the first fitting item is enough, because entries with different ids never
// compete for one item. Required A, A, B on a board with one A and one B gives true, false, true.
std::vector<bool> MergeQuestInfoPopupController::MatchRequiredItems(const Platform::List<Platform::String>& required,
                                                                   const std::vector<Models::MergeItemModel>& boardItems,
                                                                   const std::set<std::string>& reserved) {
    // One board item per entry, as the completion consumes them: an item listed twice needs two.
    std::vector<bool> taken(boardItems.size(), false);
    std::vector<bool> present;
    for (const Platform::String& id : required) {
        bool found = false;
        for (size_t i = 0; i < boardItems.size() && !found; ++i) {
            const Models::MergeItemModel& item = boardItems[i];
            // Cobwebbed and reserved items do not count. The type is compared through
            // Configuration.Id, the single piece through ID.
            if (!taken[i] && !item.IsCobWebbed && item.Configuration.Id() == id &&
                !reserved.contains(item.ID.Value())) {
                taken[i] = true;
                found = true;
            }
        }
        present.push_back(found);
    }
    return present;
}

// Remembers single pieces by their own ID, so that a board which still lists them does not make
// another quest look completable. Passing the same item twice changes nothing.
void MergeQuestInfoPopupController::ReserveConsumedItems(const Platform::List<Models::MergeItemModel>& removed) {
    for (const Models::MergeItemModel& item : removed) {
        if (!item.ID.IsNull()) {
            reserved_.insert(item.ID.Value());
        }
    }
}

Platform::Ref<Platform::SceneObject> MergeQuestInfoPopupController::GetConfirmButton() const {
    return View && View->CompleteButton() ? View->CompleteButton()->RealSceneObject() : Platform::Ref<Platform::SceneObject>();
}

Platform::Ref<Platform::SceneObject> MergeQuestInfoPopupController::GetContentFrame() const {
    return View ? View->PopupContent() : Platform::Ref<Platform::SceneObject>();
}

Platform::Task<bool> MergeQuestInfoPopupController::OnShow(Platform::CancellationToken ct) {
    // Keeps the controller alive across the await. lock() gives null where shared_from_this()
    // would throw if no shared_ptr owned the object.
    auto keep = weak_from_this().lock();
    co_await WithCancel(ContentPopupController::OnShow(ct), ct, Platform::String("OnShow"));
    co_return true;
}

Platform::Task<bool> MergeQuestInfoPopupController::PopulateContent(MergeQuestInfoContent content,
                                                                   Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::String caller("PopulateContent");
    // Cleared before the first await, so an earlier success is not read as this quest's, even when
    // the method leaves early.
    lastCompletionSucceeded_ = false;
    std::shared_ptr<IMergeItemPictures> pictures;
    // Calling an empty std::function throws, so having no loader is treated like a loader that
    // returned nothing: it is logged and the view is left untouched.
    if (loadPictures_) {
        pictures = co_await WithCancel(loadPictures_(ct), ct, caller);
    }
    if (!pictures) {
        LogError(Logger(), "Could not find merge item view asset factory from addressabled", caller);
        co_return false;
    }
    const Services::Result<Models::MergeBoardDTO> board =
        co_await WithCancel(Dependencies->MergeService->GetMergeBoard(MetaMergeBoardId, ct), ct, caller);
    const std::vector<Models::MergeItemModel> items = board.Model.MergeBoard.MergeItems.Vector();
    // Items the board has since let go of need no reservation any more.
    for (auto it = reserved_.begin(); it != reserved_.end();) {
        // With a and b reserved and only b on the board, a is dropped. The match below is not
        // affected, since a dropped ID names no item there; the step keeps the set from growing.
        const bool onBoard = std::any_of(items.begin(), items.end(),
                                         [&](const Models::MergeItemModel& item) { return item.ID == *it; });
        it = onBoard ? std::next(it) : reserved_.erase(it);
    }
    // Set after the last await, so that it changes together with what the view shows; the click
    // handler takes the quest id from here.
    Content = content;
    const Models::MergeQuestConfiguration& quest = content.MergeQuestConfiguration;
    if (auto title = View->Title()) {
        title->SetText(LocalizationService()->GetLocalizedTextOrDefault(quest.Title));
    }
    const std::vector<bool> present = MatchRequiredItems(quest.RequiredMergeItems, items, reserved_);
    auto itemParent = std::make_shared<Services::Engine::EngineRectTransformWrapper>(View->ItemParent());
    auto rewardsParent = std::make_shared<Services::Engine::EngineRectTransformWrapper>(View->RewardsParent());
    bool all = true;
    size_t index = 0;
    std::vector<std::string> missing;
    for (const Platform::String& id : quest.RequiredMergeItems) {
        // The index advances before a missing picture can skip the entry, so that flags and ids
        // stay in step.
        const bool here = present[index++];
        Platform::Ref<Platform::Sprite> sprite;
        if (!pictures->GetSpriteOfItem(id, sprite)) {
            LogError(Logger(),
                     "Could not find required merge item " + id.Value() + " sprite, quest id " + quest.Id.Value(),
                     caller);
            continue;
        }
        ViewRef<IGarageQuestItemFrame> frame = View->QuestItemTemplate()->CreateCopy(itemParent);
        frame->RealSceneObject()->SetActive(true);
        frame->ItemImage()->SpriteRef = sprite;
        frame->CheckmarkImage()->SetEnabled(here);
        all = all && here;
        if (!here) {
            missing.push_back(ItemName(*LocalizationService(), id));
        }
    }
    // A null or empty id means no item reward, and the popup then shows the experience alone.
    if (!quest.RewardMergeItemId.IsNull() && !quest.RewardMergeItemId.Value().empty()) {
        Platform::Ref<Platform::Sprite> sprite;
        if (!pictures->GetSpriteOfItem(quest.RewardMergeItemId, sprite)) {
            LogError(Logger(),
                     "Could not find reward merge item " + quest.RewardMergeItemId.Value() + " sprite, quest id " +
                         quest.Id.Value(),
                     caller);
        }
        ViewRef<IQuestRewardFrame> reward = View->QuestRewardTemplate()->CreateCopy(rewardsParent);
        reward->RealSceneObject()->SetActive(true);
        reward->ItemImage()->SpriteRef = sprite;
        reward->AmountText()->SetText(Platform::String(""));
    }
    ViewRef<IQuestRewardFrame> experience = View->QuestRewardTemplate()->CreateCopy(rewardsParent);
    experience->RealSceneObject()->SetActive(true);
    experience->AmountText()->SetText(Platform::Format("{0}", quest.RewardExperience));
    ViewRef<IButtonElement> complete = View->CompleteButton();
    complete->AddListener(ElementListener::Bind(this, &MergeQuestInfoPopupController::OnCompleteButtonClick));
    // A repair that cannot start must not look live: the button is drawn grey and the popup says
    // what the board still lacks.
    completeLook_.Apply(*complete, all);
    if (ViewRef<ITextElement> reason = View->ReasonText()) {
        // Holds one name per missing entry, so an item required twice and absent twice is named
        // twice, as in "Wrench, Wrench".
        std::string names;
        for (const std::string& name : missing) {
            names += (names.empty() ? "" : ", ") + name;
        }
        // Switched both ways, so that a text from an earlier filling is hidden once nothing is
        // missing.
        reason->RealSceneObject()->SetActive(!all);
        if (!all) {
            reason->SetLocalization(Services::Localizations::GetLocalization(
                LocalizationService(), Platform::String("Garage.QuestPopup.Missing"), {Platform::String(names)}));
        }
    }
    co_return true;
}

Platform::Task<bool> MergeQuestInfoPopupController::OnCompleteButtonClick(Platform::String, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    // Copied before the await, since a new PopulateContent may replace Content while the service
    // works.
    const Platform::String questId = Content.MergeQuestConfiguration.Id;
    // Assigned only once the service has answered: if the await throws, the value from before the
    // click remains.
    lastCompletionSucceeded_ = co_await WithCancel(mergeQuestService_->TryCompletingMergeQuest(questId, ct), ct,
                                                   Platform::String("OnCompleteButtonClick"));
    co_return lastCompletionSucceeded_;
}

}  // namespace Korvel::Views::Engine
