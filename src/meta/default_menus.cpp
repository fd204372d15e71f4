/*
 * Attaches the back button of the core game menu once the base class has instantiated it, and
 * answers a press by asking for a change to the meta game menu.
 */
#include "meta/default_menus.h"

namespace Korvel::Views::Engine {

Platform::Task<bool> CoreGameMenuController::OnInstantiate(Platform::CancellationToken ct) {
    co_await MenuController::OnInstantiate(ct);
    View->BackToMenuButton()->AddListener(ElementListener::Bind(this, &CoreGameMenuController::LoadMainMenu));
    co_return true;
}

Platform::Task<bool> CoreGameMenuController::LoadMainMenu(Platform::String, Platform::CancellationToken) {
    ChangeMenu<MetaGameMenuController>();
    return Platform::FromResult(true);
}

}  // namespace Korvel::Views::Engine
