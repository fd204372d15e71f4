#pragma once

#include "platform/runtime/vector.h"

namespace Platform {

// The engine's rotation quaternion (x, y, z, w). Euler angles are in degrees and applied as the
// engine does: around Z first, then X, then Y.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion Inverse(Quaternion q);
    static float Angle(Quaternion a, Quaternion b);
    // The rotation whose forward (+z) axis points along `forward` and whose up axis lies in the
    // plane of `forward` and `up`; identity for a zero forward, and a turn about x or z when `up`
    // is parallel to it.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = {0, 1, 0});

    // The Euler angles of this rotation, each in [0, 360).
    Vector3 EulerAngles() const;
    Quaternion Normalized() const;

    Quaternion operator*(Quaternion o) const;
    Vector3 operator*(Vector3 v) const;

    constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace Platform
