// Easing: the shape of a tween's progress over its duration. Eases map linear progress t in [0, 1] to
// eased progress (0 at t = 0, 1 at t = 1; back and elastic overshoot in between). AnimationCurve is a
// keyframe curve for shapes no named ease gives. Owns nothing beyond the curve's keys.
#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

// The standard eases. The default of every tween is OutQuad (fast start, gentle stop); sequences default
// to Linear so that their children keep their own eases.
enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

constexpr Ease kDefaultEase = Ease::OutQuad;
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Eased progress of `ease` at linear progress `t` (clamped to [0, 1]).
float EvaluateEase(Ease ease, float t);
// The ease as a function of t, for callers that evaluate it often; t must already be in [0, 1].
using EaseFunction = float (*)(float t);
EaseFunction EaseFunctionOf(Ease ease);
// The ease's name as written in the enumeration ("InOutBack").
const char* ToString(Ease ease);

// One key of an AnimationCurve: a value at a time with the slopes (value per unit of time) either side.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// A curve through keyframes, cubic Hermite between neighbouring keys, constant before the first key and
// after the last. An empty curve reads 0. Used as an ease it is evaluated at t in [0, 1].
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // A smooth S from (t0, v0) to (t1, v1) with flat ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // Adds a key, keeping the keys sorted by time.
    void AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace Engine
