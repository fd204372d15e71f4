#pragma once

#include <memory>
#include <vector>

#include "board/merge_board_action.h"
#include "board/merge_dtos.h"
#include "board/merge_models.h"
#include "merge/merge_board_frames.h"
#include "services/result.h"
#include "views/i_qm_meta_footer_controller.h"
#include "views/i_qm_meta_header_controller.h"
#include "views/sound_service.h"
#include "views/view_controller.h"

namespace Korvel::Services {
class IPlayerService;
class IMergeQuestService;
}  // namespace Korvel::Services

namespace Korvel::Models {
struct MergeQuestCompleteData;
struct QmResourceModel;
}

namespace Korvel::Views::Engine {

class PassiveMergeGuide;
class IParticleService;

// The game's side of the board bundle; absent in the framework variant.
struct MergeBoardGameServices {
    std::shared_ptr<Services::IPlayerService> PlayerService;
    std::shared_ptr<Services::IMergeQuestService> MergeQuestService;
    std::shared_ptr<IQmMetaFooterController> Footer;
    // The targets of a claim's flying particles, and the service that flies them.
    std::shared_ptr<IQmMetaHeaderController> Header;
    std::shared_ptr<IParticleService> ParticleService;
};

// The view controller of the merge board: keeps the client's copy of the board, builds one item
// frame per board and holder item, and turns every player action into a change of that copy
// followed by a save.
class MergeBoardController : public ViewController<IMergeBoardFrame> {
public:
    static constexpr const char* StoreWindowId = "IQmStoreWindow";
    static constexpr float CobWebRevealRadius = 1.1f;

    // The framework variant.
    MergeBoardController(std::shared_ptr<ViewControllerDependencies> dependencies, Platform::String id,
                         ViewRef<IMergeBoardFrame> viewParent);
    // The game variant.
    MergeBoardController(std::shared_ptr<ViewControllerDependencies> dependencies,
                         std::shared_ptr<MergeBoardGameServices> game, Platform::String id,
                         ViewRef<IMergeBoardFrame> viewParent);
    ~MergeBoardController() override;

    static constexpr const char* ItemCooldownSkipPlacement = "ItemCooldownSkip";

    MergeBoardViewData BoardViewData;
    Models::MergeBoardModel CurrentMergeBoard;
    Models::MergeBoardModel ValidatedMergeBoard;
    Services::MergeActionQueueModel MergeActionQueue;
    ViewRef<IMergeItemFrame> SelectedItem;
    ViewRef<IMergeItemFrame> GuidedMergeItemFrame1;
    ViewRef<IMergeItemFrame> GuidedMergeItemFrame2;
    Platform::DateTime LastActionTime = Platform::DateTime::MinValue();
    std::shared_ptr<PassiveMergeGuide> Guide;

    std::shared_ptr<MergeBoardGameServices> Game() const { return game_; }
    // The rising tone of a merge of items of that tier.
    static Services::SoundType MergeTone(int32_t tier);
    float SecondsSinceLastAction() const;

    // Start-up and the lifecycle.
    Platform::Task<Services::Result<Models::MergeBoardDTO>> GetMergeBoardFromDisk(Platform::String mergeBoardId,
                                                                                  Platform::CancellationToken ct);
    MergeBoardViewData CreateMergeBoardTiles(const Models::MergeBoardConfigurationModel& configuration);
    void InitializeBoard(const Models::MergeBoardModel& board, Platform::CancellationToken ct);
    ViewRef<IMergeItemFrame> CreateMergeBoardMergeItem(const MergeBoardViewData& viewData,
                                                       const Models::MergeItemModel& model, Platform::CancellationToken ct);
    ViewRef<IMergeItemFrame> CreateHolderMergeItem(const Models::MergeItemModel& model, Platform::CancellationToken ct);
    void SetAsBoardItem(ViewRef<IMergeItemFrame> frame);
    void AssignToMergeBoardPosition(ViewRef<IMergeItemFrame> frame);
    void SetAsHolderItem(ViewRef<IMergeItemFrame> frame, bool asActive);
    void OnMergeBoardUpdated(const Models::MergeBoardModel& updatedMergeBoard, Platform::CancellationToken ct);
    void ResyncMergeItems(const Models::MergeBoardModel& mergeBoard, Platform::CancellationToken ct);
    Platform::Task<bool> SaveCurrentMergeBoard(Platform::CancellationToken ct);
    Platform::Task<bool> AddActionToQueue(Models::MergeBoardModel updatedUnvalidatedMergeBoard,
                                          Shared::Option<Services::MergeBoardAction> action, Platform::CancellationToken ct);
    Platform::Task<bool> ValidateMergeActions(Platform::CancellationToken) { return Platform::FromResult(true); }

    // Queries.
    bool DoesMergeItemExist(const Platform::String& mergeItemId) const;
    ViewRef<IMergeItemFrame> GetMergeItem(const Platform::String& mergeItemId) const;
    ViewRef<IMergeItemFrame> GetMergeItem(Services::BoardPosition position) const;
    bool TryGetMergeItem(const Platform::String& mergeItemId, ViewRef<IMergeItemFrame>& frame) const;
    std::vector<ViewRef<IMergeItemFrame>> GetAllMergeItems() const;
    ViewRef<IMergeHolderFrame> GetMergeItemHolder() const { return View->MergeItemHolder(); }
    ViewRef<IMergeBoardFrame> GetBoardFrame() const { return View; }
    bool HasMergeItemFrameFromConfigurationId(const Platform::String& configurationId) const;
    std::shared_ptr<RefillEnergyPopupController> OutOfEnergyConfirmationPopupController() const;

    // Selection, the info box, creator visuals and hints.
    Platform::Task<bool> SelectItem(ViewRef<IMergeItemFrame> frame, bool draggingItem, Platform::CancellationToken ct);
    Platform::Task<bool> UpdateItemInfoBox(ViewRef<IMergeItemFrame> frame, Platform::CancellationToken ct);
    void ClearInfoBox(Platform::CancellationToken ct);
    void UpdateReloadVisualToFrame(ViewRef<IMergeItemFrame> frame, Platform::CancellationToken ct);
    bool UpdateMergeItemFrameModel(ViewRef<IMergeItemFrame> frame);
    bool GetAnyMergableItemSet(ViewRef<IMergeItemFrame>& frame1, ViewRef<IMergeItemFrame>& frame2) const;
    bool ActivateMergeGuideEffect(Platform::CancellationToken ct);
    void DisableMergeGuideEffect(Platform::CancellationToken ct);

    // Moves, merges and the holder; each runs with the board's own updates switched off.
    Platform::Task<bool> MoveMergeItem(ViewRef<IMergeItemFrame> moved, ViewRef<IMergeBoardTileFrame> targetTile,
                                       Platform::CancellationToken ct);
    Platform::Task<bool> MergeItems(ViewRef<IMergeItemFrame> merged, ViewRef<IMergeItemFrame> mergeTarget,
                                    Platform::CancellationToken ct);
    Platform::Task<bool> MoveMergeItemFromHolder(ViewRef<IMergeItemFrame> frame, Platform::CancellationToken ct);
    Platform::Task<bool> OnItemDragStart(ViewRef<IMergeItemFrame> frame, Platform::CancellationToken ct);
    Platform::Task<bool> AddMergeItemsToHolder(std::vector<Platform::String> typeIds, Platform::CancellationToken ct);
    void RemoveMergeItem(ViewRef<IMergeItemFrame> frame);
    Platform::Task<bool> RemoveMergeItem(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnMergeQuestCompleted(Models::MergeQuestCompleteData data, Platform::CancellationToken ct);
    void RevealAreaAroundPosition(Services::BoardPosition position);

    // Creators, claims and cooldown skips.
    Platform::Task<bool> SpawnFromCreatorItem(ViewRef<IMergeItemFrame> creator, Platform::CancellationToken ct);
    Platform::Task<bool> CollectResourceItem(ViewRef<IMergeItemFrame> frame, Platform::CancellationToken ct);
    Platform::Task<bool> OnItemCooldownHardCurrencySkipButtonPressed(Platform::String, Platform::CancellationToken ct);
    Platform::Task<bool> SkipItemCooldownWithHardCurrency(Platform::String id, int32_t hcCost,
                                                          Platform::CancellationToken ct);
    Platform::Task<bool> SkipAllCreatorCooldowns(Platform::CancellationToken ct);
    // The advert road of a cooldown skip: no control is bound to it.
    Platform::Task<bool> OnItemCooldownAdSkipButtonPressed(Platform::String, Platform::CancellationToken ct);
    Platform::Task<bool> SkipItemCooldownWithAd(Platform::String id, Platform::CancellationToken ct);

    // The game variant's header; null in the framework variant.
    std::shared_ptr<IQmMetaHeaderController> QmMetaHeaderController() const { return game_ ? game_->Header : nullptr; }
    // Stays false: the client validates nothing itself.
    bool IsCurrentlyValidating = false;
    // Made by the constructors; nothing completes it or waits on it.
    Platform::TaskCompletionSource<bool> ValidationTaskCompletionSource;
    std::shared_ptr<Services::Engine::IRectTransform> GetHolderParent() const { return View->MergeItemHolder()->HolderParent(); }
    // Start the creator-full finger (not awaited) while the first-time tutorial is done and the later
    // one is not; otherwise hide it. Always true.
    Platform::Task<bool> UpdateCreatorItemVisual(ViewRef<IMergeItemFrame> frame, bool reset, Platform::CancellationToken ct);

protected:
    ViewControllerList CreateSubViewControllers() override;
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;
    Platform::Task<bool> OnShow(Platform::CancellationToken ct) override;
    Platform::Task<bool> OnHide(Platform::CancellationToken ct) override;
    // Validation steps only; nothing of the framework calls them.
    Platform::Task<bool> OnAppRefocus(Platform::String message, Platform::CancellationToken ct) override;
    Platform::Task<bool> OnAppUnfocus(Platform::String message, Platform::CancellationToken ct) override;

private:
    Platform::Task<bool> LoadFactories(Platform::CancellationToken ct);
    Platform::Task<> RefillOffer(int32_t rechargeAmount, Platform::CancellationToken ct);
    Platform::Task<> ReloadIndicatorAnimation(ViewRef<IMergeItemFrame> frame, Platform::DateTime endTime,
                                              Platform::DateTime startTime, Platform::CancellationToken stop,
                                              Platform::CancellationToken ct);
    Platform::Task<bool> SkipCooldown(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<> FlyClaim(ViewRef<IMergeItemFrame> frame, Platform::String rewardId, int32_t amount,
                              Platform::CancellationToken ct);
    Platform::Task<> SetCheckmark(ViewRef<IMergeItemFrame> frame, Platform::CancellationToken ct);
    void ShowBoxedIn(ViewRef<IMergeItemFrame> frame);
    std::weak_ptr<MergeBoardController> WeakSelf();
    // Leaves the delegates a frame already holds from this controller as they are.
    void InstallBoardDelegates(IMergeItemFrame& frame, const std::weak_ptr<MergeBoardController>& self);
    // The forms of a resync, which looks up the item parent and the controller once for all frames.
    void SetAsBoardItem(IMergeItemFrame& frame, Services::Engine::IRectTransform& rect,
                        const std::shared_ptr<Services::Engine::IRectTransform>& parent,
                        const std::weak_ptr<MergeBoardController>& self);
    void AssignToMergeBoardPosition(IMergeItemFrame& frame,
                                    const std::shared_ptr<Services::Engine::IRectTransform>& parent,
                                    const std::weak_ptr<MergeBoardController>& self);
    Platform::Vector2 CellPosition(Services::BoardPosition position) const {
        return BoardViewData.CalculateMergeItemPosition(position);
    }
    Platform::Task<bool> PlaySound(Services::SoundType sound, Platform::CancellationToken ct);
    bool HasGame() const { return game_ != nullptr; }
    Platform::DateTime TrueNow() const;

    std::shared_ptr<MergeBoardGameServices> game_;
    Platform::CancellationToken lifetimeToken_;
    int32_t pendingEnergySpends_ = 0;
    // The refill offer on screen, or a completed task.
    Platform::Task<> refillOffer_ = Platform::CompletedTask();
};

// The framework's meta window that hosts a board among the side-by-side meta windows.
class IMetaMergeWindow : public virtual IWindow {
public:
    virtual ViewRef<IMergeBoardFrame> MergeBoardFrame() = 0;
};

class MetaMergeWindow final : public Platform::ComponentOf<MetaMergeWindow, Window<MetaMergeWindow>>,
                              public virtual IMetaMergeWindow {
public:
    Platform::Ref<Engine::MergeBoardFrame> MetaBoardFrameField;
    // Slides the windows back to the menu; optional.
    Platform::Ref<ButtonElement> CloseButtonField;
    ViewRef<IMergeBoardFrame> MergeBoardFrame() override { return ViewRef<IMergeBoardFrame>(MetaBoardFrameField); }
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(MetaBoardFrameField);
        visitor.Visit(CloseButtonField);
    }
};

class MetaMergeWindowController : public ViewController<IMetaMergeWindow> {
public:
    static constexpr const char* BoardId = "MetaMergeBoard";

    // `posOffset` is the window's horizontal place in whole window-parent widths.
    MetaMergeWindowController(std::shared_ptr<ViewControllerDependencies> dependencies,
                              std::shared_ptr<Services::Engine::ITransform> viewParent, float posOffset,
                              std::shared_ptr<MergeBoardGameServices> game = nullptr);

    std::shared_ptr<Engine::MergeBoardController> MergeBoardController() const {
        return GetLoadedViewController<Engine::MergeBoardController>(Platform::String(BoardId));
    }

protected:
    ViewControllerList CreateSubViewControllers() override;
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;

private:
    Platform::Task<bool> Close(Platform::String id, Platform::CancellationToken ct);

    float posOffset_;
    std::shared_ptr<MergeBoardGameServices> game_;
};

// Watches how long the board has been left alone and, after four idle seconds on the merge window
// with the first-time tutorial done, asks the board to bounce a mergeable pair.
class PassiveMergeGuide : public std::enable_shared_from_this<PassiveMergeGuide> {
public:
    static constexpr float GuideStartDelayInSeconds = 4.0f;
    static constexpr float UpdateRate = 0.1f;
    static constexpr const char* MergeWindowViewName = "IQmMetaMergeWindow";

    // The loop is started by Start, so that it runs over a shared guide.
    PassiveMergeGuide(std::weak_ptr<Engine::MergeBoardController> controller, std::shared_ptr<Shared::IKorvelLogger> logger,
                      std::shared_ptr<IQmMetaFooterController> footer);
    void Start(Platform::CancellationToken ct);
    void ActivateEffect(Platform::CancellationToken ct);
    void DisableEffect(Platform::CancellationToken ct);
    bool IsEffectOn() const { return isEffectOn_; }

private:
    Platform::Task<> PassiveMergeGuideTask(Platform::CancellationToken ct);

    std::weak_ptr<Engine::MergeBoardController> controller_;
    std::shared_ptr<Shared::IKorvelLogger> logger_;
    std::shared_ptr<IQmMetaFooterController> footer_;
    float secondsSinceLastAction_ = 0;
    bool isEffectOn_ = false;
};

}  // namespace Korvel::Views::Engine
