/*
 * Holds one skeleton's pose and works out what it shows. Bones and slots run parallel to the
 * data's arrays and share their indices. ApplyAnimation samples timelines into local values,
 * UpdateWorldTransform chains these through the parents, and ShownAttachment maps a slot's key
 * through the skin. Posing must come before the world update, or the world transforms still
 * describe the earlier pose.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"

namespace Engine {

// With no translation, 90 degrees and scales 2 and 1, this gives about a = 0, b = -1, c = 2, d =
// 0: the point (1, 0) is stretched to (2, 0), then turned to (0, 2).
BoneAffine BoneAffine::Compose(float x, float y, float degrees, float sx, float sy) {
    const float r = degrees * kDeg2Rad;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * sx, -sn * sy, sn * sx, cs * sy, x, y};
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    bones_.resize(data_->bones.size());
    slots_.resize(data_->slots.size());
    resolved_.resize(data_->slots.size());
    SetToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
    const int i = data_->FindBone(name);
    return i < 0 ? nullptr : &bones_[i];
}
Slot* Skeleton::FindSlot(std::string_view name) {
    const int i = data_->FindSlot(name);
    return i < 0 ? nullptr : &slots_[i];
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& d = data_->bones[i];
        Bone& b = bones_[i];
        b.x = d.x;
        b.y = d.y;
        b.rotation = d.rotation;
        b.scaleX = d.scaleX;
        b.scaleY = d.scaleY;
    }
}

void Skeleton::SetSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].attachment = data_->slots[i].attachment;
        slots_[i].color = data_->slots[i].color;
    }
}

bool Skeleton::SetSkin(std::string_view skinName) {
    const SkinData* skin = data_->FindSkin(skinName);
    if (skin == nullptr) {
        Log::Error(Format("[Skeleton] {0}: skin not found: {1}", data_->name, skinName));
        return false;
    }
    skin_ = skin;
    return true;
}

const AttachmentData* Skeleton::ShownAttachment(int slotIndex) const {
    Resolved& r = resolved_[slotIndex];
    const std::string& key = slots_[slotIndex].attachment;
    // `valid` marks a slot resolved at least once, so a null result is cached too. Comparing skin
    // and key here lets SetSkin and animations change them without clearing the cache.
    if (!r.valid || r.skin != skin_ || r.key != key) {
        r.attachment = Resolve(slotIndex);
        r.key = key;
        r.skin = skin_;
        r.valid = true;
    }
    return r.attachment;
}

const AttachmentData* Skeleton::Resolve(int slotIndex) const {
    const std::string& key = slots_[slotIndex].attachment;
    if (key.empty()) return nullptr;
    if (skin_ != nullptr) {
        if (auto slotIt = skin_->replace.find(slotIndex); slotIt != skin_->replace.end()) {
            // The skin maps a key to another key, which is looked up in the data directly; a key
            // the skin does not list falls through to its own attachment.
            if (auto it = slotIt->second.find(key); it != slotIt->second.end())
                return data_->FindAttachment(it->second);
        }
    }
    return data_->FindAttachment(key);
}

void Skeleton::UpdateWorldTransform() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        Bone& b = bones_[i];
        const BoneAffine local = BoneAffine::Compose(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
        const int parent = data_->bones[i].parent;
        // Uses the parent's world transform from this same pass, so the data must list each parent
        // before its children.
        b.world = parent < 0 ? local : bones_[parent].world * local;
    }
}

namespace {

// The index of the last key at or before `time`, or -1 when `time` is before the first key.
template <class Key>
int KeyBefore(const std::vector<Key>& keys, float time) {
    // Needs keys sorted by time. With keys at 0, 0.5 and 1, time 0.5 finds the key at 1 and
    // returns index 1; time -0.1 returns -1.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

// Interpolation weight between key i and key i + 1 at `time`; 0 for a stepped key or the last key.
template <class Key>
float Weight(const std::vector<Key>& keys, int i, float time) {
    if (i + 1 >= static_cast<int>(keys.size()) || keys[i].curve == CurveKind::Stepped) return 0;
    const float span = keys[i + 1].time - keys[i].time;
    // Between keys at 1 and 3, time 1.5 gives 0.25. Before the first key the clamp gives 0; a zero
    // span takes the later key instead of dividing by zero.
    return span > 0 ? Clamp01((time - keys[i].time) / span) : 1;
}

template <class Key, class Mix>
auto Sample(const std::vector<Key>& keys, float time, Mix mix) {
    const int i = std::max(0, KeyBefore(keys, time));
    const float w = Weight(keys, i, time);
    // `keys` must not be empty. The last key has weight 0, so this test also keeps keys[i + 1]
    // from being read past the end.
    return w == 0 ? keys[i].value : mix(keys[i].value, keys[i + 1].value, w);
}

}  // namespace

void ApplyAnimation(const AnimationData& animation, Skeleton& skeleton, float time) {
    const SkeletonData& data = skeleton.Data();
    auto& bones = skeleton.Bones();
    for (const BoneTimeline& line : animation.bones) {
        Bone& bone = bones[line.bone];
        const BoneData& setup = data.bones[line.bone];
        // Rotation and translation keys are offsets from the setup pose, scale keys are factors:
        // setup 30 with key 15 gives 45 degrees, setup scale 2 with key 0.5 gives 1. A property
        // without keys keeps its current value, so a lower track's pose remains.
        if (!line.rotate.empty()) bone.rotation = setup.rotation + Sample(line.rotate, time, Lerp);
        if (!line.translate.empty()) {
            const Vec2 t = Sample(line.translate, time, Vec2::Lerp);
            bone.x = setup.x + t.x;
            bone.y = setup.y + t.y;
        }
        if (!line.scale.empty()) {
            const Vec2 s = Sample(line.scale, time, Vec2::Lerp);
            bone.scaleX = setup.scaleX * s.x;
            bone.scaleY = setup.scaleY * s.y;
        }
    }
    auto& slots = skeleton.Slots();
    for (const SlotTimeline& line : animation.slots) {
        Slot& slot = slots[line.slot];
        if (!line.attachment.empty()) {
            const int i = KeyBefore(line.attachment, time);
            // Before the first key the slot shows its setup attachment.
            const std::string& key = i < 0 ? data.slots[line.slot].attachment : line.attachment[i].attachment;
            if (slot.attachment != key) slot.attachment = key;
        }
        if (!line.color.empty()) slot.color = Sample(line.color, time, Color::Lerp);
    }
}

}  // namespace Engine
