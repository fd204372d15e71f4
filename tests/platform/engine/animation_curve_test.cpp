/*
 * Checks how animation curves are evaluated between, on and outside their keys, and how they are
 * read from JSON. Expected values are worked out by hand from the cubic Hermite formula, except in
 * the last test, which compares a two-key curve with a longer curve sharing its first segment.
 * Empty, single-key and non-finite inputs have fixed answers that the tests pin down.
 */
#include "platform/engine/animation_curve.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/runtime/exception.h"

namespace {

using Platform::AnimationCurve;
using Platform::Keyframe;
using Platform::WrapMode;

TEST(AnimationCurve, HermiteSegmentsFollowKeysAndTangents) {
    // Keys are written as time, value, in tangent, out tangent. This line rises by 5 per unit of
    // time, hence 2.5 at 0.5.
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 10);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // A key with an overshooting out tangent, then a step segment.
    const AnimationCurve shaped({Keyframe{0, 0, 0, 4},
                                 Keyframe{1, 1, 0, std::numeric_limits<float>::infinity()},
                                 Keyframe{2, 5, 0, 0}});
    struct Case {
        const AnimationCurve* curve;
        float time;
        float expected;
    } cases[] = {
        {&linear, 0, 0},
        {&linear, 0.5F, 2.5F},
        {&linear, 2, 10},
        {&ease, 0.5F, 0.5F},
        {&ease, 0.25F, 0.15625F},                           // smoothstep: 3t² − 2t³
        {&shaped, 0.5F, 0.5F * 0 + 0.125F * 4 + 0.5F * 1},  // h00·0 + h10·4 + h01·1 (h11 term is 0)
        {&shaped, 1.5F, 1},                                 // infinite tangent: holds the left key
        {&shaped, 2, 5},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.curve->Evaluate(c.time), c.expected, 1e-5F) << "t=" << c.time;
    }
}

TEST(AnimationCurve, WrapModesOutsideTheKeys) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(-3), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(7.5F), 1);
    // The two ends wrap independently. Loop takes 2.25 to 0.25; PingPong mirrors -0.25 to 0.25 and
    // -1.25 to 0.75. Looping would also give 0.75 for -1.25, so -0.25 is the case that tells the
    // modes apart.
    curve.PostWrapMode = WrapMode::Loop;
    curve.PreWrapMode = WrapMode::PingPong;
    EXPECT_NEAR(curve.Evaluate(2.25F), 0.25F, 1e-5F);
    EXPECT_NEAR(curve.Evaluate(-0.25F), 0.25F, 1e-5F);
    EXPECT_NEAR(curve.Evaluate(-1.25F), 0.75F, 1e-5F);
}

TEST(AnimationCurve, DegenerateCurvesAnswerWithoutNaN) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5F), 0);
    EXPECT_EQ(AnimationCurve({Keyframe{1, 3, 0, 0}}).Evaluate(9), 3);
    const AnimationCurve curve = AnimationCurve::Linear(0, 2, 1, 4);
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 2);
    // Positive infinity gives the first key's value, 2, and not the last key's 4, unlike a large
    // finite time, which is held at the end.
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::infinity()), 2);
}

TEST(AnimationCurve, ReadsBothKeyFormsAndWrapNames) {
    const AnimationCurve curve = AnimationCurve::FromJson(nlohmann::ordered_json::parse(
        R"({"Keys": [[1, 1, 1, 1], {"Time": 0, "Value": 0, "OutTangent": 1}], "PostWrapMode": "PingPong",
            "PreWrapMode": 1})"));
    ASSERT_EQ(curve.Keys().size(), 2U);
    // The JSON lists the key at time 1 first, so this also proves that keys are sorted by time.
    // Fields left out of the object form, here the in tangent, read as 0.
    EXPECT_EQ(curve.Keys()[0], (Keyframe{0, 0, 0, 1}));
    EXPECT_EQ(curve.PostWrapMode, WrapMode::PingPong);
    EXPECT_EQ(curve.PreWrapMode, WrapMode::Loop);
    // In turn: an array key with three numbers, a time that is not a number, an unknown wrap name,
    // and a root that is not an object.
    for (const char* bad : {R"({"Keys": [[1, 2, 3]]})", R"({"Keys": [["a", 1]]})",
                            R"({"PostWrapMode": "Once"})", R"([1, 2])"}) {
        EXPECT_THROW(AnimationCurve::FromJson(nlohmann::ordered_json::parse(bad)), Platform::FormatException)
            << bad;
    }
}

}  // namespace

namespace {

TEST(AnimationCurve, ATwoKeyCurveAnswersBitForBitWhatTheSameSegmentAnswersInALongerCurve) {
    const float inf = std::numeric_limits<float>::infinity();
    // A straight line, an ease, uneven tangents, a step, and two keys at the same time, where the
    // segment has no length to divide by.
    const Keyframe shapes[][2] = {
        {{0, 0, 0, 1}, {1, 1, 1, 0}},
        {{0, 0, 0, 0}, {1, 1, 0, 0}},
        {{-0.3F, 2.5F, 0, -7.25F}, {0.9F, -1.125F, 3.5F, 0}},
        {{0, 1, 0, inf}, {1, 3, 0, 0}},
        {{0.25F, 1, 0, 2}, {0.25F, 3, 0, 0}},
    };
    for (const auto& shape : shapes) {
        const AnimationCurve pair({shape[0], shape[1]});
        // A third key beyond the span leaves the segment between the first two as it is.
        const AnimationCurve longer({shape[0], shape[1], Keyframe{shape[1].Time + 5, 9, 0, 0}});
        // Runs from 10 % of the span before the first key to 10 % after the second. The tail is
        // skipped below, since there the longer curve is already heading for its third key.
        for (int step = -20; step <= 220; ++step) {
            const float time = shape[0].Time + (shape[1].Time - shape[0].Time) * static_cast<float>(step) / 200.0F;
            if (time > shape[1].Time) {
                continue;
            }
            const float expected = longer.Evaluate(time);
            const float answered = pair.Evaluate(time);
            // Comparing bits is stricter than comparing floats: it tells 0 from -0 and lets two
            // identical NaNs count as equal.
            EXPECT_EQ(std::bit_cast<uint32_t>(answered), std::bit_cast<uint32_t>(expected))
                << "t=" << time << " " << answered << " vs " << expected;
        }
    }
    const AnimationCurve pair({Keyframe{0, 0, 0, 1}, Keyframe{1, 1, 1, 0}});
    EXPECT_EQ(pair.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0) << "non-finite: the first key";
    EXPECT_EQ(pair.Evaluate(-inf), 0);
}

}  // namespace
