#pragma once

namespace Korvel::Views::Engine {

// Makes the garage's components (the 3D garage, its frames, the window and the quest info popup)
// readable from prefab JSON; calling it again does nothing.
void RegisterGaragePrefabComponents();

}  // namespace Korvel::Views::Engine
