#include "content/Bath.h"

#include <cmath>
#include <memory>

#include "content/BathLayout.h"
#include "content/BathRudePhase.h"
#include "content/BathTobbinPhase.h"
#include "content/Effects.h"
#include "content/Layout.h"
#include "content/MiniGames.h"
#include "content/Palette.h"
#include "content/Shell.h"
#include "engine/core/World.h"
#include "engine/platform/Format.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/resources/Resources.h"
#include "game/framework/SafeArea.h"
#include "game/minigames/bath/BathGameController.h"
#include "game/minigames/bath/BathGame_RudePharse_Controller.h"
#include "game/minigames/bath/BathGame_TobbinPharse_Controller.h"
#include "game/minigames/bath/BathItemsSO.h"
#include "game/minigames/bath/ChangeParseMinigame.h"
#include "game/shell/GameData.h"
#include "game/shell/InGamePanel.h"
#include "game/tutorial/TutorialManager.h"

namespace Content {

using namespace BathLayout;
using Engine::Sprites;

namespace {

// The four bath bombs in the order they come, by the colour word their pictures are named after.
const char* const kBombColours[] = {"Pink", "Sky", "Leaf", "Violet"};

std::shared_ptr<BathItemsSO> MakeBathItems() {
    auto data = std::make_shared<BathItemsSO>();
    const Color particle[] = {kPalette.pink, kPalette.water, kPalette.leaf, kPalette.violet};
    constexpr int kBombs = 4;
    for (int i = 0; i < kBombs; ++i) {
        const std::string colour = kBombColours[i];
        data->listBathCube.push_back(Sprites::Get("Bath/Tubs/" + colour));
        data->listBathItems.push_back(Sprites::Get("Bath/Bombs/" + colour));
        data->listBathItemsLayer.push_back(Sprites::Get("Bath/TubFront/" + colour));
    }
    // The toy play reads the particle colour one entry after the bomb it drops (wrapping), so entry
    // i + 1 carries bomb i's colour.
    for (int i = 0; i < kBombs; ++i) data->listBathParColor.push_back(particle[(i + kBombs - 1) % kBombs]);
    auto garments = [](const char* who, std::initializer_list<const char*> names) {
        std::vector<ClothesSprite> out;
        for (const char* n : names)
            out.push_back({n, Sprites::Get(Engine::Format("Bath/Clothes/{0}/{1}", who, n))});
        return out;
    };
    data->listTobbinClothes = garments("Tobbin", {"StarTee", "Dungarees", "Raincoat", "PyjamaTop"});
    data->listRudeClothes = garments("Rude", {"DottedDress", "BlueTee", "GreenDungarees", "Tutu"});
    std::vector<ClothesSprite> shoes;
    for (const char* n : {"Trainers", "Wellies", "Sandals", "Slippers"})
        shoes.push_back({n, Sprites::Get(std::string("Bath/Shoes/") + n)});
    data->listTobbinShose = shoes;
    data->listRudeShose = shoes;
    return data;
}

}  // namespace

QuitBtn* BuildBathQuit(Node* parent) {
    // In the top-left corner of its screen on every shape of display.
    Engine::Button* button = PictureButton(parent, "QuitButton", "Bath/quit", {60, -50}, {170, 170});
    auto* anchor = Engine::RectTransform::Of(button->GetNode());
    anchor->SetAnchors({0, 1}, {0, 1});
    anchor->SetPivot({0, 1});
    anchor->SetAnchoredPosition({60, -50});
    auto* quit = button->GetNode()->AddComponent<QuitBtn>();
    quit->quitBtn = button;
    return quit;
}

namespace {

ChooseCharacter* MakeChoice(Node* parent, const std::string& who, float x) {
    // The holder's rectangle is where a tap chooses the character.
    Node* holder = Place(parent, who + "Holder", {x, -140}, {440, 680});
    auto* choice = holder->AddComponent<ChooseCharacter>();
    choice->skeletonController = Figure(holder, who, who, {0, -330}, 1.45f);
    if (auto* body = choice->skeletonController->GetComponent<Engine::WorldSkeleton>();
        body && body->GetSkeleton())
        body->GetSkeleton()->SetSkin("dirty");
    choice->happyAnim = {"happy", {}};
    choice->sadAnim = {"sad", {}};
    choice->clickBtn = TapZone(holder, "Tap", {0, 0}, {440, 680});
    return choice;
}

// The bath as a child plays it: a character on the choice (Tobbin when the run's seed is even, Rude when
// it is odd, so `--seed` picks one), that character's washing, the party, then the dressing by following
// the hand, each turn confirmed, the sticker, the menu.
bool PlayBath(Autoplay::Player& p) {
    constexpr double kPatience = 20;  // real seconds a step may take
    Autoplay::Child& child = p.child();
    auto* open = dynamic_cast<BathGameController*>(OpenPanel(child, MiniGameName::BathMiniGame));
    if (open == nullptr || !open->tobbinBtn || !open->rudeBtn || !open->choosePanel)
        return p.Fail("no open bath");
    const bool rude = Engine::Random::CurrentSeed() % 2 == 1;
    Engine::Ref<Node> choice = open->choosePanel;
    // The clear tap area over the character is inside.
    Engine::Ref<Node> chosen = rude ? open->rudeBtn->GetNode() : open->tobbinBtn->GetNode();
    if (!child.WaitUntil([&] { return chosen && child.Reachable(chosen.Get()); }, kPatience))
        return p.Fail(std::string(rude ? "Rude" : "Tobbin") + " cannot be touched on the choice");
    p.Shot("choice");
    child.TapAt(Autoplay::InputDriver::CentreOf(chosen.Get()));
    if (!child.WaitUntil([&] { return !Autoplay::Child::Visible(choice.Get()); }, kPatience))
        return p.Fail("the choice did not give way to the bath");
    child.Wait(1.5);  // the curtain opens
    p.Shot("bath");
    if (child.World().FindObjectOfType<BathGame_TobbinPharse_Controller>() != nullptr) {
        if (!PlayTobbinWashing(p)) return false;
    } else if (child.World().FindObjectOfType<BathGame_RudePharse_Controller>() != nullptr) {
        if (!PlayRudeWashing(p)) return false;
    } else if (!child.TapPulsing(kPatience)) {
        return p.Fail("nothing of the bath pulsed: " + child.LastHint());
    }
    child.Wait(2);
    p.Shot("dance");
    // A confirm that has swung in and stands still.
    auto confirm = [&](const char* shot) {
        Engine::Node* button = child.Find("Dressing/ConfirmButton");
        Engine::Ref<Node> held = button;
        auto ready = [&] {
            return held && child.Reachable(held.Get()) && std::abs(held->LocalEulerAngles().z) < 0.5f;
        };
        // Still for a moment: the swing overshoots and passes upright on its way.
        int still = 0;
        if (!child.WaitUntil([&] { return (still = ready() ? still + 1 : 0) > 15; }, kPatience)) return false;
        p.Shot(shot);
        child.TapAt(Autoplay::InputDriver::CentreOf(held.Get()));
        return true;
    };
    for (const char* turn : {"garment", "shoes"}) {
        // A hand may come the moment the curtain starts to open (a bath that wants no delay before
        // its hints): the child waits for the curtain to go before following it.
        child.WaitUntil([] { return Veko::Tutorial::TutorialManager::Instance()->Showing() != nullptr; },
                        kPatience);
        child.Wait(1.5);
        if (!child.FollowHint()) return p.Fail(std::string("no hand for the ") + turn);
        if (!confirm(turn)) return p.Fail(std::string("the confirm did not come for the ") + turn);
    }
    if (!AwaitSticker(p)) return false;
    if (StickerShown(child)) {
        child.Wait(0.5);
        p.Shot("sticker");
    }
    if (!child.WaitUntil([&] { return MenuReachable(child); }, kPatience))
        return p.Fail("the menu did not come back");
    p.Shot("menu");
    return true;
}

}  // namespace

Node* BuildBathBackdrop(Node* parent) {
    Node* n = Fill(parent, "Backdrop");
    // Wider and taller than the reference screen (the picture's own shape), so it fills every display
    // from 4:3 to 21:9.
    Art(n, "Room", "Bath/room", {0, 0}, {3000, 3000.0f * 1700 / 2900});
    return n;
}

Node* BuildBathConfirm(Node* parent, const std::string& name) {
    // The button turns about a point high above the screen: at 0 degrees it hangs in the top-right
    // corner, at 90 it has swung out past the top-right edge, where no finger reaches it.
    // The pivot is anchored to the top-right corner, so the button hangs in that corner on every shape of
    // display.
    Engine::Button* button = PictureButton(parent, name, "Bath/confirm", {-244, 259}, {230, 230});
    auto* rect = Engine::RectTransform::Of(button->GetNode());
    rect->SetAnchors({1, 1}, {1, 1});
    rect->SetPivot({0.5f, 2.2f});
    rect->SetAnchoredPosition({-244, 259});
    button->GetNode()->SetLocalEulerAngles({0, 0, 90});
    return button->GetNode();
}

Node* BuildBathPanel(Node* holder) {
    Node* n = Fill(holder, "BathGameController");
    auto* game = n->AddComponent<BathGameController>();
    game->tobbinBathPrefab = kTobbinBathTemplate;
    game->rudeBathPrefab = kRudeBathTemplate;

    Node* choose = Fill(n, "ChoosePanel");
    BuildBathBackdrop(choose);
    game->tobbinBtn = MakeChoice(choose, "Tobbin", -330);
    game->rudeBtn = MakeChoice(choose, "Rude", 330);
    Node* top = Fill(choose, "Top");
    OnLayer(top, kTop);
    game->quitBtn = BuildBathQuit(top);
    // The panel is copied into place from this template, and a copy keeps the corner as it was here (a
    // template has no screen yet): the choice's quit stands at a fixed place inside every shape instead.
    auto* quitRect = Engine::RectTransform::Of(game->quitBtn->GetNode());
    quitRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    quitRect->SetPivot({0.5f, 0.5f});
    quitRect->SetAnchoredPosition({-860, 480});
    choose->SetActive(false);
    game->choosePanel = choose;
    game->firstScreen = choose;

    // Clear and above everything of the panel: while shown, no touch reaches the bath.
    Node* block = Fill(n, "BlockImg");
    OnLayer(block, kTop)->sortingOrder = 100;
    Show(block, "", Color(0, 0, 0, 0));
    game->blockImg = block;

    auto* loader = Node::Create("LoadData", n)->AddComponent<LoadData>();
    loader->namePath = kBathItemsKey;
    game->loadData = loader;
    n->SetActive(false);
    return n;
}

void RegisterBath() {
    Engine::SortingLayers::Define(kCharacters, 2);
    Engine::SortingLayers::Define(kFront, 3);
    Engine::SortingLayers::Define(kTop, 4);
    Engine::AssetLoader::Register(kBathItemsKey, [] { return MakeBathItems(); });
    RegisterBathSkeletons();
    RegisterTobbinBathPhase();
    RegisterRudeBathPhase();
    RegisterMiniGame<BathGameController>(MiniGameName::BathMiniGame, BuildBathPanel, PlayBath);
}

namespace {

// Starts a demo scene at a bath's late step: a panel with its data, the character's phase, then the
// party or the dressing at once.
class BathDemoStart : public Engine::Component {
public:
    Engine::Ref<BathGameController> game;
    CharacterEnum who = CharacterEnum::Tobbin;
    bool dressing = false;

protected:
    void Start() override {
        if (!game) return;
        game->dataSO = MakeBathItems();
        Node* made = Engine::Resources::Instantiate(
            who == CharacterEnum::Tobbin ? kTobbinBathTemplate : kRudeBathTemplate, game->GetNode());
        auto* phase = made ? made->GetComponent<BathWashPharse>() : nullptr;
        if (phase == nullptr) return;
        made->SetAsFirstSibling();
        game->curMiniGame = phase;
        if (!dressing) {
            phase->OnInit();
            phase->HideBtn();  // as the child's confirm does
            phase->CallDancingState();
            return;
        }
        if (phase->bathPharse) phase->bathPharse->SetActive(false);
        if (!phase->changeParse) return;
        phase->changeParse->GetNode()->SetActive(true);
        phase->changeParse->OnInit(who);
    }
};

void BuildDemo(CharacterEnum who, bool dressing) {
    Engine::BuildScope build;
    Node* cam = Node::Create("Main Camera");
    cam->AddComponent<Engine::Camera>()->backgroundColor = Color::Hex(0xFFF4D6);
    BuildCurtain();
    MakeParticleCall({0, 3, 0});
    Node* root = Content::Layout::ReferenceCanvas("Bath");
    Node* panel = BuildBathPanel(root);
    panel->SetActive(true);
    auto* start = Node::Create("DemoStart", root)->AddComponent<BathDemoStart>();
    start->game = panel->GetComponent<BathGameController>();
    start->who = who;
    start->dressing = dressing;
}

}  // namespace

void RegisterBathScenes(Engine::World& world) {
    world.RegisterScene("bath-dance-tobbin", [](Engine::Scene&) { BuildDemo(CharacterEnum::Tobbin, false); });
    world.RegisterScene("bath-dressing-tobbin",
                        [](Engine::Scene&) { BuildDemo(CharacterEnum::Tobbin, true); });
    world.RegisterScene("bath-dressing-rude", [](Engine::Scene&) { BuildDemo(CharacterEnum::Rude, true); });
}

}  // namespace Content
