// The dining's sink: the tiled bathroom wall, Tobbin and Rude waiting off to the left, the white basin
// with its chrome tap, their hands over it, the lather and the running water, the blue water button
// beside it, and the hands close-up with its mud, germs, bubbles and the grown-up's hand bringing the
// soap. Positions are canvas units from the panel's centre (a template is built under a node without a
// rectangle, so nothing is placed from an edge).
#include <string>

#include "content/BathTobbin.h"
#include "content/Dining.h"
#include "content/Effects.h"
#include "content/Layout.h"
#include "content/Palette.h"
#include "engine/core/Node.h"
#include "engine/effects/Drawers.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/input/EventSystem.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/ButtonSound.h"
#include "game/minigames/bath/TobbinBellyState_ViKhuan.h"
#include "game/minigames/dining/WashHandDirectState.h"
#include "game/minigames/dining/WashHandState.h"

namespace Content {

namespace {

using Engine::Color;
using Engine::Node;
using Engine::Vec2;
using Layout::Box;
using Layout::Fill;
using Layout::Show;
using Veko::Animation::AnimationSkeletonController;

using Layout::kCanvasPerWorld;
using Layout::kHalfWidth;
constexpr float kSinkX = -200;  // the basin's middle, where a character stops
constexpr float kRimY = -330;   // the top of the basin's front
constexpr float kHandsX = kSinkX + 50;
constexpr float kHandsY = kRimY + 60;
// The basin's picture (760 x 600, its rim 200 from the top) at this scale, and its tap's spout.
constexpr float kBasinScale = 0.842f;
constexpr Vec2 kSpout{kSinkX + (525 - 380) * kBasinScale, kRimY + (200 - 114) * kBasinScale};

// A user-interface skeleton with its origin at `pos`, `unit` canvas units per skeleton unit.
AnimationSkeletonController* Figure(Node* parent, const std::string& name, const std::string& skeleton,
                                    Vec2 pos, float unit) {
    Node* n = Box(parent, name, pos, {10, 10});
    n->SetLocalScale({unit, unit, 1});
    n->AddComponent<Engine::UISkeleton>()->SetDataByName(skeleton);
    n->AddComponent<Engine::UISkeletonDrawer>();
    return n->AddComponent<AnimationSkeletonController>();
}

struct Who {
    const char* name;
    float unit;   // canvas units per skeleton unit
    float feetY;  // on the floor, behind the basin
    const char* hands;
    float handsUnit;
};
constexpr Who kTobbin{"Tobbin", 260, -560, kTobbinHands, 150};
constexpr Who kRude{"Rude", 215, -575, kRudeHands, 140};

WashHandCharacter* BuildCharacter(Node* parent, const Who& who) {
    AnimationSkeletonController* body =
        Figure(parent, who.name, std::string(kDiningSkeletonPrefix) + who.name,
               {-kHalfWidth - 450, who.feetY}, who.unit);
    auto* character = body->GetNode()->AddComponent<WashHandCharacter>();
    character->characterController = body;
    character->move = {"walk", {}};
    character->washHandDirty = {kWashHandDirty, {}};
    character->washHandDirtyLoop = {kWashHandDirtyLoop, {}};
    character->washHandCleanLoop = {kWashHandCleanLoop, {}};
    character->washHandClean = {kWashHandClean, {}};
    return character;
}

WashHand_HandCharacter* BuildHands(Node* parent, const Who& who) {
    AnimationSkeletonController* skeleton =
        Figure(parent, who.hands, who.hands, {kHandsX, kHandsY}, who.handsUnit);
    auto* hands = skeleton->GetNode()->AddComponent<WashHand_HandCharacter>();
    hands->handController = skeleton;
    hands->handDirty = {kHandDirty, {}};
    hands->handDirtyLoop = {kHandDirtyLoop, {}};
    hands->handWash = {kHandWash, {}};
    skeleton->GetNode()->SetActive(false);
    return hands;
}

// The water from the tap's spout, in world-sized units, not playing.
Engine::ParticleSystem* Stream(Node* parent, Vec2 spout) {
    Node* n = Box(parent, "Water", spout, {10, 10});
    n->SetLocalScale({kCanvasPerWorld, kCanvasPerWorld, 1});
    auto* system = n->AddComponent<Engine::ParticleSystem>();
    system->def = EffectDef("WaterSpray");
    system->def.shape = Engine::EmitShape::Point;
    system->def.direction = -90;
    system->def.spread = 6;
    system->def.rateOverTime = 160;
    system->def.startSpeed = {1.5f, 2.0f};
    system->def.startLifetime = {0.3f, 0.4f};
    system->def.startSize = {0.22f, 0.32f};
    system->def.gravity = {0, -6};
    // Over the panel's canvas, under the reward and the popup.
    system->def.sorting = {"Default", 2};
    n->AddComponent<Engine::ParticleDrawer>();
    return system;
}

Engine::Button* BuildWaterButton(Node* parent) {
    Node* n = Box(parent, "WaterButton", {kSinkX + 560, kRimY + 170}, {190, 190});
    Show(n, "Dining/Sink/water_button", Color::White(), true);
    auto* button = n->AddComponent<Engine::Button>();
    n->AddComponent<ButtonSound>();
    return button;
}

// The close-up of the hands, full size and in place (its hit areas are taken at creation).
WashHandDirectState* BuildCloseUp(Node* parent) {
    Node* n = Fill(parent, "CloseUp");
    auto* closeUp = n->AddComponent<WashHandDirectState>();
    Node* holder = Fill(n, "Holder");
    closeUp->holder = holder;
    Show(Box(holder, "Dim", {0, 0}, {3000, 1800}), "", Color(0.1f, 0.08f, 0.16f, 0.55f));
    Show(Box(holder, "Card", {0, -10}, {1560, 1000}), "Dining/CloseUp/card");
    closeUp->tbHand = Box(holder, "TobbinHands", {0, -40}, {1300, 800});
    Show(closeUp->tbHand.Get(), "Dining/CloseUp/tobbin_hands");
    closeUp->rudeHand = Box(holder, "RudeHands", {0, -40}, {1300, 800});
    Show(closeUp->rudeHand.Get(), "Dining/CloseUp/rude_hands");

    Node* dirt = Box(holder, "Dirt", {0, 0}, {10, 10});
    const Vec2 mud[] = {{-380, 40}, {-250, -190}, {230, 90}, {400, -140}, {-120, -200}};
    const char* kinds[] = {"mud_a", "mud_b", "mud_b", "mud_a", "mud_b"};
    for (int i = 0; i < 5; ++i)
        Show(Box(dirt, "Mud" + std::to_string(i), mud[i], {230, 180}),
             std::string("Dining/CloseUp/") + kinds[i]);
    closeUp->dirtyHolder = dirt;

    Node* germs = Box(holder, "Germs", {0, 0}, {10, 10});
    for (Vec2 at : {Vec2{-300, -60}, Vec2{300, 120}, Vec2{180, -230}}) {
        TobbinBellyState_ViKhuan* germ = MakeGerm(germs, at, 170);
        // Its rectangle, in the skeleton's units, is its hit area: one unit across, 170 canvas units.
        Engine::RectTransform::Of(germ->GetNode())->SetSizeDelta({1, 1});
    }
    closeUp->viKhuanHolder = germs;
    closeUp->viKhuanMoveOut = Box(holder, "GermsAway", {0, 950}, {10, 10});

    Node* lather = Box(holder, "Bubbles", {0, 0}, {10, 10});
    const Vec2 bubbles[] = {{-420, -80}, {-200, 120}, {-130, -120}, {150, 10}, {300, -250}, {460, 60}};
    for (int i = 0; i < 6; ++i)
        Show(Box(lather, "Bubble" + std::to_string(i), bubbles[i], {140, 140}), "Bath/lather");
    closeUp->bubbleHolder = lather;

    // The soap stays inside the close-up's edges: Up, Down, Left, Right.
    Node* edges = Box(holder, "Edges", {0, 0}, {10, 10});
    for (Vec2 at : {Vec2{0, 480}, Vec2{0, -500}, Vec2{-760, 0}, Vec2{760, 0}}) Box(edges, "Edge", at, {0, 0});

    // The grown-up's hand waits off the right edge; its anchored x counts from there.
    Node* edge = Box(holder, "RightEdge", {kHalfWidth, 0}, {0, 0});
    Node* hand = Box(edge, "Hand", {420, -260}, {440, 320});
    Show(hand, "Bedtime/hand");
    closeUp->handRect = hand;
    // The soap comes back to the palm after each opening: its place there is its parent's.
    Node* palm = Box(hand, "Palm", {-110, 80}, {0, 0});
    Node* soapNode = Box(palm, "Soap", {0, 0}, {230, 150});
    Show(soapNode, "Dining/CloseUp/soap", Color::White(), true);
    auto* soap = soapNode->AddComponent<RubState_Soap>();
    soap->eventTrigger = soapNode->AddComponent<Engine::EventTrigger>();
    soap->boundaryHolder = edges;
    closeUp->soap = soap;
    return closeUp;
}

}  // namespace

WashHandState* BuildDiningSink(Node* sink) {
    auto* phase = sink->AddComponent<WashHandState>();
    Show(Box(sink, "Wall", {0, 0}, {2900, 1700}), "Dining/Sink/wall");
    phase->moveIn = Box(sink, "MoveIn", {kSinkX, 0}, {10, 10});
    phase->moveOut = Box(sink, "MoveOut", {kHalfWidth + 500, 0}, {10, 10});
    Node* characters = Fill(sink, "Characters");
    phase->characters.emplace_back(BuildCharacter(characters, kTobbin));
    phase->characters.emplace_back(BuildCharacter(characters, kRude));

    Show(Box(sink, "Basin", {kSinkX, kRimY + (300 - 200) * kBasinScale - 300 * kBasinScale},
             {760 * kBasinScale, 600 * kBasinScale}),
         "Dining/Sink/basin");
    Node* hands = Fill(sink, "Hands");
    phase->hands.emplace_back(BuildHands(hands, kTobbin));
    phase->hands.emplace_back(BuildHands(hands, kRude));
    Node* lather = Box(sink, "Lather", {kHandsX, kHandsY - 55}, {330, 180});
    Show(lather, "Dining/Sink/lather");
    lather->SetActive(false);
    phase->botRuatay = lather;
    phase->waterPar = Stream(sink, kSpout);
    phase->waterBtn = BuildWaterButton(sink);
    phase->directState = BuildCloseUp(sink);
    return phase;
}

}  // namespace Content
