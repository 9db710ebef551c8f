/*
 * Builds Tobbin's bath in code: his bath skeleton, the shower water and the germ, then node trees
 * for the tub, shower, steam, belly close-up, bubble panel and tool shelf, and two demo scenes
 * that show them. The skeletons are registered as loaders under "Skeletons/", and Figure picks
 * them up by name, so registration has to come before a builder runs. The builders only create
 * nodes and fill in the fields of the bath's game components, which then do the playing.
 * Animations, skins and some nodes are joined by plain strings, so a rename has to be made at both
 * ends. Within a canvas, later siblings draw over earlier ones, which makes the order of the calls
 * part of the picture.
 */
#include "content/BathTobbin.h"

#include <algorithm>
#include <vector>

#include "content/BathLayout.h"
#include "content/Characters.h"
#include "content/Effects.h"
#include "content/Layout.h"
#include "content/Palette.h"
#include "content/PlaceholderArt.h"
#include "content/SkeletonBuilder.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/effects/Animators.h"
#include "engine/effects/Drawers.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/ButtonSound.h"
#include "game/minigames/bath/BellyPharse.h"
#include "game/minigames/bath/BubbleBlowing.h"
#include "game/minigames/bath/ShowerAction.h"
#include "game/minigames/bath/SmokeSteam.h"
#include "game/minigames/bath/TobbinBathCharacter.h"
#include "game/minigames/bath/TobbinBellyState_Soap.h"
#include "game/minigames/bath/TobbinBellyState_ViKhuan.h"
#include "game/minigames/bath/Tobbin_WaterBath.h"
#include "game/toolkit/AnimationSkeletonController.h"
#include "game/toolkit/ParticleCall.h"

namespace Content {

using BathLayout::Particles;
using Engine::Color;
using Engine::Node;
using Engine::Vec2;
using Engine::Vec3;
using Veko::Animation::AnimationSkeletonController;

namespace {

// ---- layout vocabulary

Node* Place(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    // Positions are relative to the parent, so a holder placed at (0, 0) with a token 10 by 10
    // size leaves its children in the same coordinates as its own parent. The tub, shower and
    // belly builders rely on that when they nest groups.
    Node* n = Node::Create(name, parent);
    Engine::RectTransform* rt = Engine::RectTransform::Ensure(n);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return n;
}

// Touches are off unless asked for, so decoration doesn't take taps meant for something beneath
// it. With no sprite name the image stays a plain rectangle to be coloured, as the demo's floor
// is.
Engine::Image* Picture(Node* parent, const std::string& name, const std::string& sprite, Vec2 pos, Vec2 size,
                       bool touchable = false) {
    auto* image = Place(parent, name, pos, size)->AddComponent<Engine::Image>();
    if (!sprite.empty()) image->sprite = Engine::Sprites::Get(sprite);
    image->raycastTarget = touchable;
    return image;
}

// A user-interface skeleton with its feet (origin) at `pos`, `unit` canvas units per skeleton unit,
// drawn in the canvas's order.
AnimationSkeletonController* Figure(Node* parent, const std::string& name, const std::string& skeleton,
                                    Vec2 pos, float unit) {
    Node* n = Place(parent, name, pos, {10, 10});
    // The unit turns skeleton sizes into canvas sizes: at 190, a germ whose body is 1 unit wide
    // covers 190 canvas units.
    n->SetLocalScale({unit, unit, 1});
    n->AddComponent<Engine::UISkeleton>()->SetDataByName(skeleton);
    n->AddComponent<Engine::UISkeletonDrawer>();
    return n->AddComponent<AnimationSkeletonController>();
}

// An animator state whose offsets are given in world units, for a node on a canvas.
Engine::AnimatorState OnCanvas(Engine::AnimatorState state) {
    // Only the positions are lengths, so the rest of each key stays as it was. The state comes in
    // by value, which leaves the caller's own untouched.
    for (auto& k : state.keys) k.position = k.position * kCanvasUnitsPerWorldUnit;
    return state;
}

Engine::Button* ControlButton(Node* parent, const std::string& name, const std::string& sprite, Vec2 pos) {
    Picture(parent, name, sprite, pos, {170, 170}, true);
    // The node is found again by the name Picture just gave it, so that name has to be unique
    // under the parent.
    Node* n = parent->Find(name);
    n->AddComponent<ButtonSound>();
    return n->AddComponent<Engine::Button>();
}

// ---- skeletons

// Tobbin seen from behind, his face gone, with the dirt spots off.
void ShowBack(SkeletonBuilder& b, const std::string& anim, float at) {
    // Keys are set at one moment, so the whole figure changes at once. Flip callers pass the
    // moment when he is at his narrowest.
    b.Swap(anim, "body", {{at, "body_back"}});
    b.Swap(anim, "head", {{at, "head_back"}});
    for (const char* face : {"eyeL", "eyeR", "pupilL", "pupilR", "mouth", "belly", "dirt"})
        b.Swap(anim, face, {{at, ""}});
}

// Puts back the same nine slots that ShowBack changes. A slot added there needs its front picture
// here, or it stays as the back view left it once he has turned round.
void ShowFront(SkeletonBuilder& b, const std::string& anim, float at) {
    b.Swap(anim, "body", {{at, "body"}});
    b.Swap(anim, "head", {{at, "head"}});
    b.Swap(anim, "eyeL", {{at, "eye"}});
    b.Swap(anim, "eyeR", {{at, "eye"}});
    b.Swap(anim, "pupilL", {{at, "pupil"}});
    b.Swap(anim, "pupilR", {{at, "pupil"}});
    b.Swap(anim, "mouth", {{at, "mouth"}});
    b.Swap(anim, "belly", {{at, "belly"}});
    b.Swap(anim, "dirt", {{at, "dirt"}});
}

// A flip about the vertical axis: the body and head narrow to nothing at `mid` and widen again.
void Flip(SkeletonBuilder& b, const std::string& anim, float mid, float end) {
    // At mid the body is down to 5% of its width, which hides the swap from front to back
    // pictures. The time given to ShowBack or ShowFront must therefore equal mid; both turns use
    // 0.25. The arms swing by opposite angles and are back at rest by the end.
    b.Scale(anim, "body", {{0, 1, 1}, {mid, 0.05f, 1.02f}, {end, 1, 1}});
    b.Rotate(anim, "armL", {{0, 0}, {mid, 30}, {end, 0}});
    b.Rotate(anim, "armR", {{0, 0}, {mid, -30}, {end, 0}});
}

}  // namespace

std::shared_ptr<Engine::SkeletonData> BuildTobbinBath() {
    // Everything starts from the ordinary character. The walk, idle and dance animations and the
    // clean skin that BuildTobbinInTub names are not added here, so they have to come with that
    // base.
    SkeletonBuilder b(BuildCharacter("Tobbin"));
    Engine::SkeletonData& d = b.Data();
    // His head dirt is a layer of the bath that fades as he is scrubbed, so the skin leaves it out.
    for (auto& skin : d.skins) {
        if (skin.name == "dirty") skin.replace.erase(d.FindSlot("headDirt"));
    }
    // The back views take the front pictures' offset and size, so swapping one for the other
    // doesn't make him jump or change height.
    const Engine::AttachmentData& body = d.attachments.at("body");
    const Engine::AttachmentData& head = d.attachments.at("head");
    b.Picture("body_back", "body_back", body.x, body.y, body.width, body.height);
    b.Picture("head_back", "head_back", head.x, head.y, head.width, head.height);
    // Two overlay slots on the head bone, blank until an animation fills them: face carries the
    // blush, tongue, cheeks or shiver, and hands carries the sweat drop. An animation can so add
    // an expression without replacing the head.
    b.Part("face", "head", "", Color::White());
    b.Part("hands", "head", "", Color::White());
    // The overlays are placed and sized as fractions of the head picture, so they still fit if the
    // base character's head changes size.
    b.Picture("blush", "blush", 0, head.height * 0.36f, head.width * 0.9f, head.height * 0.2f);
    b.Picture("tongue", "tongue", 0, head.height * 0.12f, head.width * 0.2f, head.height * 0.22f);
    b.Picture("cheeks", "cheeks", 0, head.height * 0.26f, head.width * 1.02f, head.height * 0.4f);
    b.Picture("sweat", "sweat", head.width * 0.5f, head.height * 0.8f, head.width * 0.3f, head.height * 0.3f);
    b.Picture("shiver", "shiver", 0, head.height * 0.55f, head.width * 1.6f, head.height * 0.9f);

    // Turning to the back: cut at 0.5 s by the bath, so it is 0.5 s long.
    Flip(b, "back_turn", 0.25f, 0.5f);
    ShowBack(b, "back_turn", 0.25f);
    // Standing with his back turned: breathing, a small sway, no face.
    ShowBack(b, "back_idle", 0);
    // The first and last keys are equal for both body and head, so the 2 second breath loops
    // without a jump.
    b.Scale("back_idle", "body", {{0, 1, 1}, {1, 1.02f, 1.04f}, {2, 1, 1}});
    b.Rotate("back_idle", "head", {{0, 0}, {1, -3}, {2, 0}});
    // Back to the front.
    ShowBack(b, "back_turn_front", 0);
    Flip(b, "back_turn_front", 0.25f, 0.5f);
    ShowFront(b, "back_turn_front", 0.25f);
    // The hip stays where it is; the keys are there for their times. The flip ends at 0.5 s, and
    // the last key stretches the animation to 0.6 s, holding the finished front view for a moment.
    b.Move("back_turn_front", "hip", {{0, 0, 0}, {0.5f, 0, 0}, {0.6f, 0, 0}});

    // Leaning forward with his big head for the scrub: eyes shut, a happy mouth.
    b.Rotate("big_head", "body", {{0, 0}, {0.3f, -8}, {1.2f, -6}, {1.6f, -8}});
    // The lean and the enlarged head are reached at 0.3 s and then held to 1.6 s, while the body
    // rocks slightly between -8 and -6 degrees so he doesn't look frozen.
    b.Scale("big_head", "head", {{0, 1, 1}, {0.3f, 1.12f, 1.12f}, {1.6f, 1.12f, 1.12f}});
    b.Move("big_head", "head", {{0, 0, 0}, {0.3f, 0.06f, -0.12f}, {1.6f, 0.06f, -0.12f}});
    for (const char* eye : {"eyeL", "eyeR"}) b.Swap("big_head", eye, {{0, "eye_closed"}});
    for (const char* pupil : {"pupilL", "pupilR"}) b.Swap("big_head", pupil, {{0, ""}});
    b.Swap("big_head", "mouth", {{0, "mouth_open"}});

    // Too hot: flushed, fanning his face with both hands, a drop of sweat.
    // Tints multiply the slot's own colour, whatever colours his pictures carry.
    const auto times = [&d](const char* slot, Color factor) {
        // The slot's index is used unchecked, so the slot must exist in the base character. Each
        // colour channel is multiplied and the alpha kept: a green of 0.5 under the flush factor
        // 0.86 becomes 0.43.
        const Color base = d.slots[static_cast<size_t>(d.FindSlot(slot))].color;
        return Color(base.r * factor.r, base.g * factor.g, base.b * factor.b, base.a);
    };
    const Color base = d.slots[static_cast<size_t>(d.FindSlot("head"))].color;
    const Color flushed = times("head", Color(1, 0.86f, 0.82f));
    // Starting from the slot's own colour makes the flush come up over 0.2 s instead of appearing
    // at once.
    b.Tint("hot", "head", {{0, base}, {0.2f, flushed}, {0.8f, flushed}});
    b.Swap("hot", "face", {{0, "blush"}});
    b.Swap("hot", "hands", {{0, "sweat"}});
    b.Swap("hot", "mouth", {{0, "mouth_open"}});
    // Both arms swing between 150 and 120 degrees with opposite signs, so they mirror each other.
    // One fan takes 0.2 s, giving four in the 0.8 s loop, and the last key equals the first.
    b.Rotate("hot", "armL",
             {{0, -150},
              {0.1f, -120},
              {0.2f, -150},
              {0.3f, -120},
              {0.4f, -150},
              {0.5f, -120},
              {0.6f, -150},
              {0.7f, -120},
              {0.8f, -150}});
    b.Rotate("hot", "armR",
             {{0, 150},
              {0.1f, 120},
              {0.2f, 150},
              {0.3f, 120},
              {0.4f, 150},
              {0.5f, 120},
              {0.6f, 150},
              {0.7f, 120},
              {0.8f, 150}});
    b.Move("hot", "hip", {{0, 0, 0}, {0.2f, 0, 0.06f}, {0.4f, 0, 0}, {0.6f, 0, 0.06f}, {0.8f, 0, 0}});

    // Freezing: bluish, arms hugged in, teeth-chattering shivers.
    b.Tint("freeze", "body", {{0, times("body", Color(0.72f, 0.88f, 1))}});
    b.Tint("freeze", "head", {{0, times("head", Color(0.72f, 0.88f, 1))}});
    b.Swap("freeze", "face", {{0, "shiver"}});
    b.Swap("freeze", "mouth", {{0, "mouth_sad"}});
    b.Rotate("freeze", "armL", {{0, 60}, {0.8f, 60}});
    b.Rotate("freeze", "armR", {{0, -60}, {0.8f, -60}});
    std::vector<std::tuple<float, float, float>> shake;
    // Seventeen keys 0.05 s apart run from 0 to 0.8 s. Even ones sit at -0.035 and odd ones at
    // +0.035. Because the last index, 16, is even, the shake ends where it began and loops
    // cleanly; an odd last index would make it jump.
    for (int i = 0; i <= 16; ++i) shake.emplace_back(i * 0.05f, (i % 2 == 0 ? -1.0f : 1.0f) * 0.035f, 0);
    b.Move("freeze", "hip", shake);
    b.Scale("freeze", "body", {{0, 0.95f, 0.96f}, {0.8f, 0.95f, 0.96f}});

    // Silly: tongue out, head wobbling side to side.
    b.Swap("silly", "face", {{0, "tongue"}, {1.4f, ""}});
    b.Swap("silly", "mouth", {{0, "mouth_open"}, {1.4f, "mouth"}});
    b.Rotate("silly", "head",
             {{0, 0}, {0.2f, 16}, {0.45f, -16}, {0.7f, 16}, {0.95f, -16}, {1.2f, 8}, {1.5f, 0}});
    b.Rotate("silly", "body", {{0, 0}, {0.35f, -6}, {0.8f, 6}, {1.2f, -3}, {1.5f, 0}});
    b.Rotate("silly", "armL", {{0, 0}, {0.3f, -40}, {1.2f, -40}, {1.5f, 0}});
    b.Rotate("silly", "armR", {{0, 0}, {0.3f, 40}, {1.2f, 40}, {1.5f, 0}});

    // Blowing bubbles: cheeks puff up, then he blows out.
    b.Swap("blow", "face", {{0, "cheeks"}, {0.8f, ""}});
    b.Swap("blow", "mouth", {{0, ""}, {0.8f, "mouth_open"}, {1.2f, "mouth"}});
    b.Scale("blow", "head",
            {{0, 1, 1}, {0.5f, 1.08f, 1.04f}, {0.8f, 1.08f, 1.04f}, {1.0f, 0.96f, 1}, {1.2f, 1, 1}});
    b.Rotate("blow", "armR", {{0, 0}, {0.3f, 110}, {1.0f, 110}, {1.2f, 0}});
    return b.Finish();
}

std::shared_ptr<Engine::SkeletonData> BuildTobbinWater() {
    // Skeleton units match Tobbin's: streams from over his head (y 3) down to the tub.
    SkeletonBuilder b("TobbinWater");
    b.Bone("root", "", 0, 0);
    const float xs[] = {-0.62f, -0.2f, 0.24f, 0.66f};
    const float lengths[] = {1.9f, 2.4f, 2.3f, 1.8f};
    for (int i = 0; i < 4; ++i) {
        const std::string bone = "stream" + std::to_string(i);
        // The bone is turned by -90 degrees, so its own x axis points down and lengths along x are
        // heights of water. The two middle streams start at y 3, the outer ones 0.35 lower,
        // following the round of his head.
        b.Bone(bone, "root", xs[i], 3.0f - (i == 1 || i == 2 ? 0.0f : 0.35f), -90);
        b.Part(bone, bone, "", Color::White());
        // Centring the picture at half its length puts its top on the bone, so scaling the bone
        // along x grows the stream downward from there. Stream 1, 2.4 long, spans 0 to 2.4 on the
        // bone, which is y 3.0 down to 0.6.
        b.Picture(bone, "stream", lengths[i] * 0.5f, 0, lengths[i], 0.2f);
        const std::string drop = "drop" + std::to_string(i);
        // The drop hangs on its stream's bone, so moving it along x slides it down the water. Its
        // picture is turned by 90 degrees to undo the bone's -90 and stand upright.
        b.Bone(drop, bone, 0.2f, 0);
        b.Part(drop, drop, "", Color::White());
        b.Picture(drop, "drop", 0, 0, 0.16f, 0.22f, 90);
    }
    for (int i = 0; i < 4; ++i) {
        const std::string s = "stream" + std::to_string(i), d = "drop" + std::to_string(i);
        const float len = lengths[i], lag = 0.05f * static_cast<float>(i);
        // Each of the four animations keys both the stream and the drop pictures, so a change from
        // one to another doesn't depend on which pictures the last one left showing.
        b.Swap("none", s, {{0, ""}});
        b.Swap("none", d, {{0, ""}});
        // Opening: each stream runs down from the top.
        b.Swap("open", s, {{0, s}});
        b.Scale("open", s, {{0, 0.02f, 1}, {lag, 0.02f, 1}, {0.4f + lag, 1, 1}, {0.5f, 1, 1}});
        b.Swap("open", d, {{0, d}});
        b.Move("open", d, {{0, 0.1f, 0}, {0.4f + lag, len * 0.9f, 0}, {0.5f, len * 0.9f, 0}});
        // Running: streams ripple, drops slide down and start again.
        b.Swap("running", s, {{0, s}});
        b.Scale("running", s, {{0, 1, 1}, {0.3f, 1.03f, 0.8f}, {0.6f, 1, 1.1f}, {0.9f, 1, 1}});
        b.Swap("running", d, {{0, d}});
        // The drops start at staggered heights, 0.2, 0.5, 0.8 and 1.1 down their streams, so they
        // don't fall in a row. All reach 95% of their stream's length at 0.9 s, when the loop
        // starts them again.
        b.Move("running", d, {{0, 0.2f + 0.3f * i, 0}, {0.9f, len * 0.95f, 0}});
        // Closing: each stream drains from the top.
        b.Swap("close", s, {{0, s}});
        b.Scale("close", s, {{0, 1, 1}, {0.4f, 0.02f, 1}});
        b.Move("close", s, {{0, 0, 0}, {0.4f, len * 0.95f, 0}});
        b.Swap("close", d, {{0, d}, {0.4f, ""}});
        b.Move("close", d, {{0, len * 0.5f, 0}, {0.4f, len * 0.95f, 0}});
    }
    return b.Finish();
}

std::shared_ptr<Engine::SkeletonData> BuildGerm() {
    // One unit across, the origin at the blob's centre.
    SkeletonBuilder b(kGermSkeleton);
    b.Bone("root", "", 0, 0);
    b.Bone("body", "root", 0, 0);
    // The feelers lean 20 degrees either side of upright (110 and 70). They share one picture
    // drawn along the bone, reaching from -0.02 to 0.34, so it turns about its root.
    b.Bone("feelerL", "body", -0.22f, 0.36f, 110);
    b.Bone("feelerR", "body", 0.22f, 0.36f, 70);
    b.Bone("eyeL", "body", -0.17f, 0.08f);
    b.Bone("eyeR", "body", 0.17f, 0.08f);
    b.Bone("mouth", "body", 0, -0.17f);
    // The parts go from back to front: feelers behind the body, eyes and mouth over it.
    b.Part("feelerL", "feelerL", "feeler", Color::White());
    b.Part("feelerR", "feelerR", "feeler", Color::White());
    b.Part("body", "body", "body", Color::White());
    b.Part("eyeL", "eyeL", "eye", Color::White());
    b.Part("eyeR", "eyeR", "eye", Color::White());
    b.Part("mouth", "mouth", "mouth", Color::White());
    b.Picture("feeler", "feeler", 0.16f, 0, 0.36f, 0.16f);
    b.Picture("body", "body", 0, 0, 1, 0.9f);
    b.Picture("eye", "eye", 0, 0, 0.26f, 0.3f);
    b.Picture("eye_x", "eye_x", 0, 0, 0.24f, 0.24f);
    b.Picture("mouth", "mouth", 0, 0, 0.34f, 0.18f);
    b.Picture("mouth_sad", "mouth_sad", 0, 0, 0.3f, 0.12f);

    // Happy: a bouncy side-to-side wiggle, feelers waving.
    b.Rotate("happy", "body", {{0, -8}, {0.4f, 8}, {0.8f, -8}});
    // Widening to 1.08 while flattening to 0.92 keeps the area nearly the same (about 0.99), so
    // the blob looks soft instead of growing and shrinking.
    b.Scale("happy", "body",
            {{0, 1, 1}, {0.2f, 1.08f, 0.92f}, {0.4f, 0.95f, 1.06f}, {0.6f, 1.08f, 0.92f}, {0.8f, 1, 1}});
    b.Rotate("happy", "feelerL", {{0, 0}, {0.4f, 25}, {0.8f, 0}});
    b.Rotate("happy", "feelerR", {{0, 0}, {0.4f, -25}, {0.8f, 0}});
    // Dying: squashed flat, crossed eyes, a wavy mouth.
    b.Scale("die", "body", {{0, 1, 1}, {0.15f, 1.35f, 0.55f}, {0.6f, 1.3f, 0.6f}});
    b.Rotate("die", "feelerL", {{0, 0}, {0.15f, 60}, {0.6f, 60}});
    b.Rotate("die", "feelerR", {{0, 0}, {0.15f, -60}, {0.6f, -60}});
    for (const char* eye : {"eyeL", "eyeR"}) b.Swap("die", eye, {{0, "eye_x"}});
    b.Swap("die", "mouth", {{0, "mouth_sad"}});
    b.Tint("die", "body", {{0, Color::White()}, {0.15f, Color::Hex(0xB8C7A0)}, {0.6f, Color::Hex(0xB8C7A0)}});
    return b.Finish();
}

TobbinBellyState_ViKhuan* MakeGerm(Node* parent, Vec2 pos, float size) {
    AnimationSkeletonController* controller = Figure(parent, "Germ", kGermSkeleton, pos, size);
    Node* n = controller->GetNode();
    auto* germ = n->AddComponent<TobbinBellyState_ViKhuan>();
    germ->skeletonController = controller;
    // These names must match the animations made in BuildGerm.
    germ->happyAnim = {"happy", {}};
    germ->dieAnim = {"die", {}};
    // The puff is a child of the scaled skeleton node, so its size is in skeleton units.
    Engine::Image* smoke = Picture(n, "Smoke", "Bath/Belly/smoke", {0, 0.1f}, {1.5f, 1.2f});
    smoke->GetNode()->SetActive(false);
    germ->smoke = smoke->GetNode();
    return germ;
}

void RegisterBathTobbinAssets() {
    const std::pair<const char*, std::shared_ptr<Engine::SkeletonData> (*)()> skeletons[] = {
        {kTobbinBathSkeleton, BuildTobbinBath},
        {kTobbinWaterSkeleton, BuildTobbinWater},
        {kGermSkeleton, BuildGerm}};
    for (const auto& [name, build] : skeletons) {
        // The loader can run after this function has returned, when the local table is gone, so it
        // keeps its own copies of the name and the function pointer.
        const std::string n = name;
        auto* builder = build;
        Engine::Resources::Register("Skeletons/" + n, [n, builder]() -> std::shared_ptr<Engine::Asset> {
            // The skeleton is built when the loader is called, so registering costs next to
            // nothing.
            auto asset = std::make_shared<Engine::SkeletonDataAsset>(builder());
            asset->name = n;
            return asset;
        });
    }
    Engine::Resources::RegisterTemplate(kGermTemplate, [](Node* parent) -> Node* {
        // No size is passed, so a germ made from the template gets MakeGerm's default size.
        return MakeGerm(parent, {0, 0})->GetNode();
    });
}

// ---- the pieces

TobbinBathCharacter* BuildTobbinInTub(Node* parent, Vec2 feet) {
    constexpr float kUnit = 1.5f * kCanvasUnitsPerWorldUnit;  // canvas units per Tobbin unit
    // The children go from back to front: far side of the tub, Tobbin, mud and lather, his back,
    // the water, then the front of the tub. That order makes him stand inside the tub with the
    // water falling over him and ending behind the front; adding a piece means choosing its place
    // in it.
    Node* tub = Place(parent, "Tub", {0, 0}, {10, 10});
    Picture(tub, "TubBack", "Bath/Tobbin/tub", feet + Vec2{0, 40}, {1040, 420});
    AnimationSkeletonController* body = Figure(tub, "Tobbin", kTobbinBathSkeleton, feet, kUnit);
    auto* tobbin = body->GetNode()->AddComponent<TobbinBathCharacter>();
    tobbin->skeletonController = body;
    // Animations and skins are looked up by these names in the skeleton from BuildTobbinBath, so
    // both must be changed together.
    tobbin->moveAnim = {"walk", {}};
    tobbin->idleAnim = {"idle", {}};
    tobbin->backTurnAnim = {"back_turn", {}};
    tobbin->backTurnFrontAnim = {"back_turn_front", {}};
    tobbin->backTurnIldleAnim = {"back_idle", {}};
    tobbin->bigHeadAnim = {"big_head", {}};
    tobbin->hotAnim = {"hot", {}};
    tobbin->fzeeAnim = {"freeze", {}};
    tobbin->dancingAnim = {"dance", {}};
    tobbin->foolAnim = {"silly", {}};
    tobbin->blowAnim = {"blow", {}};
    tobbin->dirtySkin = {"dirty"};
    tobbin->cleanSkin = {"clean"};

    // The mud on his hair and the lather bubbles over it.
    Node* head = Place(tub, "HeadHolder", {0, 0}, {10, 10});
    // The crown is 2.6 Tobbin units above his feet. The mud and lather are siblings of his figure,
    // not children, so they are measured in canvas units and don't follow his skeleton when it
    // moves.
    const Vec2 crown = feet + Vec2{0, 2.6f * kUnit};
    Engine::Image* mud = Picture(head, "HeadDirt", "Bath/Tobbin/head_mud", crown, {330, 190});
    // The group gives the mud an opacity of its own, which lets it fade while the lather stays as
    // it is.
    mud->GetNode()->AddComponent<Engine::CanvasGroup>();
    Node* lather = Place(head, "Lather", {0, 0}, {10, 10});
    const Vec2 bubbles[] = {{-120, 10}, {-60, 75}, {20, 95}, {95, 60}, {135, -5}, {0, 20}};
    for (Vec2 at : bubbles) {
        Engine::Image* bubble = Picture(lather, "Bubble", "Bath/lather", crown + at, {100, 100});
        bubble->GetNode()->AddComponent<Engine::StateAnimator>()->states.push_back(SoapBubble2State());
    }
    // The character is handed the holders and not the pictures inside them, so it has to reach
    // those through the holder. Keep the child names and their order when changing this part.
    tobbin->headHolder = head;

    // His back, muddy or wet, over his body when he turns.
    Node* back = Place(tub, "BackHolder", {0, 0}, {10, 10});
    const Vec2 torso = feet + Vec2{0, 1.18f * kUnit};
    Picture(back, "DirtyBack", "Bath/Tobbin/back_dirty", torso, {300, 240});
    Picture(back, "WetBack", "Bath/Tobbin/back_wet", torso, {300, 240});
    tobbin->backImgHoder = back;

    // The streams use the same feet position and unit as Tobbin, which is what makes their heights
    // line up with his head.
    AnimationSkeletonController* streams = Figure(tub, "Water", kTobbinWaterSkeleton, feet, kUnit);
    auto* water = streams->GetNode()->AddComponent<Tobbin_WaterBath>();
    water->skeletonController = streams;
    water->noneAnim = {"none", {}};
    water->openAnim = {"open", {}};
    water->idleAnim = {"running", {}};
    water->closeAnim = {"close", {}};
    tobbin->water = water;

    Picture(tub, "TubFront", "Bath/Tobbin/tub_front", feet + Vec2{0, -10}, {1080, 300});
    return tobbin;
}

ShowerAction* BuildShower(Node* parent, Vec2 head, Vec2 controls) {
    Node* n = Place(parent, "Shower", {0, 0}, {10, 10});
    Picture(n, "Corner", "Bath/Shower/corner", controls + Vec2{0, 40}, {460, 640});
    Picture(n, "Head", "Bath/Shower/head", head + Vec2{90, 90}, {420, 300});
    auto* shower = n->AddComponent<ShowerAction>();
    // A copy of the stock effect, so the changes below stay with this shower.
    Engine::ParticleDef spray = EffectDef("WaterSpray");
    spray.picture = "Bath/Shower/drop";
    spray.shape = Engine::EmitShape::Box;
    spray.boxSize = {1.6f, 0.1f};
    spray.direction = 270;
    spray.spread = 16;
    // Speed times lifetime sets how far a drop gets: from 2.5 x 0.7 = 1.75 to 3.5 x 0.85 = 2.975
    // world units, before any other force in the effect. Moving the shower head or the tub means
    // tuning these together.
    spray.startSpeed = {2.5f, 3.5f};
    spray.startLifetime = {0.7f, 0.85f};  // the drops end about the water in the tub
    spray.startSize = {0.12f, 0.2f};
    spray.rateOverTime = 90;
    spray.space = Engine::SimulationSpace::World;
    shower->water = Particles(n, "Spray", head, spray, kBathFrontLayer, 0);

    Picture(n, "Dial", "Bath/Shower/dial", controls + Vec2{0, 190}, {230, 230});
    shower->kim = Picture(n, "Needle", "Bath/Shower/needle", controls + Vec2{0, 190}, {40, 190})->GetNode();
    // The pivot sits a fifth of the way up the needle and lands on the dial's centre, so of its
    // 190 units 152 point outward and 38 stick out behind when it turns.
    Engine::RectTransform::Of(shower->kim.Get())->SetPivot({0.5f, 0.2f});
    shower->hotBtn = ControlButton(n, "HotButton", "Bath/Shower/hot", controls + Vec2{-105, -20});
    shower->coldBtn = ControlButton(n, "ColdButton", "Bath/Shower/cold", controls + Vec2{105, -20});
    shower->showerBtn = ControlButton(n, "WaterButton", "Bath/Shower/water", controls + Vec2{0, -210});
    return shower;
}

SmokeSteam* BuildSteam(Node* parent) {
    Node* n = Place(parent, "Steam", {0, 0}, Layout::kReferenceScreen);
    auto* steam = n->AddComponent<SmokeSteam>();
    // A raycast target: nothing behind the fog can be picked up while it shows.
    steam->steamImg = Picture(n, "Fog", "Bath/Steam/fog", {0, 0}, {2600, 1300}, true);
    Engine::Image* hand = Picture(n, "Hand", "Bath/Steam/hand", {0, 0}, {230, 230});
    auto* animator = hand->GetNode()->AddComponent<Engine::StateAnimator>();
    // The state is written in world units, while the hand lives on a canvas; without the
    // conversion its path would shrink to almost nothing.
    animator->states.push_back(OnCanvas(SteamMoveState()));
    hand->GetNode()->SetActive(false);
    steam->handMove = animator;
    // Left inactive: whoever uses the steam switches this node on and then calls Call, as TubDemo
    // does.
    n->SetActive(false);
    return steam;
}

BellyPharse* BuildBellyCloseUp(Node* parent) {
    Node* n = Place(parent, "Belly", {0, 0}, Layout::kReferenceScreen);
    // Swallows touches: nothing of the bath below is picked up while the close-up shows.
    Picture(n, "Skin", "Bath/Belly/belly", {0, 0}, {2900, 1700}, true);
    auto* belly = n->AddComponent<BellyPharse>();
    // Mud and germs both hang under the clean holder, so moving or hiding it takes them along. The
    // lather, wet picture and soap are outside it and stay.
    Node* clean = Place(n, "CleanHolder", {0, 0}, {10, 10});
    belly->cleanHolder = clean;
    Node* dirt = Place(clean, "DirtyHolder", {0, 0}, {10, 10});
    belly->dirtyHolder = dirt;
    const Vec2 patches[] = {{-380, 210}, {300, 260}, {-60, -20}, {-330, -300}, {360, -240}};
    const char* kinds[] = {"mud_a", "mud_b", "mud_a", "mud_b", "mud_a"};
    for (int i = 0; i < 5; ++i)
        Picture(dirt, "Mud", std::string("Bath/Belly/") + kinds[i], patches[i], {250, 200});
    Node* germs = Place(clean, "Germs", {0, 0}, {10, 10});
    belly->viKhuanHolder = germs;
    for (Vec2 at : {Vec2{-200, 330}, Vec2{160, 90}, Vec2{-520, -80}, Vec2{90, -330}})
        MakeGerm(germs, at, 190);
    // An empty marker for where the germs go. At y 900 it lies above the skin picture's top edge,
    // which is at 850.
    belly->viKhuanMoveOut = Place(n, "GermsAway", {0, 900}, {10, 10});
    Node* lather = Place(n, "Lather", {0, 0}, {10, 10});
    belly->soapHolder = lather;
    const Vec2 bubbles[] = {{-300, 120}, {-80, 260}, {200, 170}, {-180, -170}, {240, -90}, {20, -260}};
    for (Vec2 at : bubbles) {
        Engine::Image* bubble = Picture(lather, "Bubble", "Bath/lather", at, {130, 130});
        // The default state must bear the name of the state pushed on the next line. The lather on
        // his head leaves its default unset.
        bubble->GetNode()->AddComponent<Engine::StateAnimator>()->defaultState = "SoapBubble2";
        bubble->GetNode()->GetComponent<Engine::StateAnimator>()->states.push_back(SoapBubble2State());
    }
    belly->waterHolder = Picture(n, "Wet", "Bath/Belly/wet", {0, 0}, {1300, 1000});
    belly->waterHolder->GetNode()->SetActive(false);
    // The soap is a touch target placed after the skin, so it gets the finger first even though
    // the skin swallows touches everywhere else.
    Engine::Image* soap = Picture(n, "Soap", "Bath/Belly/soap", {-830, -400}, {280, 200}, true);
    auto* soapItem = soap->GetNode()->AddComponent<TobbinBellyState_Soap>();
    soapItem->eventTrigger = soap->GetNode()->AddComponent<Engine::EventTrigger>();
    belly->soap = soapItem;
    Engine::ParticleDef stars = EffectDef("Start2");
    stars.startSize = {0.4f, 0.8f};
    stars.startSpeed = {4, 7};
    // Order 10 on the top layer lifts the stars above a close-up canvas sorted on that same layer.
    belly->startPar = Particles(n, "Stars", {0, 0}, stars, kBathTopLayer, 10);
    n->SetActive(false);
    return belly;
}

BubbleBlowing* BuildBubblePanel(Node* parent) {
    // Beside his mouth, between him and the shower controls: the ring and its tap area leave the hot and
    // cold buttons free.
    Node* n = Place(parent, "BubblePanel", {215, -1000}, {400, 420});
    // Made directly because Picture would switch touches off. The image is fully transparent but
    // still gives the button an area to hit.
    Engine::Image* backing = n->AddComponent<Engine::Image>();
    backing->color = Color(1, 1, 1, 0);  // the tap area
    auto* panel = n->AddComponent<BubbleBlowing>();
    panel->clickTrigger = n->AddComponent<Engine::Button>();
    Engine::Image* ring = Picture(n, "Ring", "Bath/Bubbles/ring", {0, 20}, {370, 400});
    panel->rotateLayer = Engine::RectTransform::Of(ring->GetNode());
    Engine::ParticleDef rising = EffectDef("Bubbles");
    rising.picture = "Bath/Bubbles/bubble";
    // One play is a single burst: 14 a second for 1.2 s makes about 16 bubbles, living 2 to 3 s
    // each.
    rising.loop = false;
    rising.duration = 1.2f;
    rising.rateOverTime = 14;
    rising.boxSize = {2.6f, 1.6f};
    rising.startSize = {0.3f, 0.7f};
    rising.startSpeed = {1.0f, 2.0f};
    rising.startLifetime = {2, 3};
    // In world space, bubbles already in the air keep their own course if the panel moves.
    rising.space = Engine::SimulationSpace::World;
    panel->bubbleSoap = Particles(n, "Rising", {0, 120}, rising, kBathFrontLayer, 5);
    return panel;
}

Node* BuildToolShelf(Node* parent, Vec2 pos) {
    Node* n = Place(parent, "Shelf", pos, {10, 10});
    struct Tool {
        const char* name;
        const char* picture;
        Vec2 at, size;
    };
    // In the phase's order: head, back, belly, then the wand.
    const Tool tools[] = {{"BathPuff", "Bath/Tools/puff", {-100, 270}, {150, 180}},
                          {"BackScrubber", "Bath/Tools/scrubber", {100, 290}, {110, 230}},
                          {"BellyScrubber", "Bath/Tools/sponge", {-100, -50}, {170, 130}},
                          {"BubbleWand", "Bath/Tools/wand", {100, -20}, {110, 190}}};
    // The boards come first so the tools draw over them. Their top edges are at 160 + 26 = 186 and
    // -140 + 26 = -114. The tools' bottoms are at 180 and 175 above and -115 below, so each seems
    // to stand on its board; a new tool's height has to be worked out the same way.
    Picture(n, "Upper", "Bath/Tools/shelf", {0, 160}, {420, 52});
    Picture(n, "Lower", "Bath/Tools/shelf", {0, -140}, {420, 52});
    for (const Tool& t : tools) {
        // Each tool hangs under a slot node: it goes back to (0, 0) there when put away.
        Node* slot = Place(n, std::string(t.name) + "Slot", t.at, {10, 10});
        Picture(slot, t.name, t.picture, {0, 0}, t.size, true);
        slot->Find(t.name)->AddComponent<Engine::Button>();
    }
    return n;
}

// ---- the demo scene

namespace {

// Plays the pieces on a fixed timeline, so a screenshot at a given time shows one of them: the spray
// on dirty Tobbin with lather on his head (0-3 s), hot water and the steam (3-7 s), then the belly
// close-up with its germs, which a finger can rub.
class TubDemo : public Engine::Component {
public:
    Engine::Ref<TobbinBathCharacter> tobbin;
    Engine::Ref<ShowerAction> shower;
    Engine::Ref<SmokeSteam> steam;
    Engine::Ref<BellyPharse> belly;
    Engine::Ref<BubbleBlowing> bubbles;

protected:
    void Start() override { StartRoutine(Play(this)); }

private:
    static Engine::Routine Play(Engine::Ref<TubDemo> self) {
        // If one of these four pieces is missing, the demo ends before it has changed anything.
        if (!self->tobbin || !self->shower || !self->steam || !self->belly) co_return;
        TobbinBathCharacter* t = self->tobbin.Get();
        t->ChangeDirty();
        t->PlayIdle();
        // Has to come before the lather is used: soapHolder is read just below, and
        // BuildTobbinInTub doesn't set it.
        t->InitCleanHead();
        co_await Engine::Seconds(0.3);
        // The scene can be closed during a wait, so the reference is tested before self is used
        // again.
        if (!self) co_return;
        // The puff rubs across his head: three bubbles come up.
        Node* puff = Node::Create("Puff", t->soapHolder.Get());
        // The puff is added after the bubbles, as the holder's last child, so with six bubbles the
        // indices 0, 2 and 4 still pick bubbles. The check in the loop ends it early if there are
        // fewer.
        for (size_t i : {size_t{0}, size_t{2}, size_t{4}}) {
            if (i >= t->soapHolder->ChildCount()) break;
            // OnCleanHead is given the puff node, so the puff is first moved onto the bubble it
            // should bring up.
            puff->SetPosition(t->soapHolder->GetChild(i)->Position());
            t->OnCleanHead(puff);
        }
        // The spray from the shower head and the streams over his body are separate effects, so
        // they are started as a pair here and stopped as a pair later.
        self->shower->CallWater();
        t->Water()->PlayWater();
        // With the first 0.3 s this reaches 3 s on the timeline, and the 4 s wait below ends at 7
        // s. Screenshots taken at set times depend on these sums.
        co_await Engine::Seconds(2.7);
        if (!self) co_return;
        self->shower->OnHotClick();
        self->tobbin->PlayHot();
        self->steam->GetNode()->SetActive(true);
        self->steam->Call();
        co_await Engine::Seconds(4);
        if (!self) co_return;
        self->steam->OnRemoved();
        self->steam->GetNode()->SetActive(false);
        self->shower->StopWater();
        self->tobbin->Water()->PlayStop();
        self->tobbin->PlayIdle();
        // The close-up is built inactive, so it is shown first, then marked dirty, and only then
        // initialised.
        self->belly->GetNode()->SetActive(true);
        self->belly->SetIsClean(false);
        self->belly->OnInit();
    }
};

void BuildTubScene(Engine::Scene&) {
    Engine::BuildScope build;
    Engine::SetPictureLookup(ScenePicture);
    // A value of 0 is taken to mean the layer isn't defined, so layers already set up keep their
    // values. With 20 for the front and 30 for the top, the steam and the close-up cover the spray
    // and the bubbles.
    if (Engine::SortingLayers::Value(kBathFrontLayer) == 0)
        Engine::SortingLayers::Define(kBathFrontLayer, 20);
    if (Engine::SortingLayers::Value(kBathTopLayer) == 0) Engine::SortingLayers::Define(kBathTopLayer, 30);
    Node::Create("Main Camera")->AddComponent<Engine::Camera>()->backgroundColor =
        Color::Lerp(kPalette.tile, Color::White(), 0.4f);
    MakeParticleCall({0, 4, 0});

    Node* ui = Content::Layout::ReferenceCanvas("BathTobbin");
    Node* bath = Place(ui, "Bath", {0, 0}, Layout::kReferenceScreen);
    Picture(bath, "Floor", "", {0, -520}, {2600, 300})->color = Color::Hex(0xF7FBFC);
    // The shower head and Tobbin's feet share x = -120, so the spray falls straight onto him. Move
    // one and the other has to follow.
    ShowerAction* shower = BuildShower(bath, {-120, 330}, {640, 60});
    BuildToolShelf(bath, {-770, 0});
    TobbinBathCharacter* tobbin = BuildTobbinInTub(bath, {-120, -420});
    BubbleBlowing* bubbles = BuildBubblePanel(bath);

    Node* top = Place(ui, "Top", {0, 0}, Layout::kReferenceScreen);
    auto* topCanvas = top->AddComponent<Engine::Canvas>();
    // A canvas inside another sorts with its parent unless it overrides; without this the layer
    // name below would have no effect.
    topCanvas->overrideSorting = true;
    topCanvas->sortingLayerName = kBathTopLayer;
    SmokeSteam* steam = BuildSteam(top);
    BellyPharse* belly = BuildBellyCloseUp(top);

    auto* demo = ui->AddComponent<TubDemo>();
    demo->tobbin = tobbin;
    demo->shower = shower;
    demo->steam = steam;
    demo->belly = belly;
    demo->bubbles = bubbles;
}

// Every bath animation of Tobbin and the germ side by side, looping, for looking at them.
void BuildPosesScene(Engine::Scene&) {
    Engine::BuildScope build;
    Engine::SetPictureLookup(ScenePicture);
    Node::Create("Main Camera")->AddComponent<Engine::Camera>()->backgroundColor =
        Color::Lerp(kPalette.tile, Color::White(), 0.4f);
    Node* ui = Content::Layout::ReferenceCanvas("Poses");
    const char* poses[] = {"back_turn", "back_idle", "back_turn_front", "big_head",
                           "hot",       "freeze",    "silly",           "blow"};
    for (int i = 0; i < 8; ++i) {
        // Four poses to a row, 460 apart. Pose 5, "freeze", has column 1 in the second row, so its
        // feet are at (-100, -560).
        const Vec2 feet{-560.0f + 460.0f * static_cast<float>(i % 4), i < 4 ? 60.0f : -560.0f};
        AnimationSkeletonController* who = Figure(ui, poses[i], kTobbinBathSkeleton, feet, 130);
        // The delayed call may come after the scene is gone, so it holds a reference it can test
        // instead of the bare pointer.
        Engine::Ref<AnimationSkeletonController> ref(who);
        const std::string name = poses[i];
        who->InitValue();
        who->SetSkin("dirty");
        // Tweens run after Start, so the first play waits for the controller's host to be awake.
        Engine::Tweens::DelayedCall(0.01f, [ref, name] {
            if (ref) ref->PlayAnimation({name, {}}, true);
        });
    }
    for (int i = 0; i < 2; ++i) {
        // The two germs stand one above the other, at y 360 and y 60: the upper one plays happy,
        // the lower one sad.
        TobbinBellyState_ViKhuan* germ = MakeGerm(ui, {-960.0f, 360.0f - 300.0f * i}, 190);
        Engine::Ref<TobbinBellyState_ViKhuan> ref(germ);
        Engine::Tweens::DelayedCall(0.01f, [ref, i] {
            if (!ref) return;
            if (i == 0)
                ref->PlayHappy();
            else
                ref->PlaySad();
        });
    }
}

}  // namespace

void RegisterBathTobbinScene(Engine::World& world) {
    // The scenes find their skeletons by name when they are built, so the characters and bath
    // assets are registered before a scene can be opened.
    RegisterCharacters();
    RegisterBathTobbinAssets();
    world.RegisterScene(kBathTobbinTubScene, BuildTubScene);
    world.RegisterScene(kBathTobbinPosesScene, BuildPosesScene);
}

}  // namespace Content
