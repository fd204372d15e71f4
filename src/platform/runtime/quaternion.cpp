/*
 * Builds, combines and converts rotation quaternions, taking and returning degrees but computing
 * in radians. The products and Angle count on unit-length operands and never normalise them, while
 * EulerAngles normalises a copy first. Euler and EulerAngles share one Y * X * Z composition, so a
 * change of order in one must be mirrored in the other. Where a length is divided by, a zero one
 * yields the identity.
 */
#include "platform/runtime/quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform {

namespace {

constexpr float DegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float RadToDeg = 180.0f / std::numbers::pi_v<float>;

float Wrap360(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and the shift makes it 270.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) {
        wrapped += 360.0f;
    }
    // fmod of a tiny negative gives 360 after the shift; the engine reports 0.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const float hx = xDegrees * DegToRad * 0.5f;
    const float hy = yDegrees * DegToRad * 0.5f;
    const float hz = zDegrees * DegToRad * 0.5f;
    const Quaternion qx(std::sin(hx), 0, 0, std::cos(hx));
    const Quaternion qy(0, std::sin(hy), 0, std::cos(hy));
    const Quaternion qz(0, 0, std::sin(hz), std::cos(hz));
    // The rightmost factor acts first on a vector. Euler(0, 90, 0) gives about (0, 0.707, 0,
    // 0.707).
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const float length = axis.Magnitude();
    if (length == 0) {
        return Identity();
    }
    const Vector3 n = axis / length;
    const float half = degrees * DegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (norm == 0) {
        return Identity();
    }
    // Dividing by the squared length keeps this right for non-unit input: (0, 0, 0, 2) gives w = 2
    // / 4 = 0.5.
    return {-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign is dropped; the cap stops rounding from pushing
    // acos out of its domain.
    const float dot = std::min(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f);
    // Turns under about 0.16 degrees report exactly 0.
    return dot > 0.999999f ? 0.0f : std::acos(dot) * 2.0f * RadToDeg;
}

Quaternion Quaternion::Normalized() const {
    const float norm = std::sqrt(x * x + y * y + z * z + w * w);
    if (norm == 0) {
        return Identity();
    }
    return {x / norm, y / norm, z / norm, w / norm};
}

Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // No turn, the common case in a UI's transforms: the formula below would give v exactly.
    if (x == 0 && y == 0 && z == 0) {
        return v;
    }
    const Vector3 u(x, y, z);
    // Two cross products stand in for q * v * Inverse(q); the shortcut holds for unit length only.
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const float length = forward.Magnitude();
    if (length < 1e-6f) {
        return Identity();
    }
    const Vector3 f = forward / length;
    Vector3 r = Vector3::Cross(up, f);
    if (r.Magnitude() < 1e-6f) {
        // Looking straight along `up`: any right axis will do, take the one nearest world x.
        r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(0, 0, -f.y), f);
        if (r.Magnitude() < 1e-6f) {
            r = {1, 0, 0};
        }
    }
    r = r / r.Magnitude();
    // Derived again from f and r, so it is perpendicular to forward even when `up` is not.
    const Vector3 u = Vector3::Cross(f, r);
    // The matrix with columns right, up, forward, as a quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // The divisor s is four times a component that is not near zero: trace equals 4w² - 1, so a
    // positive one means |w| > 0.5, and otherwise the largest of x, y and z serves. Facing (0, 0,
    // -1) has the diagonal -1, 1, -1, so s = 4 and the result is (0, 1, 0, 0).
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Vector3 Quaternion::EulerAngles() const {
    const Quaternion q = Normalized();
    // Rotation matrix entries of R = Ry * Rx * Rz, the composition Euler builds.
    const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const float m02 = 2 * (q.x * q.z + q.y * q.w);
    const float m12 = 2 * (q.y * q.z - q.x * q.w);
    const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    const float m10 = 2 * (q.x * q.y + q.z * q.w);
    const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    const float m20 = 2 * (q.x * q.z - q.y * q.w);
    // Rounding can carry the entry just past 1, where asin would give NaN.
    const float sinX = std::clamp(-m12, -1.0f, 1.0f);
    // asin covers only -90 to 90, so Euler(120, 0, 0) reads back as about (60, 180, 180), the same
    // rotation.
    float ex = std::asin(sinX);
    float ey = 0;
    float ez = 0;
    // Near the poles cos X vanishes and both atan2 calls would see almost (0, 0). Euler(90, 30,
    // 10) reads back as about (90, 20, 0).
    if (std::fabs(sinX) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: Y and Z turn about one axis; the engine puts it all in Y.
        ey = std::atan2(-m20, m00);
    }
    return {Wrap360(ex * RadToDeg), Wrap360(ey * RadToDeg), Wrap360(ez * RadToDeg)};
}

}  // namespace Platform
