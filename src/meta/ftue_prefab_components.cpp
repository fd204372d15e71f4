/*
 * Forwards one call to the input blocker's registration first, then to the intro's.
 */
#include "meta/ftue_prefab_components.h"

#include "meta/input_blocker_frame.h"
#include "meta/intro_frame.h"

namespace Korvel::Views::Engine {

void RegisterFtuePrefabComponents() {
    RegisterInputBlockerPrefabComponents();
    RegisterIntroPrefabComponents();
}

}  // namespace Korvel::Views::Engine
