/*
 * A plain colour value with a few constants, usable in constant expressions.
 */
#pragma once

namespace Platform {

// The engine's RGBA colour, components in 0..1.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    // Leaves alpha at 0, whereas the constructor below defaults to an opaque 1.
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // Compares the floats exactly, without tolerance.
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace Platform
