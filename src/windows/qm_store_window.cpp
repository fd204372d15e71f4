/*
 * Runs the store window: it fills the ad streak and daily reward sections, handles presses on
 * their buttons and plays the particles when rewards arrive. Instantiation draws both sections,
 * attaches the button listeners and subscribes to the reward events. Showing the window starts a
 * loop that redraws the sections from the database about once a second, and hiding it cancels that
 * loop. A press asks a service to act and then redraws, while the flying rewards are driven by the
 * services' events, not by the press. Coroutines hold the controller strongly while they work,
 * whereas the loop and the button listeners hold it weakly.
 */
#include "windows/qm_store_window.h"

#include <algorithm>

#include "backend/i_inventory_service.h"
#include "progression/i_ad_streak_service.h"
#include "progression/i_player_service.h"
#include "views/particle_effects.h"
#include "views/system_popups.h"
#include "windows/purchase_product_popup.h"

namespace Korvel::Views::Engine {

namespace {
using Services::KorvelLoggerExtensions::LogError;
using Shared::TaskExtension::WithCancel;
// Used for the database lookups and as the id a claim press passes on, so drawing and claiming
// address the same record.
constexpr const char* DailyRewardChest = Models::StoreDailyRewardModel::DailyRewardChest;

// Marks a press as running for as long as it lives.
struct RunningPress {
    // A reference to the controller's own list, so the controller must outlive this object; the
    // press handlers ensure that with their keep pointer.
    std::vector<std::string>& running;
    std::string id;
    RunningPress(std::vector<std::string>& list, std::string key) : running(list), id(std::move(key)) {
        running.push_back(id);
    }
    ~RunningPress() {
        // Searched again by value because other presses may have added or removed entries during
        // the wait, which can invalidate a stored iterator or position. One entry is removed,
        // matching the one added.
        const auto found = std::find(running.begin(), running.end(), id);
        if (found != running.end()) {
            running.erase(found);
        }
    }
};
}  // namespace

QmStoreWindowController::QmStoreWindowController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                                 std::shared_ptr<Services::Engine::ITransform> viewParent,
                                                 float posOffset, std::shared_ptr<QmWindowServices> services)
    : MetaWindowController(std::move(dependencies), MetaWindowIds::QmStore, std::move(viewParent), posOffset),
      services_(std::move(services)) {}

// Cancelling lets the refresh loop end without waiting out its delay. The weak pointer has already
// expired at this point, so the loop's Count does not touch the counter of the dying controller.
QmStoreWindowController::~QmStoreWindowController() {
    if (UpdateTimerCts) {
        UpdateTimerCts->Cancel();
    }
    for (auto& subscription : subscriptions_) {
        subscription->Dispose();
    }
}

bool QmStoreWindowController::GetFeatureFlag() const { return Dependencies->InventoryService->GetStore().FeatureFlag(); }

ViewControllerList QmStoreWindowController::CreateSubViewControllers() {
    return {std::make_shared<PurchaseProductPopupController>(Dependencies),
            std::make_shared<MessagePopupController>(Dependencies)};
}

Platform::Task<bool> QmStoreWindowController::OnInstantiate(Platform::CancellationToken ct) {
    // A strong pointer kept in the coroutine frame: without it the controller could be destroyed
    // during a co_await and the next member access would hit freed memory. The other coroutines
    // that take keep do so for the same reason.
    auto keep = weak_from_this().lock();
    // The base step must finish first, since both sections below work on View.
    co_await MetaWindowController::OnInstantiate(ct);
    // The results of the two section steps are not examined, so a store without ad streak
    // configurations still gets its daily reward section.
    co_await InitializeAdStreakSection(ct);
    co_await InitializeDailyRewardSection(ct);
    // Held weakly by the services' lists; disposed with the window.
    subscriptions_.push_back(services_->AdStreakService->SubscribeToAdStreakEvents(
        Listener<Models::AdStreakEventData>::Bind(this, &QmStoreWindowController::OnAdStreakStepCompleted)));
    subscriptions_.push_back(services_->PlayerService->SubscribeToDailyRewardClaimedEvent(
        Listener<Models::DailyRewardData>::Bind(this, &QmStoreWindowController::OnDailyRewardGained)));
    // Loaded after subscribing, so a daily reward event may come while this is still null;
    // OnDailyRewardGained checks for that.
    mergeItemViewAssetFactory_ = co_await WithCancel(
        AssetService()->LoadScriptable<Engine::MergeItemViewAssetFactory>(Platform::String("MergeItemViewAssetFactory"), ct, true),
        ct, Platform::String("OnInstantiate"));
    co_return true;
}

Platform::Array<Models::AdStreakModel> QmStoreWindowController::StoredAdStreaks(const char* caller) const {
    std::vector<Models::AdStreakModel> models;
    // Read anew on each call, so every redraw shows what is stored at that moment.
    for (const auto& model : Database()->GetAll<Models::AdStreakModel>(Platform::String(caller))) {
        models.push_back(model);
    }
    return Platform::Array<Models::AdStreakModel>(std::move(models));
}

Platform::Task<bool> QmStoreWindowController::InitializeAdStreakSection(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const Platform::Array<Models::AdStreakModel> models = StoredAdStreaks("InitializeAdStreakSection");
    auto configurations = co_await services_->AdStreakService->LoadConfigurations(ct);
    // Leaving here keeps adStreakConfigurations_ empty, which makes later UpdateAdStreaks calls
    // return false, and the slot buttons get no listeners.
    if (!configurations.HasValue()) {
        LogError(Logger(), "Could not load ad streak configuration", "InitializeAdStreakSection");
        co_return false;
    }
    // Kept so that the redraws on each tick need not load the configurations again.
    adStreakConfigurations_ = configurations;
    co_await View->AdStreakSectionFrame()->Initialize(models, configurations.Value(), TimeModel(), ct);
    for (auto& [rowId, buttons] : View->AdStreakSectionFrame()->GetAllAdSlotButtons()) {
        for (auto& button : buttons) {
            // The row's id, not the one the button passes: a slot's button has no id of its own.
            const Platform::String id = rowId;
            // The button may outlive the controller, so the raw this is used only after the weak
            // pointer has shown it is still alive.
            button->AddListener(ElementListener(
                [weak = weak_from_this(), this, id](Platform::String, Platform::CancellationToken token) {
                    return weak.expired() ? Platform::FromResult(false) : OnSlotPressed(id, token);
                }));
        }
    }
    co_return true;
}

Platform::Task<bool> QmStoreWindowController::OnSlotPressed(Platform::String rowId, Platform::CancellationToken ct) {
    return OnAdStreakButtonClicked(std::move(rowId), ct);
}

Platform::Task<bool> QmStoreWindowController::InitializeDailyRewardSection(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const auto model = Database()->GetOrDefault<Models::StoreDailyRewardModel>(Platform::String(DailyRewardChest),
                                                                              "InitializeDailyRewardSection");
    // A model equal to a default-constructed one means that no chest record was found. The section
    // is then left undrawn and its claim button without a listener.
    if (model == Models::StoreDailyRewardModel()) {
        LogError(Logger(), "Default model not expected in InitializeDailyRewardSection", "InitializeDailyRewardSection");
        co_return false;
    }
    co_await View->DailyRewardSectionFrame()->Initialize(model, TimeModel(), ct);
    View->DailyRewardSectionFrame()->DailyRewardClaimButton()->AddListener(
        ElementListener([weak = weak_from_this(), this](Platform::String, Platform::CancellationToken token) {
            return weak.expired() ? Platform::FromResult(false)
                                  : OnDailyRewardButtonClicked(Platform::String(DailyRewardChest), token);
        }));
    co_return true;
}

Platform::Task<bool> QmStoreWindowController::OnShow(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    if (auto scroll = View->ScrollRect()) {
        // Resets the position on each show, so the scroll offset of an earlier visit does not
        // carry over.
        scroll->SetVerticalNormalizedPosition(1);
    }
    SetupTimers(ct);
    // The loop waits a second before its first tick, so both sections are drawn once here;
    // otherwise the window would open with old contents.
    co_await UpdateAdStreaks(true, ct);
    co_await UpdateDailyRewardSection(true, ct);
    // Equal listeners replace each other: a repeated show leaves one of each.
    updateTimerListeners_.Add(Listener<bool>::Bind(this, &QmStoreWindowController::UpdateAdStreaks));
    updateTimerListeners_.Add(Listener<bool>::Bind(this, &QmStoreWindowController::UpdateDailyRewardSection));
    co_return true;
}

Platform::Task<bool> QmStoreWindowController::OnHide(Platform::CancellationToken) {
    if (UpdateTimerCts) {
        UpdateTimerCts->Cancel();
    }
    // Removal works by equality: a newly bound listener with the same object and method matches
    // the one added in OnShow.
    updateTimerListeners_.Remove(Listener<bool>::Bind(this, &QmStoreWindowController::UpdateAdStreaks));
    updateTimerListeners_.Remove(Listener<bool>::Bind(this, &QmStoreWindowController::UpdateDailyRewardSection));
    return Platform::FromResult(true);
}

void QmStoreWindowController::SetupTimers(Platform::CancellationToken ct) {
    // Ends the loop of an earlier show first, so repeated shows do not leave several loops
    // redrawing side by side.
    if (UpdateTimerCts) {
        UpdateTimerCts->Cancel();
    }
    // Linked to ct, so the loop stops when either the caller's token or this source is cancelled.
    UpdateTimerCts = Platform::CancellationTokenSource::CreateLinkedTokenSource({ct});
    // The loop is started but not awaited, which lets OnShow carry on; the member holds its task.
    UpdateTimerTask = UpdateTimer(weak_from_this(), this, UpdateTimerCts->Token());
}

// Holds the controller only weakly between ticks, so a window let go ends its loop at the next tick.
Platform::Task<bool> QmStoreWindowController::UpdateTimer(std::weak_ptr<IViewController> self,
                                                         QmStoreWindowController* store,
                                                         Platform::CancellationToken ct) {
    // Paired with the decrement in Count's destructor, which runs however the loop ends: by the
    // condition, the break or an exception. If the controller is gone, there is no counter left to
    // lower.
    ++store->runningLoops_;
    struct Count {
        std::weak_ptr<IViewController> self;
        QmStoreWindowController* store;
        ~Count() {
            if (!self.expired()) {
                --store->runningLoops_;
            }
        }
    } count{self, store};
    try {
        while (!ct.IsCancellationRequested()) {
            // Cancelling during the wait surfaces as OperationCanceledException, which is caught
            // below as a normal end of the loop.
            co_await Platform::Delay(Platform::TimeSpan::FromMilliseconds(1000), ct);
            // Both conditions can change during the wait, so they are checked again before store
            // is dereferenced.
            if (self.expired() || ct.IsCancellationRequested()) {
                break;
            }
            store->updateTimerListeners_.Invoke(true, ct);
        }
    } catch (const Platform::OperationCanceledException&) {
    }
    co_return true;
}

// The bool is unused; it is there because the method must fit Listener<bool>.
Platform::Task<bool> QmStoreWindowController::UpdateAdStreaks(bool, Platform::CancellationToken ct) {
    // A section without configurations has no rows to draw.
    if (!adStreakConfigurations_.HasValue() || !View) {
        return Platform::FromResult(false);
    }
    return View->AdStreakSectionFrame()->UpdateFrame(StoredAdStreaks("UpdateAdStreaks"),
                                                     adStreakConfigurations_.Value(), TimeModel(), ct);
}

Platform::Task<bool> QmStoreWindowController::UpdateDailyRewardSection(bool, Platform::CancellationToken ct) {
    if (!View) {
        return Platform::FromResult(false);
    }
    const auto model = Database()->GetOrDefault<Models::StoreDailyRewardModel>(Platform::String(DailyRewardChest),
                                                                              "UpdateDailyRewardSection");
    return View->DailyRewardSectionFrame()->UpdateFrame(model, TimeModel(), ct);
}

Platform::Task<bool> QmStoreWindowController::OnAdStreakButtonClicked(Platform::String adStreakId,
                                                                     Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    // The id is that of the row, so while one slot's press is running, a press on another slot of
    // the same row is refused too. With row "a" the key is "AdStreak:a", while row "b" can still
    // be pressed.
    const std::string key = "AdStreak:" + adStreakId.Value();
    if (std::find(pressesRunning_.begin(), pressesRunning_.end(), key) != pressesRunning_.end()) {
        co_return false;
    }
    {
        // Lives only in this inner block, so the key is released before the redraw, and also if
        // the service call throws.
        RunningPress running(pressesRunning_, key);
        const bool paid = co_await services_->AdStreakService->TryStartOrContinueStreak(adStreakId, ct);
        // A failed attempt is logged, but the section is still redrawn and the method returns
        // true: the result says that the press was handled, not that it paid.
        if (!paid) {
            LogError(Logger(), "Starting or continuing ad streak failed: " + adStreakId, "OnAdStreakButtonClicked");
        }
    }
    co_await UpdateAdStreaks(true, ct);
    co_return true;
}

Platform::Task<bool> QmStoreWindowController::OnDailyRewardButtonClicked(Platform::String id,
                                                                        Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    // The prefix keeps chest presses apart from ad streak presses in the shared list, even if
    // their ids were equal.
    const std::string key = "Daily:" + id.Value();
    if (std::find(pressesRunning_.begin(), pressesRunning_.end(), key) != pressesRunning_.end()) {
        co_return false;
    }
    {
        RunningPress running(pressesRunning_, key);
        // The outcome is not examined here. The redraw shows the stored state, and the particles
        // come through OnDailyRewardGained when the service raises its event.
        co_await services_->PlayerService->TryClaimDailyReward(id, ct);
    }
    co_await UpdateDailyRewardSection(true, ct);
    co_return true;
}

Platform::Task<bool> QmStoreWindowController::OnAdStreakStepCompleted(Models::AdStreakEventData data,
                                                                     Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    // The header is held weakly and may be gone. Without it, or without an icon for this resource,
    // there is nowhere to fly to and the method returns false.
    const auto header = services_->Header.lock();
    auto target = header ? header->GetResourceBarIcon(data.ResourceId) : nullptr;
    if (!target || !View) {
        co_return false;
    }
    co_await WithCancel(services_->ParticleService->PlayParticles(
                            ParticleTypeMethods::GetFromResourceId(ParticleType::None, data.ResourceId), data.Amount,
                            View->RectTransform(), target, ct),
                        ct, Platform::String("OnAdStreakStepCompleted"));
    co_return true;
}

Platform::Task<bool> QmStoreWindowController::OnDailyRewardGained(Models::DailyRewardData data,
                                                                 Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    if (!View) {
        co_return false;
    }
    const auto footer = services_->Footer.lock();
    auto target = footer ? footer->FooterButtonRect(MetaWindowIds::QmMetaMerge) : nullptr;
    // Items fly one after another, as each flight is awaited before the next. Three ids give three
    // flights of amount 1, and an id listed twice flies twice.
    for (const auto& itemId : data.RewardMergeItemIds) {
        Platform::Ref<Platform::Sprite> sprite;
        if (!mergeItemViewAssetFactory_ || !mergeItemViewAssetFactory_->GetSpriteOfItem(itemId, sprite)) {
            LogError(Logger(), "Could not find sprite for merge item " + itemId, "OnDailyRewardGained");
            // An item without a picture is logged and skipped, so the remaining ones still fly.
            continue;
        }
        co_await services_->ParticleService->PlayParticles(
            ParticleData(ParticleType::FlyingMergeItem, 1, View->RectTransform(), target, true,
                         Shared::Option<Platform::Ref<Platform::Sprite>>(sprite), {}),
            ct);
    }
    co_return true;
}

}  // namespace Korvel::Views::Engine
