// What the player sees of a completed quest: the repair step of the car under restoration, or the
// car-restored overlay; then the camera's release, the review prompt after one quest, the reward
// flights and the progress bar.

#include <algorithm>

#include "foundation/korvel_logger_extensions.h"
#include "foundation/task_extension.h"
#include "windows/garage_window.h"

namespace Korvel::Views::Engine {

using Services::KorvelLoggerExtensions::LogError;
using Services::KorvelLoggerExtensions::LogWarning;
using Shared::TaskExtension::WithCancel;

Platform::Task<bool> GarageWindowController::OnMergeQuestCompleted(Models::MergeQuestCompleteData data,
                                                                  Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    const std::string questId = data.MergeQuestConfiguration.Id.Value();
    Platform::TaskCompletionSource<bool> blocker = data.QuestAnimationCompleteTaskCompletionSource;
    // A quest completes once: a repeated event repairs nothing a second time.
    if (std::find(handledCompletions_.begin(), handledCompletions_.end(), questId) != handledCompletions_.end()) {
        LogWarning(Logger(), "Quest " + questId + " was already completed", "OnMergeQuestCompleted");
        blocker.TrySetResult(true);
        co_return false;
    }
    handledCompletions_.push_back(questId);
    if (auto found = LoadedViewControllers.find(Engine::MergeQuestInfoPopupController::ViewId);
        found != LoadedViewControllers.end()) {
        std::dynamic_pointer_cast<Engine::MergeQuestInfoPopupController>(found->second)->ReserveConsumedItems(data.RemovedItems);
    }
    // However the run ends the level-up popup may come and the camera orbits again: both wait on it.
    struct Release {
        GarageWindowController& window;
        Platform::TaskCompletionSource<bool> blocker;
        bool finished = false;
        ~Release() {
            if (window.garageWorld_) {
                window.garageWorld_->QuestCameraFocusActive = false;
                if (!finished) {
                    window.garageWorld_->SetQuestCamera(false, nullptr);
                }
            }
            blocker.TrySetResult(finished);
        }
    } release{*this, blocker};
    release.finished = co_await RunQuestCompleted(std::move(data), ct);
    co_return release.finished;
}

Platform::Task<bool> GarageWindowController::PlayParticles(ParticleType type, int amount,
                                                          std::shared_ptr<Services::Engine::IRectTransform> target,
                                                          Platform::Ref<Platform::Sprite> sprite, Platform::Vector2 offset,
                                                          Platform::CancellationToken ct) {
    if (!game_->ParticleService) {
        return Platform::FromResult(false);
    }
    Shared::Option<Platform::Ref<Platform::Sprite>> picture =
        sprite ? Shared::Option<Platform::Ref<Platform::Sprite>>(sprite) : Shared::Option<Platform::Ref<Platform::Sprite>>();
    return game_->ParticleService->PlayParticles(
        ParticleData(type, amount, RectTransform(), std::move(target), true, picture,
                               Shared::Option<Platform::Vector2>(offset)),
        ct);
}

Platform::Task<bool> GarageWindowController::RunQuestCompleted(Models::MergeQuestCompleteData data,
                                                              Platform::CancellationToken ct) {
    auto keep = shared_from_this();
    const Platform::String caller("OnMergeQuestCompleted");
    const Models::MergeQuestConfiguration quest = data.MergeQuestConfiguration;

    // 1. The quest's button goes, from the list and from the view's container alike.
    auto button = std::find_if(questButtonFrames_.begin(), questButtonFrames_.end(),
                               [&](const auto& frame) { return frame && frame->Id() == quest.Id; });
    if (button == questButtonFrames_.end()) {
        LogError(Logger(), "Could not find quest button frame " + quest.Id.Value(), caller);
    } else {
        ViewRef<IGarageMergeQuestButtonFrame> frame = *button;
        questButtonFrames_.erase(button);
        View->GarageMergeQuestButtonFrames()->Remove(frame);
        frame->Dispose();
    }

    // 2. The item pictures.
    std::shared_ptr<IMergeItemPictures> pictures;
    if (game_->LoadItemPictures) {
        pictures = co_await WithCancel(game_->LoadItemPictures(ct), ct, caller);
    }
    auto spriteOf = [&](const Platform::String& id) {
        Platform::Ref<Platform::Sprite> sprite;
        if (pictures) {
            pictures->GetSpriteOfItem(id, sprite);
        }
        return sprite;
    };

    // 3. Buttons of the quests this completion started.
    co_await WithCancel(InstantiateQuestFrames(ct), ct, caller);

    auto sound = Dependencies->SoundService;
    if (quest.CompletesCar) {
        // 4. The car is restored.
        const Shared::Option<Models::CarConfiguration> car =
            game_->CarCollectionService ? game_->CarCollectionService->GetCarConfiguration(quest.CarConfigurationId)
                                        : Shared::Option<Models::CarConfiguration>();
        if (!car.HasValue()) {
            LogError(Logger(), "Could not find car configuration " + quest.CarConfigurationId.Value(), caller);
        } else {
            // The album's names are language keys: the overlay shows the text, the key only when
            // no language has it.
            Platform::String name = car.Value().DisplayName;
            if (LocalizationService()) {
                const Platform::String text = LocalizationService()->GetLocalizedTextOrDefault(name);
                if (!text.IsNullOrEmpty()) {
                    name = text;
                }
            }
            Platform::Ref<Platform::Sprite> brand;
            const Platform::String brandSprite = car.Value().CarBrandConfiguration.brandSprite;
            if (!brandSprite.IsNullOrEmpty()) {
                try {
                    brand = co_await WithCancel(AssetService()->LoadSprite(brandSprite, ct), ct, caller);
                } catch (const Platform::OperationCanceledException&) {
                    throw;
                } catch (const Platform::Exception&) {
                    LogWarning(Logger(), "No brand picture " + brandSprite.Value(), caller);
                }
            }
            auto overlay = View->CarRestoredOverlay();
            overlay->SetCarDetails(name, brand);
            if (garageWorld_ && garageWorld_->CarRepairParticleSystem) {
                garageWorld_->CarRepairParticleSystem->Play();
            }
            // The model of the last quest still shows the car unfinished; the restored one stands
            // under the overlay.
            ShowRestoredCar(quest.CarConfigurationId);
            co_await WithCancel(sound->PlaySound(Services::SoundType::CarCompleted, 1.0f, ct), ct);
            co_await HideUI(ct, overlay->Show(ct));
            if (garageWorld_) {
                garageWorld_->CarCompletedCameraFocusActive = true;
            }
        }
    } else {
        // 5. A repair step.
        co_await WithCancel(sound->PlaySound(Services::SoundType::TaskCompleted, 1.0f, ct), ct);
        for (const Platform::String& id : quest.RequiredMergeItems) {
            if (Platform::Ref<Platform::Sprite> sprite = spriteOf(id)) {
                co_await PlayParticles(ParticleType::FlyingMergeItemSpent, 1, RectTransform(), sprite,
                                       {0, 300}, ct);
            } else {
                LogError(Logger(), "Could not find sprite for merge item " + id.Value(), caller);
            }
        }
        const Shared::Option<Models::MergeQuestModel> next = co_await WithCancel(GetActiveQuest(ct), ct, caller);
        if (next.HasValue()) {
            ViewRef<IEngineAnimator> flashAnimation = View->ScreenFlashAnimation();
            Platform::Task<bool> flash = flashAnimation ? flashAnimation->Animate(ct) : Platform::FromResult(true);
            Platform::Task<bool> repair = garageWorld_
                                              ? WithCancel(garageWorld_->AnimateCarRepair(next.Value().Id(), ct), ct, caller)
                                              : Platform::FromResult(true);
            co_await HideUI(ct, repair);
            co_await ShowUI(ct, Platform::FromResult(true));
            co_await flash;
        }
    }

    // 6. The camera orbits again.
    if (garageWorld_) {
        garageWorld_->SetQuestCamera(false, nullptr);
    }

    // 7. The review prompt after one particular quest.
    if (quest.Id == ReviewQuestId) {
        co_await WithCancel(UIRoot()->ShowReviewPopup(Platform::String("MergeQuest12 complete"), ct), ct, caller);
    }

    // 8. The reward flights; a restored car shows none.
    if (!quest.CompletesCar) {
        const auto header = header_.lock();
        const auto footer = footer_.lock();
        if (quest.RewardExperience >= 1) {
            // Named, not a temporary of the awaited call: g++ 12 releases a conditional's temporary
            // inside a co_await twice.
            const std::shared_ptr<Services::Engine::IRectTransform> xpBar = header ? header->XPBar() : nullptr;
            co_await PlayParticles(ParticleType::FlyingResourceExperience, quest.RewardExperience, xpBar, {},
                                   {100, 0}, ct);
        }
        std::shared_ptr<Services::Engine::IRectTransform> mergeButton =
            footer ? footer->FooterButtonRect(Platform::String(MetaWindowIds::QmMetaMerge)) : nullptr;
        if (!quest.RewardMergeItemId.IsNullOrEmpty()) {
            if (Platform::Ref<Platform::Sprite> sprite = spriteOf(quest.RewardMergeItemId)) {
                co_await PlayParticles(ParticleType::FlyingMergeItem, 1, mergeButton, sprite, {-100, 0},
                                       ct);
            } else {
                LogError(Logger(), "Could not find sprite for merge item " + quest.RewardMergeItemId.Value(), caller);
            }
        }
    }

    // 9. The bar moves to the car's new progress; 10. the caller's release comes with the return.
    co_await UpdateCarProgressBar(ct);
    co_return true;
}

}  // namespace Korvel::Views::Engine
