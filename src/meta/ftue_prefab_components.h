#pragma once

namespace Korvel::Views::Engine {

// The tutorial's template components: the intro, the input blocker and its character frames.
void RegisterFtuePrefabComponents();

}  // namespace Korvel::Views::Engine
