#pragma once

namespace Korvel::Views::Engine {

// Makes the animators, sequences, effect frames and notifier badges readable from prefab JSON under their type
// names. An animator's data is the object "AnimationData" with the data's stored fields
// ("TargetValue" also read under its former name "EndValue"). Calling it again does nothing.
void RegisterAnimationPrefabComponents();

}  // namespace Korvel::Views::Engine
