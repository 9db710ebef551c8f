/*
 * Plays animations on numbered tracks and turns elapsed time into events and poses. SetAnimation
 * puts a new entry on a track, Update moves the entries' times forward and raises their events,
 * and Apply writes the poses in track order, so a higher track overwrites what a lower one wrote
 * to the same property. Update does not touch the skeleton; the caller runs Apply after it.
 */
#include "engine/skeleton/AnimationState.h"

#include <cmath>

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"

namespace Engine {

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view animationName,
                                                         bool loop) {
    const AnimationData* animation = data_->FindAnimation(animationName);
    if (animation == nullptr || track < 0) {
        Log::Error(Format("[Skeleton] {0}: animation not found: {1}", data_->name, animationName));
        return nullptr;
    }
    if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(track + 1);
    EndEntry(track);
    auto entry = std::make_shared<TrackEntry>();
    entry->animation_ = animation;
    entry->track_ = track;
    entry->loop = loop;
    tracks_[track] = entry;
    Start.Invoke(*entry);
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
    return track >= 0 && static_cast<size_t>(track) < tracks_.size() ? tracks_[track] : nullptr;
}

void AnimationState::EndEntry(int track) {
    // The track is already empty and the flag set when End runs, so a handler asking for the
    // current entry gets null.
    std::shared_ptr<TrackEntry> old = std::move(tracks_[track]);
    tracks_[track].reset();
    if (old) {
        old->ended_ = true;
        End.Invoke(*old);
    }
}

void AnimationState::ClearTrack(int track) {
    if (track >= 0 && static_cast<size_t>(track) < tracks_.size()) EndEntry(track);
}

void AnimationState::ClearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) EndEntry(static_cast<int>(i));
}

void AnimationState::Update(float deltaSeconds) {
    const float delta = deltaSeconds * timeScale;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        // This copy keeps the entry alive if a handler replaces it on its track during the loop.
        std::shared_ptr<TrackEntry> entry = tracks_[i];
        if (!entry) continue;
        const float duration = entry->Duration();
        const float from = entry->trackTime_;
        const float to = from + delta * entry->timeScale;
        entry->trackTime_ = to;
        const auto& events = entry->animation_->events;
        auto fireUpTo = [&](float localTime) {
            for (const EventKey& e : events) {
                // The lower bound is exclusive and the upper inclusive, so an event on the
                // boundary of two updates fires once. The starting value of -1 lets a key at time
                // 0 fire.
                if (e.time > entry->lastEventTime_ && e.time <= localTime) {
                    EventFired.Invoke(*entry, e);
                    if (entry->ended_) return false;
                }
            }
            entry->lastEventTime_ = std::max(entry->lastEventTime_, localTime);
            return true;
        };
        if (entry->loop && duration > 0) {
            // Walk each cycle boundary crossed this frame; a long frame crosses several.
            double cycle = std::floor(from / duration);
            // With a duration of 1 s, going from 0.8 to 2.3 gives cycles 0 and 2: twice, events
            // fire up to 1 and Complete is raised; then events fire up to 0.3.
            const double lastCycle = std::floor(to / duration);
            bool alive = true;
            while (alive && cycle < lastCycle) {
                alive = fireUpTo(duration);
                if (!alive) break;
                Complete.Invoke(*entry);
                alive = !entry->ended_;
                entry->lastEventTime_ = -1;
                cycle += 1;
            }
            if (alive) fireUpTo(to - static_cast<float>(lastCycle) * duration);
        } else {
            if (!fireUpTo(std::min(to, duration))) continue;
            // Track time keeps growing past the end, so the flag stops Complete from being raised
            // again on later updates.
            if (!entry->completedOnce_ && to >= duration) {
                entry->completedOnce_ = true;
                Complete.Invoke(*entry);
            }
        }
    }
}

void AnimationState::Apply(Skeleton& skeleton) const {
    for (const auto& entry : tracks_) {
        if (!entry) continue;
        const float duration = entry->Duration();
        float t = entry->trackTime_;
        if (duration <= 0) {
            // A zero-length animation poses at 0, which also keeps fmod from a zero divisor.
            t = 0;
        } else if (entry->loop) {
            t = std::fmod(t, duration);
        } else if (t > duration) {
            t = duration;
        }
        ApplyAnimation(*entry->animation_, skeleton, t);
    }
}

}  // namespace Engine
