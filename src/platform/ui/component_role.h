#pragma once

#include <cstdint>

namespace Platform {
class Component;
}

namespace Platform::Ui {

// What the UI's walks over a scene (the hit test, the drawing) need to know of a component's
// type, worked out once per type: casts across the shared libraries cost more than the rest of a
// walk, and most components are none of these.
enum ComponentRole : std::uint8_t {
    NoRole = 0,
    GroupRole = 1,
    CanvasRole = 2,
    RaycasterRole = 4,
    ScrollRole = 8,
    GraphicRole = 16,
};

std::uint8_t RoleOf(const Component& component);

}  // namespace Platform::Ui
