#include "meta/ftue_tutorial.h"

#include "meta/ftue_cancellation.h"

#include "content/i_saving_service.h"
#include "foundation/korvel_logger_extensions.h"
#include "foundation/shared_extensions_text.h"
#include "foundation/task_extension.h"
#include "monetization/i_analytics_aggregation_service.h"
#include "platform/engine/preference_store.h"
#include "platform/runtime/frame_scheduler.h"
#include "progression/i_merge_quest_service.h"
#include "progression/i_player_service.h"
#include "views/i_ui_root.h"

namespace Korvel::Views::Engine {

using Shared::TaskExtension::WithCancel;
using Step = FtueStepValue;

FtueTutorial::FtueTutorial(std::shared_ptr<ViewControllerDependencies> dependencies,
                           std::shared_ptr<Services::IMergeQuestService> mergeQuestService,
                           std::shared_ptr<Services::IPlayerService> playerService, std::weak_ptr<IFtueScreens> screens)
    : dependencies_(std::move(dependencies)),
      mergeQuestService_(std::move(mergeQuestService)),
      playerService_(std::move(playerService)),
      screens_(std::move(screens)) {}

std::shared_ptr<IFtueScreens> FtueTutorial::Screens() const {
    auto screens = screens_.lock();
    if (!screens) {
        throw Platform::InvalidOperationException("The meta menu of the tutorial is gone.");
    }
    return screens;
}

std::shared_ptr<InputBlockerFrameController> FtueTutorial::Blocker() const { return Screens()->InputBlocker(); }

Platform::Ref<Platform::Transform> FtueTutorial::PopupsParent() const {
    Platform::Ref<Platform::Transform> parent;
    dependencies_->UIRoot->PopupsParent()->TryGetEngineTransform(parent);
    return parent;
}

void FtueTutorial::LogError(const Platform::String& message, const char* caller) const {
    Services::KorvelLoggerExtensions::LogError(dependencies_->Logger, message, caller);
}

void FtueTutorial::FtueStepCompleted(Step step) {
    const Platform::DateTime now = Platform::DateTime::UtcNow();
    const int32_t duration = Shared::SharedExtensions::Round((now - LastSentFtueStepCompleteEvent).TotalMilliseconds());
    LastSentFtueStepCompleteEvent = now;
    dependencies_->AnalyticsService->SendEvent(Services::AnalyticsEvent::FtueStepComplete(step, duration));
}

Platform::Task<> FtueTutorial::FtueFunnel(Platform::CancellationToken ct) {
    auto self = shared_from_this();
    bool failed = false;
    try {
        co_await Script(ct);
    } catch (const Platform::Exception& error) {
        Services::KorvelLoggerExtensions::LogException(dependencies_->Logger, error, "FtueFunnel");
        PutBlockerAway();
        failed = !IsCancellation(error) && !ct.IsCancellationRequested();
    } catch (const std::exception& error) {
        LogError(error.what(), "FtueFunnel");
        PutBlockerAway();
        failed = !ct.IsCancellationRequested();
    }
    if (failed) {
        co_await EndAfterFailure(ct);
    }
}

// The player plays on after a failed step; while "ftuecompleted" is 0 none of that would reach the
// device and the next start would throw it away for a new board. So the tutorial ends here, without
// its completion event, and what the player has is saved.
Platform::Task<> FtueTutorial::EndAfterFailure(Platform::CancellationToken ct) {
    Platform::PreferenceStore::Current().SetInt(FtueCompletedKey, 1);
    try {
        co_await WithCancel(SaveProgress(ct), ct);
    } catch (const Platform::Exception& error) {
        Services::KorvelLoggerExtensions::LogException(dependencies_->Logger, error, "FtueFunnel");
    }
}

// A Close on the quest popup leaves the quest undone, and the steps after it need its reward in the
// holder: the player is led back to the quest until it is completed. Steps guided again are not
// reported again.
Platform::Task<> FtueTutorial::GuidedFirstQuest(Platform::CancellationToken ct) {
    auto self = shared_from_this();
    const Platform::String questId("TutorialMergeQuest1");
    for (int round = 0;; ++round) {
        const Step open = round == 0 ? Step::GuidedQuestPopupOpen1 : Step::None;
        const Step close = round == 0 ? Step::GuidedQuestPopupClose1 : Step::None;
        co_await WithCancel(GuidedPopupOpen(open, 0.7, Screens()->GetQuestPopupButton(questId), ct), ct);
        co_await WithCancel(GuidedPopupClose(close, 0.7, Screens()->GetQuestConfirmButton(),
                                             Screens()->GetQuestPopupFrame(), ct),
                            ct);
        if (co_await WithCancel(mergeQuestService_->IsQuestCompleted(questId, ct), ct)) {
            co_return;
        }
    }
}

void FtueTutorial::PutBlockerAway() {
    const auto screens = screens_.lock();
    const auto blocker = screens ? screens->InputBlocker() : nullptr;
    if (!blocker || !blocker->GetView()) {
        return;
    }
    blocker->DisableDragGuideImage();
    (void)blocker->Disable(Platform::CancellationToken::None());
}

Platform::Task<> FtueTutorial::Script(Platform::CancellationToken ct) {
    LastSentFtueStepCompleteEvent = Platform::DateTime::UtcNow();
    {
        // Named, not temporaries of the await: the compiler mishandles those across a suspension.
        const auto intro = Screens()->IntroFrame();
        std::weak_ptr<FtueTutorial> weak = weak_from_this();
        IntroStepCallback report = [weak](Step step) {
            if (auto tutorial = weak.lock()) {
                tutorial->FtueStepCompleted(step);
            }
        };
        Platform::Task<bool> shown = intro->ShowIntro(ct, dependencies_->SoundService, std::move(report));
        co_await shown;
    }
    co_await WithCancel(GuidedMergeNonCobwebbed(Step::GuidedMerge1, "ToolBoxMergeChain+ToolBoxMergeItem1", ct), ct);
    co_await WithCancel(GuidedMergeNonCobwebbed(Step::GuidedMerge2, "ToolBoxMergeChain+ToolBoxMergeItem2", ct), ct);
    co_await WithCancel(GuidedMergeCobwebbed(Step::GuidedMerge3, "ToolBoxMergeChain+ToolBoxMergeItem3", ct), ct);
    co_await WithCancel(GuidedItemConstruction(Step::GuidedQuestItemConstruction1, "MechanicsToolMergeChain",
                                               "MechanicsToolMergeChain+MechanicsToolMergeItem4", ct),
                        ct);
    co_await WithCancel(GuidedNavigation(Step::GuidedNavigationGarage1, 0.35, 0, "IGarageWindow", ct), ct);
    co_await WithCancel(GuidedFirstQuest(ct), ct);
    co_await WithCancel(GuidedNavigation(Step::GuidedNavigationMerge1, 0.3, 2.0, "IQmMetaMergeWindow", ct), ct);
    co_await WithCancel(GuidedHolderCollection(Step::GuidedHolderCollection1, 0.7, ct), ct);
    co_await Platform::Delay(Platform::TimeSpan::FromMilliseconds(500), ct);
    co_await WithCancel(GuidedSpawn(Step::GuidedHolderSpawn1, "FTUECrateMergeChain+FTUECrateMergeItem1", 1, ct), ct);
    co_await WithCancel(
        GuidedItemCollection(Step::GuidedItemCollection1, "ExperienceStackMergeChain+ExperienceStackMergeItem1", ct), ct);
    co_await WithCancel(WaitForPopup(Step::None, "ILevelUpPopup", ct), ct);
    co_await WithCancel(GuidedPopupClose(Step::GuidedLevelUpPopupClose1, 0.7, Screens()->GetLevelUpConfirmButton(),
                                         Screens()->GetLevelUpContentFrame(), ct),
                        ct);
    // Set before the event and the saves, so that a failure in them does not replay the tutorial.
    Platform::PreferenceStore::Current().SetInt(FtueCompletedKey, 1);
    dependencies_->AnalyticsService->SendEvent(Services::AnalyticsEvent::TutorialCompleted(TutorialName));
    co_await WithCancel(SaveProgress(ct), ct);
}

// Until now nothing of the player's first play was on the device: written at once, a kill right
// after the tutorial cannot send the player back to the intro on a new board.
Platform::Task<> FtueTutorial::SaveProgress(Platform::CancellationToken ct) {
    auto self = shared_from_this();
    co_await WithCancel(mergeQuestService_->SaveCurrentState(ct), ct);
    co_await WithCancel(playerService_->SaveCurrentState(ct), ct, Platform::String("FtueFunnel"));
    co_await WithCancel(dependencies_->SavingService->ForceWriteDataToDisk(ct), ct);
}

}  // namespace Korvel::Views::Engine
