#pragma once

#include <cstdint>

namespace Platform {

// Counts the changes that move, reparent, show, hide, add or free scene objects and components, so
// that caches derived from them (the UI ray-caster's rectangles) can tell when they are stale. Any
// change anywhere bumps it; a cache compares the value it was built at.
class SceneChangeStamp {
public:
    static std::uint64_t Current() { return Value(); }
    static void Bump() { ++Value(); }

private:
    static std::uint64_t& Value() {
        static std::uint64_t value = 1;
        return value;
    }
};

}  // namespace Platform
