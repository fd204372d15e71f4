#pragma once

#include <functional>
#include <memory>

#include "foundation/option.h"
#include "meta/meta_frames.h"
#include "meta/qm_view_controller_dependencies.h"
#include "progression/progression_events.h"
#include "views/listener_collection.h"
#include "windows/garage_window.h"
#include "windows/qm_window_services.h"

namespace Korvel::Views::Engine {

class SettingsPopupController;

// Presses the footer button of the window with that view id.
using NavigateToWindowFunction =
    std::function<Platform::Task<bool>(Platform::String windowId, Platform::CancellationToken ct)>;

// The bar across the top of the meta screen: the player's resources, name, level and experience,
// the settings and chat-invite buttons. The board, the garage and the store aim flying rewards at
// its bars and slide it away around full-screen sequences.
class QmMetaHeaderController final : public ViewController<IQmHeaderFrame>,
                                     public IQmMetaHeaderController {
public:
    static constexpr const char* SettingsPopupId = "ISettingsPopup";
    // The outside chat service's invite address.
    static constexpr const char* ChatInviteLink = "https://discord.gg/quellmark";

    QmMetaHeaderController(std::shared_ptr<QmViewControllerDependencies> dependencies,
                           NavigateToWindowFunction navigateToWindow, ViewRef<IQmHeaderFrame> staticView);
    ~QmMetaHeaderController() override;

    Shared::Option<ViewRef<IResourceBar>> GetResourceBar(const Platform::String& id) const;
    ViewRef<IProfileBarFrame> ProfileBarFrame() const { return View->ProfileBarFrame(); }
    ViewRef<IButtonElement> SettingsButton() const { return View->SettingsButton(); }
    ViewRef<IButtonElement> DiscordButton() const { return View->DiscordButton(); }
    std::shared_ptr<SettingsPopupController> SettingsPopup() const;

    Platform::Task<bool> HideHeader(Platform::CancellationToken ct) override;
    Platform::Task<bool> ShowHeader(Platform::CancellationToken ct) override;
    std::shared_ptr<Services::Engine::IRectTransform> XPBar() override { return View->ProfileBarFrame()->XPBar(); }
    std::shared_ptr<Services::Engine::IRectTransform> GetResourceBarIcon(const Platform::String& resourceId) override;
    // The header and every resource bar are active.
    bool IsVisible() const override;

    Platform::Task<bool> OnSettingsButtonPressed(Platform::String id, Platform::CancellationToken ct);
    Platform::Task<bool> OnDiscordButtonPressed(Platform::String id, Platform::CancellationToken ct);
    // Opens the store once the first-time tutorial is over; false before.
    Platform::Task<bool> OnResourceButtonPressed(Platform::String id, Platform::CancellationToken ct);
    // False (with a warning) when no bar shows that resource.
    Platform::Task<bool> UpdateResourceBar(Models::ResourceChangedData data, Platform::CancellationToken ct);
    bool UpdateResourceBar(const Models::QmResourceModel& resource);
    void UpdateProfileBar(const Models::PlayerModel& playerModel);

protected:
    ViewControllerList CreateSubViewControllers() override;
    Platform::Task<bool> OnInstantiate(Platform::CancellationToken ct) override;

private:
    bool SetBarAmount(const Platform::String& id, int32_t amount);

    std::shared_ptr<QmViewControllerDependencies> game_;
    NavigateToWindowFunction NavigateToWindow;
    std::shared_ptr<ListenerSubscription<Models::ResourceChangedData>> resourceSubscription_;
};

}  // namespace Korvel::Views::Engine
