#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devtools/debug_board.h"
#include "devtools/debug_window.h"
#include "merge/merge_board_frames.h"
#include "platform/engine/profiler_recorder.h"
#include "views/menu_controller.h"
#include "views/view_asset_factory.h"
#include "views/view_controller.h"

namespace Korvel::Services {
class IAdStreakService;
class IMergeQuestService;
class IPlayerService;
}  // namespace Korvel::Services

namespace Korvel::Shared {
class IAsynchronousDatabase;
}

namespace Korvel::Views::Engine {

// The game's services the debug window's actions use beyond the framework's bundle.
struct DebugWindowServices {
    std::shared_ptr<Services::IPlayerService> PlayerService;
    std::shared_ptr<Services::IAdStreakService> AdStreakService;
    std::shared_ptr<Services::IMergeQuestService> MergeQuestService;
    // Where records are written (player data reaches the backend through it).
    std::shared_ptr<Shared::IAsynchronousDatabase> AsyncDatabase;
    // The meta board; without it the board actions fail (or log, for the two that catch).
    std::shared_ptr<IDebugBoard> Board;
};

// The seven counters of the engine's frame profiler the window shows.
struct DebugDataRecorders {
    Platform::ProfilerRecorder SystemMemoryRecorder;
    Platform::ProfilerRecorder TextureMemoryRecorder;
    Platform::ProfilerRecorder MeshMemoryRecorder;
    Platform::ProfilerRecorder DrawCallsRecorder;
    Platform::ProfilerRecorder TrianglesRecorder;
    Platform::ProfilerRecorder ObjectRecorder;
    Platform::ProfilerRecorder AssetRecorder;
};

// The developer's in-game window of cheats and test actions. Nothing on the player's road makes
// one: the program's development start does (see DebugWindowHost).
class DebugWindowController : public ViewController<IDebugWindow> {
public:
    using Menus = Platform::Dictionary<std::string, std::shared_ptr<IMenuController>>;

    DebugWindowController(std::shared_ptr<ViewControllerDependencies> dependencies, ViewRef<IUIRoot> uiRoot,
                          Menus allMenus, DebugWindowServices services);
    ~DebugWindowController() override {
        DetachRefresh();
        DestroyConsoleCopy();
    }

    // Ends at the next hide; at once when the window is hidden.
    Platform::Task<bool> WaitForWindowHide(Platform::CancellationToken ct);
    void SetParent(std::shared_ptr<Services::Engine::ITransform> parent);

    // The actions, in the order of the window's buttons.
    Platform::Task<bool> OnCloseButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnAddResourceButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnGameReset(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnOpenConsole(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnLoadRemotePopup(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnSpawnMergeItems(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnResetMetaMergeBoard(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnDumpDatabaseState(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnShowDialogPopupButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnShowReviewPopupButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnGiveExperienceButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnResetLevelExperienceButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnThrowExceptionButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnCreateErrorButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnCreateWarningButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnShowRewardedAdButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnShowInterstitialAdButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnGiveCurrentTaskItemsButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnForceQuitGameWithDelayButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnSkipItemCooldownsButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnZeroEnergyButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnAddEnergyButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnClearBoardButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnAddItemButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnScheduleTestNotificationButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnResetAdStreaksButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnReduceAdStreakCooldownsButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnReduceAdStreakCooldownsHalfButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnResetDailyRewardButton(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> HideItemSelector(Platform::String id, Platform::CancellationToken ct);

    // Shows the item selector; answers the picked type ids once it is closed.
    Platform::Task<Platform::Array<Platform::String>> ShowItemSelector(Platform::CancellationToken ct);

    // "DatabaseDump-{epochMs}-{deviceId}-{8 hex}.json" with the device id reduced to letters,
    // digits, '-' and '_', so that it can never name another folder.
    static std::string CreateDatabaseDumpFileName(int64_t epochMilliseconds, const std::string& deviceId,
                                                  const std::string& randomGroup);
    // Writes the dump as a new file `fileName` (a plain name, no folder) in `folder`: false when that
    // file exists (it is left as it was); throws when the file cannot be made or written.
    static bool WriteDatabaseDump(const std::filesystem::path& folder, const std::string& fileName,
                                  const std::string& json);
    // The profiler lines of the valid recorders, each ending in a line break.
    std::string ProfilerText() const;
    // The selected item type ids of the current selection.
    const std::vector<Platform::String>& ItemSelectorItems() const { return itemSelectorItems_; }

    DebugDataRecorders& Recorders() { return recorders_; }

protected:
    Platform::Task<bool> OnLoad(Platform::CancellationToken ct) override;
    Platform::Task<bool> OnShow(Platform::CancellationToken ct) override;
    Platform::Task<bool> OnHide(Platform::CancellationToken ct) override;
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;
    void OnUnload() override {
        DetachRefresh();
        DestroyConsoleCopy();
    }

private:
    std::shared_ptr<DebugWindowController> Self();
    std::shared_ptr<IDebugBoard> BoardOrThrow() const;
    std::string CallerFullName(const std::string& handler) const;
    void RefreshProfiler(Platform::CancellationToken ct);
    UpdateHandler RefreshDelegate() { return UpdateHandler::Bind(this, &DebugWindowController::RefreshProfiler); }
    // A window unloaded or freed while shown (the game quit or restarted with it open) must not be
    // refreshed by the next frame.
    void DetachRefresh();
    // The console copy lives as long as the window's view: one per controller, never left behind.
    void DestroyConsoleCopy();
    // The meta board's own item frames: the board lookup through the meta menu.
    std::shared_ptr<IViewAssetFactory<IMergeItemFrame>> BoardItemFrames() const;
    void FillItemSelector(IViewAssetFactory<IMergeItemFrame>& factory);

    Menus allMenus_;
    DebugWindowServices services_;
    Platform::TaskCompletionSource<bool> windowClosedTaskSource_;
    std::shared_ptr<Services::Engine::IDebugLogManager> debugConsoleInstance_;
    DebugDataRecorders recorders_;
    std::vector<Platform::String> itemSelectorItems_;
    Platform::TaskCompletionSource<bool> itemsSelectedTaskSource_;
    bool itemSelectorFilled_ = false;
};

}  // namespace Korvel::Views::Engine
