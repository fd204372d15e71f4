#pragma once

#include <cstdint>

namespace Platform {

// Counts the changes that move, reparent, show, hide, add or free scene objects and components, so
// that caches derived from them (the UI ray-caster's rectangles) can tell when they are stale. Any
// change anywhere bumps it; a cache compares the value it was built at.
//
// A change made through `SceneObject::MarkChanged` also records on the object and its ancestors
// when their subtree last changed, so a cache can redo only the subtrees that did; a plain `Bump`
// tells no object and counts as a change everywhere.
class SceneChangeStamp {
public:
    static std::uint64_t Current() { return Value(); }
    static void Bump() { LastUnplaced() = ++Value(); }
    // A change whose objects are marked by the caller.
    static std::uint64_t BumpPlaced() { return ++Value(); }
    // The last change that marked no object.
    static std::uint64_t LastUnplacedChange() { return LastUnplaced(); }

private:
    static std::uint64_t& Value() {
        static std::uint64_t value = 1;
        return value;
    }
    static std::uint64_t& LastUnplaced() {
        static std::uint64_t value = 1;
        return value;
    }
};

}  // namespace Platform
