// The animation state of one skeleton: which animation plays on each track, how far it has played, and
// the notifications for start, end, completion and keyed events. Times are seconds of the caller's clock
// multiplied by the state's time scale. Track 0 is the main track; higher tracks are applied after it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/skeleton/Skeleton.h"

namespace Engine {

class TrackEntry {
public:
    const AnimationData& Animation() const { return *animation_; }
    const std::string& Name() const { return animation_->name; }
    int TrackIndex() const { return track_; }
    bool Loop() const { return loop; }
    // The animation's own length at speed 1, seconds.
    float Duration() const { return animation_->duration; }
    // Seconds played since the entry started (not wrapped by looping).
    float TrackTime() const { return trackTime_; }
    // The entry is no longer on its track (replaced or cleared).
    bool Ended() const { return ended_; }

    bool loop = false;
    float timeScale = 1;

private:
    friend class AnimationState;
    const AnimationData* animation_ = nullptr;
    int track_ = 0;
    float trackTime_ = 0;
    float lastEventTime_ = -1;  // events at or before this local time have fired in the current cycle
    bool completedOnce_ = false;
    bool ended_ = false;
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

    // Plays the named animation on `track`, replacing what played there (End is raised for it, then Start
    // for the new entry). An unknown name logs an error, changes nothing and returns null.
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view animationName, bool loop);
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    void ClearTrack(int track);
    void ClearTracks();

    // Advances every track by `deltaSeconds` times the time scale, raising Event and Complete.
    void Update(float deltaSeconds);
    // Poses `skeleton` from every track (bones and slots that the animations key).
    void Apply(Skeleton& skeleton) const;

    float timeScale = 1;

    Event<TrackEntry&> Start;
    Event<TrackEntry&> End;       // replaced or cleared
    Event<TrackEntry&> Complete;  // reached its end: once for a one-shot, every cycle for a loop
    Event<TrackEntry&, const EventKey&> EventFired;

private:
    void EndEntry(int track);
    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
};

}  // namespace Engine
