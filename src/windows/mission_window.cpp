/*
 * Builds one tile per unlocked mission and fills its texts, icon and state group from the mission
 * service. InstantiateMissionFrames clones the template, and SetFrameVisuals fills a tile whether
 * it is new, refreshed after a status change or at the end of its countdown. A running mission
 * starts CooldownTimer, which ends by refreshing the tile through SetFrameVisualsFromId. Tiles are
 * found again by mission id, so a tile needs its id and its place in the window's list before it
 * is filled.
 */
#include "windows/mission_window.h"

#include "content/i_asset_service.h"
#include "platform/runtime/format.h"
#include "progression/i_mission_service.h"
#include "windows/store_sections_frames.h"

namespace Korvel::Views::Engine {

namespace {
using Shared::TaskExtension::WithCancel;

// The result refers into `all`, so that list must outlive it; the callers here copy it at once.
// With duplicate ids the first entry wins, and an id without an entry throws.
const Models::MissionConfiguration& ConfigurationOf(const Platform::List<Models::MissionConfiguration>& all,
                                                    const Platform::String& id) {
    for (const auto& configuration : all) {
        if (configuration.Id == id) {
            return configuration;
        }
    }
    throw Platform::InvalidOperationException("Sequence contains no matching element");
}
}  // namespace

// Linear search over the made tiles that skips empty entries. It never returns null, so callers
// use the result unchecked.
Platform::Ref<MissionFrame> MissionWindow::GetMissionFrame(const Platform::String& id) {
    for (const auto& frame : MissionFramesField) {
        if (frame && frame->Id() == id) {
            return frame;
        }
    }
    throw Platform::KeyNotFoundException("The given key '" + id.Value() + "' was not present in the dictionary.");
}

MissionWindowController::MissionWindowController(std::shared_ptr<ViewControllerDependencies> dependencies,
                                                 std::shared_ptr<Services::Engine::ITransform> viewParent,
                                                 float posOffset, std::shared_ptr<QmWindowServices> services)
    : MetaWindowController(std::move(dependencies), MetaWindowIds::Mission, std::move(viewParent), posOffset),
      services_(std::move(services)) {}

Platform::Task<bool> MissionWindowController::OnInstantiate(Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    co_await WithCancel(MetaWindowController::OnInstantiate(ct), ct, Platform::String("OnInstantiate"));
    co_return true;
}

Platform::Task<bool> MissionWindowController::InstantiateMissionFrames(Platform::CancellationToken ct) {
    // Holds the controller alive while the coroutine is suspended, since the code after each
    // co_await still uses its members.
    auto keep = weak_from_this().lock();
    const auto unlocked = co_await WithCancel(services_->MissionService->GetUnlockedMissionModels(ct), ct,
                                              Platform::String("InstantiateMissionFrames"));
    const auto configurations = co_await WithCancel(services_->MissionService->GetAllMissionConfigurations(ct), ct,
                                                    Platform::String("InstantiateMissionFrames"));
    // Tiles are made and filled one after another, in the order of the unlocked list. They are
    // appended without clearing, so a second run would add a second tile per mission while lookups
    // kept finding the first.
    for (const auto& model : unlocked) {
        Platform::Ref<Platform::SceneObject> copy =
            Platform::SceneObject::Instantiate(View->MissionFrameTemplate()->GetSceneObject(), View->MissionCollectionParent());
        copy->SetActive(true);
        Platform::Ref<MissionFrame> frame = copy->GetComponent<MissionFrame>();
        const Models::MissionConfiguration configuration = ConfigurationOf(configurations, model.IdField);
        // Id and list entry come before the fill: for a running mission SetFrameVisuals starts
        // CooldownTimer, which finds its tile through GetMissionFrame and would fail if the tile
        // were not listed.
        frame->SetId(model.IdField);
        View->MissionFrames().push_back(frame);
        co_await SetFrameVisuals(frame, model, configuration, ct);
    }
    co_return true;
}

Platform::Task<bool> MissionWindowController::OnMissionStatusChanged(Platform::String id, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    co_await SetFrameVisualsFromId(id, ct);
    co_return true;
}

Platform::Task<bool> MissionWindowController::SetFrameVisualsFromId(Platform::String id, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    const auto progress = co_await WithCancel(services_->MissionService->GetProgressModel(ct), ct,
                                              Platform::String("SetFrameVisualsFromId"));
    const auto configurations = co_await WithCancel(services_->MissionService->GetAllMissionConfigurations(ct), ct,
                                                    Platform::String("SetFrameVisualsFromId"));
    const Models::MissionModel model = progress.GetMissionModel(id);
    const Models::MissionConfiguration configuration = ConfigurationOf(configurations, id);
    co_await SetFrameVisuals(View->GetMissionFrame(id), model, configuration, ct);
    co_return true;
}

// Parameters are taken by value because the coroutine suspends for the sprite and the completion
// check, when a caller's objects could be gone. Texts change before the first wait and the state
// group after it, so a failing sprite load leaves the old group showing.
Platform::Task<bool> MissionWindowController::SetFrameVisuals(Platform::Ref<MissionFrame> frame, Models::MissionModel model,
                                                              Models::MissionConfiguration configuration,
                                                              Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    frame->SetId(model.IdField);
    // The button carries the mission id too, because OnMissionFramePressed has nothing but an id
    // to tell which mission was pressed.
    frame->MissionButton()->SetId(model.IdField);
    // Equal listeners are kept once: a refilled tile still makes one claim per press.
    frame->MissionButton()->AddListener(ElementListener::Bind(this, &MissionWindowController::OnMissionFramePressed));
    auto localization = LocalizationService();
    frame->TitleText()->SetText(
        Platform::Format("{0} - Level {1}", localization->GetLocalizedTextOrDefault(configuration.Title), model.Level));
    frame->DescriptionText()->SetText(localization->GetLocalizedTextOrDefault(configuration.Description));
    frame->MissionImage()->SpriteRef = co_await WithCancel(AssetService()->LoadSprite(configuration.IconSprite, ct), ct,
                                                           Platform::String("SetFrameVisuals"));
    frame->MissionButton()->SetInteractable(true);
    // Each call below passes exactly one true, so the three groups exclude one another.
    auto show = [&](bool idle, bool running, bool completed) {
        frame->IdleParent()->SetActive(idle);
        frame->InProgressParent()->SetActive(running);
        frame->CompletedParent()->SetActive(completed);
    };
    if (!model.InProgress) {
        show(true, false, false);
        co_return true;
    }
    // The service decides whether a started mission is done; the end time is not compared here.
    // Until it says so, the tile counts down.
    const bool completed = co_await WithCancel(services_->MissionService->HasMissionCompleted(model.IdField, ct), ct,
                                               Platform::String("SetFrameVisuals"));
    if (completed) {
        show(false, false, true);
    } else {
        show(false, true, false);
        (void)CooldownTimer(model.IdField, ct);
    }
    co_return true;
}

// SetFrameVisuals starts this without awaiting it and returns while the countdown runs. Exceptions
// are therefore caught and logged here, as no awaiting code would receive them.
Platform::Task<bool> MissionWindowController::CooldownTimer(Platform::String id, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    try {
        const auto progress = co_await WithCancel(services_->MissionService->GetProgressModel(ct), ct,
                                                  Platform::String("CooldownTimer"));
        // The end time is read once, so a later change to it does not move a countdown already
        // running.
        const Platform::DateTime end = progress.GetMissionModel(id).MissionEndTime;
        Platform::Ref<MissionFrame> frame = View->GetMissionFrame(id);
        // The comparison is strict, so time is still left when a pass begins: with 0.4 s to go the
        // text is made from 1.4 s and reads one second.
        while (end > TimeModel().CurrentTrueTime()) {
            // One second more, cut to whole seconds: a running countdown never reads zero.
            frame->TimerText()->SetText(
                FormatTimeLeft(end - TimeModel().CurrentTrueTime() + Platform::TimeSpan::FromSeconds(1)));
            co_await Platform::Delay(Platform::TimeSpan::FromMilliseconds(1000), ct);
        }
        co_await SetFrameVisualsFromId(id, ct);
    } catch (const Platform::Exception& error) {
        Services::KorvelLoggerExtensions::LogException(Logger(), error, Platform::String("CooldownTimer"));
    } catch (const std::exception& error) {
        Services::KorvelLoggerExtensions::LogError(Logger(), Platform::String(error.what()), "CooldownTimer");
    }
    co_return true;
}

// Returns false for an unknown id, which is logged and claims nothing. True says that the claim
// attempt ended without an exception, not that a reward was granted; the tile is not refilled
// here.
Platform::Task<bool> MissionWindowController::OnMissionFramePressed(Platform::String id, Platform::CancellationToken ct) {
    auto keep = weak_from_this().lock();
    Models::MissionConfiguration configuration;
    if (!services_->MissionService->TryGetMissionConfiguration(id, configuration)) {
        Services::KorvelLoggerExtensions::LogError(Logger(), "MissionService could not find mission with id: " + id,
                                                   "OnMissionFramePressed");
        co_return false;
    }
    co_await WithCancel(services_->MissionService->TryToClaimMissionReward(id, ct), ct,
                        Platform::String("OnMissionFramePressed"));
    co_return true;
}

}  // namespace Korvel::Views::Engine
