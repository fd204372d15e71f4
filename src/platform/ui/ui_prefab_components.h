#pragma once

namespace Platform::Ui {

// Makes the UI components readable from prefab JSON under their type names. The prefab reader
// calls it once, on first use.
void RegisterPrefabComponents();

}  // namespace Platform::Ui
