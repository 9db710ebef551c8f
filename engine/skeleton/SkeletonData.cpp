/*
 * Converts a JSON model into a SkeletonData and back. Parse checks the text and hands the tree to
 * FromJson, which turns bone and slot names into vector indices with the Find methods, so bones
 * are read first, then slots, then the skins and animations that refer to them. A model that is
 * not an object, has no bones or names an unknown bone or slot is logged and gives null, while a
 * missing or mistyped field takes a default. ToJson runs the mapping the other way, from indices
 * to names, in a form FromJson can read again.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"

namespace Engine {

using nlohmann::json;

namespace {

// Non-throwing field readers: a missing or mistyped field reads as the default.
float Num(const json& j, const char* key, float fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    // Whole and fractional JSON numbers both pass, but a number written in quotes counts as
    // mistyped and gives the fallback.
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}
std::string Str(const json& j, const char* key, std::string fallback = {}) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}
const json& Field(const json& j, const char* key) {
    // A static null lets an absent field come back by reference. Ranging over it runs zero times,
    // so callers can loop over a section without first testing that it is there.
    static const json kNull;
    if (!j.is_object()) return kNull;
    auto it = j.find(key);
    return it != j.end() ? *it : kNull;
}

// "RRGGBBAA" (or "RRGGBB", opaque).
Color ParseColor(const std::string& text, Color fallback) {
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length is tested as well because sscanf ignores whatever follows its last field. For
    // example, "80ff0040" reads as 128, 255, 0 and 64, giving about 0.5, 1, 0 and 0.25.
    if (text.size() == 8 && std::sscanf(text.c_str(), "%2x%2x%2x%2x", &r, &g, &b, &a) == 4) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    if (text.size() == 6 && std::sscanf(text.c_str(), "%2x%2x%2x", &r, &g, &b) == 3) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
    }
    return fallback;
}
std::string ColorText(Color c) {
    // Clamping keeps a channel within two hex digits, and adding 0.5 before the cast rounds to
    // nearest: 0.5 gives 127.5, then 128, written as 80.
    auto byte = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buffer;
}
// Floats written as the short decimal they were meant to be (0.4, not 0.4000000059604645).
double Round(float v) {
    // Keeps five decimals: 0.4f times 1e5 is just over 40000, rounds to 40000 and divides back to
    // 0.4.
    return std::round(static_cast<double>(v) * 1e5) / 1e5;
}
// Only the exact word "stepped" selects a stepped key; an absent or different value reads as
// Linear.
CurveKind Curve(const json& key) {
    return Str(key, "curve") == "stepped" ? CurveKind::Stepped : CurveKind::Linear;
}

// The sort is stable, so keys that share a time keep the order they had in the model.
template <class Key>
void SortKeys(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}
template <class Key>
float LastTime(const std::vector<Key>& keys) {
    return keys.empty() ? 0.0f : keys.back().time;
}

}  // namespace

// Scans in order and returns the first match, so a later bone with a duplicate name cannot be
// found by name. FromJson relies on this working while the vector is still being filled.
int SkeletonData::FindBone(std::string_view boneName) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == boneName) return static_cast<int>(i);
    }
    return -1;
}
int SkeletonData::FindSlot(std::string_view slotName) const {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].name == slotName) return static_cast<int>(i);
    }
    return -1;
}
// The result points into the skins vector, so it must not be kept across a change to that vector
// or beyond the life of this object.
const SkinData* SkeletonData::FindSkin(std::string_view skinName) const {
    for (const auto& s : skins) {
        if (s.name == skinName) return &s;
    }
    return nullptr;
}
const AnimationData* SkeletonData::FindAnimation(std::string_view animationName) const {
    for (const auto& a : animations) {
        if (a.name == animationName) return &a;
    }
    return nullptr;
}
const AttachmentData* SkeletonData::FindAttachment(std::string_view attachmentName) const {
    // The map is declared without heterogeneous lookup, so the view has to be copied into a
    // std::string key.
    auto it = attachments.find(std::string(attachmentName));
    return it == attachments.end() ? nullptr : &it->second;
}

std::shared_ptr<SkeletonData> SkeletonData::Parse(std::string_view jsonText, std::string_view sourceName) {
    // With exceptions off, malformed text comes back as a discarded value, which has to be tested
    // before the tree is used.
    json model = json::parse(jsonText.begin(), jsonText.end(), nullptr, /*allow_exceptions=*/false);
    if (model.is_discarded()) {
        Log::Error(Format("[Skeleton] {0}: not valid JSON", sourceName));
        return nullptr;
    }
    return FromJson(model, sourceName);
}

// Fills a local object that is returned only at the end, so a failure part way drops everything
// read so far. Attachment names used by slots, skins and keys are not checked against the
// attachments section; only bone and slot names must resolve.
std::shared_ptr<SkeletonData> SkeletonData::FromJson(const json& model, std::string_view sourceName) {
    auto fail = [&](const std::string& why) {
        Log::Error(Format("[Skeleton] {0}: {1}", sourceName, why));
        return std::shared_ptr<SkeletonData>();
    };
    if (!model.is_object()) return fail("the model is not an object");
    auto data = std::make_shared<SkeletonData>();
    data->name = Str(model, "name", std::string(sourceName));

    for (const json& b : Field(model, "bones")) {
        BoneData bone;
        bone.name = Str(b, "name");
        const std::string parent = Str(b, "parent");
        if (!parent.empty()) {
            // Only the bones read so far are searched, so a parent must be listed before its
            // children. This rules out cycles and makes a parent's index smaller than its child's,
            // so one forward pass can visit parents first.
            bone.parent = data->FindBone(parent);
            if (bone.parent < 0) return fail(Format("bone {0} has unknown parent {1}", bone.name, parent));
        }
        bone.x = Num(b, "x", 0);
        bone.y = Num(b, "y", 0);
        bone.rotation = Num(b, "rotation", 0);
        bone.scaleX = Num(b, "scaleX", 1);
        bone.scaleY = Num(b, "scaleY", 1);
        data->bones.push_back(std::move(bone));
    }
    if (data->bones.empty()) return fail("no bones");

    for (const json& s : Field(model, "slots")) {
        SlotData slot;
        slot.name = Str(s, "name");
        const std::string bone = Str(s, "bone");
        slot.bone = data->FindBone(bone);
        if (slot.bone < 0) return fail(Format("slot {0} has unknown bone {1}", slot.name, bone));
        slot.attachment = Str(s, "attachment");
        slot.color = ParseColor(Str(s, "color"), Color::White());
        data->slots.push_back(std::move(slot));
    }

    const json& attachments = Field(model, "attachments");
    if (attachments.is_object()) {
        for (auto it = attachments.begin(); it != attachments.end(); ++it) {
            AttachmentData a;
            a.name = it.key();
            // An attachment that gives no picture uses its own key as the picture name.
            a.picture = Str(*it, "picture", a.name);
            a.x = Num(*it, "x", 0);
            a.y = Num(*it, "y", 0);
            a.rotation = Num(*it, "rotation", 0);
            a.width = Num(*it, "width", 1);
            a.height = Num(*it, "height", 1);
            // The pair copies its key before it moves the value, so the name is still intact when
            // the key is made.
            data->attachments.emplace(a.name, std::move(a));
        }
    }

    const json& skins = Field(model, "skins");
    if (skins.is_object()) {
        // The library's default object type keeps its keys sorted, so skins are stored in name
        // order, not in the order of the text. The same holds for animations below.
        for (auto it = skins.begin(); it != skins.end(); ++it) {
            SkinData skin;
            skin.name = it.key();
            if (it->is_object()) {
                for (auto slotIt = it->begin(); slotIt != it->end(); ++slotIt) {
                    // The name is resolved before the value is looked at: an unknown slot fails
                    // the load whatever it holds, while a known slot whose value is not an object
                    // is merely skipped.
                    const int slot = data->FindSlot(slotIt.key());
                    if (slot < 0)
                        return fail(Format("skin {0} names unknown slot {1}", skin.name, slotIt.key()));
                    if (!slotIt->is_object()) continue;
                    for (auto keyIt = slotIt->begin(); keyIt != slotIt->end(); ++keyIt) {
                        if (keyIt->is_string()) skin.replace[slot][keyIt.key()] = keyIt->get<std::string>();
                    }
                }
            }
            data->skins.push_back(std::move(skin));
        }
    }

    const json& animations = Field(model, "animations");
    if (animations.is_object()) {
        for (auto it = animations.begin(); it != animations.end(); ++it) {
            AnimationData anim;
            anim.name = it.key();
            // Grows to the latest key time found over the bone and slot timelines of this
            // animation.
            float duration = 0;
            const json& bones = Field(*it, "bones");
            if (bones.is_object()) {
                for (auto boneIt = bones.begin(); boneIt != bones.end(); ++boneIt) {
                    BoneTimeline line;
                    line.bone = data->FindBone(boneIt.key());
                    if (line.bone < 0)
                        return fail(Format("animation {0} names unknown bone {1}", anim.name, boneIt.key()));
                    for (const json& k : Field(*boneIt, "rotate")) {
                        line.rotate.push_back({Num(k, "time", 0), Num(k, "value", 0), Curve(k)});
                    }
                    for (const json& k : Field(*boneIt, "translate")) {
                        line.translate.push_back(
                            {Num(k, "time", 0), {Num(k, "x", 0), Num(k, "y", 0)}, Curve(k)});
                    }
                    // A missing axis reads as 1 here, not 0 as for translate, because scale
                    // multiplies the setup value and 0 would flatten the bone.
                    for (const json& k : Field(*boneIt, "scale")) {
                        line.scale.push_back({Num(k, "time", 0), {Num(k, "x", 1), Num(k, "y", 1)}, Curve(k)});
                    }
                    // Sorting has to come before the duration is updated, since LastTime looks
                    // only at the final element.
                    SortKeys(line.rotate);
                    SortKeys(line.translate);
                    SortKeys(line.scale);
                    duration = std::max(
                        {duration, LastTime(line.rotate), LastTime(line.translate), LastTime(line.scale)});
                    anim.bones.push_back(std::move(line));
                }
            }
            const json& slots = Field(*it, "slots");
            if (slots.is_object()) {
                for (auto slotIt = slots.begin(); slotIt != slots.end(); ++slotIt) {
                    SlotTimeline line;
                    line.slot = data->FindSlot(slotIt.key());
                    if (line.slot < 0)
                        return fail(Format("animation {0} names unknown slot {1}", anim.name, slotIt.key()));
                    for (const json& k : Field(*slotIt, "attachment")) {
                        // A key without a name reads as an empty attachment, which hides the slot
                        // from that time on.
                        line.attachment.push_back({Num(k, "time", 0), Str(k, "name")});
                    }
                    for (const json& k : Field(*slotIt, "color")) {
                        line.color.push_back(
                            {Num(k, "time", 0), ParseColor(Str(k, "color"), Color::White()), Curve(k)});
                    }
                    SortKeys(line.attachment);
                    SortKeys(line.color);
                    duration = std::max({duration, LastTime(line.attachment), LastTime(line.color)});
                    anim.slots.push_back(std::move(line));
                }
            }
            for (const json& e : Field(*it, "events"))
                anim.events.push_back({Num(e, "time", 0), Str(e, "name")});
            SortKeys(anim.events);
            // A written duration can lengthen the animation but not cut it: with the last key at
            // 0.8, a duration of 1.2 gives 1.2 and one of 0.5 gives 0.8.
            anim.duration = std::max({duration, LastTime(anim.events), Num(*it, "duration", 0)});
            data->animations.push_back(std::move(anim));
        }
    }
    return data;
}

// Bones and slots are written as arrays in vector order, which keeps parents ahead of children and
// preserves the draw order. The stored indices must be valid, as they are used unchecked to fetch
// names.
json SkeletonData::ToJson() const {
    json model = json::object();
    model["name"] = name;
    // This reference stays valid while further sections are added to the model, because the
    // default object type is a std::map, whose insertions do not move existing values.
    json& outBones = model["bones"] = json::array();
    for (const auto& b : bones) {
        json j = {{"name", b.name},
                  {"x", Round(b.x)},
                  {"y", Round(b.y)},
                  {"rotation", Round(b.rotation)},
                  {"scaleX", Round(b.scaleX)},
                  {"scaleY", Round(b.scaleY)}};
        // A root bone gets no parent field, which FromJson reads back as -1.
        if (b.parent >= 0) j["parent"] = bones[b.parent].name;
        outBones.push_back(std::move(j));
    }
    json& outSlots = model["slots"] = json::array();
    for (const auto& s : slots) {
        outSlots.push_back({{"name", s.name},
                            {"bone", bones[s.bone].name},
                            {"attachment", s.attachment},
                            {"color", ColorText(s.color)}});
    }
    json& outAttachments = model["attachments"] = json::object();
    for (const auto& [key, a] : attachments) {
        outAttachments[key] = {{"picture", a.picture},    {"x", Round(a.x)},
                               {"y", Round(a.y)},         {"rotation", Round(a.rotation)},
                               {"width", Round(a.width)}, {"height", Round(a.height)}};
    }
    json& outSkins = model["skins"] = json::object();
    for (const auto& skin : skins) {
        json j = json::object();
        for (const auto& [slot, map] : skin.replace) {
            // Indexing by slot name creates the nested object on first use. A skin that replaces
            // nothing is still written, as an empty object.
            for (const auto& [key, target] : map) j[slots[slot].name][key] = target;
        }
        outSkins[skin.name] = std::move(j);
    }
    auto curve = [](json& k, CurveKind c) {
        // Linear is what the reader assumes, so only stepped keys carry the field.
        if (c == CurveKind::Stepped) k["curve"] = "stepped";
    };
    json& outAnims = model["animations"] = json::object();
    for (const auto& anim : animations) {
        json a = json::object();
        // Written explicitly because it may exceed the last key time, and the keys alone could not
        // restore it.
        a["duration"] = Round(anim.duration);
        for (const auto& line : anim.bones) {
            // The entry is created even if the timeline has no keys; it then stays null and reads
            // back as an empty timeline.
            json& jb = a["bones"][bones[line.bone].name];
            for (const auto& k : line.rotate) {
                json jk = {{"time", Round(k.time)}, {"value", Round(k.value)}};
                curve(jk, k.curve);
                // Pushing to a null value turns it into an array, so a channel without keys is
                // left out altogether.
                jb["rotate"].push_back(std::move(jk));
            }
            for (const auto& k : line.translate) {
                json jk = {{"time", Round(k.time)}, {"x", Round(k.value.x)}, {"y", Round(k.value.y)}};
                curve(jk, k.curve);
                jb["translate"].push_back(std::move(jk));
            }
            for (const auto& k : line.scale) {
                json jk = {{"time", Round(k.time)}, {"x", Round(k.value.x)}, {"y", Round(k.value.y)}};
                curve(jk, k.curve);
                jb["scale"].push_back(std::move(jk));
            }
        }
        for (const auto& line : anim.slots) {
            json& js = a["slots"][slots[line.slot].name];
            for (const auto& k : line.attachment)
                js["attachment"].push_back({{"time", Round(k.time)}, {"name", k.attachment}});
            for (const auto& k : line.color) {
                json jk = {{"time", Round(k.time)}, {"color", ColorText(k.value)}};
                curve(jk, k.curve);
                js["color"].push_back(std::move(jk));
            }
        }
        for (const auto& e : anim.events) a["events"].push_back({{"time", Round(e.time)}, {"name", e.name}});
        outAnims[anim.name] = std::move(a);
    }
    return model;
}

}  // namespace Engine
