/*
 * Checks the easing functions and keyed curves that shape tween progress. A table pins each ease
 * at its start, middle and end, and the ones built on sine and powers of two are also compared
 * with the standard library over the whole range. Another test holds the batch versions to the
 * same bits as the single-value function, so a tween gives the same result whichever path
 * evaluates it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/EaseCurves.h"

using namespace Engine;

namespace {
// One row of the table below. Two relations help when checking a row: each In and Out pair adds up
// to 1, as with 0.25 and 0.75 for the quadratic ones, and the InOut rows pass through 0.5.
struct EaseCase {
    Ease ease;
    float atHalf;
};

// Values at t = 0.5 worked out by hand from each curve's formula.
const EaseCase kEases[] = {
    {Ease::Linear, 0.5f},       {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
    {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.1339746f},    {Ease::OutCirc, 0.8660254f},
    {Ease::InOutCirc, 0.5f},    {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
    {Ease::InOutBack, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f}, {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
    {Ease::InOutBounce, 0.5f},
};
}  // namespace

TEST(Ease, EveryEaseStartsAtZeroEndsAtOneAndPassesItsHalfwayValue) {
    // A new ease without a row stops the build here, so it cannot go untested unnoticed.
    static_assert(std::size(kEases) == kEaseCount, "every ease has a row");
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(ToString(c.ease));
        EXPECT_NEAR(EvaluateEase(c.ease, 0.0f), 0.0f, 1e-6f);
        // The tolerance is looser than at the ends because the table's values are rounded to seven
        // decimals.
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(EvaluateEase(c.ease, 1.0f), 1.0f, 1e-6f);
    }
}

TEST(Ease, ProgressOutsideTheUnitRangeIsClamped) {
    // Unclamped, the formula 1 - (1 - t)^2 would give -3 at t = -1 and fall back to 0 at t = 2.
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutQuad, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutQuad, 2.0f), 1.0f);
}

TEST(Ease, TheDefaultIsOutQuad) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST(AnimationCurve, InterpolatesBetweenKeysAndHoldsOutsideThem) {
    // The arguments are start time, start value, end time, end value. The line has slope 2, so
    // 0.25 gives 0.5; outside the keys the end values hold, where extending the line would give -2
    // and 10.
    AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 2);
    EXPECT_FLOAT_EQ(line.Evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(line.Evaluate(5), 2);

    AnimationCurve s = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(s.Evaluate(0.5f), 0.5f);
    // For comparison, a cubic with flat ends gives 3 * 0.01 - 2 * 0.001 = 0.028 here, well under
    // the straight line's 0.1.
    EXPECT_LT(s.Evaluate(0.1f), 0.1f);  // flat start

    AnimationCurve peak;
    // The keys are added out of order on purpose: the curve must sort them by time, or the key at
    // 0.5 would not be found in the middle.
    peak.AddKey({1, 0, 0, 0});
    peak.AddKey({0, 0, 0, 0});
    peak.AddKey({0.5f, 1, 0, 0});
    ASSERT_EQ(peak.Keys().size(), 3u);
    EXPECT_FLOAT_EQ(peak.Keys()[1].time, 0.5f);
    EXPECT_FLOAT_EQ(peak.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(peak.Evaluate(0.25f), 0.5f);
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0);
}

TEST(Ease, TheTrigonometricAndExponentialEasesMatchTheirFormulas) {
    // The eases use their own sine and 2^x; compared here against the standard library's, everywhere.
    constexpr double pi = 3.14159265358979323846;
    struct Case {
        Ease ease;
        // A plain function pointer is enough because the lambdas below capture nothing; they can
        // read pi without a capture since it is constexpr.
        double (*reference)(double t);
    };
    const Case cases[] = {
        {Ease::InSine, [](double t) { return 1 - std::cos(t * pi / 2); }},
        {Ease::OutSine, [](double t) { return std::sin(t * pi / 2); }},
        {Ease::InOutSine, [](double t) { return -(std::cos(pi * t) - 1) / 2; }},
        {Ease::InExpo, [](double t) { return t == 0 ? 0 : std::exp2(10 * t - 10); }},
        {Ease::OutExpo, [](double t) { return t == 1 ? 1 : 1 - std::exp2(-10 * t); }},
        {Ease::InElastic,
         [](double t) {
             // The ends are set by hand because the formula misses them: at t = 0 it gives about
             // -0.0005, far outside the tolerance used below.
             return t == 0 || t == 1 ? t
                                     : -std::exp2(10 * t - 10) * std::sin((t * 10 - 10.75) * (2 * pi / 3));
         }},
        {Ease::OutElastic,
         [](double t) {
             return t == 0 || t == 1 ? t : std::exp2(-10 * t) * std::sin((t * 10 - 0.75) * (2 * pi / 3)) + 1;
         }},
        {Ease::InOutElastic,
         [](double t) {
             if (t == 0 || t == 1) return t;
             const double s = std::sin((20 * t - 11.125) * (2 * pi / 4.5));
             // The two halves mirror each other around t = 0.5, the first scaled to end at 0.5 and
             // the second to finish at 1.
             return t < 0.5 ? -(std::exp2(20 * t - 10) * s) / 2 : std::exp2(-20 * t + 10) * s / 2 + 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.ease));
        for (int i = 0; i <= 1000; ++i) {
            // The reference gets this same float, widened to double, so rounding of t itself does
            // not count as a difference.
            const float t = static_cast<float>(i) / 1000.0f;
            ASSERT_NEAR(EvaluateEase(c.ease, t), c.reference(t), 1e-6) << "t = " << t;
        }
    }
}

TEST(Ease, EasingManyValuesAtOnceGivesTheSameBitsAsOneByOne) {
    // The tween update eases whole runs of tweens four at a time; 103 values also leave a remainder.
    std::vector<float> ts(103);
    // Dividing by 102 makes the 103 values run from 0 to 1 with both ends included. They fill 25
    // groups of four and leave three over.
    for (size_t i = 0; i < ts.size(); ++i) ts[i] = static_cast<float>(i) / 102.0f;
    for (int e = 0; e < kEaseCount; ++e) {
        const auto ease = static_cast<Ease>(e);
        SCOPED_TRACE(ToString(ease));
        std::vector<float> batch = ts;
        // The batch function overwrites its input with the results, so ts is kept apart to feed
        // the single-value calls. The table is indexed by the enum's value, so its order must
        // follow the enum.
        detail::ease::kCurveOver[static_cast<size_t>(e)](batch.data(), batch.size());
        for (size_t i = 0; i < ts.size(); ++i) {
            // Comparing bits is stricter than comparing floats, which would treat 0 and -0 as
            // equal.
            ASSERT_EQ(std::bit_cast<uint32_t>(batch[i]), std::bit_cast<uint32_t>(EvaluateEase(ease, ts[i])))
                << "t = " << ts[i];
        }
    }
}
