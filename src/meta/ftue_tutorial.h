#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "meta/ftue_screens.h"
#include "platform/runtime/date_time.h"
#include "views/view_controller_dependencies.h"

namespace Korvel::Services {
class IMergeQuestService;
class IPlayerService;
}  // namespace Korvel::Services

namespace Korvel::Views::Engine {

// The scripted first play: the intro, three guided merges, a built mechanics tool, the garage and
// the first quest, back to the board for the holder, a crate and an experience stack, and the
// level-up popup. The meta menu starts FtueFunnel on its first show while "ftuecompleted" is 0;
// each step waits for the player behind the input blocker and is reported to analytics.
class FtueTutorial : public std::enable_shared_from_this<FtueTutorial> {
public:
    static constexpr const char* FtueCompletedKey = "ftuecompleted";
    static constexpr const char* TutorialName = "FtueTutorial";

    // The screens are held weakly: the menu that owns the tutorial answers for them.
    FtueTutorial(std::shared_ptr<ViewControllerDependencies> dependencies,
                 std::shared_ptr<Services::IMergeQuestService> mergeQuestService,
                 std::shared_ptr<Services::IPlayerService> playerService, std::weak_ptr<IFtueScreens> screens);

    Platform::DateTime LastSentFtueStepCompleteEvent;

    // Never fails: an error ends the script with the blocker put away, and the game plays on.
    Platform::Task<> FtueFunnel(Platform::CancellationToken ct);
    // Sends FtueStepComplete with the milliseconds since the last report.
    void FtueStepCompleted(FtueStepValue step);

    // The guided steps; each reports its step once the player has done it, or logs why it could
    // not start and ends without a report.
    Platform::Task<> GuidedMergeNonCobwebbed(FtueStepValue step, Platform::String itemConfigurationId,
                                             Platform::CancellationToken ct);
    Platform::Task<> GuidedMergeCobwebbed(FtueStepValue step, Platform::String itemConfigurationId,
                                          Platform::CancellationToken ct);
    Platform::Task<> GuidedMerge(FtueStepValue step, Services::BoardPosition position1,
                                 Services::BoardPosition position2, Platform::CancellationToken ct);
    Platform::Task<> GuidedItemConstruction(FtueStepValue step, Platform::String chainConfigurationId,
                                            Platform::String itemConfigurationId, Platform::CancellationToken ct);
    Platform::Task<> GuidedNavigation(FtueStepValue step, double delaySeconds, double preBlockerDelaySeconds,
                                      Platform::String windowId, Platform::CancellationToken ct);
    Platform::Task<> GuidedPopupOpen(FtueStepValue step, double delaySeconds, Platform::Ref<Platform::SceneObject> button,
                                     Platform::CancellationToken ct);
    Platform::Task<> GuidedPopupClose(FtueStepValue step, double delaySeconds,
                                      Platform::Ref<Platform::SceneObject> confirmButton,
                                      Platform::Ref<Platform::SceneObject> popupFrame, Platform::CancellationToken ct);
    Platform::Task<> GuidedHolderCollection(FtueStepValue step, double delaySeconds, Platform::CancellationToken ct);
    Platform::Task<> GuidedSpawn(FtueStepValue step, Platform::String itemConfigurationId, int32_t count,
                                 Platform::CancellationToken ct);
    Platform::Task<> GuidedItemCollection(FtueStepValue step, Platform::String itemConfigurationId,
                                          Platform::CancellationToken ct);
    Platform::Task<> WaitForPopup(FtueStepValue step, Platform::String popupId, Platform::CancellationToken ct);

    // What a guided step shows and waits for; the functions read the screen as it is now.
    struct Guide {
        std::vector<Platform::Ref<Platform::SceneObject>> Touchable;
        bool Fade = false;
        double PreBlockerDelaySeconds = 0;
        double DelaySeconds = 0;
        float Rotation = 65;
        Platform::Vector3 Correction;
        // One pointer gesture from the objects' current places; null when there is nothing to
        // point at, which ends the step without a report.
        std::function<Platform::Task<>(Platform::CancellationToken)> StartPointer;
        std::function<bool()> Done;
    };

private:
    std::shared_ptr<IFtueScreens> Screens() const;
    std::shared_ptr<InputBlockerFrameController> Blocker() const;
    Platform::Ref<Platform::Transform> PopupsParent() const;
    Platform::Task<> RunGuide(FtueStepValue step, std::shared_ptr<Guide> guide, Platform::CancellationToken ct);
    Platform::Task<> TapGesture(Platform::Ref<Platform::SceneObject> target, std::shared_ptr<Guide> guide,
                                Platform::CancellationToken ct);
    Platform::Task<> DragGesture(Platform::Ref<Platform::SceneObject> from, Platform::Ref<Platform::SceneObject> to,
                                 std::shared_ptr<Guide> guide, Platform::CancellationToken ct);
    Platform::Task<> Script(Platform::CancellationToken ct);
    Platform::Task<> GuidedFirstQuest(Platform::CancellationToken ct);
    Platform::Task<> EndAfterFailure(Platform::CancellationToken ct);
    // The merge quest and player state on the device, and the store written to disk.
    Platform::Task<> SaveProgress(Platform::CancellationToken ct);
    // Puts the blocker away after a failed step, so that the screen stays playable.
    void PutBlockerAway();
    void LogError(const Platform::String& message, const char* caller) const;

    std::shared_ptr<ViewControllerDependencies> dependencies_;
    std::shared_ptr<Services::IMergeQuestService> mergeQuestService_;
    std::shared_ptr<Services::IPlayerService> playerService_;
    std::weak_ptr<IFtueScreens> screens_;
};

}  // namespace Korvel::Views::Engine
