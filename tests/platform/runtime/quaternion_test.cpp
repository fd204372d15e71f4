/*
 * Checks rotation order, angle extraction and inversion of Quaternion, comparing vectors within a
 * small tolerance because the results go through floating-point trigonometry.
 */
#include "platform/runtime/quaternion.h"

#include <gtest/gtest.h>

namespace {

using Platform::Quaternion;
using Platform::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(Quaternion, EulerRotatesAroundZThenXThenY) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
        const char* what;
    };
    // Each mixed row fails if the order changes. For {90, 90, 0}, pitch first turns up to forward
    // and yaw then turns forward to right; yaw first would leave up alone and end at forward.
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}, "yaw turns forward to right"},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}, "pitch turns up to forward"},
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}, "X before Y"},
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}, "Z before X"},
        {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}, "identity"},
    };
    for (const Case& c : cases) {
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected, c.what);
    }
}

TEST(Quaternion, EulerAnglesRoundTripInZeroTo360) {
    // Negative angles wrap, so -10 returns as 350. At pitch 90, yaw and roll share one axis, and
    // the expected split gives the whole 30 to yaw.
    const Vector3 cases[][2] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{90, 30, 0}, {90, 30, 0}},
    };
    for (const auto& c : cases) {
        ExpectNear(Quaternion::Euler(c[0]).EulerAngles(), c[1], "round trip");
    }
}

TEST(Quaternion, InverseUndoesRotation) {
    const Quaternion q = Quaternion::Euler(12, 34, 56);
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3}, "inverse");
    EXPECT_NEAR(Quaternion::Angle(q, q), 0, 1e-3f);
}

}  // namespace
