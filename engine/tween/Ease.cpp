#include "engine/tween/Ease.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace Engine {

namespace {
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;
constexpr float kElasticInOutPeriod = 2.0f * kPi / 4.5f;

// sin and 2^x for the eases. The eases run for every tween every frame; the library versions are exact
// to the last bit, which an ease does not need, and cost several times more. These stay within 2e-7
// (absolute for sin, relative for 2^x) over the arguments the eases pass.

// floor() for the small arguments below, without a library call (plain x86-64 has no rounding
// instruction for it) and without a branch.
int FloorToInt(float x) {
    const int truncated = static_cast<int>(x);
    return truncated - static_cast<int>(static_cast<float>(truncated) > x);
}

// sin(x) for x in [-pi/2, pi/2]: the odd Taylor polynomial to x^11 (error below 6e-8), evaluated in
// pairs of terms so that the chain of dependent operations stays short.
float SinCore(float x) {
    const float y = x * x;
    const float y2 = y * y;
    const float low = 1.0f - y * (1.0f / 6);
    const float mid = (1.0f / 120) - y * (1.0f / 5040);
    const float high = (1.0f / 362880) - y * (1.0f / 39916800);
    return x * (low + y2 * (mid + y2 * high));
}

// sin(x) for any x the eases pass (|x| up to a few hundred).
float Sin(float x) {
    constexpr float kTwoPi = 2.0f * kPi;
    x -= kTwoPi * static_cast<float>(FloorToInt(x * (1.0f / kTwoPi) + 0.5f));  // into [-pi, pi]
    // Into [-pi/2, pi/2] with the same sine, without branches: sin(x) = sin(pi - x).
    x = std::copysign(std::min(std::fabs(x), kPi - std::fabs(x)), x);
    return SinCore(x);
}

// 2^x, within 2e-7 relative for x in [-126, 127]; 0 below.
float Exp2(float x) {
    if (x < -126.0f) return 0.0f;
    if (x > 127.0f) x = 127.0f;
    const int whole = FloorToInt(x);
    // 2^f for f in [0, 1) as sqrt(2) * e^u with u = (f - 1/2) ln 2 in [-0.35, 0.35].
    const float u = (x - static_cast<float>(whole) - 0.5f) * 0.69314718f;
    const float u2 = u * u;
    const float low = 1.0f + u;
    const float mid = 0.5f + u * (1.0f / 6);
    const float high = (1.0f / 24) + u * (1.0f / 120) + u2 * (1.0f / 720);
    const float e = low + u2 * (mid + u2 * high);
    const auto bits = static_cast<uint32_t>(whole + 127) << 23;
    return 1.41421356f * e * std::bit_cast<float>(bits);
}

float BounceOut(float t) {
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return k * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

float Pow(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

// In, out and in-out of the power eases t^n.
float PowerIn(float t, int n) {
    return Pow(t, n);
}
float PowerOut(float t, int n) {
    return 1 - Pow(1 - t, n);
}
float PowerInOut(float t, int n) {
    return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

// One function per ease, in the enumeration's order.
namespace curves {
float Linear(float t) {
    return t;
}

float InSine(float t) {
    return 1 - SinCore((1 - t) * (kPi / 2));
}

float OutSine(float t) {
    return SinCore(t * (kPi / 2));
}

float InOutSine(float t) {
    const float s = SinCore(t * (kPi / 2));  // (1 - cos(pi t)) / 2 = sin(pi t / 2)^2
    return s * s;
}

float InQuad(float t) {
    return PowerIn(t, 2);
}

float OutQuad(float t) {
    return PowerOut(t, 2);
}

float InOutQuad(float t) {
    return PowerInOut(t, 2);
}

float InCubic(float t) {
    return PowerIn(t, 3);
}

float OutCubic(float t) {
    return PowerOut(t, 3);
}

float InOutCubic(float t) {
    return PowerInOut(t, 3);
}

float InQuart(float t) {
    return PowerIn(t, 4);
}

float OutQuart(float t) {
    return PowerOut(t, 4);
}

float InOutQuart(float t) {
    return PowerInOut(t, 4);
}

float InQuint(float t) {
    return PowerIn(t, 5);
}

float OutQuint(float t) {
    return PowerOut(t, 5);
}

float InOutQuint(float t) {
    return PowerInOut(t, 5);
}

float InExpo(float t) {
    return t == 0 ? 0 : Exp2(10 * t - 10);
}

float OutExpo(float t) {
    return t == 1 ? 1 : 1 - Exp2(-10 * t);
}

float InOutExpo(float t) {
    if (t == 0 || t == 1) return t;
    return t < 0.5f ? Exp2(20 * t - 10) / 2 : (2 - Exp2(-20 * t + 10)) / 2;
}

float InCirc(float t) {
    return 1 - std::sqrt(1 - t * t);
}

float OutCirc(float t) {
    return std::sqrt(1 - (t - 1) * (t - 1));
}

float InOutCirc(float t) {
    return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                    : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
}

float InBack(float t) {
    return (kBackOvershoot + 1) * t * t * t - kBackOvershoot * t * t;
}

float OutBack(float t) {
    float u = t - 1;
    return 1 + (kBackOvershoot + 1) * u * u * u + kBackOvershoot * u * u;
}

float InOutBack(float t) {
    constexpr float c = kBackInOutOvershoot;
    if (t < 0.5f) return (4 * t * t * ((c + 1) * 2 * t - c)) / 2;
    float u = 2 * t - 2;
    return (u * u * ((c + 1) * u + c) + 2) / 2;
}

float InElastic(float t) {
    if (t == 0 || t == 1) return t;
    return -Exp2(10 * t - 10) * Sin((t * 10 - 10.75f) * kElasticPeriod);
}

float OutElastic(float t) {
    if (t == 0 || t == 1) return t;
    return Exp2(-10 * t) * Sin((t * 10 - 0.75f) * kElasticPeriod) + 1;
}

float InOutElastic(float t) {
    if (t == 0 || t == 1) return t;
    if (t < 0.5f) return -(Exp2(20 * t - 10) * Sin((20 * t - 11.125f) * kElasticInOutPeriod)) / 2;
    return Exp2(-20 * t + 10) * Sin((20 * t - 11.125f) * kElasticInOutPeriod) / 2 + 1;
}

float InBounce(float t) {
    return 1 - BounceOut(1 - t);
}

float OutBounce(float t) {
    return BounceOut(t);
}

float InOutBounce(float t) {
    return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2;
}
}  // namespace curves

constexpr EaseFunction kEaseFunctions[kEaseCount] = {
    curves::Linear,      curves::InSine,     curves::OutSine,      curves::InOutSine, curves::InQuad,
    curves::OutQuad,     curves::InOutQuad,  curves::InCubic,      curves::OutCubic,  curves::InOutCubic,
    curves::InQuart,     curves::OutQuart,   curves::InOutQuart,   curves::InQuint,   curves::OutQuint,
    curves::InOutQuint,  curves::InExpo,     curves::OutExpo,      curves::InOutExpo, curves::InCirc,
    curves::OutCirc,     curves::InOutCirc,  curves::InBack,       curves::OutBack,   curves::InOutBack,
    curves::InElastic,   curves::OutElastic, curves::InOutElastic, curves::InBounce,  curves::OutBounce,
    curves::InOutBounce,
};
}  // namespace

EaseFunction EaseFunctionOf(Ease ease) {
    int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kEaseFunctions[i] : curves::Linear;
}

float EvaluateEase(Ease ease, float t) {
    return EaseFunctionOf(ease)(Clamp01(t));
}

const char* ToString(Ease ease) {
    static const char* const names[kEaseCount] = {
        "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce",  "InOutBounce"};
    int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? names[i] : "Unknown";
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float time, const Keyframe& k) { return time < k.time; });
    keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    float s = (time - a.time) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace Engine
