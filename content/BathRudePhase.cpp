// Rude's bath phase as the bath panel creates it. The bath scene (zoomed for the legs about its point at
// (0.5, 0.1)) holds, bottom up: the room, the shower with its hot and cold buttons, the claw-foot tub
// with Rude in it and the mud and lather on her hair, the tub's front layer, the foam, the duck's water,
// the bomb's landing point and fizz, the steam, the shelves (tools left, toys right), her hands' holders
// and the flying layer; then the legs panel. Over it the dance room and the dressing, and on top the legs
// close-up, the quit and the confirm.
#include "content/BathRudePhase.h"
#include "content/Layout.h"

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "content/Bath.h"
#include "content/BathLayout.h"
#include "content/BathRude.h"
#include "content/BathTobbin.h"
#include "content/Effects.h"
#include "content/PlaceholderArt.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/effects/Animators.h"
#include "engine/effects/Drawers.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/autoplay/ChildDriver.h"
#include "game/autoplay/InputDriver.h"
#include "game/autoplay/Player.h"
#include "game/framework/SafeArea.h"
#include "game/minigames/bath/BathGame_RudePharse_Controller.h"
#include "game/minigames/bath/ChangeParseMinigame.h"

namespace Content {

using namespace BathLayout;
using Engine::Vec2;
using Engine::Vec3;

namespace {

constexpr Vec2 kFeet{0, -430};                       // where Rude's feet stand in the tub
constexpr float kRudeUnit = 1.5f * kCanvasPerWorld;  // canvas units per unit of her skeleton
constexpr Vec2 kHair{0, 130};                        // the middle of her hair
constexpr float kWaterLine = -250;

// A button that is a shelf item: its picture under a slot node, the item's place on the shelf.
template <class T>
T* ShelfItem(Node* shelf, const std::string& name, const std::string& picture, Vec2 at, Vec2 size,
             bool dragged = true) {
    Node* slot = Place(shelf, name + "Slot", at, {10, 10});
    Node* n = Place(slot, name, {0, 0}, size);
    Show(n, picture);
    auto* item = n->AddComponent<T>();
    item->clickBtn = n->AddComponent<Engine::Button>();
    item->canselfClick = false;
    if constexpr (std::is_base_of_v<RudeDraggedItem, T>) {
        if (dragged) item->eventTrigger = n->AddComponent<Engine::EventTrigger>();
    }
    return item;
}

// Rude in the tub, her hair's mud and lather, and the tub's pictures.
RudeBathCharacter* BuildRudeInTub(Node* parent, BathGame_RudePharse_Controller* phase) {
    Art(parent, "TubFeet", "Bath/Rude/tub_feet", {0, -550}, {1000, 140});
    phase->bathImg = Art(parent, "Tub", "Bath/Rude/tub_water", {0, -330}, {1100, 500});
    Node* n = Place(parent, "Rude", kFeet, {10, 10});
    n->SetLocalScale({kRudeUnit, kRudeUnit, 1});
    n->AddComponent<Engine::UISkeleton>()->SetDataByName(kRudeBathSkeleton);
    n->AddComponent<Engine::UISkeletonDrawer>();
    auto* rude = n->AddComponent<RudeBathCharacter>();
    rude->skeletonController = n->AddComponent<Veko::Animation::AnimationSkeletonController>();
    rude->idleAnim = {"idle", {}};
    rude->shakeAnim = {"shake", {}};
    rude->woaAnim = {"woa", {}};
    rude->fzeeAnim = {"cold", {}};
    rude->blowAnim = {"blow", {}};
    rude->playAnim = {"play", {}};
    rude->hotAnim = {"hot", {}};
    rude->coldAnim = {"cold", {}};
    rude->ballAnim = {"ball", {}};
    rude->dancingAnim = {"dance", {}};
    rude->skirtSkin = {"skirt"};

    Node* head = Place(parent, "HeadHolder", {0, 0}, {10, 10});
    Art(head, "HairDirt", "Bath/Rude/hair_mud", kHair + Vec2{0, 40}, {340, 140})
        ->GetNode()
        ->AddComponent<Engine::CanvasGroup>();
    Node* lather = Place(head, "Lather", {0, 0}, {10, 10});
    const Vec2 bubbles[] = {{-140, 0}, {-80, 80}, {0, 110}, {80, 80}, {140, 0}, {0, 30}};
    for (Vec2 at : bubbles) {
        Engine::Image* bubble = Art(lather, "Bubble", "Bath/lather", kHair + at, {110, 110});
        bubble->GetNode()->AddComponent<Engine::StateAnimator>()->states.push_back(SoapBubble2State());
    }
    rude->headHolder = head;
    phase->layerBathImg = Art(parent, "TubFront", "Bath/Rude/tub_water_front", {0, -310}, {1100, 340});
    return rude;
}

RudeShowerAction* BuildRudeShower(Node* parent) {
    Node* n = Place(parent, "Shower", {0, 0}, {10, 10});
    Art(n, "Head", "Bath/Shower/head", {-40, 430}, {420, 300});
    auto* shower = n->AddComponent<RudeShowerAction>();
    Engine::ParticleDef spray = EffectDef("WaterSpray");
    spray.picture = "Bath/Shower/drop";
    spray.shape = Engine::EmitShape::Box;
    spray.boxSize = {1.6f, 0.1f};
    spray.direction = 270;
    spray.spread = 16;
    spray.startSpeed = {2.5f, 3.5f};
    spray.startLifetime = {0.9f, 1.1f};
    spray.startSize = {0.12f, 0.2f};
    spray.rateOverTime = 90;
    spray.space = Engine::SimulationSpace::World;
    shower->water = Particles(n, "Spray", {-130, 340}, spray, kFront, 0);
    shower->hotBtn = PictureButton(n, "HotButton", "Bath/Shower/hot", {420, 400}, {170, 170});
    shower->coldBtn = PictureButton(n, "ColdButton", "Bath/Shower/cold", {620, 400}, {170, 170});
    return shower;
}

Engine::ParticleDef Fizz(Engine::Color colour, float size) {
    Engine::ParticleDef d = EffectDef("Bubbles");
    d.picture = "Bath/Rude/fizz";
    d.loop = false;
    d.duration = 1.5f;
    d.rateOverTime = 24;
    d.boxSize = {2.4f, 0.3f};
    d.startSize = {size * 0.5f, size};
    d.startSpeed = {0.8f, 1.8f};
    d.startLifetime = {1.2f, 2};
    d.startColor = colour;
    d.space = Engine::SimulationSpace::World;
    return d;
}

}  // namespace

Node* BuildRudeBathPhase(Node* parent) {
    Node* root = Fill(parent, "Bath_RudePharse");
    auto* phase = root->AddComponent<BathGame_RudePharse_Controller>();
    Node* scene = Fill(root, "BathScene");
    // The legs' zoom turns about this point, so setting it before the zoom moves nothing.
    Engine::RectTransform::Of(scene)->SetPivotKeepingRect({0.5f, 0.1f});
    phase->bathPharse = scene;
    Node* bath = Fill(scene, "BathHolder");
    phase->bathHolder = bath;
    BuildBathBackdrop(bath);
    phase->showerAction = BuildRudeShower(bath);
    RudeBathCharacter* rude = BuildRudeInTub(bath, phase);
    phase->character = rude;

    // Foam on the water when she shakes her lathered hair.
    Node* foam = Place(bath, "Foam", {0, 0}, {10, 10});
    for (float x : {-420.0f, -220.0f, 210.0f, 400.0f, -20.0f}) {
        Node* piece = Art(foam, "Foam", "Bath/Rude/foam", {x, kWaterLine + 40}, {220, 130})->GetNode();
        piece->AddComponent<Engine::StateAnimator>()->states.push_back(SoapBubble2State());
    }
    phase->soapHolder = foam;

    // The duck swims between the two ends of the water.
    Node* duckWater = Place(bath, "DuckWater", {0, 0}, {10, 10});
    Place(duckWater, "Left", {-400, kWaterLine + 80}, {10, 10});
    Place(duckWater, "Right", {400, kWaterLine + 80}, {10, 10});
    phase->duckPlayholder = duckWater;
    Node* landing = Place(bath, "BombLanding", {-230, kWaterLine + 20}, {10, 10});
    phase->ballPlayingHolder = landing;
    Node* splash = Art(landing, "Splash", "Bath/Rude/splash", {0, 60}, {300, 200})->GetNode();
    Node* fizz = Place(bath, "Fizz", {0, 0}, {10, 10});
    for (float x : {-340.0f, 0.0f, 340.0f}) {
        Engine::ParticleSystem* white =
            Particles(fizz, "Fizz", {x, kWaterLine}, Fizz(Engine::Color::White(), 0.3f), kFront, 2);
        Particles(white->GetNode(), "Sparkle", {0, 0}, Fizz(Engine::Color::White(), 0.15f), kFront, 3)
            ->GetNode()
            ->SetLocalScale({1, 1, 1});
        Particles(white->GetNode(), "Colour", {0, 0}, Fizz(Engine::Color::White(), 0.4f), kFront, 3)
            ->GetNode()
            ->SetLocalScale({1, 1, 1});
    }
    phase->particleHolder = fizz;
    Engine::ParticleDef steam = EffectDef("Steam");
    steam.picture = "Bath/Rude/wisp";
    steam.boxSize = {7, 0.3f};
    steam.rateOverTime = 8;
    steam.startSize = {0.8f, 1.3f};
    steam.startSpeed = {0.5f, 0.9f};
    steam.startColor = Engine::Color(1, 1, 1, 0.8f);
    steam.space = Engine::SimulationSpace::World;
    phase->steamPar = Particles(bath, "Steam", {0, kWaterLine + 60}, steam, kFront, 4);

    // Tools on the left in the hint's order (hair, legs), then the bomb; toys on the right.
    Node* tools = Place(bath, "Tools", {-820, 0}, {10, 10});
    Art(tools, "Upper", "Bath/Tools/shelf", {0, 140}, {380, 52});
    Art(tools, "Lower", "Bath/Tools/shelf", {0, -120}, {380, 52});
    Art(tools, "Bottom", "Bath/Tools/shelf", {0, -380}, {380, 52});
    auto* puff = ShelfItem<RudeHeadItems>(tools, "HairPuff", "Bath/Rude/puff", {0, 250}, {190, 190});
    auto* cloth = ShelfItem<RudeFootitems>(tools, "LegsCloth", "Bath/Rude/washcloth", {0, -10}, {190, 180});
    Node* bombSlot = Place(tools, "BombShelf", {0, -280}, {10, 10});
    // The first bomb of the bath data, which the data lists first.
    auto* nextBomb = Art(bombSlot, "NextBomb", "Bath/Bombs/Pink", {0, 0}, {170, 170});
    auto* bomb = ShelfItem<BathBomItems>(bombSlot, "Bomb", "Bath/Bombs/Pink", {0, 0}, {170, 170});
    bomb->curImg = nextBomb;
    bomb->jumpTrans = bomb->GetComponent<Engine::Image>();
    bomb->water = splash;
    phase->bathItems = {puff, cloth, bomb};

    Node* toys = Place(bath, "Toys", {820, 0}, {10, 10});
    Art(toys, "Upper", "Bath/Tools/shelf", {0, 110}, {380, 52});
    Art(toys, "Lower", "Bath/Tools/shelf", {0, -140}, {380, 52});
    Art(toys, "Bottom", "Bath/Tools/shelf", {0, -380}, {380, 52});
    auto* ball = ShelfItem<BallItems>(toys, "BeachBall", "Bath/Rude/ball", {0, 215}, {190, 190});
    auto* duck = ShelfItem<DuckItems>(toys, "RubberDuck", "Bath/Rude/duck", {0, -50}, {200, 170});
    auto* wand = ShelfItem<RudeBubbleItems>(toys, "BubbleWand", "Bath/Rude/wand", {0, -250}, {130, 230});
    // Resting on the pivot it is held by, so taking it in her hand moves nothing on the shelf.
    Engine::RectTransform::Of(wand->GetNode())->SetPivotKeepingRect({0.8f, 0.2f});
    for (BathItem* toy : std::vector<BathItem*>{ball, duck, wand}) toy->clickBtn->interactable = toy == ball;
    puff->clickBtn->interactable = false;
    bomb->clickBtn->interactable = false;
    Engine::ParticleDef blown = EffectDef("Bubbles");
    blown.picture = "Bath/Bubbles/bubble";
    blown.loop = false;
    blown.duration = 1.2f;
    blown.rateOverTime = 12;
    blown.boxSize = {0.6f, 0.4f};
    blown.startSize = {0.3f, 0.7f};
    blown.startSpeed = {1.0f, 2.0f};
    blown.startLifetime = {2, 3};
    blown.space = Engine::SimulationSpace::World;
    wand->bubble = Particles(wand->GetNode(), "Blown", {0, 60}, blown, kFront, 5);
    ball->water = MakeRudeWater(ball->GetNode(), "Water", {0, -80}, 260);
    ball->water2 = MakeRudeWater(ball->GetNode(), "Ripples", {0, -80}, 260);
    duck->water = MakeRudeWater(duck->GetNode(), "Water", {0, -75}, 220);
    duck->water2 = MakeRudeWater(duck->GetNode(), "Ripples", {0, -75}, 260);
    // The duck's own picture is drawn again over its splash and ripples; the item's picture, under them,
    // only takes the touches.
    Art(duck->GetNode(), "Picture", "Bath/Rude/duck", {0, 0}, {200, 170});
    duck->GetComponent<Engine::Image>()->color.a = 0;
    phase->bathToyItems = {ball, duck, wand};

    // The puff's drag limits: round her hair.
    Node* headLimits = Place(bath, "PuffHolder", {0, 0}, {10, 10});
    Node* limits = Place(headLimits, "Limits", {0, 0}, {10, 10});
    Place(limits, "Up", kHair + Vec2{0, 170}, {10, 10});
    Place(limits, "Down", kHair - Vec2{0, 90}, {10, 10});
    Place(limits, "Left", kHair - Vec2{260, 0}, {10, 10});
    Place(limits, "Right", kHair + Vec2{260, 0}, {10, 10});
    phase->headHolder = headLimits;
    rude->handHolder = Place(bath, "HandHolder", kFeet + Vec2{280, 300}, {10, 10});
    rude->ballHolder = Place(bath, "BallHolder", kFeet + Vec2{0, 270}, {10, 10});
    // The ball bounces in her hands in time with her ball animation (0.6 s); the holder bobs empty unseen.
    Engine::AnimatorState bounce;
    bounce.name = "Bounce";
    bounce.loop = true;
    bounce.keys = {
        {0, {0, 0}, {1, 1}, 0, 1}, {0.3f, {0, -40}, {1.08f, 0.92f}, 0, 1}, {0.6f, {0, 0}, {1, 1}, 0, 1}};
    auto* bouncing = rude->ballHolder->AddComponent<Engine::StateAnimator>();
    bouncing->states.push_back(bounce);
    bouncing->defaultState = "Bounce";
    phase->moveHolder = Fill(bath, "Flying");

    // The legs panel comes up from below the tub, into the point the zoom turns about.
    Node* footHolder = Place(scene, "FootHolder", {0, -497}, {10, 10});
    Node* panel = Place(footHolder, "LegsPanel", {0, -420}, {440, 250});
    Show(panel, "Bath/Rude/legs")->raycastTarget = false;
    Art(panel, "Mud", "Bath/Rude/legs_mud", {0, 0}, {440, 250});
    footHolder->SetActive(false);
    phase->footHolder = footHolder;

    auto* dance = Fill(root, "Dance")->AddComponent<Bath_Rude_DiscoState>();
    FillBathDance(dance->GetNode(), dance);
    dance->rudeHolder = Place(dance->GetNode(), "RudeHolder", {0, -560}, {10, 10});
    phase->dancePharse = dance;
    phase->changeParse = BuildBathDressing(root, CharacterEnum::Rude)->GetComponent<ChangeParseMinigame>();
    Node* top = Fill(root, "Top");
    OnLayer(top, kTop);
    phase->footPharse = BuildLegsCloseUp(top);
    Node* corners = Fill(top, "Corners");
    corners->AddComponent<Veko::Common::SafeArea>();  // corner buttons clear of notches
    phase->quitBtn = BuildBathQuit(corners);
    phase->confirmBtn = BuildBathConfirm(corners, "ConfirmButton")->GetComponent<Engine::Button>();
    return root;
}

namespace {

// Rude's bath from its start, without the choice before it (no panel: nothing blocks touches), with the
// bath data loaded as a bath would load it.
class StartRudeBath : public Engine::Component {
protected:
    void Start() override {
        phase_ = GetComponentInChildren<BathGame_RudePharse_Controller>();
        if (phase_) phase_->OnInit();
        data_ = Engine::AssetLoader::LoadAsync<BathItemsSO>(kBathItemsKey);
    }
    void Update() override {
        if (!phase_ || !data_ || !data_->isDone) return;
        phase_->bathbomData = data_->Result<BathItemsSO>();
        data_ = nullptr;
    }

private:
    Engine::Ref<BathGame_RudePharse_Controller> phase_;
    Engine::AssetHandle data_;
};

void BuildRudeBathScene(Engine::Scene&) {
    Engine::BuildScope build;
    Engine::SetPictureLookup(ScenePicture);
    Node::Create("Main Camera")->AddComponent<Engine::Camera>();
    MakeParticleCall({0, 4, 0});
    Node* ui = Content::Layout::ReferenceCanvas("BathRude");
    BuildRudeBathPhase(ui);
    ui->AddComponent<StartRudeBath>();
}

}  // namespace

bool PlayRudeWashing(Autoplay::Player& p) {
    constexpr double kPatience = 20;
    Autoplay::Child& child = p.child();
    auto* found = child.World().FindObjectOfType<BathGame_RudePharse_Controller>();
    if (found == nullptr || !found->character || !found->footPharse) return p.Fail("no Rude bath");
    Engine::Ref<BathGame_RudePharse_Controller> self(found);
    auto where = [&](const std::string& path) {
        Vec3 at;
        child.Where(path, at);
        return at;
    };
    auto settled = [&] { return self && self->listTaskRunning.empty() && !self->isPauseClick; };

    // The hair: the pulsing puff pressed, rubbed round the lather until it is clean, let go.
    if (child.WaitForPulse({"HairPuff"}, kPatience) != 0) return p.Fail("the puff did not pulse");
    Node* lather = self->character->soapHolder.Get();
    if (lather == nullptr) return p.Fail("no lather on her hair");
    const Vec3 puff = where("HairPuff");
    p.input().PressAt(puff);
    std::vector<Vec3> rub;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < lather->ChildCount(); ++i) rub.push_back(lather->GetChild(i)->Position());
    child.MoveThrough(puff, rub);
    child.Wait(0.6);
    p.Shot("hair");
    p.input().ReleaseAt(rub.back());
    if (!child.WaitUntil([&] { return self && self->listCleanCheck[0] && settled(); }, kPatience))
        return p.Fail("her hair did not come clean");
    child.Wait(1.5);  // she shakes the lather off

    // The legs: the pulsing washcloth, then every germ and patch rubbed with the soap, let go.
    if (child.WaitForPulse({"LegsCloth"}, kPatience) != 0) return p.Fail("the washcloth did not pulse");
    child.Tap("LegsCloth");
    BellyPharse* legs = self->footPharse.Get();
    Engine::Ref<TobbinBellyState_Soap> soap = legs->soap;
    if (!child.WaitUntil([&] { return soap && child.Reachable(soap->GetNode()); }, kPatience))
        return p.Fail("the legs' soap cannot be touched");
    p.Shot("legs");
    std::vector<Vec3> scrub{soap->GetNode()->Position()};
    for (const auto& g : legs->_listViKhuan) scrub.push_back(g->GetNode()->Position());
    for (const auto& patch : legs->_listDirtyImg)
        for (float dx : {-0.1f, 0.0f, 0.1f}) scrub.push_back(patch->GetNode()->Position() + Vec3{dx, 0, 0});
    child.Trace(scrub);
    if (!child.WaitUntil([&] { return self && !self->FootShown() && settled(); }, kPatience))
        return p.Fail("the legs close-up did not end");
    if (!self->listCleanCheck[1]) return p.Fail("her legs did not come clean");
    child.Wait(0.5);

    // A bath bomb dropped into the tub.
    if (!child.Drag("Bomb").To(where("BombLanding"))) return p.Fail("no bath bomb");
    child.Wait(1.2);
    p.Shot("bomb");
    if (!child.WaitUntil(settled, kPatience)) return p.Fail("the bomb did not land");
    // The ball, the duck (floating, then tapped to swim), the wand.
    if (!child.Tap("BeachBall")) return p.Fail("no beach ball");
    child.Wait(1.5);
    p.Shot("ball");
    if (!child.Tap("RubberDuck")) return p.Fail("no rubber duck");
    auto* duck = dynamic_cast<DuckItems*>(self->bathToyItems[1].Get());
    Engine::Ref<DuckItems> floating(duck);
    if (!child.WaitUntil(
            [&] {
                return floating && !floating->isStop &&
                       floating->GetNode()->GetParent() == self->duckPlayholder.Get();
            },
            kPatience))
        return p.Fail("the duck did not come to float");
    child.TapAt(Autoplay::InputDriver::CentreOf(floating->GetNode()));
    child.Wait(2);
    p.Shot("duck");
    if (!child.Tap("BubbleWand")) return p.Fail("no bubble wand");
    child.Wait(1.6);
    p.Shot("bubbles");
    // Hot, then cold.
    if (!child.Tap("HotButton")) return p.Fail("no hot button");
    child.Wait(1.6);
    p.Shot("hot");
    if (!child.Tap("ColdButton")) return p.Fail("no cold button");
    child.Wait(1.6);
    // Confirm, once it has swung in and stands still.
    Engine::Ref<Node> confirm = self->confirmBtn ? self->confirmBtn->GetNode() : nullptr;
    int still = 0;
    auto ready = [&] {
        return confirm && child.Reachable(confirm.Get()) && std::abs(confirm->LocalEulerAngles().z) < 0.5f;
    };
    if (!child.WaitUntil([&] { return (still = ready() ? still + 1 : 0) > 15; }, kPatience))
        return p.Fail("the confirm did not come");
    child.TapAt(Autoplay::InputDriver::CentreOf(confirm.Get()));
    return true;
}

void RegisterRudeBathScene(Engine::World& world) {
    world.RegisterScene(kRudeBathScene, BuildRudeBathScene);
}

void RegisterRudeBathPhase() {
    RegisterBathRudeAssets();
    Engine::Resources::RegisterTemplate(kRudeBathTemplate, BuildRudeBathPhase);
}

}  // namespace Content
