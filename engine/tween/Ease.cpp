/*
 * Looks up named eases in tables indexed by the enumeration value, and evaluates keyframe curves.
 * EvaluateEase clamps progress before calling the function that EaseFunctionOf picks.
 * AnimationCurve keeps its keys in ascending time through both its constructor and AddKey, because
 * Evaluate finds the segment by binary search.
 */
#include "engine/tween/Ease.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/tween/EaseCurves.h"

namespace Engine {

using detail::ease::kCurves;

EaseFunction EaseFunctionOf(Ease ease) {
    int i = static_cast<int>(ease);
    // A value outside the enumeration falls back to the first curve, Linear.
    return i >= 0 && i < kEaseCount ? kCurves[static_cast<size_t>(i)] : kCurves[0];
}

float EvaluateEase(Ease ease, float t) {
    return EaseFunctionOf(ease)(Clamp01(t));
}

const char* ToString(Ease ease) {
    // The order must match the enumeration, since the value is the index.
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
    // Equal times would divide by zero, so the slope becomes 0.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe key) {
    // A key whose time is already present goes after the existing ones.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float time, const Keyframe& k) { return time < k.time; });
    keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The end checks above leave a time strictly between the outer keys, so both neighbours exist.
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
    // Tangents are slopes per unit of time, so span rescales them to s. EaseInOut(0, 10, 2, 20) at
    // 0.5 has s = 0.25 and gives 8.4375 + 3.125 = 11.5625.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace Engine
