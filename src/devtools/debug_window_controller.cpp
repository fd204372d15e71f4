/*
 * Runs the debug window: it binds each button to a handler, shows profiler figures while the
 * window is open and carries out the developer actions through the game's services, database and
 * debug board. OnInstantiate attaches listeners and starts the recorders; OnShow and OnHide then
 * switch the per-update refresh on and off and drive the task that WaitForWindowHide awaits. Item
 * picking works with a second task source, which ShowItemSelector awaits and the selector's close
 * button completes. Handlers that await keep a shared pointer to the controller in their frame, so
 * it outlives the wait.
 */
#include "devtools/debug_window_controller.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/bootstrap.h"
#include "backend/i_inventory_service.h"
#include "content/localizations_base.h"
#include "data/i_database.h"
#include "foundation/shared_extensions_text.h"
#include "merge/merge_board_controller.h"
#include "merge/merge_board_frames.h"
#include "meta/qm_meta_game_menu_controller.h"
#include "meta/qm_meta_merge_window_controller.h"
#include "monetization/i_ad_service.h"
#include "monetization/i_notification_service.h"
#include "platform/engine/application.h"
#include "platform/runtime/guid.h"
#include "progression/ad_streak_models.h"
#include "progression/i_ad_streak_service.h"
#include "progression/i_merge_quest_service.h"
#include "progression/i_player_service.h"
#include "progression/player_models.h"

namespace Korvel::Views::Engine {

namespace {

namespace Log = Services::KorvelLoggerExtensions;
using Shared::TaskExtension::WithCancel;

// Board id shared by the spawn and reset handlers, so both act on the same board.
constexpr const char* MetaMergeBoard = "MetaMergeBoard";
// Resource key used for both emptying and adding energy.
constexpr const char* Energy = "QmEnergy";

// The fixed set for the spawn button: two of item 4 followed by two of item 3, in that order.
Platform::Array<Platform::String> SpawnedItems() {
    const Platform::String four("MechanicsToolMergeChain+MechanicsToolMergeItem4");
    const Platform::String three("MechanicsToolMergeChain+MechanicsToolMergeItem3");
    return Platform::Array<Platform::String>(std::vector<Platform::String>{four, four, three, three});
}

// Whole mebibytes, with the fraction cut off: 5,767,168 bytes are 5.5 and print as 5.
std::string MegaBytes(int64_t bytes) {
    return std::to_string(bytes / 1'048'576);
}

// Writes the whole text into a file that must not exist yet. False when it exists; throws when
// the file cannot be made or written (the partial file is removed).
bool WriteNewFile(const std::filesystem::path& path, const std::string& text) {
    // O_EXCL makes the existence check and the creation one step, so a file that another process
    // creates at the same moment is reported as existing and not overwritten.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        if (errno == EEXIST) {
            return false;
        }
        throw Platform::InvalidOperationException("Unable to create " + path.string() + ": " + std::strerror(errno));
    }
    std::size_t written = 0;
    int error = 0;
    // A write may take fewer bytes than asked for, so the loop goes on from where the last one
    // ended. Of 100 bytes with 60 taken, the next call offers the last 40.
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0) {
            // Interrupted by a signal before anything was written; the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            // Saved at once, because the close below can change errno.
            error = errno;
            break;
        }
        written += static_cast<std::size_t>(count);
    }
    // Closing can report a write error that came late. It counts when no earlier error is known,
    // so the first cause is the one reported.
    if (::close(descriptor) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        // The non-throwing overload is used so that a failed removal does not hide the write error
        // thrown next.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw Platform::InvalidOperationException("Unable to write " + path.string() + ": " + std::strerror(error));
    }
    return true;
}

}  // namespace

// The new view's parent comes from the UI root; without a root the base class gets a null parent.
// The string names the view to load.
DebugWindowController::DebugWindowController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                             ViewRef<IUIRoot> uiRoot, Menus allMenus, DebugWindowServices services)
    : ViewController<IDebugWindow>(std::move(dependencies), Platform::String("IDebugWindow"),
                                   uiRoot ? std::static_pointer_cast<Services::Engine::ITransform>(
                                                uiRoot->InitializationParent())
                                          : nullptr),
      allMenus_(std::move(allMenus)),
      services_(std::move(services)) {}

// Needs the controller to be owned by a shared pointer already, so it cannot be used from the
// constructor. Coroutine handlers store the result in a local named keep.
std::shared_ptr<DebugWindowController> DebugWindowController::Self() {
    return std::dynamic_pointer_cast<DebugWindowController>(shared_from_this());
}

// Qualifies a handler's name with this controller's, for the test messages and for telling the
// advert service who asked.
std::string DebugWindowController::CallerFullName(const std::string& handler) const {
    return Shared::SharedExtensions::GetCallerFullName(*this, handler);
}

// Single check for handlers that need the debug board, which is optional among the services. They
// get an exception with a clear text instead of a null pointer.
std::shared_ptr<IDebugBoard> DebugWindowController::BoardOrThrow() const {
    if (!services_.Board) {
        throw Platform::NullReferenceException("The debug window has no board to work on");
    }
    return services_.Board;
}

// Ends when OnHide completes the source, or through ct. The task is taken from the source current
// at the call, so a waiter that arrives after a hide and before the next show finds it already
// completed and returns at once.
Platform::Task<bool> DebugWindowController::WaitForWindowHide(Platform::CancellationToken ct) {
    const auto keep = Self();
    co_return co_await WithCancel(windowClosedTaskSource_.GetTask(), ct, Platform::String("WaitForWindowHide"));
}

void DebugWindowController::SetParent(std::shared_ptr<Services::Engine::ITransform> parent) {
    RectTransform()->SetParent(std::move(parent), false);
}

Platform::Task<bool> DebugWindowController::OnInstantiate(Platform::CancellationToken) {
    // Hidden from the start; OnShow is what makes the window visible.
    SceneObject()->SetActive(false);
    // Pairs every button of the view with its handler. The item selector's close button is here
    // too, while the frames inside the selector get their listeners when it is first filled.
    const std::pair<ViewRef<IButtonElement>, ElementListener> buttons[] = {
        {View->CloseButton(), ElementListener::Bind(this, &DebugWindowController::OnCloseButton)},
        {View->AddResourcesButton(), ElementListener::Bind(this, &DebugWindowController::OnAddResourceButton)},
        {View->GameResetButton(), ElementListener::Bind(this, &DebugWindowController::OnGameReset)},
        {View->ConsoleButton(), ElementListener::Bind(this, &DebugWindowController::OnOpenConsole)},
        {View->LoadRemotePopupButton(), ElementListener::Bind(this, &DebugWindowController::OnLoadRemotePopup)},
        {View->MetaMergeItemButton(), ElementListener::Bind(this, &DebugWindowController::OnSpawnMergeItems)},
        {View->ResetMetaMergeBoardButton(), ElementListener::Bind(this, &DebugWindowController::OnResetMetaMergeBoard)},
        {View->DumpDatabaseStateButton(), ElementListener::Bind(this, &DebugWindowController::OnDumpDatabaseState)},
        {View->ShowDialogPopupButton(), ElementListener::Bind(this, &DebugWindowController::OnShowDialogPopupButton)},
        {View->ShowReviewPopup(), ElementListener::Bind(this, &DebugWindowController::OnShowReviewPopupButton)},
        {View->GiveExperienceButton(), ElementListener::Bind(this, &DebugWindowController::OnGiveExperienceButton)},
        {View->ResetLevelExperienceButton(),
         ElementListener::Bind(this, &DebugWindowController::OnResetLevelExperienceButton)},
        {View->ThrowExceptionButton(), ElementListener::Bind(this, &DebugWindowController::OnThrowExceptionButton)},
        {View->CreateErrorButton(), ElementListener::Bind(this, &DebugWindowController::OnCreateErrorButton)},
        {View->CreateWarningButton(), ElementListener::Bind(this, &DebugWindowController::OnCreateWarningButton)},
        {View->ShowRewardedAdButton(), ElementListener::Bind(this, &DebugWindowController::OnShowRewardedAdButton)},
        {View->ShowInterstitialAdButton(),
         ElementListener::Bind(this, &DebugWindowController::OnShowInterstitialAdButton)},
        {View->GiveCurrentTaskItems(), ElementListener::Bind(this, &DebugWindowController::OnGiveCurrentTaskItemsButton)},
        {View->ForceQuitGameWithDelay(),
         ElementListener::Bind(this, &DebugWindowController::OnForceQuitGameWithDelayButton)},
        {View->SkipItemCooldownsButton(), ElementListener::Bind(this, &DebugWindowController::OnSkipItemCooldownsButton)},
        {View->ZeroEnergyButton(), ElementListener::Bind(this, &DebugWindowController::OnZeroEnergyButton)},
        {View->AddEnergyButton(), ElementListener::Bind(this, &DebugWindowController::OnAddEnergyButton)},
        {View->ClearBoardButton(), ElementListener::Bind(this, &DebugWindowController::OnClearBoardButton)},
        {View->AddItemButton(), ElementListener::Bind(this, &DebugWindowController::OnAddItemButton)},
        {View->ScheduleTestNotification(),
         ElementListener::Bind(this, &DebugWindowController::OnScheduleTestNotificationButton)},
        {View->ResetAdStreaksButton(), ElementListener::Bind(this, &DebugWindowController::OnResetAdStreaksButton)},
        {View->ReduceAdStreakCooldownsButton(),
         ElementListener::Bind(this, &DebugWindowController::OnReduceAdStreakCooldownsButton)},
        {View->ReduceAdStreakCooldownsHalfButton(),
         ElementListener::Bind(this, &DebugWindowController::OnReduceAdStreakCooldownsHalfButton)},
        {View->ResetDailyRewardButton(), ElementListener::Bind(this, &DebugWindowController::OnResetDailyRewardButton)},
        {View->ItemSelectorCloseButton(), ElementListener::Bind(this, &DebugWindowController::HideItemSelector)},
    };
    for (const auto& [button, listener] : buttons) {
        // A button the prefab does not supply gives an empty reference and is skipped, so the
        // window still works without it.
        if (button) {
            button->AddListener(listener);
        }
    }
    using Platform::ProfilerCategory;
    using Platform::ProfilerRecorder;
    // Started here once and left running through hides, so figures are at hand when the window
    // opens. A counter that is not available yields an invalid recorder, whose line ProfilerText
    // leaves out.
    recorders_.SystemMemoryRecorder = ProfilerRecorder::StartNew(ProfilerCategory::Memory, "Total Reserved Memory");
    recorders_.TextureMemoryRecorder = ProfilerRecorder::StartNew(ProfilerCategory::Memory, "Texture Memory");
    recorders_.MeshMemoryRecorder = ProfilerRecorder::StartNew(ProfilerCategory::Memory, "Mesh Memory");
    recorders_.DrawCallsRecorder = ProfilerRecorder::StartNew(ProfilerCategory::Render, "Draw Calls Count");
    recorders_.TrianglesRecorder = ProfilerRecorder::StartNew(ProfilerCategory::Render, "Triangles Count");
    recorders_.ObjectRecorder = ProfilerRecorder::StartNew(ProfilerCategory::Render, "Object Count");
    recorders_.AssetRecorder = ProfilerRecorder::StartNew(ProfilerCategory::Render, "Asset Count");
    if (auto console = View->ConsoleTemplate()) {
        // Removes the copy of an earlier instantiation first, since overwriting the pointer alone
        // would leave that console in the scene.
        DestroyConsoleCopy();
        debugConsoleInstance_ = console->InstantiateCopy(nullptr, false);
        // The template rests inactive inside the window; the copy runs at the scene's root.
        debugConsoleInstance_->SceneObject()->SetActive(true);
    }
    return Platform::FromResult(true);
}

// Destroys the scene object behind the wrapper and then drops the wrapper. With no copy, or one
// whose engine element is already gone, only the pointer is cleared, so calling it repeatedly does
// no harm.
void DebugWindowController::DestroyConsoleCopy() {
    Platform::Ref<Platform::LogConsole> console;
    if (debugConsoleInstance_ && debugConsoleInstance_->TryGetEngineElement(console) && console) {
        Platform::Destroy(console->SceneObjectRef());
    }
    debugConsoleInstance_.reset();
}

Platform::Task<bool> DebugWindowController::OnLoad(Platform::CancellationToken ct) {
    const auto keep = Self();
    co_await WithCancel(ViewController::OnLoad(ct), ct, Platform::String("OnLoad"));
    co_return true;
}

Platform::Task<bool> DebugWindowController::OnShow(Platform::CancellationToken) {
    // Only a completed source is replaced. One that is still pending is kept, so that whoever
    // began waiting before the window was shown is released by the coming hide.
    if (windowClosedTaskSource_.GetTask().IsCompleted()) {
        windowClosedTaskSource_ = {};
    }
    // Filled in before the window becomes visible, so it does not open with old figures.
    RefreshProfiler({});
    if (auto update = UIRoot()->UpdateListener()) {
        // The refresh runs from the UI root's update event while the window is open. OnHide
        // removes the same delegate again.
        update->AddListener(RefreshDelegate());
    }
    SceneObject()->SetActive(true);
    RectTransform()->SetAsLastSibling();
    return Platform::FromResult(true);
}

// Reverses OnShow. The task source is completed last, so that code resuming from WaitForWindowHide
// finds the refresh detached and the window inactive. TrySetResult leaves an already completed
// source alone, which covers a second hide without a show between.
Platform::Task<bool> DebugWindowController::OnHide(Platform::CancellationToken) {
    RectTransform()->SetAsFirstSibling();
    DetachRefresh();
    SceneObject()->SetActive(false);
    windowClosedTaskSource_.TrySetResult(true);
    return Platform::FromResult(true);
}

// Does nothing without a UI root or an update event, so it can be called whether or not a refresh
// is attached.
void DebugWindowController::DetachRefresh() {
    if (!UIRoot()) {
        return;
    }
    if (auto update = UIRoot()->UpdateListener()) {
        update->RemoveListener(RefreshDelegate());
    }
}

// Builds one line for each valid recorder, rendering counters first and memory last. A draw call
// value of 120 gives "Draw Calls: 120", and 268,435,456 reserved bytes give "Total Used Memory:
// 256 MB".
std::string DebugWindowController::ProfilerText() const {
    std::string text;
    // Room for the seven short lines, so the string need not grow on each refresh.
    text.reserve(500);
    const auto line = [&](const Platform::ProfilerRecorder& recorder, const char* label, bool memory,
                          const char* unit) {
        if (recorder.Valid()) {
            const int64_t value = recorder.LastValue();
            text += label + (memory ? MegaBytes(value) : std::to_string(value)) + unit + "\n";
        }
    };
    line(recorders_.DrawCallsRecorder, "Draw Calls: ", false, "");
    line(recorders_.TrianglesRecorder, "Triangles: ", false, "");
    line(recorders_.ObjectRecorder, "Objects: ", false, "");
    line(recorders_.AssetRecorder, "Assets: ", false, "");
    line(recorders_.SystemMemoryRecorder, "Total Used Memory: ", true, " MB");
    line(recorders_.TextureMemoryRecorder, "Texture Used Memory: ", true, " MB");
    line(recorders_.MeshMemoryRecorder, "Mesh Used Memory: ", true, " MB");
    return text;
}

// Called directly by OnShow and on every update afterwards. It reads values already recorded and
// does nothing without a view.
void DebugWindowController::RefreshProfiler(Platform::CancellationToken) {
    if (View) {
        View->MemoryUsageText()->SetText(Platform::String(ProfilerText()));
    }
}

// Goes through the controller's ordinary hide, so the refresh is detached and waiters are released
// as for any other close.
Platform::Task<bool> DebugWindowController::OnCloseButton(Platform::String, Platform::CancellationToken ct) {
    return Hide(std::move(ct));
}

Platform::Task<bool> DebugWindowController::OnAddResourceButton(Platform::String, Platform::CancellationToken ct) {
    const auto keep = Self();
    co_await Dependencies->InventoryService->AddResources(Models::ResourceModel("SC", 500, 0, Platform::DateTime()), ct);
    co_return true;
}

Platform::Task<bool> DebugWindowController::OnGameReset(Platform::String, Platform::CancellationToken) {
    Services::Bootstrap* bootstrap = Services::Bootstrap::Instance();
    // Nothing to reset is no failure for the button: it logs a warning and reports true.
    if (bootstrap == nullptr) {
        Log::LogWarning(Logger(), "There is no game instance to reset", "OnGameReset");
        return Platform::FromResult(true);
    }
    Platform::CancellationTokenSource source;
    // Not awaited: the reset replaces the game instance this window belongs to.
    (void)WithCancel(bootstrap->ResetGameInstance(source, Platform::TimeSpan::FromSeconds(10)), source.Token(),
                     Platform::String("OnGameReset"));
    return Platform::FromResult(true);
}

Platform::Task<bool> DebugWindowController::OnOpenConsole(Platform::String, Platform::CancellationToken) {
    // There is no copy when the view has no console template; the click then has no effect.
    if (debugConsoleInstance_) {
        debugConsoleInstance_->ShowConsole();
    }
    return Platform::FromResult(true);
}

Platform::Task<bool> DebugWindowController::OnLoadRemotePopup(Platform::String, Platform::CancellationToken ct) {
    const auto keep = Self();
    auto sprite = co_await WithCancel(AssetService()->LoadViewAsset<Platform::Sprite>("IDebugButtonBackground", ct, true),
                                      ct, Platform::String("OnLoadRemotePopup"));
    // A missing sprite leaves the button with the picture it has.
    if (sprite) {
        View->LoadRemotePopupButton()->SetSprite(Platform::Ref<Platform::Sprite>(sprite));
    }
    co_return true;
}

// Works through the merge service and the fixed board id, unlike the add, clear and cooldown
// buttons, which use the debug board.
Platform::Task<bool> DebugWindowController::OnSpawnMergeItems(Platform::String, Platform::CancellationToken ct) {
    const auto keep = Self();
    co_await WithCancel(Dependencies->MergeService->AddMergeItems(Platform::String(MetaMergeBoard), SpawnedItems(), ct),
                        ct, Platform::String("OnSpawnMergeItems"));
    co_return true;
}

Platform::Task<bool> DebugWindowController::OnResetMetaMergeBoard(Platform::String, Platform::CancellationToken ct) {
    const auto keep = Self();
    co_await WithCancel(Dependencies->MergeService->ResetMergeBoard(MetaMergeBoard, ct), ct,
                        Platform::String("OnResetMetaMergeBoard"));
    co_return true;
}

// Builds a name usable as a single path component: anything in the device id besides letters,
// digits, hyphen and underscore becomes an underscore. Time 1700000000000, device "ab:12" and
// group "1f3a9c20" give "DatabaseDump-1700000000000-ab_12-1f3a9c20.json".
std::string DebugWindowController::CreateDatabaseDumpFileName(int64_t epochMilliseconds, const std::string& deviceId,
                                                              const std::string& randomGroup) {
    std::string device;
    for (const char c : deviceId) {
        // The cast matters because isalnum has undefined behaviour for negative values, which a
        // plain char can hold for bytes outside ASCII.
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        device.push_back(plain ? c : '_');
    }
    return "DatabaseDump-" + std::to_string(epochMilliseconds) + "-" + device + "-" + randomGroup + ".json";
}

bool DebugWindowController::WriteDatabaseDump(const std::filesystem::path& folder, const std::string& fileName,
                                              const std::string& json) {
    const std::filesystem::path name(fileName);
    // Refuses whatever could lead out of the folder or name no file: "a/b" has a parent path, an
    // empty string has no file name, and the two dot names are directories. Returns false, like
    // the writer below, when the file already exists.
    if (name.has_parent_path() || !name.has_filename() || fileName == "." || fileName == "..") {
        throw Platform::ArgumentException("\"" + fileName + "\" is not a plain file name");
    }
    return WriteNewFile(folder / name, json);
}

Platform::Task<bool> DebugWindowController::OnDumpDatabaseState(Platform::String, Platform::CancellationToken) {
    const std::string json = Database()->GetStateJson();
    Platform::Application& application = Platform::Application::Current();
    const std::string guid = Platform::Guid::NewGuid().ToString();
    // Only the guid's first group goes into the name, the part before the first hyphen. Together
    // with the time it makes a clash of names unlikely.
    const std::string name =
        CreateDatabaseDumpFileName(Shared::SharedExtensions::ToEpochMilliseconds(Platform::DateTime::UtcNow()),
                                   application.DeviceUniqueIdentifier(), guid.substr(0, guid.find('-')));
    // Used for the messages; the write joins folder and name itself.
    const std::filesystem::path path = application.PersistentDataPath() / name;
    try {
        if (!WriteDatabaseDump(application.PersistentDataPath(), name, json)) {
            Log::LogWarning(Logger(),
                            "Unable to dump database state to file " + path.string() + " because it already exists.",
                            "OnDumpDatabaseState");
            return Platform::FromResult(false);
        }
    } catch (...) {
        // This handler is no coroutine, so a write failure is turned into a failed task by hand
        // and the caller sees it on awaiting.
        return Platform::Task<bool>::FromException(Platform::CaptureCurrentException());
    }
    Log::LogMessageGreen(Logger(), "Database state dumped to file: " + path.string(), "OnDumpDatabaseState");
    return Platform::FromResult(true);
}

Platform::Task<bool> DebugWindowController::OnShowDialogPopupButton(Platform::String, Platform::CancellationToken) {
    UIRoot()->ShowDialogPopup(Services::Localizations::GetLocalization(LocalizationService(), "Generic.Errors.InvalidAction"));
    return Platform::FromResult(true);
}

Platform::Task<bool> DebugWindowController::OnShowReviewPopupButton(Platform::String, Platform::CancellationToken ct) {
    return UIRoot()->ShowReviewPopup("IDebugWindow", std::move(ct));
}

Platform::Task<bool> DebugWindowController::OnGiveExperienceButton(Platform::String, Platform::CancellationToken ct) {
    const auto keep = Self();
    co_return co_await WithCancel(services_.PlayerService->GiveExperience(5, ct), ct,
                                  Platform::String("OnGiveExperienceButton"));
}

Platform::Task<bool> DebugWindowController::OnResetLevelExperienceButton(Platform::String,
                                                                          Platform::CancellationToken ct) {
    // Both changes go into one record and one store, so experience and level cannot end up reset
    // separately. The record's other values are written back as they were read.
    const auto keep = Self();
    Models::PlayerModel player = Database()->GetOrDefault<Models::PlayerModel>("PlayerModel", "OnResetLevelExperienceButton");
    player.Experience = 0;
    player.Level = 1;
    co_await services_.AsyncDatabase->Upsert(player, ct, "OnResetLevelExperienceButton");
    co_return true;
}

// Fails on purpose, to try out the error reporting. As the handler is not a coroutine, the
// exception leaves the call itself and not a returned task.
Platform::Task<bool> DebugWindowController::OnThrowExceptionButton(Platform::String, Platform::CancellationToken) {
    throw Platform::GeneralException("Test exception sent from " + CallerFullName("OnThrowExceptionButton"));
}

Platform::Task<bool> DebugWindowController::OnCreateErrorButton(Platform::String, Platform::CancellationToken) {
    Log::LogError(Logger(), "Test error sent from " + CallerFullName("OnCreateErrorButton"), "OnCreateErrorButton");
    return Platform::FromResult(true);
}

Platform::Task<bool> DebugWindowController::OnCreateWarningButton(Platform::String, Platform::CancellationToken) {
    Log::LogWarning(Logger(), "Test warning sent from " + CallerFullName("OnCreateWarningButton"),
                    "OnCreateWarningButton");
    return Platform::FromResult(true);
}

Platform::Task<bool> DebugWindowController::OnShowRewardedAdButton(Platform::String, Platform::CancellationToken ct) {
    const auto keep = Self();
    // The advert service is optional, so its absence is reported by name before it is used.
    if (!Dependencies->AdService) {
        throw Platform::NullReferenceException("There is no advert service");
    }
    co_await Dependencies->AdService->ShowRewardedVideoAd(CallerFullName("OnShowRewardedAdButton"), ct);
    co_return true;
}

Platform::Task<bool> DebugWindowController::OnShowInterstitialAdButton(Platform::String,
                                                                        Platform::CancellationToken ct) {
    const auto keep = Self();
    if (!Dependencies->AdService) {
        throw Platform::NullReferenceException("There is no advert service");
    }
    co_await Dependencies->AdService->ShowInterstitialVideoAd(CallerFullName("OnShowInterstitialAdButton"), ct);
    co_return true;
}

Platform::Task<bool> DebugWindowController::OnGiveCurrentTaskItemsButton(Platform::String,
                                                                          Platform::CancellationToken ct) {
    const auto keep = Self();
    try {
        // One entry for each required item of each active quest, with repeats kept: a type needed
        // by two quests is added twice.
        std::vector<Platform::String> ids;
        for (const auto& quest : co_await services_.MergeQuestService->GetActiveMergeQuests(ct)) {
            for (const auto& item : quest.RequiredMergeItems) {
                ids.push_back(item);
            }
        }
        // Getting the board is inside the try block as well, and the items go in with a single
        // call, so the board is stored once for all quests.
        co_await BoardOrThrow()->AddMergeItemsToHolder(Platform::Array<Platform::String>(ids), ct);
    } catch (const std::exception& error) {
        Log::LogWarning(Logger(),
                        Platform::Format("DebugWindowController.OnGiveCurrentTaskItemsButton exception: {0}", error),
                        "OnGiveCurrentTaskItemsButton");
    }
    co_return true;
}

Platform::Task<bool> DebugWindowController::OnForceQuitGameWithDelayButton(Platform::String,
                                                                            Platform::CancellationToken ct) {
    const auto keep = Self();
    const Platform::TimeSpan delay = Platform::TimeSpan::FromSeconds(1);
    Log::LogMessage(Logger(), Platform::Format("Force quitting game with delay \"{0}\"", delay),
                    "OnForceQuitGameWithDelayButton");
    // The quit is requested before the waiting starts; the loop below just logs how far the delay
    // has run.
    UIRoot()->ApplicationQuitHandler()->ForceQuit(delay);
    // A tenth of the one second delay, 100 ms. Nine steps reach 0.9 s, and the tenth is left out
    // because the quit is due by then.
    const Platform::TimeSpan interval(delay.Ticks / 10);
    Platform::TimeSpan waited;
    for (int i = 0; i < 9; ++i) {
        co_await Platform::Delay(interval, ct);
        waited = waited + interval;
        Log::LogMessage(Logger(), Platform::Format("Waited {0} - {1} / {2}", interval, waited, delay),
                        "OnForceQuitGameWithDelayButton");
    }
    co_return true;
}

Platform::Task<bool> DebugWindowController::OnSkipItemCooldownsButton(Platform::String,
                                                                       Platform::CancellationToken ct) {
    const auto keep = Self();
    // Handled like the task items button: a failure with the board is logged and does not reach
    // the caller.
    try {
        co_await BoardOrThrow()->SkipAllCreatorCooldowns(ct);
    } catch (const std::exception& error) {
        Log::LogWarning(Logger(), Platform::Format("DebugWindowController.OnSkipItemCooldownsButton exception: {0}", error),
                        "OnSkipItemCooldownsButton");
    }
    co_return true;
}

Platform::Task<bool> DebugWindowController::OnZeroEnergyButton(Platform::String, Platform::CancellationToken ct) {
    const auto keep = Self();
    const Models::PlayerModel player =
        co_await services_.AsyncDatabase->GetOrDefault<Models::PlayerModel>("PlayerModel", ct, "OnZeroEnergyButton");
    const auto energy = player.GetResource(Energy);
    // A player without this resource is an error here, as there is no amount to take away.
    if (!energy.HasValue()) {
        throw Platform::InvalidOperationException("The player has no QmEnergy resource");
    }
    // Takes exactly what the player has: an amount of 37 is sent as -37. The amount comes from the
    // read above, so a change between the two calls is not accounted for.
    co_return co_await WithCancel(services_.PlayerService->GiveTakeResource(Energy, -energy.Value().Amount, ct, false),
                                  ct, Platform::String("OnZeroEnergyButton"));
}

Platform::Task<bool> DebugWindowController::OnAddEnergyButton(Platform::String, Platform::CancellationToken ct) {
    const auto keep = Self();
    // A fixed gift of 10 through the same call that empties the energy, with the opposite sign.
    co_return co_await WithCancel(services_.PlayerService->GiveTakeResource(Energy, 10, ct, false), ct,
                                  Platform::String("OnAddEnergyButton"));
}

Platform::Task<bool> DebugWindowController::OnClearBoardButton(Platform::String, Platform::CancellationToken ct) {
    const auto keep = Self();
    const auto board = BoardOrThrow();
    // The ids are collected completely before the first removal, so the list being read is not the
    // one being changed.
    std::vector<Platform::String> ids;
    for (const auto& item : co_await board->GetAllMergeItems(ct)) {
        // Cobwebbed items stay, and so do creators with a cooldown; a creator without one is
        // removed like an ordinary item.
        const bool keepOnBoard = item.IsCobWebbed || (item.IsCreator && item.HasCooldown);
        // Each id is taken once, so an item listed more than once is not removed a second time.
        if (!keepOnBoard && std::find(ids.begin(), ids.end(), item.ID) == ids.end()) {
            ids.push_back(item.ID);
        }
    }
    for (const auto& id : ids) {
        // One at a time, each awaited. With the database board every removal reads and stores the
        // whole record, so overlapping removals could write back items already removed.
        co_await board->RemoveMergeItem(id, ct);
    }
    co_return true;
}

Platform::Task<bool> DebugWindowController::OnAddItemButton(Platform::String, Platform::CancellationToken ct) {
    const auto keep = Self();
    // Checked before the selector opens, so the user does not pick items that could not be placed.
    const auto board = BoardOrThrow();
    const Platform::Array<Platform::String> ids = co_await ShowItemSelector(ct);
    // Closing the selector without a pick gives an empty list, which adds nothing.
    co_await board->AddMergeItemsToHolder(ids, ct);
    co_return true;
}

// Follows the chain from the meta menu to its merge window, board controller, board view and item
// factory. A null at any link carries through to the end, so one exception covers every case. The
// selector therefore needs the meta board to be loaded.
std::shared_ptr<IViewAssetFactory<IMergeItemFrame>> DebugWindowController::BoardItemFrames() const {
    const auto found = allMenus_.find("QmMetaGameMenuController");
    const auto menu = found != allMenus_.end()
                          ? std::dynamic_pointer_cast<QmMetaGameMenuController>(found->second)
                          : nullptr;
    const auto window = menu ? menu->QmMetaMergeWindowController() : nullptr;
    const auto board = window ? window->MergeBoardController() : nullptr;
    const auto frame = board ? board->GetView() : ViewRef<IMergeBoardFrame>();
    const auto factory = frame ? frame->MergeItemFactory() : nullptr;
    if (!factory) {
        throw Platform::NullReferenceException(
            "The debug window finds no loaded meta board with its item frames");
    }
    return factory;
}

// A frame as the selector shows it: the item's picture alone, which cannot be dragged.
static void SwitchItemFramePartsOff(IMergeItemFrame& frame) {
    if (auto draggable = frame.GetDraggable()) {
        draggable->ToggleDragging(false);
    }
    // Overlays that describe a particular item's state; the selector offers types, for which they
    // mean nothing. An image the frame does not have is skipped.
    for (const Platform::Ref<Platform::Ui::Image>& image :
         {frame.CobWebImage(), frame.BoxedInImage(), frame.CheckmarkImage()}) {
        if (image) {
            image->GetSceneObject().SetActive(false);
        }
    }
    if (auto clock = frame.ClockObject()) {
        clock->SetActive(false);
    }
    // The creator's "full" hint.
    frame.AnimateCreatorItem(false);
    // This image is reached through a field of the concrete class, so frames of another class are
    // left as they are.
    if (auto* concrete = dynamic_cast<MergeItemFrame*>(&frame);
        concrete && concrete->CreatorFullFingerImageField) {
        concrete->CreatorFullFingerImageField->GetSceneObject().SetActive(false);
    }
}

// Makes one clickable copy for each id the factory knows. The copies stay under the content root
// and are used again whenever the selector opens, so this runs for the first opening alone.
void DebugWindowController::FillItemSelector(IViewAssetFactory<IMergeItemFrame>& factory) {
    const auto content = View->ItemSelectorContentRoot();
    for (const Platform::String& id : factory.GetAllIds()) {
        ViewRef<IMergeItemFrame> frame;
        // A frame that cannot be copied is left out with a warning, and the remaining ones are
        // still offered.
        if (!factory.TryCreateCopy(id, content, frame) || !frame) {
            Log::LogWarning(Logger(), "The item selector could not copy the item frame " + id.Value(),
                            "ShowItemSelector");
            continue;
        }
        SwitchItemFramePartsOff(*frame);
        frame->RealSceneObject()->SetName(id.Value());
        // The listener keeps its own copy of the id, since the loop's reference is gone by the
        // time of a click. Every click adds one entry, so three clicks on the same frame ask for
        // three items and the button reads "Spawn 3 Items".
        frame->InteractButton()->AddListener(
            ElementListener([this, id](Platform::String, Platform::CancellationToken) {
                itemSelectorItems_.push_back(id);
                View->ItemSelectorCloseButtonText()->SetText(
                    Platform::Format("Spawn {0} Items", static_cast<int>(itemSelectorItems_.size())));
                return Platform::FromResult(true);
            }));
    }
    // Set after the loop has gone through, so an exception on the way does not mark the selector
    // as filled.
    itemSelectorFilled_ = true;
}

// Opens the overlay and waits until its close button is pressed, then returns a copy of the picks
// in click order, repeats included. Cancelling ct ends the wait without a result.
Platform::Task<Platform::Array<Platform::String>> DebugWindowController::ShowItemSelector(Platform::CancellationToken ct) {
    const auto keep = Self();
    // Picks, task source and button text all start anew, because the previous round left its picks
    // in the list and its source completed. The frames themselves are kept.
    itemSelectorItems_.clear();
    itemsSelectedTaskSource_ = {};
    const auto selected = itemsSelectedTaskSource_.GetTask();
    View->ItemSelectorCloseButtonText()->SetText("Spawn 0 Items");
    View->ItemSelectorObject()->SetActive(true);
    if (!itemSelectorFilled_) {
        FillItemSelector(*BoardItemFrames());
    }
    co_await WithCancel(selected, ct, Platform::String("ShowItemSelector"));
    co_return Platform::Array<Platform::String>(itemSelectorItems_);
}

// Closing is also confirming: the waiting ShowItemSelector resumes and returns whatever was
// picked. The overlay is switched off first, so it is gone before the items are added.
Platform::Task<bool> DebugWindowController::HideItemSelector(Platform::String, Platform::CancellationToken) {
    View->ItemSelectorObject()->SetActive(false);
    itemsSelectedTaskSource_.TrySetResult(true);
    return Platform::FromResult(true);
}

Platform::Task<bool> DebugWindowController::OnScheduleTestNotificationButton(Platform::String,
                                                                              Platform::CancellationToken) {
    if (!Dependencies->NotificationService) {
        throw Platform::NullReferenceException("There is no notification service");
    }
    // One minute ahead in UTC, which leaves time to put the game in the background before it
    // appears.
    const Platform::DateTime fireTime = Platform::DateTime::UtcNow().AddSeconds(60);
    Dependencies->NotificationService->ScheduleNotification("Test Notification", "This is a test notification.",
                                                           fireTime, 0, Platform::String(), Platform::String());
    Log::LogMessage(Logger(), Platform::Format("Scheduled test notification for {0}", fireTime),
                    "OnScheduleTestNotificationButton");
    return Platform::FromResult(true);
}

Platform::Task<bool> DebugWindowController::OnResetAdStreaksButton(Platform::String, Platform::CancellationToken ct) {
    const auto keep = Self();
    // The streaks are reset one after another; a failure stops the loop and leaves the later ones
    // untouched.
    for (const char* id : Models::AdStreakModel::AllAdStreaks) {
        co_await services_.AdStreakService->ResetAdStreak(id, ct);
    }
    co_return true;
}

Platform::Task<bool> DebugWindowController::OnReduceAdStreakCooldownsButton(Platform::String,
                                                                             Platform::CancellationToken ct) {
    const auto keep = Self();
    for (const char* id : Models::AdStreakModel::AllAdStreaks) {
        // The same five minutes for every streak, without first checking how much time is left;
        // the half variant below does check.
        co_await services_.AdStreakService->ReduceAdStreakCooldown(id, Platform::TimeSpan::FromMinutes(5), ct);
    }
    co_return true;
}

// Halves the time still to wait for each streak. With 10 minutes left it takes off 5; pressing
// again takes off half of the rest.
Platform::Task<bool> DebugWindowController::OnReduceAdStreakCooldownsHalfButton(Platform::String,
                                                                                 Platform::CancellationToken ct) {
    const auto keep = Self();
    for (const char* id : Models::AdStreakModel::AllAdStreaks) {
        const Models::AdStreakModel model = co_await services_.AsyncDatabase->GetOrDefault<Models::AdStreakModel>(
            id, ct, "OnReduceAdStreakCooldownsHalfButton");
        const auto configurations = co_await services_.AdStreakService->LoadConfigurations(ct);
        // Without configurations the time left cannot be worked out, so the streak is skipped and
        // the handler still ends with true.
        if (!configurations.HasValue() || configurations.Value().empty()) {
            continue;
        }
        // Points into the loaded configurations, which stay in scope for the whole pass.
        const Models::AdStreakConfiguration* configuration = nullptr;
        for (const auto& candidate : configurations.Value()) {
            if (candidate.ID == Platform::String(id)) {
                configuration = &candidate;
                break;
            }
        }
        // Here configurations exist but not for this streak. That counts as an error, not a reason
        // to skip, and it ends the loop for the remaining streaks too.
        if (configuration == nullptr) {
            throw Platform::InvalidOperationException(std::string("There is no configuration of the advert streak ") + id);
        }
        const auto timeLeft = model.GetTimeLeft(*configuration, TimeModel().CurrentTrueTime());
        // Nothing to halve when no cooldown is running or it is already over.
        if (!timeLeft.HasValue() || timeLeft.Value() <= Platform::TimeSpan()) {
            continue;
        }
        // Ticks are whole numbers, so an odd count rounds down and the reduction never exceeds
        // half.
        co_await services_.AdStreakService->ReduceAdStreakCooldown(id, Platform::TimeSpan(timeLeft.Value().Ticks / 2), ct);
    }
    co_return true;
}

Platform::Task<bool> DebugWindowController::OnResetDailyRewardButton(Platform::String, Platform::CancellationToken ct) {
    const auto keep = Self();
    Models::StoreDailyRewardModel reward = Database()->GetOrDefault<Models::StoreDailyRewardModel>(
        Models::StoreDailyRewardModel::DailyRewardChest, "OnResetDailyRewardButton");
    // Both claim times, the free one and the advert one, go back to the earliest date, as if
    // neither had ever been claimed.
    reward.SetLastFreeClaimed(Platform::DateTime::MinValue());
    reward.LastAdClaimedTicks = Platform::DateTime::MinValue().Ticks;
    // Stored in the database first and then handed to the saving service, where there is one, so
    // both receive the same changed record.
    co_await services_.AsyncDatabase->Upsert(reward, ct, "OnResetDailyRewardButton");
    if (Dependencies->SavingService) {
        co_await Dependencies->SavingService->SaveData(reward, ct, false);
    }
    co_return true;
}

}  // namespace Korvel::Views::Engine
