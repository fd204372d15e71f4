#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "merge/merge_board_frames.h"
#include "platform/ui/scroll_rect.h"
#include "progression/player_configuration_models.h"
#include "progression/progression_events.h"
#include "views/listener_collection.h"
#include "views/meta_window_controller.h"
#include "windows/qm_window_services.h"
#include "windows/store_sections_frames.h"

namespace Korvel::Views::Engine {

class IQmStoreWindow : public virtual IWindow {
public:
    virtual Platform::Ref<Platform::Ui::ScrollRect> ScrollRect() = 0;
    virtual ViewRef<IAdStreakSectionFrame> AdStreakSectionFrame() = 0;
    virtual ViewRef<IDailyRewardSectionFrame> DailyRewardSectionFrame() = 0;
};

class QmStoreWindow final : public Platform::ComponentOf<QmStoreWindow, Window<QmStoreWindow>>,
                            public virtual IQmStoreWindow {
public:
    Platform::Ref<Engine::AdStreakSectionFrame> AdStreakSectionFrameField;
    Platform::Ref<Platform::Ui::ScrollRect> ScrollRectField;
    Platform::Ref<Engine::DailyRewardSectionFrame> DailyRewardSectionFrameField;

    Platform::Ref<Platform::Ui::ScrollRect> ScrollRect() override { return ScrollRectField; }
    ViewRef<IAdStreakSectionFrame> AdStreakSectionFrame() override {
        return ViewRef<IAdStreakSectionFrame>(AdStreakSectionFrameField);
    }
    ViewRef<IDailyRewardSectionFrame> DailyRewardSectionFrame() override {
        return ViewRef<IDailyRewardSectionFrame>(DailyRewardSectionFrameField);
    }
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(AdStreakSectionFrameField);
        visitor.Visit(ScrollRectField);
        visitor.Visit(DailyRewardSectionFrameField);
    }
};

class QmMetaMergeWindowController;

// The game's store: the advert streak rows and the daily reward chest, redrawn once a second while
// shown, with the rewards flying to the header and footer when a step or a claim pays out.
class QmStoreWindowController final : public MetaWindowController<IQmStoreWindow> {
public:
    QmStoreWindowController(std::shared_ptr<ViewControllerDependencies> dependencies,
                            std::shared_ptr<Services::Engine::ITransform> viewParent, float posOffset,
                            std::shared_ptr<QmWindowServices> services);
    ~QmStoreWindowController() override;

    bool GetFeatureFlag() const override;
    auto InventoryService() const { return Dependencies->InventoryService; }
    auto AdService() const { return Dependencies->AdService; }
    auto AdStreakService() const { return services_->AdStreakService; }
    auto PlayerService() const { return services_->PlayerService; }
    auto ParticleService() const { return services_->ParticleService; }
    // Null once the menu that owns them is gone.
    std::shared_ptr<IQmMetaHeaderController> HeaderController() const { return services_->Header.lock(); }
    std::shared_ptr<IQmMetaFooterController> FooterController() const { return services_->Footer.lock(); }
    // Empty until the view was made.
    const Shared::Option<Platform::Array<Models::AdStreakConfiguration>>& AdStreakConfigurations() const {
        return adStreakConfigurations_;
    }
    // Null until the view was made.
    std::shared_ptr<Engine::MergeItemViewAssetFactory> MergeItemViewAssetFactory() const {
        return mergeItemViewAssetFactory_;
    }
    // Held weakly: the caller keeps them alive.
    void SetMetaHeaderController(const std::shared_ptr<IQmMetaHeaderController>& header) { services_->Header = header; }
    void SetMetaFooterController(const std::shared_ptr<IQmMetaFooterController>& footer) { services_->Footer = footer; }
    // Kept for the merge window's neighbours; the store itself reads nothing of it.
    void SetMetaMergeWindowController(const std::shared_ptr<QmMetaMergeWindowController>& mergeWindow) {
        MetaMergeWindowController = mergeWindow;
    }
    // The listeners the refresh loop starts on each tick: empty while hidden.
    const ListenerCollection<bool>& UpdateTimerListeners() const { return updateTimerListeners_; }
    // Refresh loops running now.
    int RunningTimerLoops() const { return runningLoops_; }

    Platform::Task<bool> OnAdStreakButtonClicked(Platform::String adStreakId, Platform::CancellationToken ct);
    Platform::Task<bool> OnDailyRewardButtonClicked(Platform::String id, Platform::CancellationToken ct);

protected:
    ViewControllerList CreateSubViewControllers() override;
    Platform::Task<bool> OnShow(Platform::CancellationToken ct) override;
    Platform::Task<bool> OnHide(Platform::CancellationToken ct) override;
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;

private:
    void SetupTimers(Platform::CancellationToken ct);
    static Platform::Task<bool> UpdateTimer(std::weak_ptr<IViewController> self, QmStoreWindowController* store,
                                            Platform::CancellationToken ct);
    Platform::Task<bool> InitializeAdStreakSection(Platform::CancellationToken ct);
    Platform::Task<bool> InitializeDailyRewardSection(Platform::CancellationToken ct);
    Platform::Task<bool> OnDailyRewardGained(Models::DailyRewardData data, Platform::CancellationToken ct);
    Platform::Task<bool> OnAdStreakStepCompleted(Models::AdStreakEventData data, Platform::CancellationToken ct);
    Platform::Task<bool> UpdateAdStreaks(bool, Platform::CancellationToken ct);
    Platform::Task<bool> UpdateDailyRewardSection(bool, Platform::CancellationToken ct);
    Platform::Task<bool> OnSlotPressed(Platform::String rowId, Platform::CancellationToken ct);
    Platform::Array<Models::AdStreakModel> StoredAdStreaks(const char* caller) const;

    std::shared_ptr<QmWindowServices> services_;
    // Held weakly, as the header and the footer are.
    std::weak_ptr<QmMetaMergeWindowController> MetaMergeWindowController;
    ListenerCollection<bool> updateTimerListeners_;
    std::optional<Platform::CancellationTokenSource> UpdateTimerCts;
    Platform::Task<bool> UpdateTimerTask = Platform::FromResult(true);
    int runningLoops_ = 0;
    Shared::Option<Platform::Array<Models::AdStreakConfiguration>> adStreakConfigurations_;
    std::vector<std::shared_ptr<Shared::ISubscription>> subscriptions_;
    // The board's item templates: the pictures of the chest's reward items.
    std::shared_ptr<Engine::MergeItemViewAssetFactory> mergeItemViewAssetFactory_;
    // A press runs until its advert answers: the streak or chest it names is not asked twice.
    std::vector<std::string> pressesRunning_;
};

}  // namespace Korvel::Views::Engine
