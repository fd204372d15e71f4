#pragma once

namespace Korvel::Services::Engine {

// Lets scenes hold the attribution and crash-report components. The insights component refers to
// the bootstrap, so the bootstrap's layer registers it beside the bootstrap.
void RegisterMonetizationPrefabComponents();

}  // namespace Korvel::Services::Engine
