#include "content/TutorialCanvas.h"
#include "content/Layout.h"

#include "content/Effects.h"
#include "content/Palette.h"
#include "content/SkeletonBuilder.h"
#include "engine/core/Node.h"
#include "engine/effects/Drawers.h"
#include "engine/render/DrawList.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/TutorialManager.h"

namespace Content {

namespace {

using Engine::Node;
using Engine::RectTransform;
using Engine::Vec2;
using Veko::Tutorial::TutorialManager;

const Color kRing = Color::Hex(0xFF9F1C);  // the contact ring, warm enough to show on pale scenes

RectTransform* Place(Node* n, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
    RectTransform* rt = RectTransform::Ensure(n);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

Engine::Image* Panel(Node* parent, const char* name, Vec2 anchor, Vec2 pivot, Color color) {
    Node* n = Node::Create(name, parent);
    Place(n, anchor, pivot, {0, 0}, {0, 0});
    auto* image = n->AddComponent<Engine::Image>();
    image->color = color;
    return image;
}

// The overlay: a hole with the eight dark panels hung on its edges and corners, each growing outwards,
// so sizing them (FocusController::UpdateOutSize) is all the layout there is. The panels take touches:
// only the hole lets the child through.
Veko::Tutorial::FocusController* BuildFocus(Node* root) {
    Node* focus = Node::Create("Focus", root);
    RectTransform::Ensure(focus)->Stretch();
    auto* controller = focus->AddComponent<Veko::Tutorial::FocusController>();
    controller->canvasGroup = focus->AddComponent<Engine::CanvasGroup>();
    controller->parentCanvas = RectTransform::Ensure(root);
    Node* hole = Node::Create("Center", focus);
    controller->center = Place(hole, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
    const Color dark = Color::Hex(0x10131C);
    struct Side {
        Engine::Ref<RectTransform>* slot;
        const char* name;
        Vec2 anchor, pivot;
    };
    const Side sides[] = {
        {&controller->bottomLeft, "BottomLeft", {0, 0}, {1, 1}},
        {&controller->bottomRight, "BottomRight", {1, 0}, {0, 1}},
        {&controller->topRight, "TopRight", {1, 1}, {0, 0}},
        {&controller->topLeft, "TopLeft", {0, 1}, {1, 0}},
        {&controller->left, "Left", {0, 0.5f}, {1, 0.5f}},
        {&controller->right, "Right", {1, 0.5f}, {0, 0.5f}},
        {&controller->top, "Top", {0.5f, 1}, {0.5f, 0}},
        {&controller->bottom, "Bottom", {0.5f, 0}, {0.5f, 1}},
    };
    for (const Side& s : sides)
        *s.slot = RectTransform::Of(Panel(hole, s.name, s.anchor, s.pivot, dark)->GetNode());
    Node* block = Node::Create("Block", focus);
    RectTransform::Ensure(block)->Stretch();
    block->AddComponent<Engine::Image>()->color = Color(0, 0, 0, 0);
    block->SetActive(false);
    controller->blockPanel = block;
    return controller;
}

// A soft trail of sparkles behind the moving hand, left in the world where they were born.
Engine::ParticleDef SparkleTrail() {
    Engine::ParticleDef d;
    d.picture = "Effect/sparkle";
    d.loop = true;
    d.duration = 1;
    d.rateOverTime = 16;
    d.startLifetime = {0.4f, 0.8f};
    d.startSpeed = {0.2f, 0.7f};
    d.startSize = {0.12f, 0.26f};
    d.startRotation = {0, 360};
    d.angularVelocity = {-120, 120};
    d.startColor = {kPalette.gold, Color::White()};
    d.shape = Engine::EmitShape::Circle;
    d.radius = 0.15f;
    d.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    d.sizeOverLifetimeEnd = 0.4f;
    d.space = Engine::SimulationSpace::World;
    return d;
}

Node* BuildCanvas(Node* parent) {
    Node* root = Node::Create(TutorialManager::TemplatePath, parent);
    auto* scaler = root->AddComponent<Engine::CanvasScaler>();
    scaler->referenceResolution = Layout::kReferenceScreen;
    scaler->matchWidthOrHeight = 0.5f;
    root->AddComponent<Engine::Canvas>()->sortingLayerName = kTutorialLayer;
    auto* manager = root->AddComponent<TutorialManager>();
    manager->focusController = BuildFocus(root);

    Node* arrow = Node::Create("SpinArrow", root);
    Place(arrow, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {260, 260});
    auto* flipBook = arrow->AddComponent<Engine::FrameAnimationPlayer>();
    flipBook->clips = SpinArrowClips();
    manager->spinArrowTrans = arrow;
    manager->spinAnimation = flipBook;
    Node* arrowPicture = Node::Create("Arrow", arrow);
    Place(arrowPicture, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {260, 260});
    auto* arrowImage = arrowPicture->AddComponent<Engine::Image>();
    arrowImage->color = kPalette.gold;
    arrowImage->raycastTarget = false;
    manager->arrowImage.emplace_back(arrowImage);

    // The hand: the node sits where the finger points; its first child is the picture.
    Node* pointer = Node::Create("Pointer", root);
    Place(pointer, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    Node* hand = Node::Create("Hand", pointer);
    Place(hand, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* skeleton = hand->AddComponent<Engine::UISkeleton>();
    skeleton->SetDataByName("TutorialHand");
    hand->AddComponent<Engine::SkeletonDrawer>();
    manager->pointerAnim = hand->AddComponent<Veko::Animation::AnimationSkeletonController>();
    auto* names = pointer->AddComponent<Veko::Tutorial::PointerAnimName>();
    names->idle = {"idle", {}};
    names->hold = {"hold", {}};
    names->click = {"click", {}};
    manager->animName = names;
    manager->pointerTrans = pointer;

    Node* sparkles = Node::Create("Sparkles", pointer);
    Node* trail = Node::Create("Trail", sparkles);
    trail->AddComponent<Engine::ParticleSystem>()->def = SparkleTrail();
    trail->AddComponent<Engine::ParticleDrawer>();
    manager->parTrans = sparkles;
    return root;
}

}  // namespace

std::shared_ptr<SkeletonData> BuildTutorialHand() {
    SkeletonBuilder b("Tutorial");
    // "press" carries the whole hand around the fingertip, so pressing and lifting keep the tip in place.
    b.Bone("root", "", 0, 0);
    b.Bone("press", "root", 0, 0);
    b.Bone("hand", "press", 36, -168);
    b.Bone("index", "hand", -30, 56);
    b.Bone("thumb", "hand", -44, 0, 48);
    b.Bone("ring", "root", 0, 0);

    // The hand's pictures carry their own colours (skin, nails, the sleeve's cuff).
    b.Part("thumb", "thumb", "thumb", Color::White());
    b.Part("palm", "hand", "palm", Color::White());
    b.Part("knuckles", "hand", "knuckles", Color::White());
    b.Part("index", "index", "finger", Color::White());
    b.Part("ring", "ring", "", kRing);

    b.Picture("palm", "hand_palm", 0, 0, 120, 128);
    b.Picture("knuckles", "hand_knuckles", 22, 50, 84, 44);
    b.Picture("finger", "hand_finger", 0, 54, 42, 124);
    b.Picture("thumb", "hand_thumb", 0, 30, 38, 76);
    b.Picture("tapRing", "tap_ring", 0, 0, 120, 120);

    // idle (0.8 s): the hand glides in from below right and settles, pointing.
    b.Move("idle", "press", {{0, 16, -22}, {0.5f, 0, 0}, {0.8f, 0, 0}});
    b.Rotate("idle", "press", {{0, 8}, {0.5f, 0}, {0.8f, 0}});

    // hold (1.6 s): the finger presses into the screen and stays down; a ring spreads from the contact.
    b.Scale("hold", "press", {{0, 1, 1}, {0.3f, 0.9f, 0.9f}, {1.6f, 0.9f, 0.9f}});
    b.Move("hold", "press", {{0, 0, 0}, {0.3f, -2, -4}, {1.6f, -2, -4}});
    b.Scale("hold", "index", {{0, 1, 1}, {0.3f, 1.05f, 0.9f}, {1.6f, 1.05f, 0.9f}});
    b.Swap("hold", "ring", {{0, ""}, {0.3f, "tapRing"}});
    b.Scale("hold", "ring", {{0.3f, 0.4f, 0.4f}, {1.6f, 1.2f, 1.2f}});
    b.Tint("hold", "ring", {{0.3f, kRing}, {1.6f, Color(kRing.r, kRing.g, kRing.b, 0)}});

    // click (0.9 s loop): lift, come down, squash on contact with a ring, and up again.
    b.Move("click", "press", {{0, 0, 0}, {0.15f, 0, 0}, {0.45f, 20, 32}, {0.7f, 0, 0}, {0.9f, 0, 0}});
    b.Scale("click", "press",
            {{0, 0.92f, 0.92f},
             {0.15f, 1, 1},
             {0.45f, 1.06f, 1.06f},
             {0.7f, 1, 1},
             {0.76f, 0.92f, 0.92f},
             {0.9f, 0.92f, 0.92f}});
    b.Swap("click", "ring", {{0, ""}, {0.72f, "tapRing"}});
    b.Scale("click", "ring", {{0.72f, 0.4f, 0.4f}, {0.9f, 1.1f, 1.1f}});
    b.Tint("click", "ring", {{0.72f, kRing}, {0.9f, Color(kRing.r, kRing.g, kRing.b, 0)}});
    return b.Finish();
}

void RegisterTutorialAssets() {
    // Over every scene's layers: the hand shows above whatever it points at.
    Engine::SortingLayers::Define(kTutorialLayer, 1000);
    Engine::Resources::Register("Skeletons/TutorialHand", []() -> std::shared_ptr<Engine::Asset> {
        auto asset = std::make_shared<Engine::SkeletonDataAsset>(BuildTutorialHand());
        asset->name = "TutorialHand";
        return asset;
    });
    Engine::Resources::RegisterTemplate(TutorialManager::TemplatePath, BuildCanvas);
    Engine::Resources::Register(Veko::Tutorial::TutorialSettings::AssetName, [] {
        auto settings = std::make_shared<Veko::Tutorial::TutorialSettings>();
        settings->name = Veko::Tutorial::TutorialSettings::AssetName;
        settings->sortingLayer = kTutorialLayer;
        return settings;
    });
}

}  // namespace Content
