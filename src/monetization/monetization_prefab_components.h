#pragma once

namespace Korvel::Services::Engine {

// Lets scenes hold the attribution, crash-report and insights components.
void RegisterMonetizationPrefabComponents();

}  // namespace Korvel::Services::Engine
