/*
 * Fills the top bar of the meta screen from the stored player record and keeps it current.
 * OnInstantiate writes the first values, hooks up the buttons and opens two update paths: resource
 * events, which set one bar through SetBarAmount, and changes of the record, which redraw the
 * profile and the resource bars through UpdateProfileBar. Both paths write absolute amounts, so a
 * change that arrives by both leaves the same text. The buttons lead to the settings popup, an
 * outside link or, through the function handed in at construction, the store window.
 */
#include "meta/qm_meta_header_controller.h"

#include "foundation/korvel_logger_extensions.h"
#include "meta/settings_popup_controller.h"
#include "platform/engine/application.h"
#include "platform/engine/preference_store.h"
#include "progression/i_player_service.h"
#include "views/meta_window_controller.h"
#include "views/view_extensions.h"

namespace Korvel::Views::Engine {

namespace {
namespace Log = Services::KorvelLoggerExtensions;
using Shared::TaskExtension::WithCancel;
}  // namespace

// The base class is initialised first and takes a copy of dependencies; only then is the pointer
// moved into game_. Moving it in the base initialiser would leave game_ null.
QmMetaHeaderController::QmMetaHeaderController(std::shared_ptr<QmViewControllerDependencies> dependencies,
                                               NavigateToWindowFunction navigateToWindow,
                                               ViewRef<IQmHeaderFrame> staticView)
    : ViewController(dependencies, "IQmHeaderFrame", std::move(staticView)),
      game_(std::move(dependencies)),
      NavigateToWindow(std::move(navigateToWindow)) {}

QmMetaHeaderController::~QmMetaHeaderController() {
    // The subscription is null until OnInstantiate has reached it, so a header destroyed earlier
    // has nothing to dispose.
    if (resourceSubscription_) {
        resourceSubscription_->Dispose();
    }
}

std::shared_ptr<SettingsPopupController> QmMetaHeaderController::SettingsPopup() const {
    return GetLoadedViewController<SettingsPopupController>(Platform::String(SettingsPopupId));
}

ViewControllerList QmMetaHeaderController::CreateSubViewControllers() {
    return {std::make_shared<SettingsPopupController>(Dependencies)};
}

// An id without a bar gives an empty option and no log entry, unlike SetBarAmount, which warns.
Shared::Option<ViewRef<IResourceBar>> QmMetaHeaderController::GetResourceBar(const Platform::String& id) const {
    if (ViewRef<IResourceBar> bar = FindResourceBar(View->ResourceBars(), id)) {
        return Shared::Option<ViewRef<IResourceBar>>(bar);
    }
    return {};
}

bool QmMetaHeaderController::IsVisible() const {
    if (!View->IsActive()) {
        return false;
    }
    // One inactive bar is enough for false; with no bars at all, the header's own state decides.
    for (const auto& bar : View->ResourceBars()) {
        if (!bar->IsActive()) {
            return false;
        }
    }
    return true;
}

Platform::Task<bool> QmMetaHeaderController::OnInstantiate(Platform::CancellationToken ct) {
    // Holds a shared reference in the coroutine frame so that the controller outlives the call;
    // lock gives null instead of throwing when no shared_ptr owns it.
    auto keep = weak_from_this().lock();
    const auto player = Database()->GetOrDefault<Models::PlayerModel>("PlayerModel", "OnInstantiate");
    for (const auto& bar : View->ResourceBars()) {
        const Shared::Option<Models::QmResourceModel> resource = player.GetResource(bar->Id());
        if (!resource.HasValue()) {
            Log::LogError(Logger(), "Resource with ID: " + bar->Id().Value() + " not found in PlayerModel.",
                          "OnInstantiate");
            // A bar whose resource the record lacks is skipped whole: it gets no amount, and its
            // purchase button gets neither id nor listener. The remaining bars are still set up.
            continue;
        }
        UpdateResourceBar(resource.Value());
        bar->PurchaseMoreButton()->SetId(bar->Id());
        bar->PurchaseMoreButton()->AddListener(
            ElementListener::Bind(this, &QmMetaHeaderController::OnResourceButtonPressed));
    }
    // UpdateResourceBar has two overloads, so the cast picks the one that takes the event data and
    // a token.
    resourceSubscription_ = game_->PlayerService->SubscribeToResourceChangedEvent(
        Listener<Models::ResourceChangedData>::Bind(
            this, static_cast<Platform::Task<bool> (QmMetaHeaderController::*)(Models::ResourceChangedData,
                                                                                Platform::CancellationToken)>(
                      &QmMetaHeaderController::UpdateResourceBar)));
    View->SettingsButton()->AddListener(ElementListener::Bind(this, &QmMetaHeaderController::OnSettingsButtonPressed));
    View->DiscordButton()->AddListener(ElementListener::Bind(this, &QmMetaHeaderController::OnDiscordButtonPressed));
    UpdateProfileBar(Database()->GetOrDefault<Models::PlayerModel>("PlayerModel", "OnInstantiate"));
    ViewExtensions::SubscribeToUpdateWithId<Models::PlayerModel>(
        *View, *Database(), "PlayerModel",
        [this](const Models::PlayerModel& model, Platform::CancellationToken) { UpdateProfileBar(model); }, ct);
    co_return true;
}

bool QmMetaHeaderController::SetBarAmount(const Platform::String& id, int32_t amount) {
    ViewRef<IResourceBar> bar = FindResourceBar(View->ResourceBars(), id);
    if (!bar) {
        Log::LogWarning(Logger(), "ResourceBar with ID: " + id.Value() + " not found in MainMenu Header.",
                        "UpdateResourceBar");
        return false;
    }
    // The text is replaced by the new total, not added to: a bar showing 40 that receives 55 shows
    // 55.
    bar->TextElement()->SetText(Platform::Format("{0}", amount));
    return true;
}

bool QmMetaHeaderController::UpdateResourceBar(const Models::QmResourceModel& resource) {
    return SetBarAmount(resource.ID, resource.Amount);
}

Platform::Task<bool> QmMetaHeaderController::UpdateResourceBar(Models::ResourceChangedData data,
                                                               Platform::CancellationToken) {
    return Platform::FromResult(SetBarAmount(data.ResourceId, data.NewAmount));
}

void QmMetaHeaderController::UpdateProfileBar(const Models::PlayerModel& playerModel) {
    ViewRef<IProfileBarFrame> profile = View->ProfileBarFrame();
    profile->PlayerNameText()->SetText(playerModel.Name.IsNull() ? Platform::String("") : playerModel.Name);
    profile->TrophyCountText()->SetText(Platform::Format("{0}", playerModel.Level));
    const auto bar = profile->XPBar();
    // The fill is drawn by moving the right anchor, so the value serves as a fraction of the
    // parent's width: 0.25 ends the bar a quarter of the way across. The vertical anchor is kept.
    bar->SetAnchorMax(Platform::Vector2(playerModel.GetExperiencePercentage(), bar->AnchorMax().y));
    // Some changes reach the record without a resource event (the energy a level-up refills), so
    // the bars follow the record too; a bar the record lacks keeps its text.
    if (!playerModel.Resources.IsNull()) {
        // Inside this loop bar means a resource bar and hides the experience bar declared above.
        for (const auto& bar : View->ResourceBars()) {
            const Shared::Option<Models::QmResourceModel> resource = playerModel.GetResource(bar->Id());
            if (resource.HasValue()) {
                bar->TextElement()->SetText(Platform::Format("{0}", resource.Value().Amount));
            }
        }
    }
}

std::shared_ptr<Services::Engine::IRectTransform> QmMetaHeaderController::GetResourceBarIcon(
    const Platform::String& resourceId) {
    const Shared::Option<ViewRef<IResourceBar>> bar = GetResourceBar(resourceId);
    // Null comes back both for an unknown id and for a bar without an icon, so callers must test
    // the result.
    return bar.HasValue() && bar.Value()->Icon() ? bar.Value()->Icon()->RectTransform() : nullptr;
}

Platform::Task<bool> QmMetaHeaderController::HideHeader(Platform::CancellationToken ct) {
    return View->HideHeaderAnimation()->Animate(ct);
}

Platform::Task<bool> QmMetaHeaderController::ShowHeader(Platform::CancellationToken ct) {
    // Plays the hide animation backwards, so hiding and showing share one animation.
    return View->HideHeaderAnimation()->AnimateInverse(ct);
}

Platform::Task<bool> QmMetaHeaderController::OnSettingsButtonPressed(Platform::String, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    co_return co_await WithCancel(SettingsPopup()->Show(ct), ct, Platform::String("OnSettingsButtonPressed"));
}

Platform::Task<bool> QmMetaHeaderController::OnDiscordButtonPressed(Platform::String, Platform::CancellationToken) {
    Platform::Application::Current().OpenURL(ChatInviteLink);
    return Platform::FromResult(true);
}

Platform::Task<bool> QmMetaHeaderController::OnResourceButtonPressed(Platform::String, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    // A preference never written reads as 0 and counts as an unfinished tutorial, so the press
    // ends here without navigating.
    if (Platform::PreferenceStore::Current().GetInt("ftuecompleted", 0) == 0) {
        co_return false;
    }
    // The pressed button's id is ignored: every resource leads to the same store window.
    co_return co_await WithCancel(NavigateToWindow(Platform::String(MetaWindowIds::QmStore), ct), ct,
                                  Platform::String("OnResourceButtonPressed"));
}

}  // namespace Korvel::Views::Engine
