#pragma once

namespace Korvel::Views::Engine {

// Registers the template components of the store, car collection, mission and default store
// windows and the purchase popup; once per process.
void RegisterStoreWindowPrefabComponents();

}  // namespace Korvel::Views::Engine
