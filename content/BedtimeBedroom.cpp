/*
 * Builds the node tree, skeletons and animations of the bedroom phase, and can play it through by
 * script. The registered loaders create each character and hand skeleton by name, and BuildBedroom
 * then places nodes that refer to those names, so registration has to come before the scene is
 * built. BuildBedroom only wires references into MainSleepState; the owner starts it with OnInit,
 * as BedroomDemo::Start does. Nearly all drawing order comes from the order in which siblings are
 * created, so moving a Box or Fill call changes what covers what. PlayBedroom knows no positions
 * and works purely from the hint that TutorialManager is showing.
 */
#include "content/BedtimeBedroom.h"

#include <memory>
#include <string>
#include <vector>

#include "content/Characters.h"
#include "content/Effects.h"
#include "content/Layout.h"
#include "content/Palette.h"
#include "content/PlaceholderArt.h"
#include "content/SkeletonBuilder.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/effects/Drawers.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/ButtonSound.h"
#include "game/minigames/bedtime/MainSleepState.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialSettings.h"

namespace Content {

namespace {

using Engine::Color;
using Engine::Image;
using Engine::Node;
using Engine::RectTransform;
using Engine::Vec2;
using Veko::ActionLib::CustomPath;

// ---- the skeletons

void Lids(SkeletonBuilder& b, const std::string& anim, std::vector<std::tuple<float, float, float>> keys) {
    // Each key is time, x scale, y scale. The left eye takes a copy because the right eye's call
    // moves the list away, so these two lines cannot be swapped as they stand.
    b.Scale(anim, "eyeL", keys);
    b.Scale(anim, "eyeR", std::move(keys));
}

// Extends the shared character with the bedroom's animations, so "walk" and "idle" stay available
// under the same skeleton. Gives null when BuildCharacter has none for this name. In the looping
// animations, a part with equal first and last keys returns to its starting pose without a jump;
// keep the two equal when retiming.
std::shared_ptr<Engine::SkeletonData> BuildBedroomCharacter(const std::string& who) {
    std::shared_ptr<Engine::SkeletonData> data = BuildCharacter(who);
    if (!data) return nullptr;
    SkeletonBuilder b(data);

    // The hop into bed (0.5 s): crouch, then up with both arms high, eyes wide.
    b.Rotate(kBedHop, "armL", {{0, 0}, {0.1f, 20}, {0.25f, -150}, {0.5f, -150}});
    // The right limbs mirror the left by sign: -150 on armL is 150 on armR. Change both or the hop
    // turns lopsided.
    b.Rotate(kBedHop, "armR", {{0, 0}, {0.1f, -20}, {0.25f, 150}, {0.5f, 150}});
    b.Scale(kBedHop, "body", {{0, 1, 1}, {0.1f, 1.1f, 0.85f}, {0.25f, 0.92f, 1.1f}, {0.5f, 1, 1}});
    b.Rotate(kBedHop, "legL", {{0, 0}, {0.25f, -25}, {0.5f, 0}});
    b.Rotate(kBedHop, "legR", {{0, 0}, {0.25f, 25}, {0.5f, 0}});
    b.Swap(kBedHop, "mouth", {{0, "mouth_open"}});

    // Sleepy in bed (3 s loop): the eyelids droop and lift, a big yawn with an arm up.
    Lids(b, kBedSleepy, {{0, 1, 1}, {0.8f, 1, 0.45f}, {1.4f, 1, 0.8f}, {2.2f, 1, 0.35f}, {3, 1, 1}});
    // The open mouth lasts from 1.6 s to 2.5 s, and the raised arm (1.8 s to 2.4 s) sits inside
    // that span, so the two read as one yawn.
    b.Swap(kBedSleepy, "mouth", {{0, "mouth"}, {1.6f, "mouth_open"}, {2.5f, "mouth"}});
    b.Scale(kBedSleepy, "mouth", {{0, 1, 1}, {1.6f, 1.2f, 1.6f}, {2.5f, 1, 1}, {3, 1, 1}});
    b.Rotate(kBedSleepy, "armR", {{0, 0}, {1.5f, 0}, {1.8f, 120}, {2.4f, 120}, {2.7f, 0}, {3, 0}});
    b.Rotate(kBedSleepy, "head", {{0, 0}, {1.5f, -6}, {2.5f, 4}, {3, 0}});

    // Asleep (3 s loop): eyes shut, a slow rise and fall of the body, the head tipped on the pillow.
    Eyes(b, kBedAsleep, {{0, "eye_closed"}}, {{0, ""}});
    b.Scale(kBedAsleep, "body", {{0, 1, 1}, {1.5f, 1.06f, 1.06f}, {3, 1, 1}});
    b.Rotate(kBedAsleep, "head", {{0, 10}, {1.5f, 12}, {3, 10}});
    b.Swap(kBedAsleep, "mouth", {{0, "mouth"}});
    b.Scale(kBedAsleep, "mouth", {{0, 0.6f, 1}, {3, 0.6f, 1}});

    // Playing on the rug (1.2 s loop): sitting with legs out, rocking, one arm waving the teddy.
    b.Move(kBedPlay, "hip", {{0, 0, -0.55f}, {1.2f, 0, -0.55f}});
    b.Rotate(kBedPlay, "legL", {{0, -50}, {1.2f, -50}});
    // Two equal keys hold a value for the whole loop: the hip stays 0.55 down and the legs 50
    // degrees out, and only the body and arms move.
    b.Rotate(kBedPlay, "legR", {{0, 50}, {1.2f, 50}});
    b.Rotate(kBedPlay, "body", {{0, -7}, {0.6f, 7}, {1.2f, -7}});
    b.Rotate(kBedPlay, "armR", {{0, 40}, {0.3f, 80}, {0.6f, 40}, {0.9f, 80}, {1.2f, 40}});
    b.Rotate(kBedPlay, "armL", {{0, -20}, {0.6f, -35}, {1.2f, -20}});
    b.Swap(kBedPlay, "mouth", {{0, "mouth"}});
    Eyes(b, kBedPlay, {{0, "eye"}}, {{0, "pupil"}});

    // Sleepy and still on the rug (2.4 s loop): a yawn, then rubbing an eye with a fist.
    b.Move(kBedYawn, "hip", {{0, 0, -0.55f}, {2.4f, 0, -0.55f}});
    b.Rotate(kBedYawn, "legL", {{0, -50}, {2.4f, -50}});
    b.Rotate(kBedYawn, "legR", {{0, 50}, {2.4f, 50}});
    b.Swap(kBedYawn, "mouth", {{0, "mouth_open"}, {1, "mouth"}});
    b.Scale(kBedYawn, "mouth", {{0, 1.2f, 1.7f}, {1, 1, 1}, {2.4f, 1, 1}});
    // The pupil is a part of its own, so its keys use exactly the same times as the eye's. If one
    // list is retimed alone, the pupil and the eye picture change at different moments.
    Eyes(b, kBedYawn, {{0, "eye_closed"}, {1, "eye"}, {1.3f, "eye_closed"}, {2.2f, "eye"}},
         {{0, ""}, {1, "pupil"}, {1.3f, ""}, {2.2f, "pupil"}});
    // The rub is the small swing -140, -125, -140 between 1.3 s and 1.9 s, which falls within the
    // time the eyes are shut (1.3 s to 2.2 s).
    b.Rotate(kBedYawn, "armL", {{0, -20}, {1, -20}, {1.3f, -140}, {1.6f, -125}, {1.9f, -140}, {2.2f, -20}});
    b.Rotate(kBedYawn, "armR", {{0, 120}, {0.9f, 120}, {1.1f, 0}, {2.4f, 0}});
    // The lids are lowest at 1 s, just when the open eye picture comes back, so the eyes reopen
    // heavy and widen slowly.
    Lids(b, kBedYawn, {{0, 1, 1}, {1, 1, 0.6f}, {2.4f, 1, 1}});
    return b.Finish();
}

// A hand holding on to the teddy, in the character's colour, drawn over it: it waves the teddy.
std::shared_ptr<Engine::SkeletonData> BuildHand(Color colour) {
    SkeletonBuilder b(kBedroomHandPrefix);
    b.Bone("root", "", 0, 0);
    b.Bone("hand", "root", 0, 0);
    b.Part("hand", "hand", "mitten", colour);
    b.Picture("mitten", "mitten", 0, 0, 0.8f, 0.93f);
    // Same 1.2 s length as kBedPlay, with peaks at 0.3 s and 0.9 s where that animation's right
    // arm also peaks (80 degrees). The hand is a separate skeleton, so these matching times are
    // all that keeps it in step with the arm; retime both together.
    b.Rotate(kHandWave, "hand", {{0, -12}, {0.3f, 14}, {0.6f, -12}, {0.9f, 14}, {1.2f, -12}});
    b.Move(kHandWave, "hand", {{0, 0, 0}, {0.3f, 0, 0.08f}, {0.6f, 0, 0}, {0.9f, 0, 0.08f}, {1.2f, 0, 0}});
    return b.Finish();
}

// ---- the scene

using Layout::kCanvasPerWorld;
using Layout::kHalfWidth;

using Layout::Box;
using Layout::Fill;
using Layout::Show;

// A skeleton under `parent`, its root at `pos`, `scale` world units per skeleton unit.
Veko::Animation::AnimationSkeletonController* Skeleton(Node* parent, const std::string& name,
                                                       const std::string& data, Vec2 pos, float scale) {
    // The node's scale turns skeleton units into canvas units: `scale` world units each, times
    // kCanvasPerWorld. `data` is the bare name, such as "BedroomTobbin"; the "Skeletons/" prefix
    // appears only where the asset is registered.
    Node* n = Box(parent, name, pos, {300, 420});
    n->SetLocalScale({scale * kCanvasPerWorld, scale * kCanvasPerWorld, 1});
    auto* skeleton = n->AddComponent<Engine::UISkeleton>();
    skeleton->SetDataByName(data);
    n->AddComponent<Engine::UISkeletonDrawer>();
    return n->AddComponent<Veko::Animation::AnimationSkeletonController>();
}

// One row per character. `side` is a factor on x, so a single set of right-hand positions serves
// both halves of the room: a bed at 620 * side stands at -620 for Tobbin and 620 for Rude.
struct Who {
    const char* name;
    CharacterEnum owner;
    float side;  // -1 on the left of the room, 1 on the right
};
// The order matters: BuildBedroom pairs beds with rows by index and gives row 0 the first tidy-up
// scene and row 1 the second.
constexpr Who kWho[] = {{"Tobbin", CharacterEnum::Tobbin, -1}, {"Rude", CharacterEnum::Rude, 1}};
constexpr float kRoomScale = 1.15f;  // world units per skeleton unit in the bedroom

// A bed: the back (headboard, pillow, mattress) is the button; the character lies in its holder, under
// the blanket drawn in front.
SleepBedItems* BuildBed(Node* parent, const Who& who) {
    const std::string lower = who.owner == CharacterEnum::Tobbin ? "tobbin" : "rude";
    Node* n = Box(parent, std::string(who.name) + "Bed", {620 * who.side, -120}, {640, 460});
    Show(n, "Bedtime/bed_" + lower, Color::White(), true);
    auto* bed = n->AddComponent<SleepBedItems>();
    bed->owner = who.owner;
    bed->btnClick = n->AddComponent<Engine::Button>();
    // Must be created before the blanket, since later siblings are drawn over earlier ones and the
    // character has to end up under the cover.
    bed->characterHolder = Box(n, "CharacterHolder", {0, -170}, {10, 10});
    Show(Box(n, "Blanket", {0, -105}, {620, 250}), "Bedtime/blanket_" + lower);
    return bed;
}

// The standing place, 190 * side across and -470 up, is also the first point of BuildPath; move
// both together or the character jumps when it sets off. The drawing scale sits on the "Body"
// child, which leaves this outer node at scale 1.
Sleeping_SleepCharacter* BuildSleeper(Node* parent, const Who& who) {
    Node* n = Box(parent, who.name, {190 * who.side, -470}, {10, 10});
    n->SetLocalScale({1, 1, 1});
    auto* character = n->AddComponent<Sleeping_SleepCharacter>();
    character->controller =
        Skeleton(n, "Body", std::string(kBedroomSkeletonPrefix) + who.name, {0, 0}, kRoomScale);
    character->moveAnim = {"walk", {}};
    character->idleAnim = {"idle", {}};
    character->jumpAnim = {kBedHop, {}};
    character->sleepAnim = {kBedAsleep, {}};
    character->sleepyAnim = {kBedSleepy, {}};
    return character;
}

// From where the character stands to the foot of its bed: three curved steps across the rug.
CustomPath* BuildPath(Node* parent, const Who& who) {
    Node* n = Box(parent, std::string(who.name) + "Path", {0, 0}, {10, 10});
    auto* path = n->AddComponent<CustomPath>();
    const float s = who.side;
    // Four points make three curve pieces. For Tobbin (s = -1) they run from (-190, -470) to
    // (-610, -430), close to the bed's centre at x = -620.
    const Vec2 points[] = {{190 * s, -470}, {300 * s, -595}, {480 * s, -590}, {610 * s, -430}};
    const Vec2 tangents[] = {{70 * s, -70}, {90 * s, -30}, {100 * s, 25}, {40 * s, 90}};
    for (int i = 0; i < 4; ++i) {
        Node* point = Box(n, "P" + std::to_string(i), points[i], {10, 10});
        const Vec2 t = tangents[i];
        // The handles are children of their point, so they are offsets from it. In is the exact
        // opposite of Out, which keeps the direction unbroken where two pieces meet: point 1 on
        // the right has Out (90, -30) and In (-90, 30).
        Box(point, "In", {-t.x, -t.y}, {4, 4});
        Box(point, "Out", {t.x, t.y}, {4, 4});
    }
    return path;
}

// A toy the child can pick up.
Sleep_ObjectClean* BuildToy(Node* parent, const std::string& name, Vec2 pos, Vec2 size,
                            const std::string& picture, const std::string& picked = {}) {
    Node* n = Box(parent, name, pos, size);
    auto* toy = n->AddComponent<Sleep_ObjectClean>();
    // The final `true` is passed in this file just for pictures that deal with touches: beds,
    // toys, the switch and the demo's blocker.
    toy->layer = Show(n, "Bedtime/" + picture, Color::White(), true);
    toy->eventTrigger = n->AddComponent<Engine::EventTrigger>();
    // The second picture is optional; without `picked`, otherLayer keeps its default.
    if (!picked.empty()) toy->otherLayer = Engine::Sprites::Get("Bedtime/" + picked);
    return toy;
}

// The rows are filled by position in BuildBedroom, so the order of the fields is part of their
// use.
struct ToyPlace {
    const char* name;
    const char* picture;
    Vec2 pos, size;
};

// A tidy-up scene on the rug: the character playing with the teddy, its toys, the basket off the right.
SleepCleanState* BuildTidyUp(Node* parent, const Who& who, const std::vector<ToyPlace>& toys) {
    Node* n = Fill(parent, std::string("Tidy") + who.name);
    auto* scene = n->AddComponent<SleepCleanState>();
    Show(Box(n, "Room", {0, 0}, {2900, 1700}), "Bedtime/playroom");
    scene->controller =
        Skeleton(n, who.name, std::string(kBedroomSkeletonPrefix) + who.name, {-420, -330}, 1.35f);
    scene->playAnim = {kBedPlay, {}};
    scene->ildeAnim = {"idle", {}};
    scene->ildeSleepAnim = {kBedYawn, {}};

    for (const ToyPlace& t : toys) {
        // The std::string makes this compare the text; two const char pointers would compare
        // addresses. The book alone has a second picture, the closed one.
        Sleep_ObjectClean* toy = BuildToy(n, t.name, t.pos, t.size, t.picture,
                                          std::string(t.picture) == "book_open" ? "book_closed" : "");
        scene->objectCleans.emplace_back(toy);
    }
    // The node takes its name from Sleep_ObjectClean's own constant, so keep using the constant
    // here. The teddy joins the list last, after the toys lying on the rug, and the hand is
    // created after it so as to cover it.
    Node* held = Box(n, Sleep_ObjectClean::kHeldByCharacter, {-300, -250}, {10, 10});
    scene->objectCleans.emplace_back(BuildToy(held, "Teddy", {0, 0}, {190, 210}, "teddy"));
    scene->controllerHand =
        Skeleton(n, "Hand", std::string(kBedroomHandPrefix) + who.name, {-225, -250}, 1.0f);
    scene->playAnimHand = {kHandWave, {}};

    // Where the basket comes to rest. It has the same y as the basket's start, so the way in is
    // level.
    scene->gioMoveIn = Box(n, "BasketStop", {640, -330}, {10, 10});
    // Starts out of view: with its centre at kHalfWidth + 400 and a width of 480, its left edge is
    // still 160 beyond kHalfWidth.
    Node* basket = Box(n, "Basket", {kHalfWidth + 400, -330}, {480, 360});
    Show(basket, "Bedtime/basket");
    // Sits between the basket's back and its front picture, so a toy put here looks to be inside.
    // Its scale shrinks what it holds: a 170 wide ball at local scale 1 shows about 110 wide.
    Node* toyholder = Box(basket, "ToyHolder", {0, 40}, {10, 10});
    toyholder->SetLocalScale({0.65f, 0.65f, 1});
    Show(Box(basket, "Front", {0, -60}, {480, 240}), "Bedtime/basket_front");
    scene->gio = basket;
    return scene;
}

}  // namespace

// The layers from back to front are the room, the two tidy-up scenes, then the night overlay; the
// overlay has to stay after the scenes to darken them too.
MainSleepState* BuildBedroom(Node* parent) {
    Node* n = Fill(parent, "Bedroom");
    auto* bedroom = n->AddComponent<MainSleepState>();
    Node* room = Fill(n, "Room");
    Show(Box(room, "Wall", {0, 0}, {2900, 1700}), "Bedtime/bedroom");
    bedroom->mainSleep = room;

    Node* lightNode = Box(room, "LightSwitch", {-420, 290}, {160, 220});
    Show(lightNode, "Bedtime/switch_on", Color::White(), true);
    bedroom->lightBtn = lightNode->AddComponent<Engine::Button>();
    lightNode->AddComponent<ButtonSound>();
    // Same size as the switch and centred on it, so while shown it covers the "on" picture
    // completely.
    Show(Box(lightNode, "Off", {0, 0}, {160, 220}), "Bedtime/switch_off");

    std::vector<SleepBedItems*> beds;
    // Both beds come before either path or character. In a single loop Rude's bed would be created
    // after Tobbin and be drawn over him wherever they overlap.
    for (const Who& who : kWho) beds.push_back(BuildBed(room, who));
    for (size_t i = 0; i < 2; ++i) {
        CustomPath* path = BuildPath(room, kWho[i]);
        Sleeping_SleepCharacter* character = BuildSleeper(room, kWho[i]);
        bedroom->bedMoveHolder.push_back({kWho[i].owner, beds[i], character, path});
    }

    bedroom->cleanStates.emplace_back(BuildTidyUp(n, kWho[0],
                                                  {{"Ball", "ball", {-20, -250}, {170, 170}},
                                                   {"Car", "car", {260, -470}, {230, 150}},
                                                   {"Book", "book_open", {-760, -450}, {250, 165}}}));
    bedroom->cleanStates.emplace_back(BuildTidyUp(n, kWho[1],
                                                  {{"Blocks", "blocks", {20, -250}, {170, 210}},
                                                   {"Duck", "duck", {270, -470}, {190, 170}},
                                                   {"Book", "book_open", {-760, -450}, {250, 165}}}));

    Node* night = Fill(n, "Night");
    // An alpha of 0.62 tints the scene below and still lets it show through.
    Show(night, "", Color::Hex(0x141B3C, 0.62f));
    bedroom->nightObject = night;

    Node* stars = MakeEffectTemplate("NightStars", n);
    stars->name = "Stars";
    RectTransform::Ensure(stars)->SetAnchoredPosition({0, 330});
    // The effect is laid out in world units, so it needs the same canvas factor as the skeletons.
    stars->SetLocalScale({kCanvasPerWorld, kCanvasPerWorld, 1});
    auto* system = stars->GetComponent<Engine::ParticleSystem>();
    system->def.sorting = {"Default", 2};
    stars->SetActive(true);
    bedroom->start = system;
    return bedroom;
}

// The skeletons are built inside the loaders, not here. The loaders capture the name and colour by
// value because they outlive this loop; a reference to either would dangle.
void RegisterBedroomCharacters() {
    for (const Who& who : kWho) {
        const std::string name = who.name;
        Engine::Resources::Register(
            "Skeletons/" + std::string(kBedroomSkeletonPrefix) + name,
            [name]() -> std::shared_ptr<Engine::Asset> {
                auto asset = std::make_shared<Engine::SkeletonDataAsset>(BuildBedroomCharacter(name));
                asset->name = std::string(kBedroomSkeletonPrefix) + name;
                return asset;
            });
        const Color colour = who.owner == CharacterEnum::Tobbin ? kPalette.tobbin : kPalette.rude;
        Engine::Resources::Register("Skeletons/" + std::string(kBedroomHandPrefix) + name,
                                    [name, colour]() -> std::shared_ptr<Engine::Asset> {
                                        auto asset =
                                            std::make_shared<Engine::SkeletonDataAsset>(BuildHand(colour));
                                        asset->name = std::string(kBedroomHandPrefix) + name;
                                        return asset;
                                    });
    }
}

// ---- the demo scene's stand-in controller

void BedroomDemo::Start() {
    // Lowered before OnInit, so that if the opening phase raises the blocker through CallBlockImg,
    // this line does not undo it. Both fields are filled by BuildBedroomScene and must be set
    // before Start runs; a null one is skipped.
    if (blockImg) blockImg->SetActive(false);
    if (bedroom) bedroom->OnInit();
}

void BedroomDemo::CallBlockImg(bool isOpen) {
    if (blockImg) blockImg->SetActive(isOpen);
}

void BedroomDemo::SetLastStep(const std::string& step) {
    lastStep = step;
    Engine::Log::Info("Bedroom demo: step " + step);
}

void BedroomDemo::SetProgress(const std::string& value) {
    progress = value;
}

void BedroomDemo::FinishSleep() {
    finished = true;
    Engine::Log::Info("Bedroom demo: good night");
}

namespace {

void BuildBedroomScene(Engine::Scene&) {
    Engine::BuildScope build;
    // Set before BuildBedroom, which asks for its pictures by name.
    Engine::SetPictureLookup(ScenePicture);
    Veko::Tutorial::TutorialSettings::Preload();
    Node::Create("Main Camera")->AddComponent<Engine::Camera>()->backgroundColor = kPalette.ink;
    MakeParticleCall({0, 4, 0});
    Node* ui = Content::Layout::ReferenceCanvas("BedroomDemo");
    auto* demo = ui->AddComponent<BedroomDemo>();
    demo->bedroom = BuildBedroom(ui);
    // Created after the bedroom so that it lies on top: invisible at alpha 0, yet in front of
    // everything that can be tapped.
    Node* block = Fill(ui, "BlockImg");
    Show(block, "", Color(0, 0, 0, 0), true);
    demo->blockImg = block;
}

}  // namespace

// Stops at the first step that goes wrong, with a message saying which one. The fixed waits follow
// the animations, so slower walks or moves may need longer ones here.
bool PlayBedroom(Autoplay::Player& p) {
    using Kind = Veko::Tutorial::TutorialManager::Demonstration::Kind;
    Autoplay::Child& child = p.child();
    auto* tutorial = Veko::Tutorial::TutorialManager::Instance();
    auto hint = [&] { return child.WaitUntil([tutorial] { return tutorial->Showing() != nullptr; }); };
    // The condition is never true, so this simply lets the given time pass; the result of
    // WaitUntil means nothing here and is dropped.
    auto wait = [&](double seconds) { child.WaitUntil([] { return false; }, seconds); };

    // The beds: the hand is on the first free bed at once; the second follows while the first walks.
    if (!hint()) return p.Fail("no hand on a bed");
    wait(0.6);  // the hand settles on the bed
    p.Shot("bed-hint");
    if (!child.FollowHint()) return p.Fail("could not tap the first bed: " + child.LastHint());
    wait(1.3);
    p.Shot("on-the-way");
    // Follows the hint directly, without hint() first: after the 1.3 s above the hand should
    // already be on the second bed.
    if (!child.FollowHint()) return p.Fail("could not tap the second bed: " + child.LastHint());
    wait(3.2);
    p.Shot("both-in-bed");

    // The tidy-up scenes (every toy dragged as the hand shows), then the switch.
    // A new basket is a new scene.
    int scene = 0;
    // Compared by address and never read through. The first drag differs from null and gives
    // "tidy-up-1"; further toys for the same basket take no shot; the other scene's basket gives
    // "tidy-up-2".
    const Node* basket = nullptr;
    // The bound only stops an endless run. Two scenes of four toys (three on the rug and the
    // teddy) need eight drags, and the switch is the ninth step.
    for (int step = 0; step < 24; ++step) {
        if (!hint()) return p.Fail("the hand did not come back");
        const Kind kind = tutorial->Showing()->kind;
        // Kind and end node are copied out before FollowHint acts, as the shown hint can be gone
        // or replaced afterwards.
        const Node* target = tutorial->Showing()->endTrans.Get();
        if (kind == Kind::BetweenNodes) {
            if (target != basket) {
                wait(0.6);  // the hand reaches the first toy
                p.Shot("tidy-up-" + std::to_string(++scene));
            }
            basket = target;
            if (!child.FollowHint()) return p.Fail("could not put a toy away: " + child.LastHint());
            // Gives the finished hint time to go, so the next hint() does not answer for the toy
            // just put away.
            wait(0.6);
            continue;
        }
        // A hint that is not a drag is taken to be the switch, which is accepted only after at
        // least one basket has been seen.
        if (scene == 0) return p.Fail("the hand went to a tap before any tidying");
        wait(0.6);  // the hand reaches the switch
        p.Shot("switch-hint");
        if (!child.FollowHint()) return p.Fail("could not tap the switch: " + child.LastHint());
        wait(1);
        p.Shot("night");
        return true;
    }
    return p.Fail("no switch after the tidy-up");
}

void RegisterBedroomScene(Engine::World& world) {
    // The skeleton loaders are registered along with the scene, so its names can be resolved when
    // it is built.
    RegisterBedroomCharacters();
    world.RegisterScene(kBedroomScene, BuildBedroomScene);
}

}  // namespace Content
