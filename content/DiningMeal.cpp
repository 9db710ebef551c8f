// The dining room of the meal: Rude and Tobbin seated behind the table, the grown-up's hand with the
// two aprons, the two trays, the choosing close-up with its shelf; and the dish catalogue.
#include "content/Dining.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "content/DiningMealCharacters.h"
#include "content/Layout.h"
#include "content/Palette.h"
#include "engine/core/Node.h"
#include "engine/effects/Drawers.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/minigames/dining/FoodChooseState.h"
#include "game/minigames/dining/FoodDataSO.h"
#include "game/minigames/dining/FoodFeedState.h"

namespace Content {

namespace {

using Engine::Color;
using Engine::Node;
using Engine::Vec2;
using Layout::Box;
using Layout::Fill;
using Layout::Show;

// The phase's centre is the line where the trays stand on the table, 222 canvas units below the screen's
// centre, so a tray's anchored y counts from the table. At(x, y) places a piece at screen position
// (x, y) from the screen's centre.
constexpr float kTableLine = -222;
constexpr Vec2 At(float x, float y) {
    return {x, y - kTableLine};
}
using Layout::kHalfWidth;
// From the reference screen's right edge to where the hand and the shelf wait: a 21:9 screen's edge is
// 345 units further out, and the hand and the shelf reach 220 units left of their middles.
constexpr float kOffRight = 600;

// How each character sits: its skeleton's scale (canvas units per skeleton unit), where its feet are,
// and from the feet up to its mouth and to the middle of its bib, in skeleton units.
struct Seat {
    const char* name;
    CharacterEnum who;
    float x;
    float unit;
    float legs;       // feet to hip
    float mouth;      // feet to mouth
    float bibY;       // hip to the bib's middle
    Vec2 bib;         // the bib's size, skeleton units
    const char* tag;  // lower-case, for picture names
};
constexpr float kHipY = -120;
constexpr Seat kTobbin{"Tobbin", CharacterEnum::Tobbin, -430,    223.6f, 0.55f, 1.806f,
                       0.5f,     {1.0f, 1.15f},         "tobbin"};
constexpr Seat kRude{"Rude", CharacterEnum::Rude, 430, 211.1f, 0.95f, 2.432f, 0.6f, {0.82f, 0.95f}, "rude"};

FeedCharacter* BuildCharacter(Node* parent, const Seat& s) {
    const float feet = kHipY - s.legs * s.unit;
    const float mouth = feet + s.mouth * s.unit;
    const float chest = kHipY + s.bibY * s.unit;
    Node* n = Box(parent, s.name, At(s.x, 0), {10, 10});
    auto* character = n->AddComponent<FeedCharacter>();
    character->nameChar = s.who;

    Node* body = Box(n, "Body", {0, feet}, {300, 420});
    body->SetLocalScale({s.unit, s.unit, 1});
    auto* skeleton = body->AddComponent<Engine::UISkeleton>();
    skeleton->SetDataByName(std::string(kDiningMealSkeletonPrefix) + s.name);
    body->AddComponent<Engine::UISkeletonDrawer>();
    auto* controller = body->AddComponent<Veko::Animation::AnimationSkeletonController>();
    character->controller = controller;
    character->eatnoApron = {kEatNoApron, {}};
    character->eatwithApron = {kEatWithApron, {}};
    character->eatHappy = {kEatHappy, {}};
    character->eatWait = {kEatWait, {}};
    character->eatFull = {kEatFull, {}};
    character->eatChew = {kEatChew, {}};
    character->eatAngry = {kEatAngry, {}};
    character->eatAngryNoArpon = {kEatAngryNoApron, {}};
    character->eatAAA = {kEatAAA, {}};

    // The dashed outline where the bib goes; over the character, under what is dragged.
    character->apornHolder = Show(Box(n, "ApronTarget", {0, chest}, {s.bib.x * s.unit, s.bib.y * s.unit}),
                                  "DiningMeal/apron_outline");
    // The area an apron or a dish is dropped on: the face and the chest.
    const float areaTop = mouth + 170, areaBottom = chest - 60;
    character->triggerArea = Box(n, "Mouth", {0, (areaTop + areaBottom) / 2}, {380, areaTop - areaBottom});
    character->foodHolder = Box(n, "FoodHolder", {0, mouth}, {10, 10});
    return character;
}

ApornItems* BuildApron(Node* seat, const Seat& s) {
    Node* n = Box(seat, std::string("Apron") + s.name, {0, 0}, {260, 300});
    Show(n, std::string("DiningMeal/apron_") + s.tag, Color::White(), true);
    auto* apron = n->AddComponent<ApornItems>();
    apron->ownerName = s.who;
    apron->eventTrigger = n->AddComponent<Engine::EventTrigger>();
    n->SetActive(false);
    return apron;
}

// A tray off the top of the screen at half size: the tray picture, and three dish slots on its plates,
// hidden until their course. Its pivot is the tray's bottom; the plates stand 124 units above it.
FoodKhay* BuildTray(Node* parent, const Seat& s) {
    Node* n = Box(parent, std::string("Tray") + s.name, {s.x, 1250}, {900, 60});
    n->SetLocalScale({0.5f, 0.5f, 1});
    auto* tray = n->AddComponent<FoodKhay>();
    tray->ownerName = s.who;
    tray->rectTransform = n;
    Show(Box(n, "Picture", {0, 124}, {900, 320}), std::string("DiningMeal/tray_") + s.tag);
    for (int k = 0; k < 3; ++k) {
        Node* slot =
            Box(n, "Dish" + std::to_string(k), {-300.0f + 300.0f * static_cast<float>(k), 150}, {200, 200});
        auto* dish = slot->AddComponent<FoodFeedItems>();
        dish->foodImg = Show(slot, "", Color::White(), true);
        dish->eventTrigger = slot->AddComponent<Engine::EventTrigger>();
        dish->foodRectTransform = Box(slot, "Plate", {0, -26}, {280, 240});
        tray->feedItems.emplace_back(dish);
    }
    return tray;
}

// The close-up: the dim backdrop, where the tray lands, and the shelf off the right edge with three
// dishes and its clear blocker last. The tray lands low on the tablecloth, its rim below both chins,
// so the two faces stay in sight while it is filled.
FoodChooseState* BuildCloseUp(Node* parent) {
    Node* n = Fill(parent, "FoodChooseState");
    auto* choose = n->AddComponent<FoodChooseState>();
    Node* dark = Box(n, "DarkBg", At(0, 0), {3200, 1800});
    Show(dark, "", Color(kPalette.ink.r, kPalette.ink.g, kPalette.ink.b, 0.6f));
    dark->SetActive(false);
    choose->darkBg = dark;
    choose->moveHolder = Box(n, "MoveHolder", At(-200, -250), {10, 10});

    Node* edge = Box(n, "RightEdge", At(kHalfWidth, 0), {0, 0});
    Node* shelf = Box(edge, "Shelf", {kOffRight, 0}, {440, 1040});
    Show(shelf, "DiningMeal/shelf");
    for (int i = 0; i < 3; ++i) {
        Node* place =
            Box(shelf, "Place" + std::to_string(i), {0, 328.0f - 328.0f * static_cast<float>(i)}, {10, 10});
        Node* d = Box(place, "Dish", {0, 0}, {200, 200});
        auto* item = d->AddComponent<FoodChooseItems>();
        item->mainImage = Show(d, "", Color::White(), true);
        item->spriteRenderer = d->AddComponent<Engine::SpriteRenderer>();
        item->spriteRenderer->SetEnabled(false);
        item->eventTrigger = d->AddComponent<Engine::EventTrigger>();
        choose->listChooseItems.emplace_back(item);
    }
    Show(Fill(shelf, "BlockKhung"), "", Color(0, 0, 0, 0));
    choose->rectKhung = shelf;
    n->SetActive(false);
    return choose;
}

}  // namespace

FoodFeedState* BuildDiningMeal(Node* n) {
    // A reference screen's rectangle centred on the table line (see At).
    Engine::RectTransform* rect = Engine::RectTransform::Ensure(n);
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta(Layout::kReferenceScreen);
    rect->SetAnchoredPosition({0, kTableLine});
    auto* meal = n->AddComponent<FoodFeedState>();
    Show(Box(n, "Room", At(0, 0), {2900, 1800}), "DiningMeal/room");
    for (const Seat* s : {&kTobbin, &kRude}) meal->feedCharacters.emplace_back(BuildCharacter(n, *s));
    Show(Box(n, "Table", At(0, -340), {2900, 560}), "DiningMeal/table");
    for (const Seat* s : {&kTobbin, &kRude}) meal->foodKhays.emplace_back(BuildTray(n, *s));

    // The hand's x counts from the right edge: its holder sits there. It waits beyond the edge of the
    // widest screen, and its sleeve runs on past that edge wherever the hand stands.
    Node* edge = Box(n, "HandEdge", At(kHalfWidth, 0), {0, 0});
    Node* hand = Box(edge, "Hand", {kOffRight, -40}, {440, 320});
    Show(hand, "DiningMeal/hand");
    Show(Box(hand, "Sleeve", {550, -65}, {700, 158}), "DiningMeal/sleeve");
    Node* seat = Box(hand, "ApronSeat", {-110, 90}, {10, 10});
    for (const Seat* s : {&kTobbin, &kRude}) meal->apornItems.emplace_back(BuildApron(seat, *s));
    meal->handRect = hand;

    meal->foodChooseState = BuildCloseUp(n);
    return meal;
}

std::shared_ptr<FoodDataSO> MakeFoodData() {
    auto data = std::make_shared<FoodDataSO>();
    auto row = [](std::initializer_list<const char*> names) {
        std::vector<FoodSprite> out;
        for (const char* name : names) {
            FoodSprite dish;
            dish.MainLayer = Engine::Sprites::Get(std::string("DiningMeal/") + name);
            out.push_back(dish);
        }
        return out;
    };
    data->listFood1 = row({"rice", "noodles", "drumstick"});
    data->listFood2 = row({"carrot", "broccoli", "corn"});
    data->listFood3 = row({"apple", "banana", "watermelon"});
    return data;
}

}  // namespace Content
