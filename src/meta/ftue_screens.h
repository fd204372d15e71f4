#pragma once

#include <memory>
#include <vector>

#include "board/merge_models.h"
#include "meta/input_blocker_frame.h"
#include "meta/intro_frame.h"
#include "platform/engine/scene_object.h"

namespace Korvel::Views::Engine {

// A board item frame as the tutorial sees it: the object on screen and the item's record now.
class IFtueBoardItem {
public:
    virtual ~IFtueBoardItem() = default;
    // Null once the frame is gone (merged away, collected).
    virtual Platform::Ref<Platform::SceneObject> RealSceneObject() const = 0;
    virtual Platform::String Id() const = 0;
    virtual const Models::MergeItemModel& Model() const = 0;
};
using FtueBoardItem = std::shared_ptr<IFtueBoardItem>;

// One navigation button of the footer: the id of the window it leads to and its object.
struct FtueFooterButton {
    Platform::String Id;
    Platform::Ref<Platform::SceneObject> SceneObject;
};

// What the tutorial reaches of the game's meta menu. The menu controller answers it from its view
// and its sub-controllers: the merge window's board queries, the footer, the garage, the level-up
// popup, the intro frame and the input blocker.
class IFtueScreens {
public:
    virtual ~IFtueScreens() = default;

    // The merge window.
    virtual std::vector<FtueBoardItem> GetNonCobWebbedMergeItemFrames(const Platform::String& itemConfigurationId) = 0;
    // Cob-webbed items that are no longer boxed in.
    virtual std::vector<FtueBoardItem> GetCobWebbedMergeItemFrames(const Platform::String& itemConfigurationId) = 0;
    // Null when no item lies there.
    virtual FtueBoardItem GetMergeItemFrame(Services::BoardPosition position) = 0;
    virtual bool HasMergeItemFrameFromConfigurationId(const Platform::String& configurationId) = 0;
    virtual bool GetMergePairOfChainType(const Platform::String& chainConfigurationId, FtueBoardItem& mergeItemFrame1,
                                         FtueBoardItem& mergeItemFrame2) = 0;
    virtual bool GetSpawnerItem(FtueBoardItem& mergeItemFrame) = 0;
    // The parent of the first item frame's object.
    virtual Platform::Ref<Platform::SceneObject> GetMergeItemParent() = 0;
    // Null, after an error line, when the holder is empty.
    virtual Platform::Ref<Platform::SceneObject> GetFirstHolderItemSceneObject() = 0;

    // The footer and the window on screen.
    virtual std::vector<FtueFooterButton> FooterButtons() = 0;
    virtual Platform::String ActiveWindowId() = 0;

    // The garage and its quest popup.
    virtual Platform::Ref<Platform::SceneObject> GetQuestPopupButton(const Platform::String& questId) = 0;
    virtual Platform::Ref<Platform::SceneObject> GetQuestConfirmButton() = 0;
    virtual Platform::Ref<Platform::SceneObject> GetQuestPopupFrame() = 0;

    // The level-up popup, while it is open.
    virtual Platform::Ref<Platform::SceneObject> GetLevelUpConfirmButton() = 0;
    virtual Platform::Ref<Platform::SceneObject> GetLevelUpContentFrame() = 0;

    virtual ViewRef<IQmIntroFrame> IntroFrame() = 0;
    virtual std::shared_ptr<InputBlockerFrameController> InputBlocker() = 0;
};

}  // namespace Korvel::Views::Engine
