// The end of every bath: the disco the characters dance in, the dressing phase, and the skeletons they
// need (the disco ball; each character as dressed, its garments as skins).
#include <memory>

#include "content/Bath.h"
#include "content/BathLayout.h"
#include "content/Characters.h"
#include "content/Palette.h"
#include "content/SkeletonBuilder.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Format.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CircularScrollList.h"
#include "game/minigames/bath/BathDisco.h"
#include "game/minigames/bath/ChangeParseMinigame.h"

namespace Content {

using namespace BathLayout;

namespace {

const char* const kBallColours[] = {"pink", "gold", "teal", "violet"};
constexpr int kBoxes = 5;
constexpr float kBoxSpacing = 172;  // canvas units between box centres

// The disco ball in canvas units: a mirror-tile ball hanging from a string, a glint on it. Its colour
// skins swap the ball's two tile pictures; "play" spins it by alternating them.
std::shared_ptr<SkeletonData> BuildDiscoBall() {
    SkeletonBuilder b("BathDiscoBall");
    b.Bone("root", "", 0, 0);
    b.Bone("ball", "root", 0, 0);
    b.Bone("glint", "ball", -55, 55);
    b.Part("string", "root", "string", Color::White());
    b.Part("ball", "ball", "ball", Color::White());
    b.Part("glint", "glint", "glint", Color::White());
    auto data = b.Finish();
    auto picture = [&](const std::string& key, const std::string& name, float y, float w, float h) {
        data->attachments[key] = {key, "Bath/Disco/" + name, 0, y, 0, w, h};
    };
    picture("string", "string", 420, 16, 620);
    picture("ball", "ball_silver", 0, 250, 250);
    picture("ball_b", "ball_silver_b", 0, 250, 250);
    picture("glint", "glint", 0, 70, 70);
    for (const char* colour : kBallColours) {
        const std::string c = colour;
        picture("ball_" + c, "ball_" + c, 0, 250, 250);
        picture("ball_" + c + "_b", "ball_" + c + "_b", 0, 250, 250);
        b.Skin(c, "ball", "ball", "ball_" + c);
        b.Skin(c, "ball", "ball_b", "ball_" + c + "_b");
    }
    b.Rotate("idle", "ball", {{0, -3}, {1, 3}, {2, -3}});
    b.Swap("idle", "glint", {{0, "glint"}, {1.2f, ""}, {1.6f, "glint"}});
    b.Scale("idle", "glint", {{0, 1, 1}, {1, 0.6f, 0.6f}, {2, 1, 1}});
    // The spin: the tiles shift by half a tile eight times a second while the glint flashes and turns.
    std::vector<std::pair<float, std::string>> frames;
    for (int i = 0; i <= 8; ++i)
        frames.push_back({0.125f * static_cast<float>(i), i % 2 == 0 ? "ball" : "ball_b"});
    b.Swap("play", "ball", frames);
    b.Rotate("play", "ball", {{0, -6}, {0.5f, 6}, {1, -6}});
    b.Rotate("play", "glint", {{0, 0}, {1, 180}});
    b.Scale("play", "glint",
            {{0, 0.5f, 0.5f}, {0.25f, 1.3f, 1.3f}, {0.5f, 0.5f, 0.5f}, {0.75f, 1.3f, 1.3f}, {1, 0.5f, 0.5f}});
    return b.Finish();
}

// `who` as dressed: the base character with a garment slot over the body; each garment is a skin named
// after it that puts its picture in the slot.
std::shared_ptr<SkeletonData> BuildDressed(const std::string& who,
                                           std::initializer_list<const char*> garments) {
    std::shared_ptr<SkeletonData> d = BuildCharacter(who);
    if (!d) return d;
    const Engine::AttachmentData* body = d->FindAttachment("body");
    const float w = body ? body->width : 1, h = body ? body->height : 1;
    d->name = "Bath" + who;
    d->slots.push_back({"top", d->FindBone("body"), "top", Color::White()});
    const int slot = static_cast<int>(d->slots.size()) - 1;
    for (const char* g : garments) {
        const std::string key = std::string("top_") + g;
        // Below the neck, so the head stays in front of nothing but the collar.
        d->attachments[key] = {
            key, Engine::Format("Bath/Clothes/{0}/{1}", who, g), 0, h * 0.48f, 0, w * 1.14f, h * 0.92f};
        d->skins.push_back({g, {{slot, {{"top", key}}}}});
    }
    return d;
}

Engine::ParticleDef Lights() {
    Engine::ParticleDef d;
    d.picture = "Bath/Disco/light";
    d.loop = true;
    d.duration = 1;
    d.rateOverTime = 9;
    d.startLifetime = {1.2f, 2.0f};
    d.startSpeed = {0.4f, 1.2f};
    d.startSize = {0.7f, 1.4f};
    d.startColor = {kPalette.pink, kPalette.tobbin};
    d.shape = Engine::EmitShape::Box;
    d.boxSize = {16, 8};
    d.colorOverLifetimeStart = Color(1, 1, 1, 0.8f);
    d.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    d.sizeOverLifetimeEnd = 1.4f;
    d.sorting = {kFront, 5};
    return d;
}

// A list of five snapping boxes on a shelf panel; `fill` puts each box's content pieces in.
template <class Box, class Fill>
Node* MakeList(Node* parent, const std::string& name, float x, Engine::CircularScrollList*& list, Fill fill) {
    // Low enough to stay clear of the corner buttons, short enough for a 21:9 screen's height.
    Node* holder = Place(parent, name, {x, -70}, {400, 900});
    Show(holder, "Bath/Dressing/shelf");
    Node* ring = Place(holder, "List", {0, 0}, {380, 880});
    list = ring->AddComponent<Engine::CircularScrollList>();
    list->axis = Engine::CircularScrollList::Axis::Vertical;
    for (int i = 0; i < kBoxes; ++i) {
        Node* boxNode = Place(ring, Engine::Format("Box{0}", i), {0, 0}, {200, 164});
        Show(boxNode, "Bath/Dressing/box");
        fill(boxNode, boxNode->AddComponent<Box>());
    }
    return holder;
}

}  // namespace

void RegisterSkeleton(const std::string& name, std::function<std::shared_ptr<SkeletonData>()> build) {
    Engine::Resources::Register("Skeletons/" + name, [name, build]() -> std::shared_ptr<Engine::Asset> {
        auto asset = std::make_shared<Engine::SkeletonDataAsset>(build());
        asset->name = name;
        return asset;
    });
}

Node* BuildBathDance(Node* parent) {
    Node* n = Fill(parent, "Dance");
    FillBathDance(n, n->AddComponent<Bath_Tobbin_DiscoState>());
    return n;
}

void FillBathDance(Node* n, BathDisco* dance) {
    // Dims the bath; the character, on its own layer, stays bright in front of it.
    Art(n, "Room", "Bath/Disco/room", {0, 0}, {3000, 1500})->color = Color(1, 1, 1, 0.85f);
    Node* hanger = Place(n, "Hanger", {0, 330}, {40, 40});
    auto* rect = Engine::RectTransform::Of(hanger);
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetAnchoredPosition({0, 330});  // above the top edge until it drops
    Node* ballNode = Place(hanger, "Ball", {0, -150}, {250, 250});
    ballNode->AddComponent<Engine::UISkeleton>()->SetDataByName("BathDiscoBall");
    ballNode->AddComponent<Engine::UISkeletonDrawer>();
    dance->ball = ballNode->AddComponent<Veko::Animation::AnimationSkeletonController>();
    dance->idleAnim = {"idle", {}};
    dance->playAnim = {"play", {}};
    for (const char* c : kBallColours) dance->skinAnims.push_back({c});
    dance->transMove = rect;
    Node* lights = Place(n, "Lights", {0, 60}, {10, 10});
    lights->SetLocalScale({kCanvasPerWorld, kCanvasPerWorld, 1});  // the effect's settings are in world units
    lights->AddComponent<Engine::ParticleSystem>()->def = Lights();
    lights->AddComponent<Engine::ParticleDrawer>();
    dance->lightPar = lights->GetComponent<Engine::ParticleSystem>();
    n->SetActive(false);
}

Node* BuildBathDressing(Node* parent, CharacterEnum who) {
    const bool tobbin = who == CharacterEnum::Tobbin;
    const std::string name = tobbin ? "Tobbin" : "Rude";
    Node* n = Fill(parent, "Dressing");
    OnLayer(n, kFront);  // what the child drags out of a list draws above the character
    auto* phase = n->AddComponent<ChangeParseMinigame>();
    Node* back = Fill(n, "Wardrobe");
    OnLayer(back, "Default");
    Art(back, "Room", "Bath/Dressing/wardrobe", {0, 0}, {3000, 1500});
    Art(back, "Rug", "Bath/Dressing/rug", {0, -540}, {820, 190});

    Node* spot = Place(n, "Character", {0, -110}, {560, 820});
    auto* dressed = spot->AddComponent<BathClothesChangeCharacter>();
    dressed->rectTrans = Engine::RectTransform::Of(spot);
    dressed->controller = Figure(spot, name, "Bath" + name, {0, -420}, 1.35f);
    for (int side = 0; side < 2; ++side) {
        Engine::Image* shoe =
            Art(spot, side == 0 ? "ShoeL" : "ShoeR", "", {side == 0 ? -62.0f : 62.0f, -400}, {115, 80});
        shoe->GetNode()->SetActive(false);
        (side == 0 ? dressed->shoose1 : dressed->shoose2) = shoe;
    }
    dressed->idleAnim = {"idle", {}};
    dressed->happy = {"happy", {}};
    dressed->randomAnims = {{"happy", {}}, {"tap", {}}, {"dance", {}}};
    dressed->specialSound = tobbin ? SoundName::Hooray_Tobbin : SoundName::Hooray_Rude;
    dressed->happySound = SoundName::Wow;
    phase->character = dressed;

    Engine::CircularScrollList* clothesList = nullptr;
    Engine::CircularScrollList* shoeList = nullptr;
    phase->clothesHolder = MakeList<BathClothesItems>(
        n, "ClothesHolder", -740, clothesList, [](Node* box, BathClothesItems* items) {
            Engine::Image* picture = Show(Place(box, "Clothes", {0, 4}, {170, 138}), "");
            items->clothes = picture;
            items->eventTrigger = picture->GetNode()->AddComponent<Engine::EventTrigger>();
        });
    phase->shooseHolder =
        MakeList<BathShooseItems>(n, "ShooseHolder", 740, shoeList, [](Node* box, BathShooseItems* items) {
            Node* pair = Place(box, "Pair", {0, 4}, {190, 130});
            Show(pair, "", Color(1, 1, 1, 0));  // takes the press for both shoes
            items->eventTrigger = pair->AddComponent<Engine::EventTrigger>();
            items->shoose1 = Art(pair, "Shoe1", "", {-46, 0}, {92, 64});
            items->shoose2 = Art(pair, "Shoe2", "", {46, 0}, {92, 64});
        });
    phase->clothesscroll = clothesList;
    phase->shoosescroll = shoeList;
    clothesList->spacing = kBoxSpacing;
    shoeList->spacing = kBoxSpacing;
    // The veils take touches: the list not in turn cannot be scrolled or dragged from.
    phase->clothesLayer = Place(n, "ClothesLayer", {-740, -70}, {420, 920});
    Show(phase->clothesLayer.Get(), "Bath/Dressing/veil");
    phase->shooseLayer = Place(n, "ShooseLayer", {740, -70}, {420, 920});
    Show(phase->shooseLayer.Get(), "Bath/Dressing/veil");
    phase->confirmBtn = BuildBathConfirm(n, "ConfirmButton")->GetComponent<Engine::Button>();
    n->SetActive(false);
    return n;
}

void RegisterBathSkeletons() {
    RegisterSkeleton("BathDiscoBall", BuildDiscoBall);
    RegisterSkeleton("BathTobbin", [] {
        return BuildDressed("Tobbin", {"StarTee", "Dungarees", "Raincoat", "PyjamaTop"});
    });
    RegisterSkeleton("BathRude", [] {
        return BuildDressed("Rude", {"DottedDress", "BlueTee", "GreenDungarees", "Tutu"});
    });
}

}  // namespace Content
