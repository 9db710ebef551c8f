// SkeletonBuilder: builds a skeleton model with a few short calls per part (bones, slots, pictures,
// skins, keyed animations), so a character or prop reads like its layout. Pictures are named
// "<skeleton name>/<picture>"; an animation lasts until its last key.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace Content {

using Engine::Color;
using Engine::SkeletonData;

// Each call appends to one shared SkeletonData, and names are turned into indices at the moment of
// the call. So a bone must be added before its children and the slots on it, and bones and slots
// before the skins and keys that name them. The keying calls find or create their animation, then
// the timeline in it for that bone or slot, and append to it. Finish comes last, since it works
// out the durations from the keys gathered so far.
class SkeletonBuilder {
public:
    explicit SkeletonBuilder(std::string name) { d_->name = std::move(name); }
    // Goes on building `base` (its bones, slots, pictures, skins and animations stay).
    explicit SkeletonBuilder(std::shared_ptr<SkeletonData> base) : d_(std::move(base)) {}
    SkeletonData& Data() { return *d_; }

    void Bone(const std::string& name, const std::string& parent, float x, float y, float rotation = 0) {
        Engine::BoneData b;
        b.name = name;
        // An empty parent makes a root, stored as -1; otherwise the parent is looked up among the
        // bones added so far.
        b.parent = parent.empty() ? -1 : d_->FindBone(parent);
        b.x = x;
        b.y = y;
        b.rotation = rotation;
        d_->bones.push_back(std::move(b));
    }
    // A slot on `bone` showing attachment key `key`; the picture is "<character>/<picture>".
    void Part(const std::string& slot, const std::string& bone, const std::string& key, Color color) {
        // The key is stored as given, so the Picture calls may follow the Part calls, as they do
        // for the tutorial hand.
        d_->slots.push_back({slot, d_->FindBone(bone), key, color});
    }
    void Picture(const std::string& key, const std::string& picture, float x, float y, float w, float h,
                 float rotation = 0) {
        // Setting the same key again replaces its picture. With the name "Tutorial", picture
        // "hand_palm" becomes "Tutorial/hand_palm".
        d_->attachments[key] = {key, d_->name + "/" + picture, x, y, rotation, w, h};
    }
    void Skin(const std::string& skin, const std::string& slot, const std::string& key,
              const std::string& target) {
        Engine::SkinData* s = nullptr;
        for (auto& existing : d_->skins) {
            if (existing.name == skin) s = &existing;
        }
        if (s == nullptr) {
            d_->skins.push_back({skin, {}});
            s = &d_->skins.back();
        }
        // With an empty slot the skin is still created, just without a replacement; a repeated
        // slot and key takes the latest target.
        if (!slot.empty()) s->replace[d_->FindSlot(slot)][key] = target;
    }

    // Finds the animation or adds an empty one. The reference points into the list, so use it
    // before another animation is added.
    Engine::AnimationData& Anim(const std::string& name) {
        for (auto& a : d_->animations) {
            if (a.name == name) return a;
        }
        d_->animations.push_back({});
        d_->animations.back().name = name;
        return d_->animations.back();
    }
    // One timeline per bone and animation, so Rotate, Move and Scale on the same bone fill three
    // key lists of the same entry.
    Engine::BoneTimeline& BoneLine(Engine::AnimationData& a, const std::string& bone) {
        const int index = d_->FindBone(bone);
        for (auto& l : a.bones) {
            if (l.bone == index) return l;
        }
        a.bones.push_back({index, {}, {}, {}});
        return a.bones.back();
    }
    Engine::SlotTimeline& SlotLine(Engine::AnimationData& a, const std::string& slot) {
        const int index = d_->FindSlot(slot);
        for (auto& l : a.slots) {
            if (l.slot == index) return l;
        }
        a.slots.push_back({index, {}, {}});
        return a.slots.back();
    }
    void Rotate(const std::string& anim, const std::string& bone, std::vector<std::pair<float, float>> keys) {
        auto& line = BoneLine(Anim(anim), bone);
        // Keys are appended as given, without sorting, so list them in time order, also across
        // repeated calls for the same bone.
        for (auto [t, v] : keys) line.rotate.push_back({t, v});
    }
    void Move(const std::string& anim, const std::string& bone,
              std::vector<std::tuple<float, float, float>> keys) {
        auto& line = BoneLine(Anim(anim), bone);
        for (auto [t, x, y] : keys) line.translate.push_back({t, {x, y}});
    }
    void Scale(const std::string& anim, const std::string& bone,
               std::vector<std::tuple<float, float, float>> keys) {
        auto& line = BoneLine(Anim(anim), bone);
        for (auto [t, x, y] : keys) line.scale.push_back({t, {x, y}});
    }
    void Swap(const std::string& anim, const std::string& slot,
              std::vector<std::pair<float, std::string>> keys) {
        auto& line = SlotLine(Anim(anim), slot);
        for (auto& [t, key] : keys) line.attachment.push_back({t, key});
    }
    void Tint(const std::string& anim, const std::string& slot, std::vector<std::pair<float, Color>> keys) {
        auto& line = SlotLine(Anim(anim), slot);
        for (auto [t, c] : keys) line.color.push_back({t, c});
    }
    void Event(const std::string& anim, float time, const std::string& name) {
        Anim(anim).events.push_back({time, name});
    }

    // Recomputes every animation, including those of a `base`. The tutorial hand's "click" has its
    // last keys at 0.9, so it lasts 0.9 s; one with no keys gets 0.
    std::shared_ptr<SkeletonData> Finish() {
        for (auto& a : d_->animations) {
            float last = 0;
            for (auto& l : a.bones) {
                for (auto& k : l.rotate) last = std::max(last, k.time);
                for (auto& k : l.translate) last = std::max(last, k.time);
                for (auto& k : l.scale) last = std::max(last, k.time);
            }
            for (auto& l : a.slots) {
                for (auto& k : l.attachment) last = std::max(last, k.time);
                for (auto& k : l.color) last = std::max(last, k.time);
            }
            // Events count too: one placed after the last key lengthens the animation.
            for (auto& e : a.events) last = std::max(last, e.time);
            a.duration = last;
        }
        // Hands out the builder's own data, not a copy, so later calls would still change it while
        // durations stay as computed here.
        return d_;
    }

private:
    std::shared_ptr<SkeletonData> d_ = std::make_shared<SkeletonData>();
};

}  // namespace Content
