/*
 * Maps a component to a bit set of the UI roles its dynamic type plays. The first component of a
 * type pays for five casts, and later ones of that type need a single map lookup.
 */
#include "platform/ui/component_role.h"

#include <typeinfo>
#include <unordered_map>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/scroll_rect.h"

namespace Platform::Ui {

std::uint8_t RoleOf(const Component& component) {
    static std::unordered_map<const std::type_info*, std::uint8_t> roles;
    const std::type_info* type = &typeid(component);
    auto found = roles.find(type);
    if (found == roles.end()) {
        std::uint8_t role = NoRole;
        // Each base is tested on its own, because a type may match several and the bits add up:
        // CanvasRole with GraphicRole gives 2 + 16 = 18.
        role |= dynamic_cast<const CanvasGroup*>(&component) != nullptr ? GroupRole : NoRole;
        role |= dynamic_cast<const Canvas*>(&component) != nullptr ? CanvasRole : NoRole;
        role |= dynamic_cast<const GraphicRaycaster*>(&component) != nullptr ? RaycasterRole : NoRole;
        role |= dynamic_cast<const ScrollRect*>(&component) != nullptr ? ScrollRole : NoRole;
        role |= dynamic_cast<const Graphic*>(&component) != nullptr ? GraphicRole : NoRole;
        found = roles.emplace(type, role).first;
    }
    return found->second;
}

}  // namespace Platform::Ui
