#pragma once

namespace Korvel::Views::Engine {

// Makes every template component the framework's and the game's menus read available: the UI
// root's, the animations', the board's, the tutorial's, the garage's, the default menus' and the
// quest list popups'. Each folder registers its own; calling it again does nothing.
void RegisterMenuPrefabComponents();

}  // namespace Korvel::Views::Engine
