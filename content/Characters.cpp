#include "content/Characters.h"

#include <algorithm>
#include <tuple>

#include "content/Palette.h"
#include "content/SkeletonBuilder.h"
#include "engine/resources/Resources.h"

namespace Content {

using Engine::Color;
using Engine::SkeletonData;

namespace {

// What makes the two characters different; everything else is shared.
struct Look {
    std::string name;
    float legLength;                     // skeleton units (world units at scale 1), feet at the origin
    Engine::Vec2 body, head, eye, hair;  // sizes
    float headLift;                      // head bone above the body bone
    float hairLift;                      // the hair picture's centre above the hair bone
    bool bow = false;                    // a bow in the hair (Rude)
    Color bodyColor, hairColor, mouthColor;
    float bounce;  // how far the happy jump goes, units
};

// Brows over the eyes, on bones of their own so that every animation can move them: raised in joy and
// surprise, tilted up at the middle in sorrow. Drawn last, over the hair's fringe; untinted ink.
void AddBrows(SkeletonBuilder& b, const Look& look) {
    const float x = look.head.x * 0.2f, y = look.head.y * 0.5f + look.eye.y * 0.62f;
    b.Bone("browL", "head", -x, y);
    b.Bone("browR", "head", x, y);
    b.Part("browL", "browL", "brow", Color::White());
    b.Part("browR", "browR", "brow", Color::White());
    b.Picture("brow", "brow", 0, 0, look.eye.x * 1.05f, look.eye.x * 0.43f);
    auto both = [&](const std::string& anim, std::vector<std::tuple<float, float, float>> lift,
                    std::vector<std::pair<float, float>> tilt) {
        b.Move(anim, "browL", lift);
        b.Move(anim, "browR", lift);
        // The inner end of each brow is the one nearer the middle: a positive tilt raises both.
        std::vector<std::pair<float, float>> mirrored = tilt;
        for (auto& key : mirrored) key.second = -key.second;
        b.Rotate(anim, "browL", tilt);
        b.Rotate(anim, "browR", mirrored);
    };
    const float up = look.eye.y * 0.18f;
    // idle: a small lift as the eyes close.
    both("idle", {{0, 0, 0}, {1.6f, 0, 0}, {1.75f, 0, up * 0.4f}, {1.95f, 0, 0}, {2, 0, 0}},
         {{0, 0}, {2, 0}});
    both("happy", {{0, 0, 0}, {0.15f, 0, up}, {1.0f, 0, up}, {1.2f, 0, 0}}, {{0, 0}, {1.2f, 0}});
    both("sad", {{0, 0, 0}, {0.4f, 0, up * 0.5f}, {1.2f, 0, up * 0.5f}, {1.6f, 0, 0}},
         {{0, 0}, {0.4f, 20}, {1.2f, 20}, {1.6f, 0}});
    both("dance",
         {{0, 0, up * 0.6f}, {0.4f, 0, up}, {0.8f, 0, up * 0.6f}, {1.2f, 0, up}, {1.6f, 0, up * 0.6f}},
         {{0, 0}, {1.6f, 0}});
    both("tap", {{0, 0, 0}, {0.1f, 0, up * 1.4f}, {0.35f, 0, up * 1.2f}, {0.6f, 0, 0}}, {{0, 0}, {0.6f, 0}});
}

std::shared_ptr<SkeletonData> Build(const Look& look) {
    SkeletonBuilder b(look.name);
    const float bodyHalf = look.body.y * 0.5f;
    // Bones: arms hang from the shoulders (rotation -90 points down), legs from the hip.
    b.Bone("root", "", 0, 0);
    b.Bone("hip", "root", 0, look.legLength);
    b.Bone("body", "hip", 0, 0);
    b.Bone("head", "body", 0, look.body.y * 0.85f + look.headLift);
    b.Bone("hair", "head", 0, look.head.y * 0.85f);
    b.Bone("eyeL", "head", -look.head.x * 0.2f, look.head.y * 0.5f);
    b.Bone("eyeR", "head", look.head.x * 0.2f, look.head.y * 0.5f);
    b.Bone("mouth", "head", 0, look.head.y * 0.22f);
    b.Bone("armL", "body", -look.body.x * 0.45f, look.body.y * 0.75f, -110);
    b.Bone("armR", "body", look.body.x * 0.45f, look.body.y * 0.75f, -70);
    b.Bone("legL", "hip", -look.body.x * 0.22f, 0.05f, -90);
    b.Bone("legR", "hip", look.body.x * 0.22f, 0.05f, -90);

    const float arm = look.body.y * 0.8f, leg = look.legLength;
    // Slots, back to front.
    b.Part("legL", "legL", "leg", look.bodyColor);
    b.Part("legR", "legR", "leg", look.bodyColor);
    b.Part("armL", "armL", "arm", look.bodyColor);
    b.Part("body", "body", "body", look.bodyColor);
    b.Part("belly", "body", "belly", kPalette.belly);
    b.Part("dirt", "body", "dirt", kPalette.mud);
    b.Part("armR", "armR", "arm", look.bodyColor);
    b.Part("head", "head", "head", look.bodyColor);
    b.Part("headDirt", "head", "headDirt", kPalette.mud);
    b.Part("hair", "hair", "hair", look.hairColor);
    b.Part("eyeL", "eyeL", "eye", kPalette.eyeWhite);
    b.Part("eyeR", "eyeR", "eye", kPalette.eyeWhite);
    // Pupils carry their own ink and highlight dots, the bow its own pink: their slots do not tint.
    b.Part("pupilL", "eyeL", "pupil", Color::White());
    b.Part("pupilR", "eyeR", "pupil", Color::White());
    b.Part("mouth", "mouth", "mouth", look.mouthColor);
    if (look.bow) b.Part("bow", "hair", "bow", Color::White());

    b.Picture("leg", "leg", leg * 0.5f, 0, leg * 1.05f, look.body.x * 0.26f);
    b.Picture("arm", "arm", arm * 0.5f, 0, arm, look.body.x * 0.22f);
    b.Picture("body", "body", 0, bodyHalf, look.body.x, look.body.y);
    b.Picture("body_dirty", "body_dirty", 0, bodyHalf, look.body.x, look.body.y);
    b.Picture("belly", "belly", 0, bodyHalf * 0.9f, look.body.x * 0.6f, look.body.y * 0.55f);
    b.Picture("dirt_spots", "dirt_spots", 0, bodyHalf, look.body.x * 0.8f, look.body.y * 0.7f);
    b.Picture("head", "head", 0, look.head.y * 0.5f, look.head.x, look.head.y);
    b.Picture("head_dirt", "head_dirt", 0, look.head.y * 0.7f, look.head.x * 0.7f, look.head.y * 0.35f);
    b.Picture("hair", "hair", 0, look.hairLift, look.hair.x, look.hair.y);
    if (look.bow) b.Picture("bow", "bow", look.head.x * 0.26f, look.head.y * 0.17f, 0.6f, 0.367f, -12);
    b.Picture("eye", "eye", 0, 0, look.eye.x, look.eye.y);
    b.Picture("eye_closed", "eye_closed", 0, -look.eye.y * 0.1f, look.eye.x, look.eye.y * 0.18f);
    b.Picture("pupil", "pupil", 0, -look.eye.y * 0.1f, look.eye.x * 0.55f, look.eye.y * 0.6f);
    b.Picture("mouth", "mouth_smile", 0, 0, look.head.x * 0.32f, look.head.y * 0.1f);
    b.Picture("mouth_open", "mouth_open", 0, 0, look.head.x * 0.3f, look.head.y * 0.22f);
    b.Picture("mouth_sad", "mouth_sad", 0, 0.02f, look.head.x * 0.26f, look.head.y * 0.08f, 180);

    // Skins: clean shows the plain body; dirty swaps the body picture and adds mud spots.
    b.Skin("clean", "", "", "");
    b.Skin("dirty", "body", "body", "body_dirty");
    b.Skin("dirty", "dirt", "dirt", "dirt_spots");
    b.Skin("dirty", "headDirt", "headDirt", "head_dirt");

    // idle (2 s loop): breathing, a slow head sway and one blink.
    b.Scale("idle", "body", {{0, 1, 1}, {1, 1.02f, 1.04f}, {2, 1, 1}});
    b.Rotate("idle", "head", {{0, 0}, {1, 4}, {2, 0}});
    b.Rotate("idle", "armL", {{0, 0}, {1, -4}, {2, 0}});
    b.Rotate("idle", "armR", {{0, 0}, {1, 4}, {2, 0}});
    for (const char* eye : {"eyeL", "eyeR"})
        b.Swap("idle", eye, {{0, "eye"}, {1.7f, "eye_closed"}, {1.85f, "eye"}});
    for (const char* pupil : {"pupilL", "pupilR"})
        b.Swap("idle", pupil, {{0, "pupil"}, {1.7f, ""}, {1.85f, "pupil"}});

    // happy (1.2 s): two hops with arms thrown up and an open smile.
    b.Move("happy", "hip",
           {{0, 0, 0}, {0.3f, 0, look.bounce}, {0.6f, 0, 0}, {0.9f, 0, look.bounce * 0.7f}, {1.2f, 0, 0}});
    b.Scale("happy", "body",
            {{0, 1, 1}, {0.15f, 1.08f, 0.92f}, {0.3f, 0.95f, 1.08f}, {0.6f, 1.08f, 0.92f}, {1.2f, 1, 1}});
    b.Rotate("happy", "armL", {{0, 0}, {0.25f, -140}, {0.95f, -140}, {1.2f, 0}});
    b.Rotate("happy", "armR", {{0, 0}, {0.25f, 140}, {0.95f, 140}, {1.2f, 0}});
    b.Swap("happy", "mouth", {{0, "mouth_open"}, {1.1f, "mouth"}});

    // sad (1.6 s): the head droops, arms hang in, a downturned mouth and a dimmer body.
    b.Rotate("sad", "head", {{0, 0}, {0.4f, -12}, {1.2f, -12}, {1.6f, 0}});
    b.Move("sad", "head", {{0, 0, 0}, {0.4f, 0, -0.08f}, {1.2f, 0, -0.08f}, {1.6f, 0, 0}});
    b.Rotate("sad", "armL", {{0, 0}, {0.4f, 18}, {1.2f, 18}, {1.6f, 0}});
    b.Rotate("sad", "armR", {{0, 0}, {0.4f, -18}, {1.2f, -18}, {1.6f, 0}});
    b.Move("sad", "hip", {{0, 0, 0}, {0.4f, 0, -0.06f}, {1.2f, 0, -0.06f}, {1.6f, 0, 0}});
    b.Swap("sad", "mouth", {{0, "mouth_sad"}, {1.5f, "mouth"}});
    const Color dim = Color::Lerp(look.bodyColor, kPalette.ink, 0.25f);
    b.Tint("sad", "body", {{0, look.bodyColor}, {0.4f, dim}, {1.2f, dim}, {1.6f, look.bodyColor}});

    // walk (1 s loop): legs and arms swing in opposition, the hip bobs twice a cycle.
    b.Rotate("walk", "legL", {{0, 25}, {0.5f, -25}, {1, 25}});
    b.Rotate("walk", "legR", {{0, -25}, {0.5f, 25}, {1, -25}});
    b.Rotate("walk", "armL", {{0, -20}, {0.5f, 20}, {1, -20}});
    b.Rotate("walk", "armR", {{0, -20}, {0.5f, 20}, {1, -20}});
    b.Move("walk", "hip", {{0, 0, 0}, {0.25f, 0, 0.08f}, {0.5f, 0, 0}, {0.75f, 0, 0.08f}, {1, 0, 0}});
    b.Event("walk", 0.0f, "step");
    b.Event("walk", 0.5f, "step");

    // dance (1.6 s loop): hips sway side to side, the body rocks, arms wave overhead in turn.
    b.Move("dance", "hip",
           {{0, 0, 0}, {0.4f, 0.3f, 0.05f}, {0.8f, 0, 0}, {1.2f, -0.3f, 0.05f}, {1.6f, 0, 0}});
    b.Rotate("dance", "body", {{0, 0}, {0.4f, -10}, {0.8f, 0}, {1.2f, 10}, {1.6f, 0}});
    b.Rotate("dance", "head", {{0, 0}, {0.4f, 12}, {0.8f, 0}, {1.2f, -12}, {1.6f, 0}});
    b.Rotate("dance", "armL", {{0, -150}, {0.4f, -100}, {0.8f, -150}, {1.2f, -100}, {1.6f, -150}});
    b.Rotate("dance", "armR", {{0, 100}, {0.4f, 150}, {0.8f, 100}, {1.2f, 150}, {1.6f, 100}});
    b.Rotate("dance", "legL", {{0, 0}, {0.4f, -12}, {0.8f, 0}, {1.2f, 8}, {1.6f, 0}});
    b.Rotate("dance", "legR", {{0, 0}, {0.4f, -8}, {0.8f, 0}, {1.2f, 12}, {1.6f, 0}});
    b.Swap("dance", "mouth", {{0, "mouth_open"}});

    // tap (0.6 s): a squash and stretch with a surprised blink.
    b.Scale("tap", "body",
            {{0, 1, 1}, {0.1f, 1.2f, 0.8f}, {0.25f, 0.9f, 1.15f}, {0.45f, 1.03f, 0.97f}, {0.6f, 1, 1}});
    b.Scale("tap", "head", {{0, 1, 1}, {0.1f, 1.1f, 0.9f}, {0.25f, 0.95f, 1.08f}, {0.6f, 1, 1}});
    for (const char* eye : {"eyeL", "eyeR"}) b.Swap("tap", eye, {{0, "eye_closed"}, {0.15f, "eye"}});
    b.Swap("tap", "mouth", {{0, "mouth_open"}, {0.5f, "mouth"}});
    b.Event("tap", 0.1f, "tap");
    AddBrows(b, look);
    return b.Finish();
}

Look RudeLook() {
    Look l;
    l.name = "Rude";
    l.legLength = 0.95f;
    l.body = {1.1f, 1.4f};
    l.head = {1.25f, 1.1f};
    l.eye = {0.36f, 0.42f};
    l.hair = {1.75f, 1.05f};  // a fringe and two pigtails reaching down the sides of the head
    l.headLift = 0.05f;
    l.hairLift = -0.235f;
    l.bow = true;
    l.bodyColor = kPalette.rude;
    l.hairColor = kPalette.rudeHair;
    l.mouthColor = kPalette.mouth;
    l.bounce = 0.45f;
    return l;
}

Look TobbinLook() {
    Look l;
    l.name = "Tobbin";
    l.legLength = 0.55f;
    l.body = {1.6f, 1.2f};
    l.head = {1.45f, 1.3f};
    l.eye = {0.44f, 0.5f};
    l.hair = {0.7f, 0.55f};  // a tuft standing up from the top of the head
    l.headLift = -0.05f;
    l.hairLift = 0.275f;
    l.bodyColor = kPalette.tobbin;
    l.hairColor = kPalette.tobbinHair;
    l.mouthColor = kPalette.mouth;
    l.bounce = 0.3f;
    return l;
}

}  // namespace

void Eyes(SkeletonBuilder& b, const std::string& anim, std::vector<std::pair<float, std::string>> eye,
          std::vector<std::pair<float, std::string>> pupil) {
    for (const char* e : {"eyeL", "eyeR"}) b.Swap(anim, e, eye);
    for (const char* p : {"pupilL", "pupilR"}) b.Swap(anim, p, pupil);
}

void Arms(SkeletonBuilder& b, const std::string& anim, std::vector<std::pair<float, float>> left,
          std::vector<std::pair<float, float>> right) {
    b.Rotate(anim, "armL", std::move(left));
    b.Rotate(anim, "armR", std::move(right));
}

std::shared_ptr<SkeletonData> BuildCharacter(const std::string& name) {
    if (name == "Rude") return Build(RudeLook());
    if (name == "Tobbin") return Build(TobbinLook());
    return nullptr;
}

void RegisterCharacters() {
    for (const std::string& name : kCharacterNames) {
        Engine::Resources::Register("Skeletons/" + name, [name]() -> std::shared_ptr<Engine::Asset> {
            auto asset = std::make_shared<Engine::SkeletonDataAsset>(BuildCharacter(name));
            asset->name = name;
            return asset;
        });
    }
}

}  // namespace Content
