// Tobbin's bath phase as the bath panel creates it: his bath scene (the room, the shower, the tub, the
// tool shelf, the holders the tools go to, the bubble panel), then on top the steam, the belly close-up,
// the quit and the confirm, and the dance and dressing the bath shares.
#include "content/BathTobbinPhase.h"
#include "content/Layout.h"

#include <cmath>
#include <string>
#include <vector>
#include "content/Bath.h"
#include "content/BathLayout.h"
#include "content/BathTobbin.h"
#include "content/Effects.h"
#include "content/PlaceholderArt.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/autoplay/ChildDriver.h"
#include "game/autoplay/InputDriver.h"
#include "game/autoplay/Player.h"
#include "game/minigames/bath/BathGame_TobbinPharse_Controller.h"
#include "game/minigames/bath/ChangeParseMinigame.h"

namespace Content {

using namespace BathLayout;
using Engine::Vec2;

namespace {

// A holder: child 0 where the tool goes, child 1 the four markers of its drag limits (Up, Down, Left,
// Right), all in canvas units around `at`.
Node* ToolHolder(Node* parent, const std::string& name, Vec2 at, Vec2 half) {
    Node* holder = Place(parent, name, {0, 0}, {10, 10});
    Place(holder, "Place", at, {10, 10});
    Node* limits = Place(holder, "Limits", {0, 0}, {10, 10});
    Place(limits, "Up", at + Vec2{0, half.y}, {10, 10});
    Place(limits, "Down", at - Vec2{0, half.y}, {10, 10});
    Place(limits, "Left", at - Vec2{half.x, 0}, {10, 10});
    Place(limits, "Right", at + Vec2{half.x, 0}, {10, 10});
    return holder;
}

template <class T>
T* Tool(Node* shelf, const std::string& name, Tobbin_BathItems kind, bool selfClick) {
    Node* n = shelf->Find(name + "Slot/" + name);
    auto* item = n->AddComponent<T>();
    item->clickBtn = n->GetComponent<Engine::Button>();
    item->bathItemsName = kind;
    item->canselfClick = selfClick;
    return item;
}

}  // namespace

Node* BuildTobbinBathPhase(Node* parent) {
    Node* root = Fill(parent, "Bath_TobbinPharse");
    auto* phase = root->AddComponent<BathGame_TobbinPharse_Controller>();
    Node* scene = Fill(root, "BathScene");
    // The belly's zoom turns about this point, so setting it before the zoom moves nothing.
    Engine::RectTransform::Of(scene)->SetPivotKeepingRect({0.45f, 0.25f});
    phase->bathPharse = scene;
    BuildBathBackdrop(scene);
    const Vec2 feet{-120, -420};
    phase->shower = BuildShower(scene, {-120, 330}, {640, 60});
    Node* shelf = BuildToolShelf(scene, {-770, 0});
    TobbinBathCharacter* tobbin = BuildTobbinInTub(scene, feet);
    phase->character = tobbin;
    constexpr float kUnit = 1.5f * kCanvasUnitsPerWorldUnit;
    phase->headHolder = ToolHolder(scene, "PuffHolder", feet + Vec2{0, 2.6f * kUnit}, {220, 110});
    phase->backHolder = ToolHolder(scene, "ScrubberHolder", feet + Vec2{0, 1.18f * kUnit}, {170, 150});

    auto* puff = Tool<HeadItems>(shelf, "BathPuff", Tobbin_BathItems::BongTam, false);
    auto* scrubber = Tool<BackCleanItems>(shelf, "BackScrubber", Tobbin_BathItems::ChaLung, false);
    auto* sponge = Tool<BellyCleanItems>(shelf, "BellyScrubber", Tobbin_BathItems::ChaBung, false);
    auto* wand = Tool<BubbleBlow>(shelf, "BubbleWand", Tobbin_BathItems::BongBong, true);
    for (DraggedBathItem* dragged :
         {static_cast<DraggedBathItem*>(puff), static_cast<DraggedBathItem*>(scrubber)})
        dragged->eventTrigger = dragged->GetNode()->AddComponent<Engine::EventTrigger>();
    // The scrubbing point: the middle of the bristles.
    scrubber->triggerTrans = Place(scrubber->GetNode(), "Bristles", {0, 80}, {10, 10});
    phase->bathItems = {puff, scrubber, sponge, wand};
    phase->bubbleBlowing = BuildBubblePanel(scene);

    phase->dancePharse = BuildBathDance(root)->GetComponent<BathDisco>();
    phase->changeParse = BuildBathDressing(root, CharacterEnum::Tobbin)->GetComponent<ChangeParseMinigame>();
    Node* top = Fill(root, "Top");
    OnLayer(top, kTop);
    phase->smokeSteam = BuildSteam(top);
    phase->bellyPharse = BuildBellyCloseUp(top);
    phase->quitBtn = BuildBathQuit(top);
    phase->confirmBtn = BuildBathConfirm(top, "ConfirmButton")->GetComponent<Engine::Button>();
    return root;
}

namespace {

// Tobbin's bath from its start, without the choice before it (no panel: nothing blocks touches).
class StartTobbinBath : public Engine::Component {
protected:
    void Start() override {
        if (auto* phase = GetComponentInChildren<BathGame_TobbinPharse_Controller>()) phase->OnInit();
    }
};

void BuildTobbinBathScene(Engine::Scene&) {
    Engine::BuildScope build;
    Engine::SetPictureLookup(ScenePicture);
    Node::Create("Main Camera")->AddComponent<Engine::Camera>();
    MakeParticleCall({0, 4, 0});
    Node* ui = Content::Layout::ReferenceCanvas("BathTobbin");
    BuildTobbinBathPhase(ui);
    ui->AddComponent<StartTobbinBath>();
}

}  // namespace

void RegisterTobbinBathScene(Engine::World& world) {
    world.RegisterScene(kTobbinBathScene, BuildTobbinBathScene);
}

bool PlayTobbinWashing(Autoplay::Player& p) {
    constexpr double kPatience = 20;
    Autoplay::Child& child = p.child();
    auto* phase = child.World().FindObjectOfType<BathGame_TobbinPharse_Controller>();
    if (phase == nullptr) return p.Fail("no Tobbin bath");
    Engine::Ref<BathGame_TobbinPharse_Controller> self(phase);
    auto where = [&](const std::string& path) {
        Engine::Vec3 at;
        child.Where(path, at);
        return at;
    };
    // Around `centre` in `rows` rows `width` wide, from `from`.
    auto sweep = [&](Engine::Vec3 from, Engine::Vec3 centre, float width, float height, int rows) {
        std::vector<Engine::Vec3> path{from};
        for (int r = 0; r < rows; ++r) {
            const float y =
                centre.y - height / 2 + height * static_cast<float>(r) / static_cast<float>(rows - 1);
            for (int i = 0; i <= 6; ++i) {
                const float t = static_cast<float>(r % 2 ? 6 - i : i) / 6.0f;
                path.push_back({centre.x - width / 2 + width * t, y, 0});
            }
        }
        child.Trace(path);
    };

    // The head: the pulsing puff, rubbed over his hair, then the hand's water button.
    if (!child.TapPulsing(kPatience)) return p.Fail("the puff did not pulse");
    child.Wait(0.6);
    p.Shot("head");
    // A few strokes over his hair: lather comes up where the puff went, the mud still half there.
    const Engine::Vec3 head = where("PuffHolder/Place");
    const Engine::Vec3 puff = where("BathPuff");
    p.input().PressAt(puff);
    Engine::Vec3 at = puff;
    for (float dx : {-0.9f, -0.45f, 0.0f, 0.45f, 0.9f}) {
        at = head + Engine::Vec3{dx, 0.25f, 0};
        p.input().MoveTo(at);
    }
    child.Wait(0.7);  // the bubbles grow
    p.Shot("lather");
    child.MoveThrough(at, {head + Engine::Vec3{-1.2f, 0, 0}, head + Engine::Vec3{1.2f, -0.3f, 0}});
    p.input().ReleaseAt(head + Engine::Vec3{1.2f, -0.3f, 0});
    sweep(head, head, 2.4f, 0.8f, 3);
    if (!child.FollowHint(kPatience)) return p.Fail("no hand on the water button");
    child.Wait(2);
    // The back: the pulsing scrubber across his back until the stars.
    if (!child.TapPulsing(kPatience)) return p.Fail("the back scrubber did not pulse");
    child.Wait(1.2);
    p.Shot("back");
    const Engine::Vec3 back = where("ScrubberHolder/Place");
    sweep(back, back + Engine::Vec3{0, -0.6f, 0}, 2.8f, 1.8f, 6);
    if (!child.WaitUntil([&] { return self && self->listCleanCheck[1]; }, kPatience))
        return p.Fail("the back did not come clean");
    child.Wait(3);
    // The belly: every germ and patch rubbed with the soap, then let go.
    if (!child.TapPulsing(kPatience)) return p.Fail("the belly scrubber did not pulse");
    BellyPharse* belly = self->bellyPharse.Get();
    if (belly == nullptr) return p.Fail("no belly close-up");
    Engine::Ref<TobbinBellyState_Soap> soap = belly->soap;
    if (!child.WaitUntil([&] { return soap && child.Reachable(soap->GetNode()); }, kPatience))
        return p.Fail("the belly's soap cannot be touched");
    p.Shot("belly");
    std::vector<Engine::Vec3> rub{where("Belly/Soap")};
    for (const auto& g : belly->_listViKhuan) rub.push_back(g->GetNode()->Position());
    for (const auto& patch : belly->_listDirtyImg)
        for (float dx : {-0.1f, 0.0f, 0.1f})
            rub.push_back(patch->GetNode()->Position() + Engine::Vec3{dx, 0, 0});
    child.Trace(rub);
    if (!child.WaitUntil([&] { return self && !self->BellyShown() && self->listTaskRunning.empty(); },
                         kPatience))
        return p.Fail("the belly did not end");
    child.Wait(0.5);
    // Hot water and its steam, wiped away; cold; the water button.
    if (!child.Tap("HotButton")) return p.Fail("no hot button");
    child.Wait(3.2);
    p.Shot("steam");
    sweep(Engine::Vec3{-7, 3.5f, 0}, Engine::Vec3{0, 0, 0}, 14, 8, 8);
    if (!child.WaitUntil([&] { return self && self->listTaskRunning.empty(); }, kPatience))
        return p.Fail("the steam stayed");
    if (!child.Tap("ColdButton")) return p.Fail("no cold button");
    child.Wait(1.5);
    if (!child.Tap("WaterButton")) return p.Fail("no water button");
    child.Wait(2);
    // The wand and a blow.
    if (!child.Tap("BubbleWand")) return p.Fail("no bubble wand");
    child.Wait(1.2);
    if (!child.Tap("BubblePanel")) return p.Fail("no bubble panel");
    child.Wait(0.8);
    p.Shot("bubbles");
    child.Wait(1.5);
    // Confirm, once it has swung in.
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

void RegisterTobbinBathPhase() {
    RegisterBathTobbinAssets();
    Engine::Resources::RegisterTemplate(kTobbinBathTemplate, BuildTobbinBathPhase);
}

}  // namespace Content
