#pragma once

namespace Korvel::Views::Engine {

// Makes the view framework's components readable from prefab JSON under their type names (views,
// elements, application listeners, the input module, Draggable and the layout helpers). Call it
// before reading view templates; calling it again does nothing.
void RegisterViewPrefabComponents();

}  // namespace Korvel::Views::Engine
