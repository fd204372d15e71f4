/*
 * Provides 2-D and 3-D float vectors as plain values whose operators work component by component
 * and return new vectors. The compound operators go through the plain ones, so the arithmetic
 * stands in one place. All of it can run at compile time except the functions that need std::sqrt.
 */
#pragma once

#include <cmath>

namespace Platform {

// The engine's 2-D vector: two floats, passed by value.
struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // s must not be zero: it is not checked, and IEEE floats would give infinities or NaN.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    // Component-wise product, as the engine's Scale.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Each axis has its own t, and t is not clamped: from {0, 0} to {10, 20} with t {0.5, 2} gives
    // {5, 40}, past the end on y.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) {
        return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
    }
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing lengths; compare it with a squared limit. {3, 4}
    // gives 25 here and 5 from Magnitude.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }

    // Exact comparison without tolerance, so values that differ only by rounding are unequal.
    constexpr bool operator==(const Vector2&) const = default;
};
// A free function, because a member operator cannot have the float on its left.
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

// The engine's 3-D vector.
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Explicit, so a 2-D vector does not turn into a 3-D one unnoticed; XY() goes back and drops
    // z.
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }

    constexpr Vector2 XY() const { return {x, y}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping a and b flips the sign: {1, 0, 0} with {0, 1, 0} gives {0, 0, 1}.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    float Magnitude() const { return std::sqrt(Dot(*this, *this)); }

    constexpr bool operator==(const Vector3&) const = default;
};
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

}  // namespace Platform
