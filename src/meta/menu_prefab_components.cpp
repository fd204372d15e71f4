/*
 * Calls the registration functions of the separate component groups in one place, so a menu's
 * prefab can be read after a single call; a new group has to be added to this list.
 */
#include "meta/menu_prefab_components.h"

#include "merge/merge_board_frames.h"
#include "meta/default_meta_menu.h"
#include "meta/ftue_prefab_components.h"
#include "meta/quest_list_popups.h"
#include "views/ui_root.h"
#include "windows/garage_prefab_components.h"

namespace Korvel::Views::Engine {

void RegisterMenuPrefabComponents() {
    RegisterControllerPrefabComponents();
    RegisterMergePrefabComponents();
    RegisterFtuePrefabComponents();
    RegisterGaragePrefabComponents();
    RegisterDefaultMetaMenuPrefabComponents();
    RegisterQuestListPopupPrefabComponents();
}

}  // namespace Korvel::Views::Engine
