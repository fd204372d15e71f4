#pragma once

#include <memory>
#include <vector>

#include "merge/merge_board_controller.h"
#include "meta/meta_frames.h"
#include "meta/qm_view_controller_dependencies.h"
#include "progression/merge_quest_models.h"
#include "views/listener_collection.h"
#include "views/meta_window_controller.h"

namespace Korvel::Views::Engine {

class QmMetaHeaderController;
class QmMetaFooterController;

// The centre window of the meta screen: it hosts the merge board and answers the tutorial's and
// the level-up flow's questions about the items on it.
class QmMetaMergeWindowController final : public MetaWindowController<IQmMetaMergeWindow> {
public:
    static constexpr const char* BoardId = "MetaMergeBoard";

    QmMetaMergeWindowController(std::shared_ptr<QmViewControllerDependencies> dependencies,
                                std::shared_ptr<Services::Engine::ITransform> viewParent, float positionOffset);
    ~QmMetaMergeWindowController() override;

    // Set by the meta menu before the window loads.
    void SetMetaHeaderController(std::shared_ptr<QmMetaHeaderController> header) { header_ = std::move(header); }
    void SetMetaFooterController(std::shared_ptr<QmMetaFooterController> footer) { footer_ = std::move(footer); }
    std::shared_ptr<QmMetaHeaderController> QmMetaHeaderControllerRef() const { return header_.lock(); }
    std::shared_ptr<QmMetaFooterController> QmMetaFooterControllerRef() const { return footer_.lock(); }
    std::shared_ptr<Engine::MergeBoardController> MergeBoardController() const {
        return GetLoadedViewController<Engine::MergeBoardController>(Platform::String(BoardId));
    }

    Platform::Task<bool> OnMergeQuestCompleted(Models::MergeQuestCompleteData data, Platform::CancellationToken ct);

    ViewRef<IMergeItemFrame> GetMergeItemFrame(Services::BoardPosition position) const;
    bool HasMergeItemFrameFromConfigurationId(const Platform::String& configurationId) const;
    std::vector<ViewRef<IMergeItemFrame>> GetMergeItemFrames(const Platform::String& itemConfigurationId) const;
    // Configuration ids are the chain id, "+" and the item id: any id containing the chain id matches.
    std::vector<ViewRef<IMergeItemFrame>> GetMergeItemFramesByChainId(const Platform::String& chainConfigurationId) const;
    std::vector<ViewRef<IMergeItemFrame>> GetNonCobWebbedMergeItemFrames(const Platform::String& itemConfigurationId) const;
    std::vector<ViewRef<IMergeItemFrame>> GetNonCobWebbedMergeItemFramesByChainId(
        const Platform::String& chainConfigurationId) const;
    // Cob-webbed items that are no longer boxed in.
    std::vector<ViewRef<IMergeItemFrame>> GetCobWebbedMergeItemFrames(const Platform::String& itemConfigurationId) const;
    std::vector<ViewRef<IMergeItemFrame>> GetCobWebbedMergeItemFramesByChainId(
        const Platform::String& chainConfigurationId) const;
    // A free item and an equal partner, free before cob-webbed; the first output is always free.
    bool GetMergePairOfChainType(const Platform::String& chainConfigurationId, ViewRef<IMergeItemFrame>& mergeItemFrame1,
                                 ViewRef<IMergeItemFrame>& mergeItemFrame2) const;
    bool GetSpawnerItem(ViewRef<IMergeItemFrame>& mergeItemFrame) const;
    int GetMergeItemCount() const;
    Platform::Ref<Platform::SceneObject> GetMergeItemParent() const;
    // Null, with an error logged, when the holder is empty.
    Platform::Ref<Platform::SceneObject> GetFirstHolderItemSceneObject() const;
    void UpdateItemInfoBox();

protected:
    ViewControllerList CreateSubViewControllers() override;
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;

private:
    std::shared_ptr<QmViewControllerDependencies> game_;
    std::weak_ptr<QmMetaHeaderController> header_;
    std::weak_ptr<QmMetaFooterController> footer_;
    std::shared_ptr<ListenerSubscription<Models::MergeQuestCompleteData>> completedSubscription_;
};

// A plain page in a row: its place, its footer button and its feature flag; the page shows the
// window's name. A menu built with a row of its own puts it where it leaves a window out.
class MetaPlaceholderWindowController final : public MetaWindowController<IMetaPlaceholderWindow> {
public:
    static constexpr const char* Template = "MetaPlaceholderWindow";

    MetaPlaceholderWindowController(std::shared_ptr<ViewControllerDependencies> dependencies, Platform::String id,
                                    std::shared_ptr<Services::Engine::ITransform> viewParent, float positionOffset,
                                    Platform::String titleKey, std::function<bool()> featureFlag);

    bool GetFeatureFlag() const override { return featureFlag_ ? featureFlag_() : true; }

protected:
    Platform::String TemplateKey() const override { return Template; }
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;

private:
    Platform::String titleKey_;
    std::function<bool()> featureFlag_;
};

}  // namespace Korvel::Views::Engine
