// The ease curves themselves, inline so that the tween update can evaluate them without a call.
// Internal to the tween library; Ease.h is the public face. Every function takes t in [0, 1].
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace Engine::detail::ease {

inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
inline constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;
inline constexpr float kElasticInOutPeriod = 2.0f * kPi / 4.5f;

// Every curve is written once for a value type V: one float, or Float4, four floats at once (the tween
// update eases whole runs of tweens that share an ease). The operations on each lane are the same IEEE
// operations in the same order, so both give the same bits. Branches become selects: both sides are
// computed and one is kept.
using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int32_t __attribute__((vector_size(16)));  // all bits set where a comparison holds

inline float Select(bool condition, float yes, float no) {
    return condition ? yes : no;
}
inline Float4 Select(Mask4 condition, Float4 yes, Float4 no) {
    const Mask4 bits = (condition & std::bit_cast<Mask4>(yes)) | (~condition & std::bit_cast<Mask4>(no));
    return std::bit_cast<Float4>(bits);
}
inline float Abs(float x) {
    return std::fabs(x);
}
inline Float4 Abs(Float4 x) {
    return std::bit_cast<Float4>(std::bit_cast<Mask4>(x) & 0x7fffffff);
}
// x's magnitude with the sign of `sign`.
inline float CopySign(float x, float sign) {
    return std::copysign(x, sign);
}
inline Float4 CopySign(Float4 x, Float4 sign) {
    const Mask4 signBit = std::bit_cast<Mask4>(sign) & static_cast<int32_t>(0x80000000u);
    return std::bit_cast<Float4>((std::bit_cast<Mask4>(x) & 0x7fffffff) | signBit);
}
// As std::min: a unless b < a.
template <class V>
V Min(V a, V b) {
    return Select(b < a, b, a);
}
inline float Sqrt(float x) {
    return std::sqrt(x);
}
inline Float4 Sqrt(Float4 x) {
#if defined(__SSE2__)
    return _mm_sqrt_ps(x);
#else
    return Float4{std::sqrt(x[0]), std::sqrt(x[1]), std::sqrt(x[2]), std::sqrt(x[3])};
#endif
}

// sin and 2^x for the eases. The eases run for every tween every frame; the library versions are exact
// to the last bit, which an ease does not need, and cost several times more. Over the arguments the
// eases pass (|x| up to 25 for sin), sin stays within 1e-6 absolute and 2^x within 3e-7 relative.

// floor(x) as a float, for the small arguments below, without a library call (plain x86-64 has no
// rounding instruction for it) and without a branch. Also gives the whole number's bits for 2^x.
inline float Floor(float x, int32_t* whole = nullptr) {
    int32_t truncated = static_cast<int32_t>(x);
    truncated -= static_cast<int32_t>(static_cast<float>(truncated) > x);
    if (whole != nullptr) *whole = truncated;
    return static_cast<float>(truncated);
}
inline Float4 Floor(Float4 x, Mask4* whole = nullptr) {
    Mask4 truncated = __builtin_convertvector(x, Mask4);
    truncated += __builtin_convertvector(truncated, Float4) > x;  // a true comparison is -1
    if (whole != nullptr) *whole = truncated;
    return __builtin_convertvector(truncated, Float4);
}

// sin(x) for x in [-pi/2, pi/2]: the odd Taylor polynomial to x^11 (error below 6e-8), evaluated in
// pairs of terms so that the chain of dependent operations stays short.
template <class V>
V SinCore(V x) {
    const V y = x * x;
    const V y2 = y * y;
    const V low = 1.0f - y * (1.0f / 6);
    const V mid = (1.0f / 120) - y * (1.0f / 5040);
    const V high = (1.0f / 362880) - y * (1.0f / 39916800);
    return x * (low + y2 * (mid + y2 * high));
}

// sin(x); the float range reduction loses about 6e-8 per unit of |x|, so keep |x| small.
template <class V>
V Sin(V x) {
    constexpr float kTwoPi = 2.0f * kPi;
    x -= kTwoPi * Floor(x * (1.0f / kTwoPi) + 0.5f);  // into [-pi, pi]
    // Into [-pi/2, pi/2] with the same sine, without branches: sin(x) = sin(pi - x).
    x = CopySign(Min(Abs(x), kPi - Abs(x)), x);
    return SinCore(x);
}

// 2^x for x in [-126, 127]; 0 below.
template <class V>
V Exp2(V x) {
    using Whole = std::conditional_t<std::is_same_v<V, float>, int32_t, Mask4>;
    const V clamped = Select(x > 127.0f, V{} + 127.0f, Select(x < -126.0f, V{} - 126.0f, x));
    Whole whole;
    const V floor = Floor(clamped, &whole);
    // 2^f for f in [0, 1) as sqrt(2) * e^u with u = (f - 1/2) ln 2 in [-0.35, 0.35].
    const V u = (clamped - floor - 0.5f) * 0.69314718f;
    const V u2 = u * u;
    const V low = 1.0f + u;
    const V mid = 0.5f + u * (1.0f / 6);
    const V high = (1.0f / 24) + u * (1.0f / 120) + u2 * (1.0f / 720);
    const V e = low + u2 * (mid + u2 * high);
    const V scale = std::bit_cast<V>((whole + 127) << 23);
    return Select(x < -126.0f, V{}, 1.41421356f * e * scale);
}

template <class V>
V BounceOut(V t) {
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    const V a = t - 1.5f / d;
    const V b = t - 2.25f / d;
    const V c = t - 2.625f / d;
    V r = k * c * c + 0.984375f;
    r = Select(t < 2.5f / d, k * b * b + 0.9375f, r);
    r = Select(t < 2.0f / d, k * a * a + 0.75f, r);
    return Select(t < 1.0f / d, k * t * t, r);
}

template <class V>
V Pow(V t, int n) {
    V r = V{} + 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

// In, out and in-out of the power eases t^n.
template <class V>
V PowerIn(V t, int n) {
    return Pow(t, n);
}
template <class V>
V PowerOut(V t, int n) {
    return 1.0f - Pow(1.0f - t, n);
}
template <class V>
V PowerInOut(V t, int n) {
    return Select(t < 0.5f, Pow(V{} + 2.0f, n - 1) * Pow(t, n), 1.0f - Pow(-2.0f * t + 2.0f, n) / 2.0f);
}

// t == 0 or t == 1.
template <class V>
auto AtAnEnd(V t) {
    return (t == 0.0f) | (t == 1.0f);
}

// One function per ease, in the enumeration's order.
namespace curves {
template <class V>
V Linear(V t) {
    return t;
}

template <class V>
V InSine(V t) {
    return 1.0f - SinCore((1.0f - t) * (kPi / 2));
}

template <class V>
V OutSine(V t) {
    return SinCore(t * (kPi / 2));
}

template <class V>
V InOutSine(V t) {
    const V s = SinCore(t * (kPi / 2));  // (1 - cos(pi t)) / 2 = sin(pi t / 2)^2
    return s * s;
}

template <class V>
V InQuad(V t) {
    return PowerIn(t, 2);
}

template <class V>
V OutQuad(V t) {
    return PowerOut(t, 2);
}

template <class V>
V InOutQuad(V t) {
    return PowerInOut(t, 2);
}

template <class V>
V InCubic(V t) {
    return PowerIn(t, 3);
}

template <class V>
V OutCubic(V t) {
    return PowerOut(t, 3);
}

template <class V>
V InOutCubic(V t) {
    return PowerInOut(t, 3);
}

template <class V>
V InQuart(V t) {
    return PowerIn(t, 4);
}

template <class V>
V OutQuart(V t) {
    return PowerOut(t, 4);
}

template <class V>
V InOutQuart(V t) {
    return PowerInOut(t, 4);
}

template <class V>
V InQuint(V t) {
    return PowerIn(t, 5);
}

template <class V>
V OutQuint(V t) {
    return PowerOut(t, 5);
}

template <class V>
V InOutQuint(V t) {
    return PowerInOut(t, 5);
}

template <class V>
V InExpo(V t) {
    return Select(t == 0.0f, V{}, Exp2(10.0f * t - 10.0f));
}

template <class V>
V OutExpo(V t) {
    return Select(t == 1.0f, V{} + 1.0f, 1.0f - Exp2(-10.0f * t));
}

template <class V>
V InOutExpo(V t) {
    const V low = Exp2(20.0f * t - 10.0f) / 2.0f;
    const V high = (2.0f - Exp2(-20.0f * t + 10.0f)) / 2.0f;
    return Select(AtAnEnd(t), t, Select(t < 0.5f, low, high));
}

template <class V>
V InCirc(V t) {
    return 1.0f - Sqrt(1.0f - t * t);
}

template <class V>
V OutCirc(V t) {
    return Sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
}

template <class V>
V InOutCirc(V t) {
    const V low = (1.0f - Sqrt(1.0f - 4.0f * t * t)) / 2.0f;
    const V high = (Sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
    return Select(t < 0.5f, low, high);
}

template <class V>
V InBack(V t) {
    return (kBackOvershoot + 1) * t * t * t - kBackOvershoot * t * t;
}

template <class V>
V OutBack(V t) {
    const V u = t - 1.0f;
    return 1.0f + (kBackOvershoot + 1) * u * u * u + kBackOvershoot * u * u;
}

template <class V>
V InOutBack(V t) {
    constexpr float c = kBackInOutOvershoot;
    const V low = (4.0f * t * t * ((c + 1) * 2.0f * t - c)) / 2.0f;
    const V u = 2.0f * t - 2.0f;
    const V high = (u * u * ((c + 1) * u + c) + 2.0f) / 2.0f;
    return Select(t < 0.5f, low, high);
}

template <class V>
V InElastic(V t) {
    return Select(AtAnEnd(t), t, -Exp2(10.0f * t - 10.0f) * Sin((t * 10.0f - 10.75f) * kElasticPeriod));
}

template <class V>
V OutElastic(V t) {
    return Select(AtAnEnd(t), t, Exp2(-10.0f * t) * Sin((t * 10.0f - 0.75f) * kElasticPeriod) + 1.0f);
}

template <class V>
V InOutElastic(V t) {
    const V s = Sin((20.0f * t - 11.125f) * kElasticInOutPeriod);
    const V low = -(Exp2(20.0f * t - 10.0f) * s) / 2.0f;
    const V high = Exp2(-20.0f * t + 10.0f) * s / 2.0f + 1.0f;
    return Select(AtAnEnd(t), t, Select(t < 0.5f, low, high));
}

template <class V>
V InBounce(V t) {
    return 1.0f - BounceOut(1.0f - t);
}

template <class V>
V OutBounce(V t) {
    return BounceOut(t);
}

template <class V>
V InOutBounce(V t) {
    const V low = (1.0f - BounceOut(1.0f - 2.0f * t)) / 2.0f;
    const V high = (1.0f + BounceOut(2.0f * t - 1.0f)) / 2.0f;
    return Select(t < 0.5f, low, high);
}
}  // namespace curves

// Curve E (an Ease as a number) at t.
template <size_t E, class V>
V CurveAt(V t) {
    using namespace curves;
    constexpr Ease e = static_cast<Ease>(E);
    if constexpr (e == Ease::Linear)
        return Linear(t);
    else if constexpr (e == Ease::InSine)
        return InSine(t);
    else if constexpr (e == Ease::OutSine)
        return OutSine(t);
    else if constexpr (e == Ease::InOutSine)
        return InOutSine(t);
    else if constexpr (e == Ease::InQuad)
        return InQuad(t);
    else if constexpr (e == Ease::OutQuad)
        return OutQuad(t);
    else if constexpr (e == Ease::InOutQuad)
        return InOutQuad(t);
    else if constexpr (e == Ease::InCubic)
        return InCubic(t);
    else if constexpr (e == Ease::OutCubic)
        return OutCubic(t);
    else if constexpr (e == Ease::InOutCubic)
        return InOutCubic(t);
    else if constexpr (e == Ease::InQuart)
        return InQuart(t);
    else if constexpr (e == Ease::OutQuart)
        return OutQuart(t);
    else if constexpr (e == Ease::InOutQuart)
        return InOutQuart(t);
    else if constexpr (e == Ease::InQuint)
        return InQuint(t);
    else if constexpr (e == Ease::OutQuint)
        return OutQuint(t);
    else if constexpr (e == Ease::InOutQuint)
        return InOutQuint(t);
    else if constexpr (e == Ease::InExpo)
        return InExpo(t);
    else if constexpr (e == Ease::OutExpo)
        return OutExpo(t);
    else if constexpr (e == Ease::InOutExpo)
        return InOutExpo(t);
    else if constexpr (e == Ease::InCirc)
        return InCirc(t);
    else if constexpr (e == Ease::OutCirc)
        return OutCirc(t);
    else if constexpr (e == Ease::InOutCirc)
        return InOutCirc(t);
    else if constexpr (e == Ease::InBack)
        return InBack(t);
    else if constexpr (e == Ease::OutBack)
        return OutBack(t);
    else if constexpr (e == Ease::InOutBack)
        return InOutBack(t);
    else if constexpr (e == Ease::InElastic)
        return InElastic(t);
    else if constexpr (e == Ease::OutElastic)
        return OutElastic(t);
    else if constexpr (e == Ease::InOutElastic)
        return InOutElastic(t);
    else if constexpr (e == Ease::InBounce)
        return InBounce(t);
    else if constexpr (e == Ease::OutBounce)
        return OutBounce(t);
    else
        return InOutBounce(t);
}

template <size_t... E>
constexpr std::array<EaseFunction, sizeof...(E)> MakeCurves(std::index_sequence<E...>) {
    return {&CurveAt<E, float>...};
}
// The curves by ease, in the enumeration's order.
inline constexpr std::array<EaseFunction, kEaseCount> kCurves =
    MakeCurves(std::make_index_sequence<kEaseCount>{});

// Replaces each of the `n` values of `v` (each in [0, 1]) by curve E at it, four at a time: the same
// values as kCurves[E] one by one.
template <size_t E>
void CurveOver(float* v, size_t n) {
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        Float4 x;
        std::memcpy(&x, v + k, sizeof x);
        x = CurveAt<E>(x);
        std::memcpy(v + k, &x, sizeof x);
    }
    for (; k < n; ++k) v[k] = CurveAt<E>(v[k]);
}

using CurveOverFunction = void (*)(float*, size_t);
template <size_t... E>
constexpr std::array<CurveOverFunction, sizeof...(E)> MakeCurveOver(std::index_sequence<E...>) {
    return {&CurveOver<E>...};
}
// CurveOver by ease.
inline constexpr std::array<CurveOverFunction, kEaseCount> kCurveOver =
    MakeCurveOver(std::make_index_sequence<kEaseCount>{});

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
