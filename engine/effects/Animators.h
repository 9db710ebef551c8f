// Small animators for props. FrameAnimationPlayer plays clips of pictures by name (a flip-book);
// StateAnimator plays named states, each a looping or one-shot set of node property tracks and an
// optional flip-book, while its component is enabled. Times are seconds of scaled game time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/effects/SpriteQuad.h"

namespace Engine {

struct FrameClip {
    std::string name;
    std::vector<std::string> frames;  // picture names
    float framesPerSecond = 12;
    bool loop = true;
    float Duration() const {
        return framesPerSecond > 0 ? static_cast<float>(frames.size()) / framesPerSecond : 0;
    }
};

class FrameAnimationPlayer : public Component {
public:
    // Plays the named clip from its first frame; an unknown name logs an error and changes nothing.
    bool Play(std::string_view clipName);
    void Stop();  // holds the current frame
    bool IsPlaying() const { return playing_; }
    const std::string& CurrentClip() const { return current_; }
    // The picture shown now; empty before any clip.
    const std::string& CurrentPicture() const;
    const FrameClip* FindClip(std::string_view clipName) const;

    std::vector<FrameClip> clips;
    Event<const std::string&> OnClipEnd;  // a one-shot clip reached its last frame

protected:
    void Update() override;

private:
    std::string current_;
    float time_ = 0;
    int frame_ = 0;
    bool playing_ = false;
};

// One keyed property track of a state; values are offsets from (or factors of) the node's rest pose.
struct StateKey {
    float time = 0;
    Vec2 position;       // added to the rest local position, local units
    Vec2 scale{1, 1};    // multiplies the rest local scale
    float rotation = 0;  // added to the rest local z rotation, degrees
    float alpha = 1;
};

struct AnimatorState {
    std::string name;
    std::vector<StateKey> keys;  // ascending time; empty: only the flip-book plays
    bool loop = true;
    FrameClip frames;  // optional flip-book (no frames: none)
    float Duration() const;
};

class StateAnimator : public Component {
public:
    // Plays the named state from its start; an unknown name logs an error and changes nothing.
    bool Play(std::string_view stateName);
    const std::string& CurrentState() const { return current_; }
    float StateTime() const { return time_; }
    // The alpha and picture the current state shows (for the renderer).
    float Alpha() const { return alpha_; }
    const std::string& Picture() const { return picture_; }

    std::vector<AnimatorState> states;
    std::string defaultState;  // played when first enabled, if set

protected:
    void Start() override;
    void Update() override;

private:
    void Apply();
    const AnimatorState* Find(std::string_view stateName) const;
    std::string current_;
    float time_ = 0;
    bool restKnown_ = false;
    Vec3 restPosition_, restScale_{1, 1, 1}, restEuler_;
    float alpha_ = 1;
    std::string picture_;
};

}  // namespace Engine
