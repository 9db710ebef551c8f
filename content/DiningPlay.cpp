// The dining's play script: at the sink, for each character, the soap rubbed over every germ and mud
// spot of the close-up and the pulsing water button tapped, with a picture at each moment worth one;
// then the meal's part.
#include <string>
#include <vector>

#include "content/Dining.h"
#include "content/MiniGames.h"
#include "engine/core/Node.h"
#include "game/autoplay/ChildDriver.h"
#include "game/autoplay/InputDriver.h"

namespace Content {

namespace {

using Autoplay::Child;
using Engine::Node;

constexpr double kPatience = 30;  // real seconds a step may take to offer itself

std::vector<Node*> VisibleChildren(Node* holder) {
    std::vector<Node*> out;
    for (size_t i = 0; holder != nullptr && i < holder->ChildCount(); ++i) {
        if (Child::Visible(holder->GetChild(i))) out.push_back(holder->GetChild(i));
    }
    return out;
}

}  // namespace

bool PlayDining(Autoplay::Player& p) {
    Child& child = p.child();
    MiniGamePanel* panel = OpenPanel(child, MiniGameName::DiningMiniGame);
    if (panel == nullptr) return p.Fail("no open dining panel");
    Engine::Ref<Node> root = panel->GetNode();
    Node* holder = root->Find("Sink/CloseUp/Holder");
    Engine::Ref<Node> soap = holder ? holder->Find("RightEdge/Hand/Palm/Soap") : nullptr;
    Engine::Ref<Node> meal = root->Find("Meal");
    if (!soap || !meal) return p.Fail("the dining panel has no soap or no meal");
    p.Shot("sink");
    for (const std::string who : {"Tobbin", "Rude"}) {
        const std::string tag = who == "Tobbin" ? "" : "rude-";
        Engine::Ref<Node> character = root->Find("Sink/Characters/" + who);
        // The soap comes in the grown-up's hand once the close-up is open.
        if (!child.WaitSettled([&] { return soap.Get(); }, kPatience))
            return p.Fail("the soap was not offered to " + who);
        p.Shot(tag + "close-up");
        std::vector<Node*> dirt = VisibleChildren(holder->Find("Germs"));
        for (Node* spot : VisibleChildren(holder->Find("Dirt"))) dirt.push_back(spot);
        if (dirt.empty()) return p.Fail(who + "'s hands show no germ and no mud");
        std::vector<Engine::Vec3> seen;
        for (Node* n : dirt) seen.push_back(Autoplay::InputDriver::CentreOf(n));
        if (!child.RubFrom(Autoplay::InputDriver::CentreOf(soap.Get()), dirt, 12))
            return p.Fail(who + "'s hands are still dirty");
        // A spot can fade past seeing before it is quite gone: while the soap stays, rub once more where
        // the mud was, as a child rubs on until the soap is taken away.
        for (int again = 0; again < 3 && child.WaitSettled([&] { return soap.Get(); }, 0.5); ++again) {
            std::vector<Engine::Vec3> path{Autoplay::InputDriver::CentreOf(soap.Get())};
            for (const Engine::Vec3& c : seen) {
                for (float dx : {-0.4f, 0.4f, -0.4f, 0.4f})
                    path.push_back(c + Engine::Vec3{dx, 0.1f * dx, 0});
            }
            child.DragFrom(path.front()).Along(path);
        }
        child.Wait(1.5);
        if (who == "Tobbin") p.Shot("lather");
        if (!child.TapPulsing(kPatience)) return p.Fail("the water button did not pulse for " + who);
        child.Wait(1);
        p.Shot(tag + "rinse");
        if (!child.WaitUntil([&] { return !character || !character->ActiveInHierarchy(); }, kPatience))
            return p.Fail(who + " did not walk off after the rinse");
    }
    if (!child.WaitUntil([&] { return meal && Child::Visible(meal.Get()); }, kPatience))
        return p.Fail("the meal did not come");
    child.Wait(1);  // the curtain opens
    return PlayDiningMeal(p);
}

}  // namespace Content
