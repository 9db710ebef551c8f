// The ease curves themselves, inline so that the tween update can evaluate them without a call.
// Internal to the tween library; Ease.h is the public face. Every function takes t in [0, 1].
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace Engine::detail::ease {

inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
inline constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;
inline constexpr float kElasticInOutPeriod = 2.0f * kPi / 4.5f;

// sin and 2^x for the eases. The eases run for every tween every frame; the library versions are exact
// to the last bit, which an ease does not need, and cost several times more. Over the arguments the
// eases pass (|x| up to 25 for sin), sin stays within 1e-6 absolute and 2^x within 3e-7 relative.

// floor() for the small arguments below, without a library call (plain x86-64 has no rounding
// instruction for it) and without a branch.
inline int FloorToInt(float x) {
    const int truncated = static_cast<int>(x);
    return truncated - static_cast<int>(static_cast<float>(truncated) > x);
}

// sin(x) for x in [-pi/2, pi/2]: the odd Taylor polynomial to x^11 (error below 6e-8), evaluated in
// pairs of terms so that the chain of dependent operations stays short.
inline float SinCore(float x) {
    const float y = x * x;
    const float y2 = y * y;
    const float low = 1.0f - y * (1.0f / 6);
    const float mid = (1.0f / 120) - y * (1.0f / 5040);
    const float high = (1.0f / 362880) - y * (1.0f / 39916800);
    return x * (low + y2 * (mid + y2 * high));
}

// sin(x); the float range reduction loses about 6e-8 per unit of |x|, so keep |x| small.
inline float Sin(float x) {
    constexpr float kTwoPi = 2.0f * kPi;
    x -= kTwoPi * static_cast<float>(FloorToInt(x * (1.0f / kTwoPi) + 0.5f));  // into [-pi, pi]
    // Into [-pi/2, pi/2] with the same sine, without branches: sin(x) = sin(pi - x).
    x = std::copysign(std::min(std::fabs(x), kPi - std::fabs(x)), x);
    return SinCore(x);
}

// 2^x for x in [-126, 127]; 0 below.
inline float Exp2(float x) {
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

inline float BounceOut(float t) {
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

inline float Pow(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

// In, out and in-out of the power eases t^n.
inline float PowerIn(float t, int n) {
    return Pow(t, n);
}
inline float PowerOut(float t, int n) {
    return 1 - Pow(1 - t, n);
}
inline float PowerInOut(float t, int n) {
    return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

// One function per ease, in the enumeration's order.
namespace curves {
inline float Linear(float t) {
    return t;
}

inline float InSine(float t) {
    return 1 - SinCore((1 - t) * (kPi / 2));
}

inline float OutSine(float t) {
    return SinCore(t * (kPi / 2));
}

inline float InOutSine(float t) {
    const float s = SinCore(t * (kPi / 2));  // (1 - cos(pi t)) / 2 = sin(pi t / 2)^2
    return s * s;
}

inline float InQuad(float t) {
    return PowerIn(t, 2);
}

inline float OutQuad(float t) {
    return PowerOut(t, 2);
}

inline float InOutQuad(float t) {
    return PowerInOut(t, 2);
}

inline float InCubic(float t) {
    return PowerIn(t, 3);
}

inline float OutCubic(float t) {
    return PowerOut(t, 3);
}

inline float InOutCubic(float t) {
    return PowerInOut(t, 3);
}

inline float InQuart(float t) {
    return PowerIn(t, 4);
}

inline float OutQuart(float t) {
    return PowerOut(t, 4);
}

inline float InOutQuart(float t) {
    return PowerInOut(t, 4);
}

inline float InQuint(float t) {
    return PowerIn(t, 5);
}

inline float OutQuint(float t) {
    return PowerOut(t, 5);
}

inline float InOutQuint(float t) {
    return PowerInOut(t, 5);
}

inline float InExpo(float t) {
    return t == 0 ? 0 : Exp2(10 * t - 10);
}

inline float OutExpo(float t) {
    return t == 1 ? 1 : 1 - Exp2(-10 * t);
}

inline float InOutExpo(float t) {
    if (t == 0 || t == 1) return t;
    return t < 0.5f ? Exp2(20 * t - 10) / 2 : (2 - Exp2(-20 * t + 10)) / 2;
}

inline float InCirc(float t) {
    return 1 - std::sqrt(1 - t * t);
}

inline float OutCirc(float t) {
    return std::sqrt(1 - (t - 1) * (t - 1));
}

inline float InOutCirc(float t) {
    return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                    : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
}

inline float InBack(float t) {
    return (kBackOvershoot + 1) * t * t * t - kBackOvershoot * t * t;
}

inline float OutBack(float t) {
    float u = t - 1;
    return 1 + (kBackOvershoot + 1) * u * u * u + kBackOvershoot * u * u;
}

inline float InOutBack(float t) {
    constexpr float c = kBackInOutOvershoot;
    if (t < 0.5f) return (4 * t * t * ((c + 1) * 2 * t - c)) / 2;
    float u = 2 * t - 2;
    return (u * u * ((c + 1) * u + c) + 2) / 2;
}

inline float InElastic(float t) {
    if (t == 0 || t == 1) return t;
    return -Exp2(10 * t - 10) * Sin((t * 10 - 10.75f) * kElasticPeriod);
}

inline float OutElastic(float t) {
    if (t == 0 || t == 1) return t;
    return Exp2(-10 * t) * Sin((t * 10 - 0.75f) * kElasticPeriod) + 1;
}

inline float InOutElastic(float t) {
    if (t == 0 || t == 1) return t;
    if (t < 0.5f) return -(Exp2(20 * t - 10) * Sin((20 * t - 11.125f) * kElasticInOutPeriod)) / 2;
    return Exp2(-20 * t + 10) * Sin((20 * t - 11.125f) * kElasticInOutPeriod) / 2 + 1;
}

inline float InBounce(float t) {
    return 1 - BounceOut(1 - t);
}

inline float OutBounce(float t) {
    return BounceOut(t);
}

inline float InOutBounce(float t) {
    return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2;
}
}  // namespace curves

// The curve of `ease` at t (already in [0, 1]).
inline float At(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return curves::Linear(t);
        case Ease::InSine:
            return curves::InSine(t);
        case Ease::OutSine:
            return curves::OutSine(t);
        case Ease::InOutSine:
            return curves::InOutSine(t);
        case Ease::InQuad:
            return curves::InQuad(t);
        case Ease::OutQuad:
            return curves::OutQuad(t);
        case Ease::InOutQuad:
            return curves::InOutQuad(t);
        case Ease::InCubic:
            return curves::InCubic(t);
        case Ease::OutCubic:
            return curves::OutCubic(t);
        case Ease::InOutCubic:
            return curves::InOutCubic(t);
        case Ease::InQuart:
            return curves::InQuart(t);
        case Ease::OutQuart:
            return curves::OutQuart(t);
        case Ease::InOutQuart:
            return curves::InOutQuart(t);
        case Ease::InQuint:
            return curves::InQuint(t);
        case Ease::OutQuint:
            return curves::OutQuint(t);
        case Ease::InOutQuint:
            return curves::InOutQuint(t);
        case Ease::InExpo:
            return curves::InExpo(t);
        case Ease::OutExpo:
            return curves::OutExpo(t);
        case Ease::InOutExpo:
            return curves::InOutExpo(t);
        case Ease::InCirc:
            return curves::InCirc(t);
        case Ease::OutCirc:
            return curves::OutCirc(t);
        case Ease::InOutCirc:
            return curves::InOutCirc(t);
        case Ease::InBack:
            return curves::InBack(t);
        case Ease::OutBack:
            return curves::OutBack(t);
        case Ease::InOutBack:
            return curves::InOutBack(t);
        case Ease::InElastic:
            return curves::InElastic(t);
        case Ease::OutElastic:
            return curves::OutElastic(t);
        case Ease::InOutElastic:
            return curves::InOutElastic(t);
        case Ease::InBounce:
            return curves::InBounce(t);
        case Ease::OutBounce:
            return curves::OutBounce(t);
        case Ease::InOutBounce:
            return curves::InOutBounce(t);
    }
    return t;
}

}  // namespace Engine::detail::ease
