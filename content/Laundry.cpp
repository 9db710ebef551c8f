#include "content/Laundry.h"

#include <string>
#include <vector>

#include "content/Effects.h"
#include "content/Layout.h"
#include "content/Palette.h"
#include "content/SkeletonBuilder.h"
#include "engine/core/Node.h"
#include "engine/effects/Animators.h"
#include "engine/effects/Drawers.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Format.h"
#include "engine/render/DrawList.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/ButtonSound.h"
#include "game/minigames/laundry/ClothesWash.h"
#include "game/minigames/laundry/DrawLayer.h"
#include "game/minigames/laundry/DryState.h"
#include "game/minigames/laundry/FlipBookImage.h"
#include "game/minigames/laundry/RubState.h"
#include "game/minigames/laundry/RubState_Soap.h"
#include "game/minigames/laundry/WashClothesController.h"
#include "game/minigames/laundry/WashState.h"
#include "game/shell/GameData.h"
#include "game/shell/IntroMenu.h"

namespace Content {

namespace {

using Engine::Node;
using Engine::RectTransform;
using Engine::Vec2;
using Veko::Animation::AnimationSkeletonController;

constexpr const char* kKinds[kLaundryKinds] = {"TShirt", "Dress", "Shorts"};
// A garment's skeleton draws about this big, canvas units.
constexpr float kGarment = 300;
// How far beyond the washing screen's right edge the drying screen waits: past the 21:9 screen's right
// edge (about 345 canvas units beyond the reference screen's) together with the drying screen's own
// overflow to the left (its sky, 700), so neither screen shows on the other's side. The slide brings it
// to the washing screen's place all the same, closing the gap over the washing screen's right part.
constexpr float kDryScreenGap = 1050;
// Where the grown-up's hands wait, from the screen's right edge: past the right edge of a 21:9 screen.
constexpr float kHandWaitX = 620;

// Wetness as a tint over the garment's own colours: dry is as drawn, wet a darker, bluer shade.
const Color kDry = Color::White();
const Color kWet = Color(0.74f, 0.8f, 0.93f, 1);
const Color kDamp = Color(0.86f, 0.9f, 0.97f, 1);

// Sorting layers, bottom to top, over the panel's own canvas (walls, backs of things, the water): the
// garments' skeletons, the fronts that hide them (basin rims, the arm, the basket, the pegs' jaws), a
// garment being carried, then the close-up, the quit button and the blocker. All below the reward.
constexpr const char* kGarments = "LaundryGarments";
constexpr const char* kFront = "LaundryFront";
constexpr const char* kCarried = "LaundryCarried";
constexpr const char* kTop = "LaundryTop";

// ---- layout: each call adds one laid-out piece under `parent`

struct At {
    Vec2 pos;
    Vec2 size;
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
};

Node* Place(Node* parent, const std::string& name, const At& at) {
    Node* n = Node::Create(name, parent);
    RectTransform* rt = RectTransform::Ensure(n);
    rt->SetAnchors(at.anchor, at.anchor);
    rt->SetPivot(at.pivot);
    rt->SetSizeDelta(at.size);
    rt->SetAnchoredPosition(at.pos);
    return n;
}

Node* Stretched(Node* parent, const std::string& name) {
    Node* n = Node::Create(name, parent);
    RectTransform::Ensure(n)->Stretch();
    return n;
}

// A picture on `n`; decorations take no touches, so the child reaches what lies beneath them.
Engine::Image* Show(Node* n, const std::string& picture, bool touchable = false,
                    Color tint = Color::White()) {
    auto* image = n->AddComponent<Engine::Image>();
    image->color = tint;
    if (!picture.empty()) image->sprite = Engine::Sprites::Get(picture);
    image->raycastTarget = touchable;
    return image;
}

Node* Picture(Node* parent, const std::string& name, const std::string& picture, const At& at) {
    Node* n = Place(parent, name, at);
    Show(n, picture);
    return n;
}

// `n` and what is under it draw on `layer`.
Node* OnLayer(Node* n, const char* layer, int order = 0) {
    auto* canvas = n->AddComponent<Engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingLayerName = layer;
    canvas->sortingOrder = order;
    return n;
}

// Garments under `n` draw on `layer`.
Node* GarmentsOn(Node* n, const char* layer) {
    auto* d = n->AddComponent<DrawLayer>();
    d->layer = layer;
    return n;
}

// A particle effect in world units under a canvas node.
Engine::ParticleSystem* Effect(Node* parent, const std::string& name, Vec2 pos, Engine::ParticleDef def,
                               Engine::SortingKey sorting) {
    Node* n = Place(parent, name, {pos, {10, 10}});
    auto* system = n->AddComponent<Engine::ParticleSystem>();
    def.playOnAwake = false;
    def.sorting = std::move(sorting);
    system->def = def;
    n->AddComponent<Engine::ParticleDrawer>();
    return system;
}

Engine::ParticleDef RunningWater() {
    Engine::ParticleDef d = EffectDef("WaterSpray");
    d.picture = "Laundry/Wash/drop";
    d.shape = Engine::EmitShape::Box;
    d.boxSize = {0.35f, 0.05f};
    d.direction = -90;
    d.spread = 8;
    d.startSpeed = {1.5f, 2.5f};
    d.startSize = {0.14f, 0.24f};
    d.startLifetime = {0.5f, 0.7f};
    d.startColor = {kPalette.water, kPalette.foam};
    d.space = Engine::SimulationSpace::World;
    return d;
}

// A shared effect in world space, drawing `picture`.
Engine::ParticleDef WorldEffect(const std::string& name, const std::string& picture) {
    Engine::ParticleDef d = EffectDef(name);
    d.space = Engine::SimulationSpace::World;
    d.picture = picture;
    return d;
}

// ---- skeletons

std::shared_ptr<SkeletonData> Garment(int id) {
    const std::string kind = kKinds[id];
    SkeletonBuilder b("Laundry/" + kind);
    b.Bone("root", "", 0, 0);
    b.Bone("body", "root", 0, 0);
    const float dripX[3] = {-70, 10, 80};
    for (int i = 0; i < 3; ++i) b.Bone(Engine::Format("drip{0}", i), "root", dripX[i], -110);
    b.Part("cloth", "body", "flat", kDry);
    for (int i = 0; i < 3; ++i) b.Part(Engine::Format("drip{0}", i), Engine::Format("drip{0}", i), "", kDry);
    b.Picture("flat", "flat", 0, 0, kGarment, kGarment);
    b.Picture("crumpled", "crumpled", 0, -20, kGarment * 0.8f, kGarment * 0.6f);
    b.Picture("folded", "folded", 0, -20, kGarment * 0.8f, kGarment * 0.55f);
    b.Picture("rope", "rope", 0, 0, kGarment * 0.9f, kGarment * 0.35f);
    b.Picture("drop", "drop", 0, 0, 36, 48);

    auto drips = [&](const std::string& anim, float seconds, Color from, Color to) {
        for (int i = 0; i < 3; ++i) {
            const std::string slot = Engine::Format("drip{0}", i);
            const float start = seconds * 0.2f * static_cast<float>(i);  // each falls in 0.6 of the loop
            b.Swap(anim, slot, {{0, "drop"}});
            b.Move(anim, slot,
                   {{0, 0, 0}, {start, 0, 0}, {start + seconds * 0.6f, 0, -130}, {seconds, 0, -130}});
            b.Tint(anim, slot,
                   {{0, Color(1, 1, 1, 0)},
                    {start, from},
                    {start + seconds * 0.6f, Color(to.r, to.g, to.b, 0)}});
        }
    };
    // dry: bright, swaying in the air
    b.Rotate("dry", "body", {{0, 0}, {0.6f, 5}, {1.8f, -5}, {2.4f, 0}});
    b.Tint("dry", "cloth", {{0, kDry}, {2.4f, kDry}});
    // wet: darker, sagging a little, dripping
    b.Tint("wet", "cloth", {{0, kWet}, {1.5f, kWet}});
    b.Scale("wet", "body", {{0, 1, 1}, {0.75f, 0.98f, 1.04f}, {1.5f, 1, 1}});
    drips("wet", 1.5f, kDry, kDry);
    // wetToDry: from dark to bright with a shake, the last drops falling (about 1.5 s)
    b.Tint("wetToDry", "cloth", {{0, kWet}, {0.5f, kDamp}, {1.5f, kDry}});
    b.Rotate("wetToDry", "body", {{0, 0}, {0.25f, -6}, {0.5f, 6}, {0.75f, -4}, {1.0f, 3}, {1.5f, 0}});
    b.Scale("wetToDry", "body", {{0, 1, 1}, {1.2f, 1.05f, 1.05f}, {1.5f, 1, 1}});
    drips("wetToDry", 1.0f, kDry, kDry);
    // crumpled: a wad that breathes
    b.Swap("crumpled", "cloth", {{0, "crumpled"}});
    b.Tint("crumpled", "cloth", {{0, kWet}, {1.6f, kWet}});
    b.Scale("crumpled", "body", {{0, 1, 1}, {0.8f, 1.05f, 0.95f}, {1.6f, 1, 1}});
    // folded: a neat square, bobbing gently
    b.Swap("folded", "cloth", {{0, "folded"}});
    b.Tint("folded", "cloth", {{0, kDamp}, {2, kDamp}});
    b.Move("folded", "body", {{0, 0, 0}, {1, 0, 8}, {2, 0, 0}});
    // wring: a quick twist into a rope, squeezing drops out
    b.Rotate("wring", "body", {{0, 0}, {0.15f, 28}, {0.3f, -28}, {0.45f, 20}, {0.6f, -12}, {0.8f, 0}});
    b.Scale("wring", "body", {{0, 1, 1}, {0.3f, 0.7f, 1.1f}, {0.45f, 1, 1}});
    b.Swap("wring", "cloth", {{0, "flat"}, {0.45f, "rope"}});
    b.Tint("wring", "cloth", {{0, kWet}, {0.8f, kWet}});
    drips("wring", 0.8f, kDry, kDry);
    // wrung: a twisted rope, swinging a little
    b.Swap("wrung", "cloth", {{0, "rope"}});
    b.Tint("wrung", "cloth", {{0, kDamp}, {1.6f, kDamp}});
    b.Rotate("wrung", "body", {{0, 0}, {0.4f, 4}, {1.2f, -4}, {1.6f, 0}});
    auto data = b.Finish();
    // The drop is one picture for every kind.
    data->attachments["drop"].picture = "Laundry/Wash/drop";
    return data;
}

// ---- templates

ClothesWash* GarmentHolder(Node* parent, const std::string& name, const At& at) {
    ClothesWash* clothes = BuildGarmentHolder(parent, name);
    RectTransform::Of(clothes->GetNode())->SetAnchoredPosition(at.pos);
    return clothes;
}

Node* BuildGarment(int id, Node* parent) {
    const std::string kind = kKinds[id];
    Node* n = Place(parent, kind, {{0, 0}, {kGarment, kGarment}});
    auto* skeleton = n->AddComponent<Engine::UISkeleton>();
    skeleton->SetDataByName("Laundry/" + kind);
    n->AddComponent<Engine::SkeletonDrawer>();
    n->AddComponent<AnimationSkeletonController>();
    n->AddComponent<FollowDrawLayer>();
    // Last child: the mud spots, just over the garment.
    OnLayer(Picture(n, "Mud", "Laundry/" + kind + "/mud", {{0, 0}, {kGarment, kGarment}}), kGarments, 1);
    return n;
}

std::string GarmentTemplate(int id) {
    return std::string("Laundry/Garment/") + kKinds[id];
}

// ---- the washing screen

ChauObjectHolder* Basin(Node* parent, const std::string& name, const std::string& colour, Vec2 pos) {
    Node* n = Place(parent, name, {pos, {880, 520}});
    auto* chau = n->AddComponent<ChauObjectHolder>();
    Picture(n, "Back", "Laundry/Wash/tub_" + colour + "_back", {{0, 0}, {880, 520}});
    Node* mask = Place(n, "WaterMask", {{0, -30}, {760, 400}});
    mask->AddComponent<Engine::RectMask>();
    Node* water = Place(mask, "Water", {{0, -400}, {760, 400}});
    Show(water, "Laundry/Wash/water", false, kPalette.water);
    chau->water = water;
    chau->clothesHolderInChau = Place(n, "ClothesHolder", {{0, 140}, {20, 20}});
    GarmentsOn(n, kGarments);
    Node* foam = OnLayer(Place(n, "Foam", {{0, 150}, {800, 200}}), kFront, 1);
    chau->soapHolder = foam->AddComponent<Engine::CanvasGroup>();
    chau->soapHolder->alpha = 0;
    chau->soapHolder->blocksRaycasts = false;
    for (int i = 0; i < 7; ++i) {
        const float x = -330 + 110.0f * static_cast<float>(i);
        const float y = (i % 2 == 0) ? 10.0f : 45.0f;
        Node* bubble = Place(foam, Engine::Format("Bubble{0}", i), {{x, y}, {150, 130}});
        Show(bubble, "Laundry/Wash/foam_1");
        auto* player = bubble->AddComponent<Engine::FrameAnimationPlayer>();
        player->clips = {
            {"wobble", {"Laundry/Wash/foam_1", "Laundry/Wash/foam_2", "Laundry/Wash/foam_3"}, 6, true}};
        bubble->AddComponent<FlipBookImage>();
    }
    OnLayer(Picture(n, "Front", "Laundry/Wash/tub_" + colour + "_front", {{0, -50}, {880, 420}}), kFront);
    chau->clothesMoveOut = Place(n, "MoveOut", {{0, 430}, {20, 20}});
    chau->waterSplash =
        Effect(n, "Splash", {0, 120}, WorldEffect("Splash", "Laundry/Wash/drop"), {kFront, 10});
    return chau;
}

Wash_Tap* Tap(Node* parent) {
    // Anchored to the left edge by its right side: once the basin is full it slides away past that edge.
    Node* n = Place(parent, "Tap", {{1454, 330}, {360, 540}, {0, 0.5f}, {1, 0.5f}});
    auto* tap = n->AddComponent<Wash_Tap>();
    Picture(n, "Spout", "Laundry/Wash/spout", {{0, -120}, {240, 260}});
    Node* handle = Place(n, "Faucet", {{0, 110}, {320, 320}});
    Show(handle, "Laundry/Wash/faucet", true);
    tap->faucet = handle->AddComponent<Engine::Button>();
    handle->AddComponent<ButtonSound>();
    tap->water = Effect(n, "Water", {0, -240}, RunningWater(), {kGarments, 5});
    return tap;
}

// The grown-up's arm reaching in from the right edge; its node sits at the mitten.
Node* Arm(Node* parent, const std::string& name, float y) {
    Node* hand = Place(parent, name, {{kHandWaitX, y}, {40, 40}, {1, 0.5f}});
    OnLayer(Picture(hand, "Arm", "Laundry/arm", {{360, 0}, {760, 240}}), kFront, 2);
    return hand;
}

RubState* CloseUp(Node* screen) {
    Node* n = OnLayer(Stretched(screen, "CloseUp"), kTop);
    auto* rub = n->AddComponent<RubState>();
    Node* holder = Place(n, "ClothesHolder", {{-160, 0}, {1140, 940}});
    rub->clothesHolder = holder;
    Picture(holder, "Board", "Laundry/CloseUp/board", {{0, 0}, {1140, 940}});
    const Vec2 picture{820, 760};
    for (int i = 0; i < kLaundryKinds; ++i) {
        const std::string kind = kKinds[i];
        Node* clothes = Picture(holder, kind, "Laundry/" + kind + "/flat", {{0, 0}, picture});
        Node* mud = Place(clothes, "Mud", {{0, 0}, picture});
        mud->AddComponent<Engine::CanvasGroup>()->alpha = kLaundryDirt[i];
        Picture(mud, "Spots", "Laundry/" + kind + "/mud", {{0, 0}, picture});
        rub->listClothes.emplace_back(clothes);
    }
    Node* suds = Place(holder, "Suds", {{0, 0}, picture});
    rub->soapImg = Show(suds, "Laundry/CloseUp/suds");
    Node* bubbles = Place(holder, "Bubbles", {{0, 0}, picture});
    rub->bubbleHolder = bubbles;
    constexpr int kColumns = 7, kRows = 6;
    static_assert(kColumns * kRows == kLaundryBubbles);
    const Vec2 cell{picture.x / kColumns, picture.y / kRows};
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const Vec2 at{-picture.x / 2 + cell.x * (static_cast<float>(c) + 0.5f),
                          picture.y / 2 - cell.y * (static_cast<float>(r) + 0.5f)};
            Picture(bubbles, Engine::Format("Bubble{0}", r * kColumns + c), "Laundry/CloseUp/bubble",
                    {at, {cell.x, cell.y}});
        }
    }
    rub->bubble = Effect(holder, "SoapBubbles", {0, -300}, WorldEffect("Bubbles", "Laundry/CloseUp/bubble"),
                         {kTop, 10});

    Node* hand = Place(n, "Hand", {{kHandWaitX, -80}, {40, 40}, {1, 0.5f}});
    Picture(hand, "Arm", "Laundry/arm", {{360, 0}, {760, 240}});
    rub->handRect = hand;
    Node* soapNode = Place(hand, "Soap", {{0, 0}, {250, 170}});
    Show(soapNode, "Laundry/CloseUp/soap", true);
    auto* soapTrigger = soapNode->AddComponent<Engine::EventTrigger>();
    auto* soap = soapNode->AddComponent<RubState_Soap>();
    soap->eventTrigger = soapTrigger;
    rub->soap = soap;
    soapNode->SetActive(false);
    Node* brushNode = Place(hand, "Brush", {{0, 0}, {300, 200}});
    Show(brushNode, "Laundry/CloseUp/brush", true);
    auto* brushTrigger = brushNode->AddComponent<Engine::EventTrigger>();
    auto* brush = brushNode->AddComponent<RubState_Rubber>();
    brush->eventTrigger = brushTrigger;
    rub->rubber = brush;
    brushNode->SetActive(false);
    return rub;
}

WashState* WashingScreen(Node* panel) {
    Node* n = Stretched(panel, "WashScreen");
    auto* wash = n->AddComponent<WashState>();
    // It overflows to the left, and to the right as far as the drying screen waits (kDryScreenGap).
    Picture(n, "Wall", "Laundry/Wash/wall", {{-173 + kDryScreenGap / 2, 0}, {2554 + kDryScreenGap, 1700}});
    // Floor and grass reach below the reference screen's bottom, for screens taller than 16:9.
    Picture(n, "Floor", "Laundry/Wash/floor",
            {{-246 + kDryScreenGap / 2, -400}, {2700 + kDryScreenGap, 760}, {0.5f, 0}, {0.5f, 0}});
    Node* outside = Stretched(n, "Outside");
    wash->outsideHolder = outside;
    Picture(outside, "Stool", "Laundry/Wash/stool", {{-800, -360}, {320, 280}});
    Picture(outside, "Detergent", "Laundry/Wash/detergent", {{-800, -110}, {180, 280}});
    // The tap hangs on the wall behind the basins, so a garment lifted out of the water lies over it.
    wash->tap = Tap(n);
    wash->chau1 = Basin(n, "Basin1", "violet", {0, -300});
    ChauObjectHolder* second = Basin(n, "Basin2", "teal", {1500, -300});
    second->GetNode()->SetLocalScale({0.6f, 0.6f, 1});
    wash->chau2 = second;

    // It waits past the right edge of a 21:9 screen, and comes in when the garments go to dry.
    Node* basket = Place(n, "Basket", {{920, -330}, {480, 320}, {1, 0.5f}});
    Show(basket, "Laundry/basket_back");
    GarmentsOn(basket, kGarments);
    Place(basket, "Place", {{0, 40}, {20, 20}});
    OnLayer(Picture(basket, "Front", "Laundry/basket_front", {{0, -40}, {480, 240}}), kFront);
    wash->gio = basket;

    // The hands reach in from beyond the screen's right edge, where the drying screen comes from: they
    // go with the decoration, hidden when the washing is done.
    Node* hand = Arm(outside, "Hand", 130);
    wash->handRect = hand;
    for (int i = 0; i < kLaundryKinds; ++i) {
        ClothesWash* clothes =
            GarmentHolder(hand, Engine::Format("Garment{0}", i), {{-60, -150}, {kGarment, kGarment}});
        clothes->GetNode()->SetActive(false);
        wash->listClothesInHand.emplace_back(clothes);
    }
    wash->moveTrans = GarmentsOn(Stretched(n, "Carried"), kCarried);
    wash->rubState = CloseUp(outside);
    return wash;
}

// ---- the drying screen

DryState* DryingScreen(Node* panel, WashClothesController* controller) {
    // One screen width and kDryScreenGap to the right of the washing screen; the slide gives it the
    // washing screen's width.
    Node* n = Node::Create("DryScreen", panel);
    RectTransform* rt = RectTransform::Ensure(n);
    rt->SetAnchors({1, 0}, {1, 1});
    rt->SetPivot({0, 0.5f});
    rt->SetSizeDelta({Layout::kReferenceScreen.x, 0});
    rt->SetAnchoredPosition({kDryScreenGap, 0});
    auto* dry = n->AddComponent<DryState>();
    // A garment the child carries is a child of the screen itself: over the basket and the line.
    GarmentsOn(n, kCarried);
    dry->controller = controller;
    // It overflows to the right, and to the left by what a 21:9 screen shows beyond the reference screen.
    Picture(n, "Sky", "Laundry/Dry/sky", {{173 - 700 / 2, 0}, {2554 + 700, 1700}});
    Node* sun = Place(n, "Sun", {{-1300, 760}, {400, 400}});
    auto* sunSkeleton = sun->AddComponent<Engine::UISkeleton>();
    sunSkeleton->SetDataByName("Laundry/Sun");
    sunSkeleton->sorting = {kGarments, -5};
    sun->AddComponent<Engine::SkeletonDrawer>();
    auto* sunAnim = sun->AddComponent<SunAnim>();
    sunAnim->controller = sun->AddComponent<AnimationSkeletonController>();
    sunAnim->anim = {"shine", {}};
    sunAnim->idle = {"idle", {}};
    dry->sunAnim = sunAnim;
    dry->sunMoveIn = Place(n, "SunRest", {{-540, 440}, {20, 20}});
    Picture(n, "Grass", "Laundry/Dry/grass",
            {{246 - 680 / 2, -400}, {2700 + 680, 730}, {0.5f, 0}, {0.5f, 0}});
    Picture(n, "PoleLeft", "Laundry/Dry/pole", {{-880, -80}, {90, 780}});
    Picture(n, "PoleRight", "Laundry/Dry/pole", {{880, -80}, {90, 780}});
    Picture(n, "Rope", "Laundry/Dry/rope", {{0, 250}, {1820, 80}});
    for (int i = 0; i < kLaundryKinds; ++i) {
        Node* peg = Place(n, Engine::Format("Peg{0}", i),
                          {{-560.0f + 560.0f * static_cast<float>(i), 110}, {20, 20}});
        auto* moc = peg->AddComponent<MocAnim>();
        Node* holder = GarmentsOn(Picture(peg, "Holder", "Laundry/Dry/peg", {{0, 0}, {340, 400}}), kGarments);
        Node* layer = OnLayer(Picture(peg, "Layer", "Laundry/Dry/peg_front", {{0, 0}, {340, 400}}), kFront);
        moc->holder = holder;
        moc->layer = layer;
        dry->listClothesHolder.emplace_back(holder);
    }
    Node* basket = Place(n, "Basket", {{520, -350}, {600, 400}, {1, 0.5f}});
    Show(basket, "Laundry/basket_back");
    GarmentsOn(basket, kGarments);
    dry->gio = basket;
    for (int i = 0; i < kLaundryKinds; ++i) {
        Node* slot = Place(basket, Engine::Format("Slot{0}", i),
                           {{-150.0f + 150.0f * static_cast<float>(i), 70}, {20, 20}});
        ClothesWash* clothes = GarmentHolder(slot, "Garment", {{0, 0}, {kGarment, kGarment}});
        clothes->GetNode()->SetLocalScale({0.7f, 0.7f, 1});
        dry->listClothesDry.emplace_back(clothes);
    }
    OnLayer(Picture(basket, "Front", "Laundry/basket_front", {{0, -80}, {600, 300}}), kFront);
    return dry;
}

}  // namespace

ClothesWash* BuildGarmentHolder(Node* parent, const std::string& name) {
    Node* n = Place(parent, name, {{0, 0}, {kGarment, kGarment}});
    Show(n, "", true, Color(1, 1, 1, 0));  // the touch area on the holder's pivot
    auto* trigger = n->AddComponent<Engine::EventTrigger>();
    auto* clothes = n->AddComponent<ClothesWash>();
    clothes->eventTrigger = trigger;
    clothes->dryIdleAnim = {"dry", {}};
    clothes->wetIdleAnim = {"wet", {}};
    clothes->wetToDryAnim = {"wetToDry", {}};
    clothes->vatAnim = {"wring", {}};
    clothes->vatIdleAnim = {"wrung", {}};
    clothes->nhauIdleAnim = {"crumpled", {}};
    clothes->gapIdleAnim = {"folded", {}};
    return clothes;
}

const char* LaundryKindName(int id) {
    return id >= 0 && id < kLaundryKinds ? kKinds[id] : "";
}

std::shared_ptr<SkeletonData> BuildGarmentSkeleton(int id) {
    return id >= 0 && id < kLaundryKinds ? Garment(id) : nullptr;
}

std::shared_ptr<SkeletonData> BuildSunSkeleton() {
    SkeletonBuilder b("Laundry/Sun");
    b.Bone("root", "", 0, 0);
    b.Bone("rays", "root", 0, 0);
    b.Bone("face", "root", 0, 0);
    b.Part("rays", "rays", "rays", kDry);
    b.Part("face", "face", "face", kDry);
    b.Picture("rays", "rays", 0, 0, 400, 400);
    b.Picture("face", "face", 0, 0, 230, 230);
    // shine: the rays turn round while the face beams
    b.Rotate("shine", "rays", {{0, 0}, {1, -120}, {2, -240}, {3, -360}});
    b.Scale("shine", "face",
            {{0, 1, 1}, {0.75f, 1.08f, 1.08f}, {1.5f, 1, 1}, {2.25f, 1.08f, 1.08f}, {3, 1, 1}});
    // idle: a slow bob, the rays breathing
    b.Move("idle", "root", {{0, 0, 0}, {1.5f, 0, 14}, {3, 0, 0}});
    b.Scale("idle", "rays", {{0, 1, 1}, {1.5f, 1.06f, 1.06f}, {3, 1, 1}});
    b.Rotate("idle", "rays", {{0, 0}, {1.5f, -10}, {3, 0}});
    return b.Finish();
}

void RegisterLaundryAssets() {
    Engine::AssetLoader::Register(kLaundryKey, [] {
        auto data = std::make_shared<ClothesDataSO>();
        for (int i = 0; i < kLaundryKinds; ++i) {
            data->WashSprite.push_back(std::string("Laundry/") + kKinds[i] + "/flat");
            data->WashObjects.push_back(GarmentTemplate(i));
        }
        return data;
    });
    for (int i = 0; i < kLaundryKinds; ++i) {
        const std::string name = std::string("Laundry/") + kKinds[i];
        Engine::Resources::Register("Skeletons/" + name, [i, name]() -> std::shared_ptr<Engine::Asset> {
            auto asset = std::make_shared<Engine::SkeletonDataAsset>(Garment(i));
            asset->name = name;
            return asset;
        });
        Engine::Resources::RegisterTemplate(GarmentTemplate(i),
                                            [i](Node* parent) { return BuildGarment(i, parent); });
    }
    Engine::Resources::Register("Skeletons/Laundry/Sun", []() -> std::shared_ptr<Engine::Asset> {
        auto asset = std::make_shared<Engine::SkeletonDataAsset>(BuildSunSkeleton());
        asset->name = "Laundry/Sun";
        return asset;
    });
}

Node* BuildLaundryPanel(Node* holder) {
    // The reference screen's size: the screens lay out against it as they are built (the holder has no
    // rectangle of its own), and the backgrounds overflow it for wider or taller screens.
    Node* n = Place(holder, "WashClothesController", {{0, 0}, Layout::kReferenceScreen});
    Engine::SortingLayers::Define(kGarments, 2);
    Engine::SortingLayers::Define(kFront, 3);
    Engine::SortingLayers::Define(kCarried, 4);
    Engine::SortingLayers::Define(kTop, 5);
    GarmentsOn(n, kGarments);
    auto* panel = n->AddComponent<WashClothesController>();
    WashState* wash = WashingScreen(n);
    panel->washState = wash;
    panel->washScreen = wash->GetNode();
    panel->firstScreen = wash->GetNode();
    DryState* dry = DryingScreen(n, panel);
    panel->dryState = dry;
    panel->dryScreen = dry->GetNode();

    Node* quitNode = OnLayer(Place(n, "QuitButton", {{140, -110}, {200, 150}, {0, 1}}), kTop, 50);
    Show(quitNode, "Shell/button", true, kPalette.violet);
    Picture(quitNode, "Icon", "Laundry/back", {{0, 0}, {120, 110}});
    quitNode->AddComponent<ButtonSound>();
    auto* quit = quitNode->AddComponent<QuitBtn>();
    quit->quitBtn = quitNode->AddComponent<Engine::Button>();
    panel->quitBtn = quit;

    Node* block = OnLayer(Stretched(n, "BlockImg"), kTop, 100);
    Show(block, "", true, Color(0, 0, 0, 0));
    panel->blockImg = block;
    auto* loader = Node::Create("LoadData", n)->AddComponent<LoadData>();
    loader->namePath = kLaundryKey;
    panel->loadData = loader;
    n->SetActive(false);
    return n;
}

}  // namespace Content
