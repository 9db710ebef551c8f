// Skeleton data: the shared, immutable description of a 2D skeleton (bones, slots, attachments, skins,
// animations) and its JSON reader. One SkeletonData is shared by every skeleton instance built from it.
// Lengths are skeleton units (world units at scale 1), angles degrees, times seconds.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/resources/Resources.h"

namespace Engine {

struct BoneData {
    std::string name;
    int parent = -1;  // index into SkeletonData::bones; parents come before children
    float x = 0, y = 0;
    float rotation = 0;  // degrees, counter-clockwise
    float scaleX = 1, scaleY = 1;
};

// A picture placed on a bone: the quad is centred at (x, y) in the bone's space.
struct AttachmentData {
    std::string name;
    std::string picture;  // picture name resolved by the renderer
    float x = 0, y = 0;
    float rotation = 0;  // degrees
    float width = 1, height = 1;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // setup attachment key; empty shows nothing
    Color color;
};

// Which attachment each slot shows under a skin: slot index -> (attachment key -> attachment name).
struct SkinData {
    std::string name;
    std::unordered_map<int, std::unordered_map<std::string, std::string>> replace;
};

enum class CurveKind { Linear, Stepped };

struct FloatKey {
    float time = 0;
    float value = 0;
    CurveKind curve = CurveKind::Linear;
};
struct Vec2Key {
    float time = 0;
    Vec2 value;
    CurveKind curve = CurveKind::Linear;
};
struct ColorKey {
    float time = 0;
    Color value;
    CurveKind curve = CurveKind::Linear;
};
struct AttachmentKey {
    float time = 0;
    std::string attachment;  // empty hides the slot
};

// Bone timelines are offsets from the setup pose: rotate adds degrees, translate adds units, scale
// multiplies the setup scale.
struct BoneTimeline {
    int bone = 0;
    std::vector<FloatKey> rotate;
    std::vector<Vec2Key> translate;
    std::vector<Vec2Key> scale;
};
struct SlotTimeline {
    int slot = 0;
    std::vector<AttachmentKey> attachment;  // always stepped
    std::vector<ColorKey> color;
};
struct EventKey {
    float time = 0;
    std::string name;
};

struct AnimationData {
    std::string name;
    float duration = 0;  // seconds: the last key of any timeline
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    std::vector<EventKey> events;  // ascending time
};

class SkeletonData {
public:
    std::string name;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;  // in draw order, back to front
    std::unordered_map<std::string, AttachmentData> attachments;
    std::vector<SkinData> skins;
    std::vector<AnimationData> animations;

    int FindBone(std::string_view boneName) const;
    int FindSlot(std::string_view slotName) const;
    const SkinData* FindSkin(std::string_view skinName) const;
    const AnimationData* FindAnimation(std::string_view animationName) const;
    const AttachmentData* FindAttachment(std::string_view attachmentName) const;

    // Reads the JSON model described in docs/skeleton-format.md. Logs the reason and returns null when the
    // text is not valid JSON or a reference (parent, bone, slot) names nothing.
    static std::shared_ptr<SkeletonData> Parse(std::string_view jsonText, std::string_view sourceName);
    static std::shared_ptr<SkeletonData> FromJson(const nlohmann::json& model, std::string_view sourceName);
    // The model back as JSON (the builder in content/ writes assets through it).
    nlohmann::json ToJson() const;
};

// Skeleton data as a named resource ("Skeletons/Rude").
class SkeletonDataAsset : public Asset {
public:
    explicit SkeletonDataAsset(std::shared_ptr<const SkeletonData> d) : data(std::move(d)) {}
    std::shared_ptr<const SkeletonData> data;
};

}  // namespace Engine
