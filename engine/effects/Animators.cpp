/*
 * Steps two kinds of animation from frame time. One flips through a clip's pictures while it is
 * playing and raises an event when a one-shot clip runs out. The other blends a state's keys onto
 * the node's transform and picks a flip-book picture, in one step shared by starting a state and
 * by each update. Both keep the current entry by name and look it up again on use, so no pointer
 * into the public lists outlives a call.
 */
#include "engine/effects/Animators.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"

namespace Engine {

const FrameClip* FrameAnimationPlayer::FindClip(std::string_view clipName) const {
    for (const auto& c : clips) {
        if (c.name == clipName) return &c;
    }
    return nullptr;
}

bool FrameAnimationPlayer::Play(std::string_view clipName) {
    if (FindClip(clipName) == nullptr) {
        Log::Error(Format("[FrameAnimation] clip not found: {0}", clipName));
        return false;
    }
    current_ = std::string(clipName);
    time_ = 0;
    frame_ = 0;
    playing_ = true;
    return true;
}

void FrameAnimationPlayer::Stop() {
    playing_ = false;
}

const std::string& FrameAnimationPlayer::CurrentPicture() const {
    static const std::string kNone;
    const FrameClip* clip = FindClip(current_);
    // The clamp keeps the index valid if the clip has lost frames since frame_ was set.
    return clip && !clip->frames.empty() ? clip->frames[std::min<size_t>(frame_, clip->frames.size() - 1)]
                                         : kNone;
}

void FrameAnimationPlayer::Update() {
    if (!playing_) return;
    const FrameClip* clip = FindClip(current_);
    if (clip == nullptr || clip->frames.empty() || clip->framesPerSecond <= 0) return;
    time_ += Time::DeltaTime();
    const int count = static_cast<int>(clip->frames.size());
    const int index = static_cast<int>(std::floor(time_ * clip->framesPerSecond));
    if (clip->loop) {
        frame_ = index % count;
    } else if (index >= count) {
        frame_ = count - 1;
        // Cleared before the event, so a listener that calls Play leaves the new clip running.
        // With 4 frames at 12 per second this comes at 1/3 s, once the last frame has had its
        // time.
        playing_ = false;
        OnClipEnd.Invoke(current_);
    } else {
        frame_ = index;
    }
}

float AnimatorState::Duration() const {
    return std::max(keys.empty() ? 0.0f : keys.back().time, frames.Duration());
}

const AnimatorState* StateAnimator::Find(std::string_view stateName) const {
    for (const auto& s : states) {
        if (s.name == stateName) return &s;
    }
    return nullptr;
}

bool StateAnimator::Play(std::string_view stateName) {
    if (Find(stateName) == nullptr) {
        Log::Error(Format("[Animator] state not found: {0}", stateName));
        return false;
    }
    current_ = std::string(stateName);
    time_ = 0;
    // Poses the node at once, so the new state shows before the next Update.
    Apply();
    return true;
}

void StateAnimator::Start() {
    if (current_.empty() && !defaultState.empty()) Play(defaultState);
}

void StateAnimator::Update() {
    if (current_.empty()) return;
    time_ += Time::DeltaTime();
    Apply();
}

void StateAnimator::Apply() {
    const AnimatorState* state = Find(current_);
    Node* node = GetNode();
    if (state == nullptr || node == nullptr) return;
    // Captured once, before the first pose is written. Offsets are applied to this pose, not the
    // current one, so they don't add up frame after frame.
    if (!restKnown_) {
        restKnown_ = true;
        restPosition_ = node->LocalPosition();
        restScale_ = node->LocalScale();
        restEuler_ = node->LocalEulerAngles();
    }
    const float duration = state->Duration();
    float t = time_;
    if (duration > 0) t = state->loop ? std::fmod(time_, duration) : std::min(time_, duration);
    if (!state->keys.empty()) {
        const auto& keys = state->keys;
        size_t i = 0;
        while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
        StateKey k = keys[i];
        // Keys that share a time would divide by zero below. With keys at 0 and 2 s, t = 0.5 gives
        // w = 0.25; before the first key, w clamps to 0.
        if (i + 1 < keys.size() && keys[i + 1].time > keys[i].time) {
            const StateKey& n = keys[i + 1];
            const float w = Clamp01((t - k.time) / (n.time - k.time));
            k.position = Vec2::Lerp(k.position, n.position, w);
            k.scale = Vec2::Lerp(k.scale, n.scale, w);
            k.rotation = Lerp(k.rotation, n.rotation, w);
            k.alpha = Lerp(k.alpha, n.alpha, w);
        }
        node->SetLocalPosition(restPosition_ + Vec3(k.position));
        node->SetLocalScale({restScale_.x * k.scale.x, restScale_.y * k.scale.y, restScale_.z});
        node->SetLocalEulerAngles({restEuler_.x, restEuler_.y, restEuler_.z + k.rotation});
        alpha_ = k.alpha;
    }
    const FrameClip& clip = state->frames;
    if (!clip.frames.empty() && clip.framesPerSecond > 0) {
        const int count = static_cast<int>(clip.frames.size());
        int index = static_cast<int>(std::floor(t * clip.framesPerSecond));
        // The flip-book loops on its own flag: 6 frames at 12 per second repeat four times in a 2
        // s state.
        index = clip.loop ? index % count : std::min(index, count - 1);
        picture_ = clip.frames[index];
    }
}

}  // namespace Engine
