#include "content/Bedtime.h"

#include <memory>
#include <string>

#include "content/BathTobbin.h"
#include "content/BedtimeBedroom.h"
#include "content/Effects.h"
#include "content/Layout.h"
#include "content/MiniGames.h"
#include "content/Palette.h"
#include "engine/core/Node.h"
#include "engine/effects/Drawers.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/minigames/bedtime/MainSleepState.h"
#include "game/minigames/bedtime/SleepGameManager.h"

namespace Content {

namespace {

using Engine::Color;
using Engine::Image;
using Engine::Node;
using Engine::RectTransform;
using Engine::Vec2;

// Canvas units per world unit on the reference screen: skeletons and effects under the canvas.
using Layout::kCanvasPerWorld;

// The reference screen's half width, and where the zoom holds still: the bathroom's pivot (0.4, 0.7)
// while zooming, in canvas units from the centre. A template is built under a node without a rectangle,
// so its pieces are placed from the centre, never from an edge.
using Layout::kHalfWidth;
constexpr Vec2 kZoomCentre{-0.1f * Layout::kReferenceScreen.x, 0.2f * Layout::kReferenceScreen.y};

using Layout::Box;
using Layout::Fill;
using Layout::Show;

// A particle effect of the shared set at a canvas position, in world-sized units, not playing.
Engine::ParticleSystem* Effect(Node* parent, const std::string& name, Vec2 pos) {
    Node* n = MakeEffectTemplate(name, parent);
    RectTransform::Ensure(n)->SetAnchoredPosition(pos);
    n->SetLocalScale({kCanvasPerWorld, kCanvasPerWorld, 1});
    auto* system = n->GetComponent<Engine::ParticleSystem>();
    // Over the panel's canvas, under the reward and the popup.
    system->def.sorting = {"Default", 2};
    n->SetActive(true);
    return system;
}

// How each character stands in the bathroom: its skeleton's scale, and from the face's centre (the
// character's node) down to its feet and to its mouth, in world units of the skeleton.
struct Who {
    const char* name;
    float scale;
    float faceAboveFeet;
    float mouthBelowFace;
    float spotSpread;  // the spots' layout scaled to the head
};
constexpr Who kTobbin{"Tobbin", 1.8f, 2.17f, 0.36f, 1.0f};
constexpr Who kRude{"Rude", 1.7f, 2.69f, 0.31f, 0.82f};

// Five round mud smudges: cheeks, forehead and the nose, in canvas units from the face's centre.
constexpr Vec2 kSpots[] = {{-115, -45}, {115, -40}, {-60, 95}, {65, 100}, {0, 25}};
constexpr float kSpotSize = 92;

Sleep_CharacterClean* BuildCharacter(Node* parent, const Who& who) {
    // The character's node is its mouth, where the cup hops to; the face's centre is at the zoom's.
    const float unit = who.scale * kCanvasPerWorld;
    const float mouthY = -who.mouthBelowFace * unit;
    Node* n = Box(parent, who.name, {-kHalfWidth - 500, kZoomCentre.y + mouthY}, {10, 10});
    auto* character = n->AddComponent<Sleep_CharacterClean>();

    Node* body = Box(n, "Body", {0, -(who.faceAboveFeet + mouthY / unit) * unit}, {300, 420});
    body->SetLocalScale({unit, unit, 1});
    auto* skeleton = body->AddComponent<Engine::UISkeleton>();
    skeleton->SetDataByName(std::string("Bedtime") + who.name);
    body->AddComponent<Engine::UISkeletonDrawer>();
    auto* controller = body->AddComponent<Veko::Animation::AnimationSkeletonController>();
    character->controller = controller;
    character->moveAnim = {kBedWalk, {}};
    character->idleAnim = {kBedIdle, {}};
    character->sadAnim = {kBedFrown, {}};
    character->teethIdleAnim = {kBedMouthOpen, {}};
    character->teethCleanAnim = {kBedSmile, {}};
    character->drinkAnim = {kBedSip, {}};
    character->gargleAnim = {kBedGargle, {}};
    character->cleanFaceAnim = {kBedClean, {}};
    character->cleanDirtyFaceAnim = {kBedFrown, {}};
    character->cleanDirtyFaceIdleAnim = {kBedWiped, {}};

    Node* spots = Box(n, "Spots", {0, -mouthY}, {10, 10});
    for (int i = 0; i < 5; ++i) {
        const Vec2 at{kSpots[i].x * who.spotSpread, kSpots[i].y * who.spotSpread};
        Show(Box(spots, "Spot" + std::to_string(i), at, {kSpotSize, kSpotSize}), "Bedtime/mud");
    }
    auto* face = n->AddComponent<SleepCharacter_FaceCleanController>();
    face->dirtyFaceHolder = spots;
    character->_faceCleanController = face;

    character->drinkTrigger = Box(n, "Mouth", {0, 0}, {240, 170});
    character->water = Effect(n, "WaterSpray", {0, 0});
    n->SetActive(false);
    return character;
}

// The grown-up's hand, off the right edge until it brings something; the towel, the brush and the cup
// sit in it, hidden until their step.
Node* BuildHand(Node* parent, Sleep_WashFaceState* bathroom, Sleep_TeethCleanState* teeth) {
    // The hand's x counts from the right edge: its holder sits there. It waits past the right edge of a
    // 21:9 screen, which shows about 345 canvas units more on each side than the reference screen.
    Node* edge = Box(parent, "RightEdge", {kHalfWidth, 0}, {0, 0});
    Node* hand = Box(edge, "Hand", {800, -120}, {440, 320});
    Show(hand, "Bedtime/hand");

    Node* towelNode = Box(hand, "Towel", {0, 0}, {300, 230});
    Show(towelNode, "Bedtime/towel_tobbin", Color::White(), true);
    auto* towel = towelNode->AddComponent<Sleep_KhanItems>();
    towel->eventTrigger = towelNode->AddComponent<Engine::EventTrigger>();
    towelNode->SetActive(false);

    Node* brushNode = Box(hand, "Brush", {0, 0}, {440, 160});
    auto* brush = brushNode->AddComponent<Sleep_TeethItems>();
    brush->layer = Show(brushNode, "Bedtime/brush_tobbin", Color::White(), true);
    brush->eventTrigger = brushNode->AddComponent<Engine::EventTrigger>();
    brush->triggerTrans = Box(brushNode, "Bristles", {-135, 35}, {110, 70});
    brush->bot = Effect(brushNode, "Bubbles", {-135, 60});
    brush->bot->def.boxSize = {0.8f, 0.2f};
    brushNode->SetActive(false);

    Node* cupNode = Box(hand, "Cup", {0, 40}, {200, 250});
    Show(cupNode, "Bedtime/cup_tobbin", Color::White(), true);
    auto* cup = cupNode->AddComponent<Sleep_CupItems>();
    cup->eventTrigger = cupNode->AddComponent<Engine::EventTrigger>();
    cupNode->SetActive(false);

    bathroom->handRect = hand;
    bathroom->khanItems = towel;
    teeth->handRect = hand;
    teeth->teethItems = brush;
    teeth->cupItems = cup;
    return hand;
}

// The mouth close-up: the face picture, six brown flecks on the teeth, the foam clusters hidden until
// the brush passes, and the germs' holder.
SleepCharacter_TeethCleanController* BuildCloseUp(Node* parent) {
    Node* n = Box(parent, "CloseUp", {90, 20}, {1000, 760});
    auto* mouth = n->AddComponent<SleepCharacter_TeethCleanController>();
    mouth->faceImg = Show(Fill(n, "Face"), "Bedtime/mouth_tobbin", Color::White(), true);
    Node* dirt = Box(n, "Dirt", {0, 0}, {10, 10});
    const Vec2 flecks[] = {{-230, 118}, {-20, 128}, {190, 112}, {-150, -128}, {60, -136}, {250, -112}};
    for (int i = 0; i < 6; ++i)
        Show(Box(dirt, "Fleck" + std::to_string(i), flecks[i], {74, 60}), "Bedtime/fleck");
    Node* foam = Box(n, "Foam", {0, 0}, {10, 10});
    const Vec2 clusters[] = {{-300, 110},  {-120, 125}, {80, 125},   {270, 110},
                             {-270, -115}, {-70, -130}, {140, -130}, {320, -110}};
    for (int i = 0; i < 8; ++i) {
        Node* f = Box(foam, "Foam" + std::to_string(i), clusters[i], {150, 110});
        Show(f, "Bedtime/foam");
        f->SetLocalScale({0, 0, 0});
    }
    mouth->dirtyHolder = dirt;
    mouth->soapHolder = foam;
    Node* germs = Box(n, "Germs", {0, 0}, {10, 10});
    const Vec2 spots[] = {{-330, 40}, {-110, -20}, {150, 30}, {340, -40}};
    for (int i = 0; i < 4; ++i) {
        TobbinBellyState_ViKhuan* germ = MakeGerm(germs, spots[i], 130);
        // Its hit area, a first child in canvas units: the germ's own node is the scaled skeleton.
        Node* hit = Box(germ->GetNode(), "HitArea", {0, 0}, {120, 120});
        hit->SetSiblingIndex(0);
    }
    mouth->vikhuanHolder = germs;
    mouth->holder = n;
    return mouth;
}

std::shared_ptr<SleepingDataSO> MakeSleepingData() {
    auto data = std::make_shared<SleepingDataSO>();
    for (const char* who : {"tobbin", "rude"}) {
        const std::string w = who;
        data->ListBurshUp.push_back(Engine::Sprites::Get("Bedtime/brush_" + w));
        data->ListBurshDown.push_back(Engine::Sprites::Get("Bedtime/brush_paste_" + w));
        data->ListCup.push_back(Engine::Sprites::Get("Bedtime/cup_" + w));
        data->ListKhan.push_back(Engine::Sprites::Get("Bedtime/towel_" + w));
        data->ListMat.push_back(Engine::Sprites::Get("Bedtime/mouth_" + w));
    }
    return data;
}

}  // namespace

Node* BuildBedtimePanel(Node* holder) {
    Node* n = Fill(holder, "SleepGameManager");
    auto* game = n->AddComponent<SleepGameManager>();

    Node* bathroomNode = Fill(n, "Bathroom");
    auto* bathroom = bathroomNode->AddComponent<Sleep_WashFaceState>();
    Node* inside = Fill(bathroomNode, "InsideHolder");
    Show(Box(inside, "Room", {0, 0}, {2900, 1700}), "Bedtime/bathroom");
    bathroom->moveIn = Box(inside, "MoveIn", kZoomCentre, {10, 10});
    bathroom->moveOut = Box(inside, "MoveOut", {kHalfWidth + 500, kZoomCentre.y}, {10, 10});
    bathroom->characterCleans.emplace_back(BuildCharacter(inside, kTobbin));
    bathroom->characterCleans.emplace_back(BuildCharacter(inside, kRude));
    bathroom->insideHolder = inside;

    Node* teethNode = Fill(bathroomNode, "Teeth");
    auto* teeth = teethNode->AddComponent<Sleep_TeethCleanState>();
    BuildHand(bathroomNode, bathroom, teeth);
    // The hand draws under the close-up: it comes after the hand in the tree.
    teethNode->SetAsLastSibling();
    teeth->teethController = BuildCloseUp(teethNode);
    bathroom->teethCleanState = teeth;
    game->faceState = bathroom;

    // The bedroom's node: its phase plugs in here.
    Node* bedroom = Fill(n, "Bedroom");
    Show(bedroom, "", kPalette.bedtime);
    game->sleepState = BuildBedroom(bedroom);
    bedroom->SetActive(false);
    game->bedroom = bedroom;

    FinishPanelTemplate(game, "Bedtime/quit", kBedtimeKey);
    return n;
}

void RegisterBedtime() {
    Engine::AssetLoader::Register(kBedtimeKey, [] { return MakeSleepingData(); });
    RegisterBedtimeCharacters();
    RegisterMiniGame<SleepGameManager>(MiniGameName::SleepMiniGame, BuildBedtimePanel, PlayBedtime);
}

}  // namespace Content
