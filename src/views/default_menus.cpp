/*
 * Connects the buttons of the two default menus and gives the meta menu its merge window. Each
 * controller binds its listeners in OnInstantiate once the base step has finished; a click then
 * asks ChangeMenu for the other menu or slides the meta windows.
 */
#include "views/default_menus.h"

#include "content/component_wrappers.h"
#include "merge/merge_board_controller.h"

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

Platform::Task<bool> MetaGameMenuController::OnInstantiate(Platform::CancellationToken ct) {
    co_await MenuController::OnInstantiate(ct);
    View->PlayButton()->AddListener(ElementListener::Bind(this, &MetaGameMenuController::LoadCoreGame));
    // The board button is optional, and a menu without one still gets its play button.
    if (ViewRef<IButtonElement> board = View->BoardButton()) {
        board->AddListener(ElementListener::Bind(this, &MetaGameMenuController::ShowBoard));
    }
    co_return true;
}

ViewControllerList MetaGameMenuController::CreateSubViewControllers() {
    const Platform::Ref<Platform::RectTransform> windows = View->WindowParent();
    // Without a window parent there is nowhere to place the merge window, so the menu gets no
    // sub-controllers.
    if (!windows) {
        return {};
    }
    return {std::make_shared<MetaMergeWindowController>(
        Dependencies,
        std::make_shared<Services::Engine::EngineRectTransformWrapper>(Platform::Ref<Platform::Transform>(windows)), 1.0f)};
}

Platform::Task<bool> MetaGameMenuController::ShowBoard(Platform::String, Platform::CancellationToken) {
    if (const Platform::Ref<Platform::RectTransform> windows = View->WindowParent()) {
        // Sets a fixed position instead of adding to the current one, so pressing again changes
        // nothing: a parent 1080 wide goes to x = -1080 each time.
        windows->SetAnchoredPosition(Platform::Vector2(-windows->GetRect().width, 0));
    }
    return Platform::FromResult(true);
}

Platform::Task<bool> MetaGameMenuController::LoadCoreGame(Platform::String, Platform::CancellationToken) {
    ChangeMenu<CoreGameMenuController>();
    return Platform::FromResult(true);
}

}  // namespace Korvel::Views::Engine
