// Rude and Tobbin as they sit at the dining table: the shared characters plus the meal's animations. A
// bib slot (shown by the animations worn with the apron) and a round tummy for the full look are drawn
// over the body and under the arms; two cheeks puff up while chewing.
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/Characters.h"
#include "content/DiningMealCharacters.h"
#include "content/Palette.h"
#include "content/SkeletonBuilder.h"
#include "engine/resources/Resources.h"

namespace Content {

namespace {

using Engine::SkeletonData;

// Puts `slot` into the draw order just before `before`, keeping every animation's and skin's slot
// references on the slots they named.
void InsertSlot(SkeletonData& d, const std::string& before, Engine::SlotData slot) {
    const int at = d.FindSlot(before);
    d.slots.insert(d.slots.begin() + at, std::move(slot));
    for (auto& a : d.animations) {
        for (auto& line : a.slots) {
            if (line.slot >= at) ++line.slot;
        }
    }
    for (auto& skin : d.skins) {
        std::unordered_map<int, std::unordered_map<std::string, std::string>> moved;
        for (auto& [index, keys] : skin.replace) moved[index >= at ? index + 1 : index] = std::move(keys);
        skin.replace = std::move(moved);
    }
}

// Where the pupils look, moved inside the eyes.
void Look(SkeletonBuilder& b, const std::string& anim, std::vector<std::tuple<float, float, float>> keys) {
    b.Move(anim, "lookL", keys);
    b.Move(anim, "lookR", std::move(keys));
}
// Every meal animation sets what the others may change, so none leaks into the next.
void Base(SkeletonBuilder& b, const std::string& anim, float end, bool apron) {
    b.Swap(anim, "apron", {{0, apron ? "apron" : ""}});
    b.Swap(anim, "fullBelly", {{0, ""}});
    b.Swap(anim, "cheekL", {{0, ""}});
    b.Swap(anim, "cheekR", {{0, ""}});
    b.Scale(anim, "tummy", {{0, 1, 1}, {end, 1, 1}});
    b.Scale(anim, "mouth", {{0, 1, 1}, {end, 1, 1}});
    Look(b, anim, {{0, 0, 0}, {end, 0, 0}});
}
// Sitting still: breathing, a slow sway and one blink.
void Idle(SkeletonBuilder& b, const std::string& anim, bool apron) {
    Base(b, anim, 2, apron);
    b.Scale(anim, "body", {{0, 1, 1}, {1, 1.02f, 1.04f}, {2, 1, 1}});
    b.Rotate(anim, "head", {{0, 0}, {1, 4}, {2, 0}});
    Arms(b, anim, {{0, 30}, {1, 26}, {2, 30}}, {{0, -30}, {1, -26}, {2, -30}});
    Eyes(b, anim, {{0, "eye"}, {1.7f, "eye_closed"}, {1.85f, "eye"}},
         {{0, "pupil"}, {1.7f, ""}, {1.85f, "pupil"}});
    b.Swap(anim, "mouth", {{0, "mouth"}});
}
// Cross: a frown, arms folded over the chest, the head shaking no.
void Angry(SkeletonBuilder& b, const std::string& anim, bool apron) {
    Base(b, anim, 1.4f, apron);
    b.Rotate(anim, "head", {{0, 0}, {0.2f, 12}, {0.4f, -12}, {0.6f, 12}, {0.8f, -12}, {1.0f, 0}, {1.4f, 0}});
    Arms(b, anim, {{0, 30}, {0.2f, 95}, {1.2f, 95}, {1.4f, 30}},
         {{0, -30}, {0.2f, -95}, {1.2f, -95}, {1.4f, -30}});
    Eyes(b, anim, {{0, "eye"}}, {{0, "pupil"}});
    b.Swap(anim, "mouth", {{0, "mouth_sad"}, {1.3f, "mouth"}});
}

struct Seat {
    const char* who;
    const char* apron;  // the bib's picture
    Engine::Vec2 bib;   // its size, skeleton units
    float bibY;         // its centre above the hip
};
constexpr Seat kSeats[] = {{"Tobbin", "DiningMeal/apron_tobbin", {1.0f, 1.15f}, 0.5f},
                           {"Rude", "DiningMeal/apron_rude", {0.82f, 0.95f}, 0.6f}};

std::shared_ptr<SkeletonData> BuildMealCharacter(const Seat& seat) {
    std::shared_ptr<SkeletonData> data = BuildCharacter(seat.who);
    if (!data) return nullptr;
    const bool tobbin = std::string(seat.who) == "Tobbin";
    const Color body = tobbin ? kPalette.tobbin : kPalette.rude;
    const float headW = tobbin ? 1.45f : 1.25f, headH = tobbin ? 1.3f : 1.1f;
    const float bodyW = tobbin ? 1.6f : 1.1f, bodyH = tobbin ? 1.2f : 1.4f;
    SkeletonBuilder b(data);
    b.Bone("tummy", "body", 0, seat.bibY);
    // The pupils on bones of their own, so a look moves them inside the eyes.
    b.Bone("lookL", "eyeL", 0, 0);
    b.Bone("lookR", "eyeR", 0, 0);
    data->slots[static_cast<size_t>(data->FindSlot("pupilL"))].bone = data->FindBone("lookL");
    data->slots[static_cast<size_t>(data->FindSlot("pupilR"))].bone = data->FindBone("lookR");
    InsertSlot(*data, "armR", {"fullBelly", data->FindBone("tummy"), "", kPalette.belly});
    InsertSlot(*data, "armR", {"apron", data->FindBone("tummy"), "", Color::White()});
    data->attachments["apron"] = {"apron", seat.apron, 0, 0, 0, seat.bib.x, seat.bib.y};
    b.Picture("fullBelly", "belly", 0, -bodyH * 0.05f, bodyW * 0.85f, bodyH * 0.7f);
    b.Part("cheekL", "head", "", Color::Lerp(body, kPalette.pink, 0.25f));
    b.Part("cheekR", "head", "", Color::Lerp(body, kPalette.pink, 0.25f));
    b.Picture("cheekL", "cheek", -headW * 0.3f, headH * 0.28f, headW * 0.36f, headH * 0.34f);
    b.Picture("cheekR", "cheek", headW * 0.3f, headH * 0.28f, headW * 0.36f, headH * 0.34f);

    Idle(b, kEatNoApron, false);
    Idle(b, kEatWithApron, true);

    // A proud look down at the apron: head bowed, hands to the chest, a big smile, a little bounce.
    Base(b, kEatHappy, 1.4f, true);
    b.Rotate(kEatHappy, "head", {{0, 0}, {0.25f, -10}, {1.0f, -10}, {1.4f, 0}});
    Look(b, kEatHappy, {{0, 0, 0}, {0.25f, 0, -0.06f}, {1.0f, 0, -0.06f}, {1.4f, 0, 0}});
    b.Move(kEatHappy, "hip", {{0, 0, 0}, {0.5f, 0, 0.12f}, {0.7f, 0, 0}, {0.9f, 0, 0.1f}, {1.1f, 0, 0}});
    Arms(b, kEatHappy, {{0, 30}, {0.25f, 70}, {1.1f, 70}, {1.4f, 30}},
         {{0, -30}, {0.25f, -70}, {1.1f, -70}, {1.4f, -30}});
    Eyes(b, kEatHappy, {{0, "eye"}}, {{0, "pupil"}});
    b.Swap(kEatHappy, "mouth", {{0, "mouth_open"}, {1.3f, "mouth"}});

    // Eyes on the coming dish: leaning forward, looking down to the tray, a small expectant mouth.
    Base(b, kEatWait, 1.2f, true);
    b.Rotate(kEatWait, "head", {{0, -6}, {0.6f, -8}, {1.2f, -6}});
    Look(b, kEatWait, {{0, 0, -0.07f}, {1.2f, 0, -0.07f}});
    b.Scale(kEatWait, "mouth", {{0, 0.7f, 1.2f}, {0.6f, 0.8f, 1.3f}, {1.2f, 0.7f, 1.2f}});
    Arms(b, kEatWait, {{0, 50}, {0.6f, 56}, {1.2f, 50}}, {{0, -50}, {0.6f, -56}, {1.2f, -50}});
    Eyes(b, kEatWait, {{0, "eye"}}, {{0, "pupil"}});
    b.Swap(kEatWait, "mouth", {{0, "mouth_open"}});

    // Mouth wide open for the dish: head back, eyes wide, arms up a little.
    Base(b, kEatAAA, 1, true);
    b.Rotate(kEatAAA, "head", {{0, 4}, {0.5f, 6}, {1, 4}});
    b.Scale(kEatAAA, "mouth", {{0, 1.9f, 2.1f}, {0.5f, 2.0f, 2.3f}, {1, 1.9f, 2.1f}});
    Look(b, kEatAAA, {{0, 0, 0.03f}, {1, 0, 0.03f}});
    Arms(b, kEatAAA, {{0, -10}, {0.5f, -18}, {1, -10}}, {{0, 10}, {0.5f, 18}, {1, 10}});
    Eyes(b, kEatAAA, {{0, "eye"}}, {{0, "pupil"}});
    b.Swap(kEatAAA, "mouth", {{0, "mouth_open"}});

    // Chewing: cheeks puffed, a munching mouth, eyes shut with joy, the head bobbing.
    Base(b, kEatChew, 1.6f, true);
    b.Swap(kEatChew, "cheekL", {{0, "cheekL"}, {1.5f, ""}});
    b.Swap(kEatChew, "cheekR", {{0, "cheekR"}, {1.5f, ""}});
    b.Scale(kEatChew, "mouth",
            {{0, 0.6f, 0.9f},
             {0.2f, 0.8f, 0.4f},
             {0.4f, 0.6f, 0.9f},
             {0.6f, 0.8f, 0.4f},
             {0.8f, 0.6f, 0.9f},
             {1.0f, 0.8f, 0.4f},
             {1.2f, 0.6f, 0.9f},
             {1.6f, 1, 1}});
    b.Rotate(kEatChew, "head", {{0, 0}, {0.4f, 5}, {0.8f, -5}, {1.2f, 5}, {1.6f, 0}});
    Arms(b, kEatChew, {{0, 30}, {1.6f, 30}}, {{0, -30}, {1.6f, -30}});
    Eyes(b, kEatChew, {{0, "eye_closed"}, {1.5f, "eye"}}, {{0, ""}, {1.5f, "pupil"}});
    b.Swap(kEatChew, "mouth", {{0, "mouth_sad"}, {1.5f, "mouth"}});

    // Full: leaning back, a round tummy under the apron, one hand patting it, eyes shut, smiling.
    Base(b, kEatFull, 2, true);
    b.Swap(kEatFull, "fullBelly", {{0, "fullBelly"}});
    b.Rotate(kEatFull, "body", {{0, -5}, {1, -7}, {2, -5}});
    b.Scale(kEatFull, "tummy", {{0, 1.22f, 1.12f}, {1, 1.28f, 1.16f}, {2, 1.22f, 1.12f}});
    Arms(b, kEatFull, {{0, 20}, {2, 20}},
         {{0, -75}, {0.25f, -60}, {0.5f, -75}, {0.75f, -60}, {1, -75}, {2, -75}});
    Eyes(b, kEatFull, {{0, "eye_closed"}}, {{0, ""}});
    b.Scale(kEatFull, "mouth", {{0, 1.4f, 1.3f}, {2, 1.4f, 1.3f}});
    b.Swap(kEatFull, "mouth", {{0, "mouth"}});

    Angry(b, kEatAngry, true);
    Angry(b, kEatAngryNoApron, false);
    return b.Finish();
}

}  // namespace

void RegisterDiningMealCharacters() {
    for (const Seat& seat : kSeats) {
        Engine::Resources::Register(
            std::string("Skeletons/") + kDiningMealSkeletonPrefix + seat.who,
            [seat]() -> std::shared_ptr<Engine::Asset> {
                auto asset = std::make_shared<Engine::SkeletonDataAsset>(BuildMealCharacter(seat));
                asset->name = std::string(kDiningMealSkeletonPrefix) + seat.who;
                return asset;
            });
    }
}

}  // namespace Content
