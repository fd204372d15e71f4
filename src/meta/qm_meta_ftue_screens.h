#pragma once

#include <memory>
#include <vector>

#include "meta/ftue_screens.h"
#include "meta/qm_meta_game_menu_controller.h"

namespace Korvel::Views::Engine {

// The meta menu as the tutorial reaches it: the board queries of the merge window, the footer's
// buttons and the window on screen, the garage's quest popup, the level-up popup and the menu's
// own intro and blocker. The menu is held weakly; a query after it is gone throws, which ends the
// tutorial.
class QmMetaFtueScreens final : public IFtueScreens {
public:
    explicit QmMetaFtueScreens(std::weak_ptr<QmMetaGameMenuController> menu) : menu_(std::move(menu)) {}

    std::vector<FtueBoardItem> GetNonCobWebbedMergeItemFrames(const Platform::String& itemConfigurationId) override;
    std::vector<FtueBoardItem> GetCobWebbedMergeItemFrames(const Platform::String& itemConfigurationId) override;
    FtueBoardItem GetMergeItemFrame(Services::BoardPosition position) override;
    bool HasMergeItemFrameFromConfigurationId(const Platform::String& configurationId) override;
    bool GetMergePairOfChainType(const Platform::String& chainConfigurationId, FtueBoardItem& mergeItemFrame1,
                                 FtueBoardItem& mergeItemFrame2) override;
    bool GetSpawnerItem(FtueBoardItem& mergeItemFrame) override;
    Platform::Ref<Platform::SceneObject> GetMergeItemParent() override;
    Platform::Ref<Platform::SceneObject> GetFirstHolderItemSceneObject() override;

    std::vector<FtueFooterButton> FooterButtons() override;
    Platform::String ActiveWindowId() override;

    Platform::Ref<Platform::SceneObject> GetQuestPopupButton(const Platform::String& questId) override;
    Platform::Ref<Platform::SceneObject> GetQuestConfirmButton() override;
    Platform::Ref<Platform::SceneObject> GetQuestPopupFrame() override;

    Platform::Ref<Platform::SceneObject> GetLevelUpConfirmButton() override;
    Platform::Ref<Platform::SceneObject> GetLevelUpContentFrame() override;

    ViewRef<IQmIntroFrame> IntroFrame() override;
    std::shared_ptr<InputBlockerFrameController> InputBlocker() override;

private:
    std::shared_ptr<QmMetaGameMenuController> Menu() const;
    std::shared_ptr<Engine::QmMetaMergeWindowController> MergeWindow() const;

    std::weak_ptr<QmMetaGameMenuController> menu_;
};

// The game's tutorial as the meta menu starts it: the script over the menu's own screens.
class QmMetaMenuFtue final : public IQmMetaMenuTutorial {
public:
    Platform::Task<> FtueFunnel(std::shared_ptr<QmMetaGameMenuController> menu,
                                std::shared_ptr<QmViewControllerDependencies> dependencies,
                                Platform::CancellationToken ct) override;
};

}  // namespace Korvel::Views::Engine
