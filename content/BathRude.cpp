/*
 * Builds two skeletons in code, plus the hidden close-up of her legs. Rude's skeleton starts from
 * her base character and gains face pictures, a skirt skin and keyed poses, while the water's is
 * made from nothing with two moving bones. Both builders are registered by name, and the nodes
 * that show them ask for the data by that same name. Pose names are plain strings that the
 * animation fields here and in the bath phase repeat, so a pose must be renamed in both places.
 */
#include "content/BathRude.h"

#include <string>
#include <tuple>
#include <vector>

#include "content/Bath.h"
#include "content/BathLayout.h"
#include "content/BathTobbin.h"
#include "content/Characters.h"
#include "content/Effects.h"
#include "content/SkeletonBuilder.h"
#include "engine/core/Node.h"
#include "engine/effects/Animators.h"
#include "engine/effects/Drawers.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "game/minigames/bath/BellyPharse.h"
#include "game/minigames/bath/RudeBathCharacter.h"
#include "game/minigames/bath/TobbinBellyState_Soap.h"

namespace Content {

using namespace BathLayout;
using Engine::Vec2;

namespace {

// A back-and-forth of `bone` between `a` and `b` degrees, `count` swings of `step` seconds.
std::vector<std::pair<float, float>> Swings(float a, float b, int count, float step) {
    // Gives count + 1 keys, even ones at a and odd ones at b, so an even count ends where it began
    // and loops without a jump.
    std::vector<std::pair<float, float>> keys;
    for (int i = 0; i <= count; ++i) keys.emplace_back(step * static_cast<float>(i), i % 2 == 0 ? a : b);
    return keys;
}

}  // namespace

std::shared_ptr<Engine::SkeletonData> BuildRudeBath() {
    // The references head and body point into the data that b goes on building, and body is still
    // read after several Picture calls, so the attachments must not move meanwhile.
    SkeletonBuilder b(BuildCharacter("Rude"));
    Engine::SkeletonData& d = b.Data();
    const Engine::AttachmentData& head = d.attachments.at("head");
    const Engine::AttachmentData& body = d.attachments.at("body");
    // The poses share this one slot: blow puts the cheeks in it, woa and play the blush, hot the
    // sweat and cold the shiver, so only one of them shows at a time.
    b.Part("face", "head", "", Color::White());
    b.Part("skirt", "body", "skirt", Color::White());
    // Places and sizes are fractions of the head picture, so they follow its size. A head 2 wide
    // and 2 high would put the cheeks 0.52 up, 2.04 wide and 0.8 high.
    b.Picture("cheeks", "cheeks", 0, head.height * 0.26f, head.width * 1.02f, head.height * 0.4f);
    b.Picture("blush", "blush", 0, head.height * 0.34f, head.width * 0.9f, head.height * 0.2f);
    b.Picture("sweat", "sweat", head.width * 0.5f, head.height * 0.8f, head.width * 0.3f, head.height * 0.3f);
    b.Picture("shiver", "shiver", 0, head.height * 0.55f, head.width * 1.6f, head.height * 0.9f);
    // The frilly skirt sits round her middle, over the body, under her arms.
    b.Picture("skirt_frill", "skirt", 0, body.height * 0.05f, body.width * 1.5f, body.height * 0.75f);
    // Ties the frill to the skin "skirt", the name the bath phase gives to skirtSkin.
    b.Skin("skirt", "skirt", "skirt", "skirt_frill");

    // Shaking the lathered head: eyes squeezed shut, hair flung side to side.
    b.Rotate(
        "shake", "head",
        {{0, 0}, {0.1f, 18}, {0.25f, -18}, {0.4f, 18}, {0.55f, -18}, {0.7f, 10}, {0.85f, -6}, {1.0f, 0}});
    // The hair swings against the head and 0.05 s behind it: the head reaches 18 at 0.1 s, the
    // hair -12 at 0.15 s.
    b.Rotate("shake", "hair",
             {{0, 0}, {0.15f, -12}, {0.3f, 12}, {0.45f, -12}, {0.6f, 12}, {0.8f, -4}, {1, 0}});
    // Eyes, pupils and mouth all return at 0.95 s, just before the head comes to rest at 1 s, so
    // the pose ends on her normal face.
    for (const char* eye : {"eyeL", "eyeR"}) b.Swap("shake", eye, {{0, "eye_closed"}, {0.95f, "eye"}});
    for (const char* pupil : {"pupilL", "pupilR"}) b.Swap("shake", pupil, {{0, ""}, {0.95f, "pupil"}});
    b.Swap("shake", "mouth", {{0, "mouth_open"}, {0.95f, "mouth"}});

    // Delighted surprise: a little jump, arms flung up, big eyes and an open mouth.
    b.Move("woa", "hip", {{0, 0, 0}, {0.2f, 0, 0.3f}, {0.5f, 0, 0.12f}, {0.8f, 0, 0}});
    // Two equal keys hold the arms up from 0.15 to 0.65 s; the arms mirror each other by sign.
    b.Rotate("woa", "armL", {{0, 0}, {0.15f, -150}, {0.65f, -150}, {0.9f, 0}});
    b.Rotate("woa", "armR", {{0, 0}, {0.15f, 150}, {0.65f, 150}, {0.9f, 0}});
    for (const char* eye : {"eyeL", "eyeR"})
        b.Scale("woa", eye, {{0, 1, 1}, {0.15f, 1.3f, 1.3f}, {0.8f, 1.3f, 1.3f}, {0.9f, 1, 1}});
    b.Swap("woa", "mouth", {{0, "mouth_open"}, {0.85f, "mouth"}});
    b.Swap("woa", "face", {{0, "blush"}, {0.85f, ""}});

    // Blowing bubbles: the wand up at her mouth, cheeks puffed, then a long blow.
    b.Rotate("blow", "armR", {{0, 0}, {0.25f, 120}, {1.1f, 120}, {1.3f, 0}});
    // The blow starts at 0.7 s on three tracks at once: the cheeks go, the mouth opens and the
    // swollen head begins to shrink. Move these keys together.
    b.Swap("blow", "face", {{0, "cheeks"}, {0.7f, ""}});
    b.Swap("blow", "mouth", {{0, ""}, {0.7f, "mouth_open"}, {1.2f, "mouth"}});
    b.Scale("blow", "head",
            {{0, 1, 1}, {0.4f, 1.08f, 1.04f}, {0.7f, 1.08f, 1.04f}, {0.9f, 0.96f, 1}, {1.3f, 1, 1}});

    // Giggling: a bouncy rock, eyes shut with joy, mouth open.
    b.Move("play", "hip", {{0, 0, 0}, {0.2f, 0, 0.1f}, {0.4f, 0, 0}, {0.6f, 0, 0.1f}, {0.8f, 0, 0}});
    // The hip bounces twice, every 0.4 s, for each 0.8 s rock of head and body, which lean
    // opposite ways.
    b.Rotate("play", "head", {{0, -8}, {0.4f, 8}, {0.8f, -8}});
    b.Rotate("play", "body", {{0, 4}, {0.4f, -4}, {0.8f, 4}});
    b.Rotate("play", "armL", {{0, -40}, {0.4f, -60}, {0.8f, -40}});
    b.Rotate("play", "armR", {{0, 40}, {0.4f, 60}, {0.8f, 40}});
    // A single key at 0 holds for the whole pose; unlike shake, nothing here brings the open eyes
    // back.
    for (const char* eye : {"eyeL", "eyeR"}) b.Swap("play", eye, {{0, "eye_closed"}});
    for (const char* pupil : {"pupilL", "pupilR"}) b.Swap("play", pupil, {{0, ""}});
    b.Swap("play", "mouth", {{0, "mouth_open"}});
    b.Swap("play", "face", {{0, "blush"}});

    // Tints multiply the slot's own colour.
    const auto times = [&d](const char* slot, Color factor) {
        // The slot must exist, since its index is used unchecked. Alpha stays the slot's own; a
        // green of 0.8 times a factor of 0.8 gives 0.64.
        const Color base = d.slots[static_cast<size_t>(d.FindSlot(slot))].color;
        return Color(base.r * factor.r, base.g * factor.g, base.b * factor.b, base.a);
    };
    // Too hot: flushed, fanning her face with both hands, sweating.
    const Color headBase = d.slots[static_cast<size_t>(d.FindSlot("head"))].color;
    const Color flushed = times("head", Color(1, 0.8f, 0.78f));
    b.Tint("hot", "head", {{0, headBase}, {0.2f, flushed}, {0.8f, flushed}});
    b.Swap("hot", "face", {{0, "sweat"}});
    b.Swap("hot", "mouth", {{0, "mouth_open"}});
    // Nine keys from 0 to 0.8 s, starting and ending at -150, the same length as the hip and tint
    // tracks.
    b.Rotate("hot", "armL", Swings(-150, -115, 8, 0.1f));
    b.Rotate("hot", "armR", Swings(150, 115, 8, 0.1f));
    b.Move("hot", "hip", {{0, 0, 0}, {0.2f, 0, 0.05f}, {0.4f, 0, 0}, {0.6f, 0, 0.05f}, {0.8f, 0, 0}});

    // Too cold: bluish, arms hugged in, shivering, chattering teeth.
    const Color blue(0.72f, 0.86f, 1);
    b.Tint("cold", "body", {{0, times("body", blue)}});
    b.Tint("cold", "head", {{0, times("head", blue)}});
    b.Swap("cold", "face", {{0, "shiver"}});
    b.Swap("cold", "mouth", {{0, "mouth_sad"}});
    b.Rotate("cold", "armL", {{0, 60}, {0.8f, 60}});
    b.Rotate("cold", "armR", {{0, -60}, {0.8f, -60}});
    std::vector<std::tuple<float, float, float>> shiver;
    // Seventeen keys, 0.05 s apart, jump between -0.035 and 0.035 sideways. The last, at 0.8 s,
    // equals the first and falls with the arms' last key.
    for (int i = 0; i <= 16; ++i) shiver.emplace_back(i * 0.05f, (i % 2 == 0 ? -1.0f : 1.0f) * 0.035f, 0);
    b.Move("cold", "hip", shiver);

    // Bouncing the ball: both hands push down and come up again, the body bobbing with them.
    b.Rotate("ball", "armL", {{0, -30}, {0.3f, 10}, {0.6f, -30}});
    b.Rotate("ball", "armR", {{0, 30}, {0.3f, -10}, {0.6f, 30}});
    b.Move("ball", "hip", {{0, 0, 0.04f}, {0.3f, 0, -0.02f}, {0.6f, 0, 0.04f}});
    b.Swap("ball", "mouth", {{0, "mouth_open"}});
    b.Rotate("ball", "head", {{0, 0}, {0.3f, -6}, {0.6f, 0}});
    return b.Finish();
}

std::shared_ptr<Engine::SkeletonData> BuildRudeWater() {
    // Canvas units: one unit is one canvas unit of the picture, the origin at the water line's middle.
    SkeletonBuilder b(kRudeWaterSkeleton);
    b.Bone("root", "", 0, 0);
    b.Bone("ripple", "root", 0, 0);
    b.Bone("splash", "root", 0, 0);
    b.Part("ripple", "ripple", "ripple", Color::White());
    b.Part("splash", "splash", "splash", Color::White());
    auto data = b.Finish();
    // Both pictures are 300 wide, the number MakeRudeWater divides by. The splash, 200 high and
    // centred 90 up, reaches from -10 to 190, so its foot dips just below the water line.
    data->attachments["ripple"] = {"ripple", "Bath/Rude/ripple", 0, 0, 0, 300, 90};
    data->attachments["splash"] = {"splash", "Bath/Rude/splash", 0, 90, 0, 300, 200};
    SkeletonBuilder a(data);
    // Each pose keys both slots, so what shows does not depend on the pose played before.
    a.Swap("none", "ripple", {{0, ""}});
    a.Swap("none", "splash", {{0, ""}});
    a.Swap("idle", "ripple", {{0, "ripple"}});
    a.Swap("idle", "splash", {{0, ""}});
    a.Scale("idle", "ripple", {{0, 0.7f, 0.7f}, {0.8f, 1.1f, 1.1f}, {1.6f, 0.7f, 0.7f}});
    a.Swap("open", "ripple", {{0, ""}});
    a.Swap("open", "splash", {{0, "splash"}});
    a.Scale("open", "splash", {{0, 0.6f, 0.4f}, {0.2f, 1.1f, 1.1f}, {0.4f, 0.9f, 0.8f}, {0.6f, 0.6f, 0.4f}});
    return a.Finish();
}

void RegisterBathRudeAssets() {
    RegisterSkeleton(kRudeBathSkeleton, BuildRudeBath);
    RegisterSkeleton(kRudeWaterSkeleton, BuildRudeWater);
}

RudeWaterAnim* MakeRudeWater(Node* parent, const char* name, Vec2 pos, float width) {
    Node* n = Place(parent, name, pos, {10, 10});
    // Turns the wanted width into a scale of the 300-wide pictures: 260 gives about 0.87. The idle
    // pulse still scales on top of it, so those ripples swell to 286 at their widest.
    const float unit = width / 300.0f;
    n->SetLocalScale({unit, unit, 1});
    n->AddComponent<Engine::UISkeleton>()->SetDataByName(kRudeWaterSkeleton);
    n->AddComponent<Engine::UISkeletonDrawer>();
    auto* water = n->AddComponent<RudeWaterAnim>();
    water->skeletonController = n->AddComponent<Veko::Animation::AnimationSkeletonController>();
    water->idleAnim = {"idle", {}};
    water->noneAnim = {"none", {}};
    water->openAnim = {"open", {}};
    return water;
}

BellyPharse* BuildLegsCloseUp(Node* parent) {
    Node* n = Place(parent, "Legs", {0, 0}, Layout::kReferenceScreen);
    // Swallows touches: nothing of the bath below is picked up while the close-up shows.
    Show(Place(n, "Skin", {0, 0}, {2940, 1680}), "Bath/Rude/legs");
    auto* legs = n->AddComponent<BellyPharse>();
    Node* clean = Place(n, "CleanHolder", {0, 0}, {10, 10});
    legs->cleanHolder = clean;
    Node* dirt = Place(clean, "DirtyHolder", {0, 0}, {10, 10});
    legs->dirtyHolder = dirt;
    // Patches and kinds pair up by index, and the loop's 4 must match the length of both.
    const Vec2 patches[] = {{-420, 260}, {-330, -190}, {380, 120}, {460, -260}};
    const char* kinds[] = {"mud_a", "mud_b", "mud_b", "mud_a"};
    for (int i = 0; i < 4; ++i)
        Art(dirt, "Mud", std::string("Bath/Belly/") + kinds[i], patches[i], {260, 210});
    Node* germs = Place(clean, "Germs", {0, 0}, {10, 10});
    legs->viKhuanHolder = germs;
    for (Vec2 at : {Vec2{-380, 40}, Vec2{360, 340}, Vec2{330, -80}}) MakeGerm(germs, at, 190);
    // At 900 up this point lies beyond the screen's top edge, 621 above the centre.
    legs->viKhuanMoveOut = Place(n, "GermsAway", {0, 900}, {10, 10});
    Node* lather = Place(n, "Lather", {0, 0}, {10, 10});
    legs->soapHolder = lather;
    const Vec2 bubbles[] = {{-460, 120}, {-300, -40}, {-420, -300}, {420, 260}, {300, -200}, {470, 0}};
    for (Vec2 at : bubbles) {
        Engine::Image* bubble = Art(lather, "Bubble", "Bath/lather", at, {130, 130});
        auto* animator = bubble->GetNode()->AddComponent<Engine::StateAnimator>();
        animator->defaultState = "SoapBubble2";
        animator->states.push_back(SoapBubble2State());
    }
    legs->waterHolder = Art(n, "Wet", "Bath/Belly/wet", {0, 0}, {1300, 1000});
    legs->waterHolder->GetNode()->SetActive(false);
    // Made with Show because Art turns touches off, and the soap has to receive them for its event
    // trigger.
    Engine::Image* soap = Show(Place(n, "Soap", {-850, -420}, {280, 200}), "Bath/Belly/soap");
    auto* soapItem = soap->GetNode()->AddComponent<TobbinBellyState_Soap>();
    soapItem->eventTrigger = soap->GetNode()->AddComponent<Engine::EventTrigger>();
    legs->soap = soapItem;
    Engine::ParticleDef burst = EffectDef("Start2");
    burst.startSize = {0.4f, 0.8f};
    burst.startSpeed = {4, 7};
    // The bath phase puts this close-up on the kTop layer, so the stars use that layer with order
    // 10 to draw over it.
    legs->startPar = Particles(n, "Stars", {0, 0}, burst, kTop, 10);
    n->SetActive(false);
    return legs;
}

}  // namespace Content
