// The meal's part of the dining's play script: what a child does at the table, step by step, with a
// picture at each moment worth one.
#include <string>
#include <vector>

#include "content/Dining.h"
#include "content/DiningMealScene.h"
#include "content/MiniGames.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "game/autoplay/ChildDriver.h"
#include "game/autoplay/InputDriver.h"

namespace Content {

namespace {

using Autoplay::Child;
using Autoplay::InputDriver;
using Engine::Node;
using Engine::Vec3;

constexpr double kStepPatience = 20;  // real seconds a step may take to offer itself
constexpr int kCourses = 3;

bool OnScreen(const Node* node) {
    const Engine::Vec2 at = InputDriver::ScreenOf(InputDriver::CentreOf(node));
    return at.x >= 0 && at.y >= 0 && at.x < static_cast<float>(Engine::Screen::Width()) &&
           at.y < static_cast<float>(Engine::Screen::Height());
}

// The first of `nodes` that a child can touch, on the screen and still for a few frames, once one is.
Node* WaitOffered(Child& child, const std::vector<Engine::Ref<Node>>& nodes) {
    Engine::Ref<Node> item;
    Vec3 last;
    int still = 0;
    const bool ok = child.WaitUntil(
        [&] {
            Node* now = nullptr;
            for (const auto& n : nodes) {
                if (n && OnScreen(n.Get()) && child.Reachable(n.Get())) {
                    now = n.Get();
                    break;
                }
            }
            if (now == nullptr || now != item.Get()) {
                item = now;
                still = 0;
                if (now != nullptr) last = now->Position();
                return false;
            }
            const Vec3 at = now->Position();
            still = Vec3::Distance(at, last) < 1e-4f ? still + 1 : 0;
            last = at;
            return still >= 6;
        },
        kStepPatience);
    return ok ? item.Get() : nullptr;
}

// The dishes still on the trays that a child can see.
int DishesLeft(Node* meal) {
    int left = 0;
    for (const char* tray : {"TrayTobbin", "TrayRude"}) {
        Node* t = meal->Find(tray);
        for (size_t i = 0; t != nullptr && i < t->ChildCount(); ++i) {
            Node* dish = t->GetChild(i);
            if (dish->name.rfind("Dish", 0) == 0 && Child::Visible(dish)) ++left;
        }
    }
    return left;
}

}  // namespace

bool PlayAprons(Autoplay::Player& p) {
    Child& child = p.child();
    Engine::Ref<Node> meal = child.Find("Meal");
    if (!meal) return p.Fail("no meal");
    // The aprons, as the hand offers them: each onto the outline that shows on its owner.
    for (const char* who : {"Tobbin", "Rude"}) {
        Engine::Ref<Node> apron = meal->Find(std::string("HandEdge/Hand/ApronSeat/Apron") + who);
        if (WaitOffered(child, {apron}) == nullptr) return p.Fail(std::string("no apron offered for ") + who);
        if (!child.DragFrom(InputDriver::CentreOf(apron.Get())).OntoWhatAppears())
            return p.Fail("the apron had nowhere to go: " + child.LastHint());
        if (!child.WaitUntil([&] { return !apron || !Child::Visible(apron.Get()); }, kStepPatience))
            return p.Fail(std::string(who) + "'s apron was not taken");
    }
    child.Wait(0.6);
    p.Shot("aprons-on");
    return true;
}

bool PlayChoosing(Autoplay::Player& p) {
    Child& child = p.child();
    Engine::Ref<Node> meal = child.Find("Meal");
    if (!meal) return p.Fail("no meal");

    // Each tray in the close-up: for every course a dish from the shelf onto the preview on the tray.
    std::vector<Engine::Ref<Node>> shelf;
    for (int i = 0; i < 3; ++i)
        shelf.emplace_back(meal->Find("FoodChooseState/RightEdge/Shelf/Place" + std::to_string(i) + "/Dish"));
    for (int tray = 0; tray < 2; ++tray) {
        for (int course = 0; course < kCourses; ++course) {
            Node* dish = WaitOffered(
                child, {shelf[static_cast<size_t>((tray + course) % 3)], shelf[0], shelf[1], shelf[2]});
            if (dish == nullptr) return p.Fail("the shelf did not come for course " + std::to_string(course));
            if (tray == 0 && course == 0) p.Shot("trays-in");
            if (!child.DragFrom(InputDriver::CentreOf(dish)).OntoWhatAppears())
                return p.Fail("no preview on the tray: " + child.LastHint());
            child.Wait(0.7);
            if (tray == 0) p.Shot("course-" + std::to_string(course + 1));
        }
    }

    return true;
}

bool PlayFeeding(Autoplay::Player& p) {
    Child& child = p.child();
    Engine::Ref<Node> meal = child.Find("Meal");
    if (!meal) return p.Fail("no meal");
    // Feeding, by the hand alone, until no dish is left.
    for (int feed = 0; DishesLeft(meal.Get()) > 0; ++feed) {
        if (feed >= 12) return p.Fail("the trays do not empty");
        if (!child.FollowHint(kStepPatience)) return p.Fail("no hand to follow: " + child.LastHint());
        // The dish hops to the mouth and leaves its tray 1.2 s after the drop.
        child.Wait(1.3);
        if (feed == 0) p.Shot("feed");
    }
    // The last chew ends 2.6 s after its drop; both lean back full until the sticker a second later.
    child.Wait(1.8);
    p.Shot("both-full");
    return true;
}

bool PlayMeal(Autoplay::Player& p) {
    return PlayAprons(p) && PlayChoosing(p) && PlayFeeding(p);
}

bool PlayDiningMeal(Autoplay::Player& p) {
    if (!PlayMeal(p)) return false;
    Child& child = p.child();
    // The sticker comes a second after both are full (unless every sticker is owned); the menu once it has
    // gone.
    auto reward = [&] {
        Node* r = child.Find("RewardCanvas/Reward");
        return r != nullptr && Child::Visible(r);
    };
    if (!child.WaitUntil([&] { return reward() || MenuReachable(child); }, kStepPatience))
        return p.Fail("neither a sticker nor the menu after the meal");
    if (reward()) {
        child.Wait(0.8);
        p.Shot("reward");
    }
    if (!child.WaitUntil([&] { return MenuReachable(child); }, kStepPatience))
        return p.Fail("the menu did not come back after the meal");
    p.Shot("menu");
    return true;
}

}  // namespace Content
