#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "meta/level_up_popup_controller.h"
#include "meta/meta_frames.h"
#include "meta/qm_meta_footer_controller.h"
#include "meta/qm_meta_header_controller.h"
#include "meta/qm_meta_merge_window_controller.h"
#include "meta/qm_view_controller_dependencies.h"
#include "views/menu_controller.h"
#include "views/meta_window_controller.h"

namespace Korvel::Views::Engine {

class QmMetaGameMenuController;
class IFtueScreens;

// The first-time tutorial as the meta menu starts it, on its first show while the preference
// "ftuecompleted" is 0. The menu does not await it.
class IQmMetaMenuTutorial {
public:
    virtual ~IQmMetaMenuTutorial() = default;
    virtual Platform::Task<> FtueFunnel(std::shared_ptr<QmMetaGameMenuController> menu,
                                        std::shared_ptr<QmViewControllerDependencies> dependencies,
                                        Platform::CancellationToken ct) = 0;
};

// A window of the row that flies rewards to the header or footer or presses footer buttons: the
// menu hands it its neighbours once all sub-controllers exist.
class IQmMetaWindowNeighbours {
public:
    virtual ~IQmMetaWindowNeighbours() = default;
    virtual void SetMetaNeighbours(std::shared_ptr<QmMetaHeaderController> header,
                                   std::shared_ptr<QmMetaFooterController> footer,
                                   std::shared_ptr<QmMetaMergeWindowController> mergeWindow) = 0;
};

// One place of the window row: its id, its offset in window widths and how it is made.
struct QmMetaWindowSlot {
    using Create = std::function<std::shared_ptr<IMetaWindowController>(
        std::shared_ptr<QmViewControllerDependencies> dependencies, std::shared_ptr<Services::Engine::ITransform> parent,
        float positionOffset)>;

    const char* Id;
    int Offset;
    Create Make;
};

// The row of the game's five windows, store to missions.
std::vector<QmMetaWindowSlot> QmMetaWindowRow();

// The game's one menu and the owner of the meta screen: the window row, header, footer, sound and
// particle players and the level-up popup. It reacts to level-ups and daily rewards and starts
// the music and, for a new player, the tutorial on its first show.
class QmMetaGameMenuController final : public MenuController<IQmMetaGameMenu> {
public:
    static constexpr const char* LevelUpPopupId = "ILevelUpPopup";

    QmMetaGameMenuController(std::shared_ptr<QmViewControllerDependencies> dependencies,
                             std::shared_ptr<Services::Engine::ITransform> viewParent,
                             std::shared_ptr<IQmMetaMenuTutorial> tutorial = nullptr,
                             std::vector<QmMetaWindowSlot> windowRow = QmMetaWindowRow());
    ~QmMetaGameMenuController() override;

    std::shared_ptr<QmViewControllerDependencies> GameDependencies() const { return game_; }
    std::shared_ptr<QmMetaFooterController> FooterController() const;
    std::shared_ptr<QmMetaHeaderController> HeaderController() const;
    std::shared_ptr<Engine::LevelUpPopupController> LevelUpPopupController() const;
    std::shared_ptr<Engine::QmMetaMergeWindowController> QmMetaMergeWindowController() const;
    std::shared_ptr<IMetaWindowController> GarageWindowController() const;
    std::shared_ptr<Engine::InputBlockerFrameController> InputBlockerFrameController() const;
    // What the tutorial reaches of this menu; made once, on first use.
    std::shared_ptr<IFtueScreens> FtueScreens();
    std::shared_ptr<IMetaWindowController> GetActiveWindowController() const;
    std::shared_ptr<IMetaWindowController> WindowController(const Platform::String& id) const;
    ViewRef<IQmMetaGameMenu> GetMenuView() const { return View; }
    bool ShownBefore() const { return shownBefore_; }

    // Presses the footer button of the window; fails for an id no button has.
    Platform::Task<bool> PressNavigateToWindowButton(Platform::String windowId, Platform::CancellationToken ct);
    Platform::Task<bool> OnLevelUp(Models::LevelUpData data, Platform::CancellationToken ct);
    Platform::Task<bool> OnDailyRewardClaimed(Models::DailyRewardData data, Platform::CancellationToken ct);
    Platform::Task<bool> Reset(Platform::CancellationToken ct) override;
    // Lays the window row out again for the window parent's width, when it changed.
    void LayOutWindowRow();
    // The input module's debug gesture: hides the menu while a debug window is shown. The game
    // gives the menu no debug window, so in the game the gesture does nothing here.
    Platform::Task<> OpenDebugWindowAndWaitForHide(Platform::CancellationToken ct);
    void SetDebugWindowController(std::shared_ptr<IViewController> debugWindow) {
        DebugWindowController = std::move(debugWindow);
    }

protected:
    ViewControllerList CreateSubViewControllers() override;
    Platform::Task<bool> OnShow(Platform::CancellationToken ct) override;
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;
    void OnUnload() override;

private:
    Platform::Task<> FlyLevelUpRewards(Models::LevelUpData data, Platform::CancellationToken ct);

    std::shared_ptr<QmViewControllerDependencies> game_;
    std::shared_ptr<IQmMetaMenuTutorial> tutorial_;
    std::shared_ptr<IFtueScreens> ftueScreens_;
    std::vector<QmMetaWindowSlot> windowRow_;
    std::shared_ptr<IViewController> DebugWindowController;
    bool shownBefore_ = false;
    // The window parent's width the row is laid out for.
    float rowWidth_ = 0;
    // Level-ups show one popup at a time: each flow waits for the one before it.
    Platform::Task<bool> lastLevelUp_ = Platform::FromResult(true);
    std::shared_ptr<ListenerSubscription<Models::LevelUpData>> levelUpSubscription_;
    std::shared_ptr<ListenerSubscription<Models::DailyRewardData>> dailyRewardSubscription_;
};

class QmMetaGameMenuFactory final : public MenuControllerFactory<QmMetaGameMenuController> {
public:
    // Handed to every menu it makes.
    std::shared_ptr<IQmMetaMenuTutorial> Tutorial;

    // Throws InvalidCastException for a bundle that is not the game's.
    std::shared_ptr<IMenuController> Create(std::shared_ptr<ViewControllerDependencies> dependencies,
                                            std::shared_ptr<Services::Engine::ITransform> transform) override;
};

}  // namespace Korvel::Views::Engine
