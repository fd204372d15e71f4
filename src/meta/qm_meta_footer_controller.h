#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "data/store_models.h"
#include "merge/merge_board_controller.h"
#include "views/disabled_button_look.h"
#include "meta/meta_frames.h"
#include "meta/qm_view_controller_dependencies.h"
#include "progression/merge_quest_models.h"
#include "views/listener_collection.h"
#include "views/meta_window_controller.h"
#include "windows/garage_window.h"
#include "windows/qm_window_services.h"

namespace Korvel::Views::Engine {

// The navigation row along the bottom of the meta screen: one button per window; a press slides
// the window row to that window. It also pulses the garage button's badge while a quest can be
// completed and slides itself away on request.
class QmMetaFooterController final : public ViewController<IQmFooterFrame>,
                                     public IQmMetaFooterController {
public:
    static constexpr const char* GarageBadgeButtonId = "IGarageWindow";

    // The first of `metaWindows` with the merge window's id is active at first; two windows with
    // one id throw ArgumentException.
    QmMetaFooterController(std::shared_ptr<QmViewControllerDependencies> dependencies, ViewRef<IQmFooterFrame> staticView,
                           std::shared_ptr<Services::Engine::IRectTransform> windowsParent,
                           std::vector<std::shared_ptr<IMetaWindowController>> metaWindows);
    ~QmMetaFooterController() override;

    std::shared_ptr<IMetaWindowController> ActiveWindowController() const { return activeWindow_; }
    void SetActiveWindowController(std::shared_ptr<IMetaWindowController> window) { activeWindow_ = std::move(window); }
    float NavigationDuration() const;
    std::shared_ptr<Services::IMergeQuestService> MergeQuestService() const { return game_->MergeQuestService; }
    // The rect the windows stand in; a slide moves it.
    std::shared_ptr<Services::Engine::IRectTransform> WindowsParent() const { return windowsParent_; }
    const Platform::Dictionary<std::string, std::shared_ptr<IMetaWindowController>>& MetaWindows() const {
        return metaWindows_;
    }

    // Null when no button has that id.
    ViewRef<IQmFooterNavigationButtonFrame> GetFooterButton(const Platform::String& id) const;
    // The listener of every enabled button; `windowId` is the pressed button's id.
    Platform::Task<bool> OnNavigateButtonPressed(Platform::String windowId, Platform::CancellationToken ct);
    // Ends on the target: a slide that a later one cut short leaves the row where the later one
    // puts it.
    Platform::Task<bool> TransitionToWindow(std::shared_ptr<IMetaWindowController> navigationTarget,
                                            Platform::CancellationToken ct);
    Platform::Task<bool> Reset(Platform::CancellationToken ct) override;
    Platform::Task<bool> HideFooter(Platform::CancellationToken ct) override;
    Platform::Task<bool> ShowFooter(Platform::CancellationToken ct) override;
    std::shared_ptr<Services::Engine::IRectTransform> FooterButtonRect(Platform::String windowId) override;
    bool IsVisible() const override;
    void SetUpFooterButtons();
    // Puts the row on the active window's place, after the windows moved to a new row width.
    void FollowActiveWindow();
    Platform::Task<bool> OnMergeQuestStatusEvent(Models::MergeQuestStatusData status, Platform::CancellationToken ct);
    // The store record's listener: the store button follows its feature flag.
    void OnFeatureFlagModelChanged(const Models::StoreModel& model, Platform::CancellationToken ct);

    // The board's view of the footer.
    std::string ActiveWindowViewTypeName() const override;
    Platform::Task<bool> PressFooterButton(Platform::String windowId, Platform::CancellationToken ct) override;

protected:
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;
    Platform::Task<bool> OnShow(Platform::CancellationToken ct) override;
    void OnUnload() override;

private:
    Platform::Task<> UpdateNotifierStatus(Platform::CancellationToken ct);
    void SetGarageBadge(bool show, Platform::CancellationToken ct);
    void SetWindowsParentX(float x);
    // The button of `selectedId` at its selected end, every other one but `movingId` at rest.
    void PutButtonsAtRest(const Platform::String& selectedId, const Platform::String& movingId);
    void StopSlide();

    std::shared_ptr<QmViewControllerDependencies> game_;
    std::shared_ptr<Services::Engine::IRectTransform> windowsParent_;
    Platform::Dictionary<std::string, std::shared_ptr<IMetaWindowController>> metaWindows_;
    std::shared_ptr<IMetaWindowController> activeWindow_;
    std::shared_ptr<ListenerSubscription<Models::MergeQuestStatusData>> statusSubscription_;
    std::shared_ptr<Shared::ISubscription> FeatureFlagSubscription;
    std::map<std::string, DisabledButtonLook> buttonLooks_;
    std::map<std::string, DisabledButtonLook> iconLooks_;
    // Cancelled by the next slide, so that only one move drives the row.
    std::optional<Platform::CancellationTokenSource> slide_;
    // The running slide's move alone, which a new row width stops.
    std::optional<Platform::CancellationTokenSource> move_;
};

}  // namespace Korvel::Views::Engine
